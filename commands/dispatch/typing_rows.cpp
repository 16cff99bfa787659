/*
 * Makes the commands for typing and for changing, splitting and joining elements. Typing alone is
 * tested against the selection first: a refused character beeps and answers the handled marker, so
 * null is left to mean a number that is not served here.
 */
#include "commands/dispatch/typing_rows.h"

#include "commands/elements/change_element_command.h"
#include "commands/edit/join_element_command.h"
#include "commands/edit/split_element_command.h"
#include "commands/edit/typing_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

EditCommand* make_typing_command(CommandRequest& request, DocView* view) {
  const DocLocation& s = view->selection();
  char c = request.commandNumber() == cmd::kInsertTab ? '\t' : request.charArg();
  // Without a node, or where the root is not writable, these checks are skipped and the command is
  // still made.
  if (s.node() && DocRootNode::isWritableAt(s)) {
    bool passes = false;
    if (view->hasRules()) {
      if (c == '\b')
        passes = true;
      else if ((c == '\n' || c == '\r') && view->splitOnEnter(nullptr))
        passes = true;
    } else if (c == '\b') {
      // Without rules, a backspace needs a range to delete or a caret that canBackspace accepts.
      passes = !s.isCaret() || view->canBackspace();
      if (!passes) {
        beep_refusal();
        return handled_command();
      }
    }
    // The cast keeps bytes above 127 positive: where char is signed, 0xE9 would otherwise arrive
    // as -23 instead of 233.
    if (!passes && c != '\b' && !view->mayTypeCharacterAt(s, static_cast<unsigned char>(c))) {
      beep_refusal();
      return handled_command();
    }
  }
  return new TypingCommand(kTypingCommand, view);
}

EditCommand* typing_command_for_request(CommandRequest& request, DocView* view) {
  switch (request.commandNumber()) {
    case kTypingCommand:
    case cmd::kInsertTab:
      return make_typing_command(request, view);
    case cmd::kChange:
    case cmd::kChangeMarkupFromFind:
    case cmd::kReplaceAllElements:
    case cmd::kFindAndReplaceElements:
      return new ChangeElementCommand(request.commandNumber(), view);
    case cmd::kSplit:
    case cmd::kTypingSplit:
      return new SplitElementCommand(request.commandNumber(), view);
    case cmd::kJoin:
    case cmd::kJoinAtBoundary:
      return new JoinElementCommand(request.commandNumber(), view);
    default:
      return nullptr;
  }
}
