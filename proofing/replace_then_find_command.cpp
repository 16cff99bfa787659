/*
 * Reads the arguments for replacing the selected match and searching on, and records the command
 * for macros. The replacing and searching themselves come from the base class; the text is kept
 * unexpanded beside it.
 */
#include "proofing/replace_then_find_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

ReplaceThenFindCommand::ReplaceThenFindCommand(int16_t number, DocView* view) : ChangeThenSearchOn(number, view) {}

ReplaceThenFindCommand::~ReplaceThenFindCommand() = default;

std::string ReplaceThenFindCommand::replacementText(CommandRequest& request) {
  // Kept for the macro string and for subclasses that expand it for each match.
  given_ = ReplaceTextCommand::replacementText(request);
  return given_;
}

bool ReplaceThenFindCommand::makeWalker(CommandRequest& request) {
  // The reports are set first, so that they already suit this request while the walker is made.
  search().setReportsFor(request);
  return search().makeWalker(request);
}

void ReplaceThenFindCommand::readArguments(CommandRequest& request) {
  // The text, then the find form: the script's cursor is used up by the
  // walker, not by the replace-text command.
  parseArguments(request);
  if (failure_pending()) return;
  // A caret means there is no match to replace, so the command cancels before a walker is made.
  if (selectionLocation()->isCaret()) {
    raise_failure(&cancel_failure());
    return;
  }
  if (!makeWalker(request)) return;
  checkRules();
}

std::string ReplaceThenFindCommand::makeMacroString() { return search().macroString(commandName(), given_); }
