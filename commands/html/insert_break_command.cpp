/*
 * Runs the insertion of a BR through InsertElementCommand: the element name is fixed while the
 * arguments are read, and the caret is moved once the base class has done or redone the insertion.
 */
#include "commands/html/insert_break_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

InsertBreakCommand::InsertBreakCommand(RulesCheckedView* view) : InsertElementCommand(cmd::kInsertElement, view) {}

InsertBreakCommand::~InsertBreakCommand() = default;

void InsertBreakCommand::readArguments(CommandRequest& request) {
  bool scripted = false;
  if (ArgCursor* cursor = request.argCursor()) {
    scripted = true;
    cursor->finish();
    if (failure_pending()) return;
  }
  // The base class gets a copy of the request that carries the name "BR" as a typed argument, so
  // the caller's request keeps its own cursor and string.
  CommandRequest br(request);
  br.clearArgCursor();
  br.setStringArg("BR");
  InsertElementCommand::readArguments(br);
  if (failure_pending()) return;
  // The copy had its cursor cleared, so whether a script is running is noted from the original
  // request, after the base has read the copy.
  setScripted(scripted);
}

std::string InsertBreakCommand::makeMacroString() {
  return format_command_call(command_name(cmd::kInsertBreak), nullptr, false);
}

bool InsertBreakCommand::askAboutRequiredAttributes(ElementNode*, bool) { return false; }

void InsertBreakCommand::caretAfterBreak() {
  DocNode* br = newNode();
  // A BR that stands in no parent has no place after it, and the selection stays as it is.
  if (!br || !br->parent()) return;
  DocLocation after(br->parent(), br->index() + 1, br->index() + 1);
  view()->setSelection(after);
}

void InsertBreakCommand::doIt() {
  InsertElementCommand::doIt();
  if (failure_pending()) return;
  caretAfterBreak();
  view()->redisplay();
}

void InsertBreakCommand::redo() {
  InsertElementCommand::redo();
  if (failure_pending()) return;
  caretAfterBreak();
  view()->redisplay();
}
