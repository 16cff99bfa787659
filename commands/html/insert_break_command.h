// InsertBreakCommand: Insert > Line Break (insert-break, 194) in an HTML
// window, made once the rules allow a BR at the selection.  It inserts a
// BR like insert-element (it carries that number, 207) and leaves the
// caret after it, on doing and on redoing; its macro form is
// "(insert-break)".  The Element Attributes dialog never opens.
#pragma once

#include "commands/elements/insert_element_command.h"

class InsertBreakCommand : public InsertElementCommand {
 public:
  explicit InsertBreakCommand(RulesCheckedView* view);
  ~InsertBreakCommand() override;

  // No argument of its own: a script's argument list must be empty.
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void redo() override;
  bool askAboutRequiredAttributes(ElementNode* element, bool ask) override;

 private:
  void caretAfterBreak();
};
