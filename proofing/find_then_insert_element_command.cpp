#include "proofing/find_then_insert_element_command.h"

#include "commands/editing_services.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/search/search_walker.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "proofing/find_command.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"

FindThenInsertElementCommand::FindThenInsertElementCommand(int16_t number, DocView* view)
    : InsertElementCommand(number, view), docView_(view) {}

FindThenInsertElementCommand::~FindThenInsertElementCommand() = default;

void FindThenInsertElementCommand::readArguments(CommandRequest& request) {
  reports_ = FindReports(request.fromScript());
  // The text as given, for the macro form: a script's first argument is
  // read again by the insertion.
  if (ArgCursor* cursor = request.argCursor()) {
    if (cursor->peekIsString()) given_ = cursor->getString();
    cursor->rewind();
  } else if (const char* text = request.stringArg()) {
    // An entity comes by its name; a script gives its reference.
    given_ = commandNumber() == cmd::kFindAndReplaceEntities && *text != '&' ? "&" + std::string(text) + ";" : text;
  } else if (auto field = editing_services().replacementText) {
    if (const char* text = field(ReplacementSource::Find)) given_ = text;
  }
  // The tag, then the find form: the walker uses the script's cursor up.
  // A refusal takes back what the insertion had made.
  catch_frame(
      [&] {
        parseArguments(request);
        if (failure_pending()) return;
        walker_ = makeSearchWalker(request, *docView_);
        if (!walker_) return;
        form_ = searchSettingsForm(*walker_);
        newFragment();
        checkRules();
      },
      [&] { removeOwnDeclaration(); });
}

void FindThenInsertElementCommand::searchOn() {
  if (!search_on_from_selection(*docView_, walker_)) {
    reports_.noMatch();
    return;
  }
  reports_.clearStatus();
}

void FindThenInsertElementCommand::doIt() {
  InsertElementCommand::doIt();
  if (failure_pending()) return;
  searchOn();
}

void FindThenInsertElementCommand::redo() {
  InsertElementCommand::redo();
  if (failure_pending()) return;
  searchOn();
}

std::string FindThenInsertElementCommand::makeMacroString() {
  std::string argument = "\"" + escape_macro_string(given_.c_str()) + "\" " + form_;
  return format_command_call(commandName(), argument.c_str(), false);
}
