#include "proofing/find_and_replace_elements_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/search/search_walker.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/find_command.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"

FindAndReplaceElementsCommand::FindAndReplaceElementsCommand(int16_t number, DocView* view)
    : ChangeElementCommand(number, view), docView_(view) {}

FindAndReplaceElementsCommand::~FindAndReplaceElementsCommand() = default;

void FindAndReplaceElementsCommand::readArguments(CommandRequest& request) {
  reports_ = FindReports(request.fromScript());
  // The tag, then the find form: the script's cursor is used up by the
  // walker.
  parseArguments(request);
  if (failure_pending()) return;
  walker_ = makeSearchWalker(request, *docView_);
  if (!walker_) return;
  form_ = searchSettingsForm(*walker_);
  newFragment();
  checkRules();
}

int FindAndReplaceElementsCommand::rulesPermission() {
  int permission = ChangeElementCommand::rulesPermission();
  if (permission == 0) reports_.replacementNotAllowed();
  return permission;
}

void FindAndReplaceElementsCommand::searchOn() {
  if (!search_on_from_selection(*docView_, walker_)) {
    reports_.noMatch();
    return;
  }
  reports_.clearStatus();
}

void FindAndReplaceElementsCommand::doIt() {
  ChangeElementCommand::doIt();
  if (failure_pending()) return;
  searchOn();
}

void FindAndReplaceElementsCommand::redo() {
  ChangeElementCommand::redo();
  if (failure_pending()) return;
  searchOn();
}

std::string FindAndReplaceElementsCommand::makeMacroString() {
  std::string argument = "\"" + escape_macro_string(findText().c_str()) + "\" " + form_;
  return format_command_call(commandName(), argument.c_str(), false);
}
