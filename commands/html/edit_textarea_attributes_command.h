// EditTextAreaAttributesCommand: edit-textarea-attrs.  The TEXTAREA at or
// above the selection gives its place to a replacement with the new NAME, ROWS, COLS,
// WRAP and text: from a script the next five strings (an empty string
// removes the attribute; the fifth is the text), otherwise from the Text
// Area Properties dialog passed as the pointer argument.  Do, undo and redo
// are one exchange: the node out of the document changes places with the
// one in it, the control's box is rebuilt and the caret goes to its start.
//
// Macro form: (edit-textarea-attrs "NAME" "ROWS" "COLS" "WRAP" "TEXT"), each
// value escaped.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class DocNode;
class ElementNode;
class HtmlView;

class EditTextAreaAttributesCommand : public EditCommand {
 public:
  EditTextAreaAttributesCommand(int16_t number, HtmlView* view);
  // Deletes the TEXTAREA that is out of the document.
  ~EditTextAreaAttributesCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  DocNode* currentNode() const { return current_; }
  DocNode* replacementNode() const { return replacement_; }

 private:
  void readScript(CommandRequest& request);
  void exchange();

  HtmlView* view_;
  DocNode* current_ = nullptr;
  DocNode* replacement_ = nullptr;
};
