// ContextStyleCommand (change-, delete- and new-context-sensitive-style):
// the Edit Styles dialog's changes to the context-sensitive style entries
// of the window's display options.  The dialog is the request's typed
// argument.  New and Change build a rule from the dialog's element,
// attribute conditions, position and ancestors, and a style entry named by
// its Name field on a copy of a base style (Change: the chosen style's;
// New: the element's); Delete takes out the named context-sensitive
// style.  Every run exchanges one entry between the command and the
// options and counts one modification (undo subtracts it), then the whole
// document is formatted again and the dialog shows the current style.
//
// A script's request has no dialog: it must carry an argument list
// (LESSARGS otherwise) and is then refused, as is a request without the
// dialog.  A selector that does not parse (its error is shown), a name
// another style has, and a Delete of a style that is not context-sensitive
// (an element's own style) are refused too.
#pragma once

#include <cstdint>
#include <memory>

#include "document/command/edit_command.h"

class DisplayOptions;
class DocView;
class EditStylesDialog;
class RulesCheckedView;
struct StyleEntryInfo;

class ContextStyleCommand : public EditCommand {
 public:
  ContextStyleCommand(int16_t number, RulesCheckedView* view);
  ~ContextStyleCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void readEntry(EditStylesDialog& dialog);
  void exchange();
  void showChange(int modifications);

  DocView* view_;
  DisplayOptions* options_ = nullptr;
  EditStylesDialog* dialog_ = nullptr;  // only while the request runs
  std::unique_ptr<StyleEntryInfo> entry_;
  uint16_t styleId_ = 0xFFFF;
};
