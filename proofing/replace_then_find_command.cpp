#include "proofing/replace_then_find_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/search/search_walker.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/find_command.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"

ReplaceThenFindCommand::ReplaceThenFindCommand(int16_t number, DocView* view)
    : ReplaceTextCommand(number, view), docView_(view) {}

ReplaceThenFindCommand::~ReplaceThenFindCommand() = default;

std::string ReplaceThenFindCommand::replacementText(CommandRequest& request) {
  given_ = ReplaceTextCommand::replacementText(request);
  return given_;
}

bool ReplaceThenFindCommand::makeWalker(CommandRequest& request) {
  reports_ = FindReports(request.fromScript());
  walker_ = makeSearchWalker(request, *docView_);
  if (!walker_) return false;
  form_ = searchSettingsForm(*walker_);
  return true;
}

void ReplaceThenFindCommand::readArguments(CommandRequest& request) {
  // The text, then the find form: the script's cursor is used up by the
  // walker, not by the replace-text command.
  parseArguments(request);
  if (failure_pending()) return;
  if (selectionLocation()->isCaret()) {
    raise_failure(&cancel_failure());
    return;
  }
  if (!makeWalker(request)) return;
  checkRules();
}

void ReplaceThenFindCommand::searchOn() {
  if (!search_on_from_selection(*docView_, walker_)) {
    reports_.noMatch();
    return;
  }
  reports_.clearStatus();
}

void ReplaceThenFindCommand::doIt() {
  ReplaceTextCommand::doIt();
  if (failure_pending()) return;
  searchOn();
}

void ReplaceThenFindCommand::redo() {
  ReplaceTextCommand::redo();
  if (failure_pending()) return;
  searchOn();
}

std::string ReplaceThenFindCommand::makeMacroString() {
  std::string argument = "\"" + escape_macro_string(given_.c_str()) + "\" " + form_;
  return format_command_call(commandName(), argument.c_str(), false);
}
