// StyleDialogTextCommand (*int-cr10*, *int-cr13*, *int-cr8*, *int-cr9*,
// *int-cr7*): a text that a sub-dialog of the Edit Styles dialog hands to
// it (an assignment, attribute conditions, ancestors, an element).  The
// issuing dialog is the request's pointer argument.  A script's request
// has no dialog to take a text from or give it to: it must carry an
// argument list (LESSARGS otherwise) and is then refused; a request
// without the dialog is refused the same way.
#pragma once

#include "document/command/edit_command.h"

class RulesCheckedView;

class StyleDialogTextCommand : public EditCommand {
 public:
  StyleDialogTextCommand(int16_t number, RulesCheckedView* view);

  void readArguments(CommandRequest& request) override;
};
