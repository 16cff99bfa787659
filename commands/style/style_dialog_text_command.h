// StyleDialogTextCommand (*int-cr10*, *int-cr13*, *int-cr8*, *int-cr9*,
// *int-cr7*): a text that an auxiliary dialog of Edit Styles hands on.
// The issuing dialog is the request's typed argument; the text is taken
// from it when the request is read:
//
//   *int-cr13*  Assign Attribute Value's condition, added to Specify
//               Attributes (replacing the attribute's condition)
//   *int-cr8*   Specify Attributes' conditions: Edit Styles' attributes
//   *int-cr9*   Edit Parents' text: Edit Styles' ancestors
//   *int-cr7*   Select Element's name: Edit Styles' element
//   *int-cr10*  takes nothing
//
// Only doIt hands the text on; undo and redo change no dialog, since the
// dialogs' fields are not part of the document.  A script's request has
// no dialog to take a text from: it must carry an argument list (LESSARGS
// otherwise) and is then refused, as is a request without the dialog.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class RulesCheckedView;

class StyleDialogTextCommand : public EditCommand {
 public:
  StyleDialogTextCommand(int16_t number, RulesCheckedView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;

 private:
  std::string text_;
};
