/*
 * Turns a piece of HTML text into a fragment for the split-insert machinery and sets the selection
 * that the command number asks for. buildFragment keeps the text in text_, from which
 * makeMacroString later writes the macro, and afterInsert works from the location that inserted()
 * reports.
 */
#include "commands/html/insert_html_string_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/editing/markup_fragment.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

InsertHtmlStringCommand::InsertHtmlStringCommand(int16_t number, HtmlView* view) : SplitInsertCommand(number, view) {}

Document* InsertHtmlStringCommand::buildFragment(CommandRequest& request) {
  const char* text = nullptr;
  if (ArgCursor* cursor = request.argCursor()) {
    text = cursor->getString();
    if (failure_pending()) return nullptr;
  } else {
    text = request.stringArg();
  }
  if (!text) return nullptr;
  // The command keeps its own copy because the macro form is made after the request has been read.
  text_ = text;
  Document* fragment = nullptr;
  // A text that does not parse has been reported by the parser: the
  // command ends silently.
  catch_frame([&] { fragment = parse_html_fragment_document(text_.c_str(), *document()); },
              [] { set_pending_failure(nullptr); });
  return fragment;
}

void InsertHtmlStringCommand::afterInsert(const DocLocation*) {
  const DocLocation& inserted = *this->inserted();
  switch (commandNumber()) {
    case cmd::kInsertSplitStringKeepSelection:
      htmlView()->setSelection(inserted);
      return;
    case cmd::kInsertSplitStringSelPast: {
      DocNode* holder = inserted.node();
      // When the holder has no parent there is no place after it, and the caret goes to the end of
      // the inserted content instead.
      if (holder && holder->parent()) {
        uint32_t after = holder->index() + 1;
        htmlView()->setSelection(DocLocation(holder->parent(), after, after));
        return;
      }
      break;
    }
    default:
      break;
  }
  // Collapsing a copy leaves the location of the insertion itself unchanged.
  DocLocation caret(inserted);
  caret.collapse(true);
  htmlView()->setSelection(caret);
}

std::string InsertHtmlStringCommand::makeMacroString() {
  return format_command_call(commandName(), text_.c_str(), true);
}
