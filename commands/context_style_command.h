// ContextStyleCommand (change-, delete- and new-context-sensitive-style):
// the Edit Styles dialog's changes to the context-sensitive style rules.
// The rules and the style come from the dialog that issues the request
// (the request's pointer argument).  A script's request carries no such
// dialog: it must still carry an argument list (LESSARGS otherwise), and
// is then refused, since there is no selector or style to take.  A request
// without the dialog is refused the same way.
#pragma once

#include "document/command/edit_command.h"

class RulesCheckedView;

class ContextStyleCommand : public EditCommand {
 public:

  ContextStyleCommand(int16_t number, RulesCheckedView* view);

  void readArguments(CommandRequest& request) override;
};
