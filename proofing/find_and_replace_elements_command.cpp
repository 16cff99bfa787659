/*
 * Joins an element change to a search that carries on after it: one request supplies the tag for
 * the change and then the form for the walker, and a refusal by the rules is also told through the
 * search's reports.
 */
#include "proofing/find_and_replace_elements_command.h"

#include "document/command/command_request.h"
#include "libnvlocal/catch_frame.h"

FindAndReplaceElementsCommand::FindAndReplaceElementsCommand(int16_t number, DocView* view)
    : ChangeThenSearchOn(number, view) {}

FindAndReplaceElementsCommand::~FindAndReplaceElementsCommand() = default;

void FindAndReplaceElementsCommand::readArguments(CommandRequest& request) {
  search().setReportsFor(request);
  // The tag, then the find form: the script's cursor is used up by the
  // walker.
  parseArguments(request);
  // A tag that failed to parse ends the reading before a walker is made.
  if (failure_pending()) return;
  if (!search().makeWalker(request)) return;
  newFragment();
  checkRules();
}

int FindAndReplaceElementsCommand::rulesPermission() {
  int permission = ChangeElementCommand::rulesPermission();
  // The refusal is only reported here; the 0 still goes back to the caller.
  if (permission == 0) search().reports().replacementNotAllowed();
  return permission;
}

std::string FindAndReplaceElementsCommand::makeMacroString() {
  return search().macroString(commandName(), findText());
}
