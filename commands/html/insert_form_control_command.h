// InsertFormControlCommand: the form-control insertions (insert-button-input,
// insert-checkbox-input, insert-drop-down-menu, insert-file-input,
// insert-hidden-input, insert-image-input, insert-password-input,
// insert-radio-input, insert-reset-input, insert-select,
// insert-submit-input, insert-text-input, insert-textarea) and
// insert-form, inserted as the split-insert commands insert.
//
// Outside any FORM the fragment is a new FORM holding a new P with the
// control; inside a FORM but outside any P, a new P with the control.
// Control names are a base and the first number from 1 that no element of
// the control's type carries in that attribute ("Text1", "Text2"); a radio
// button joins the first radio group of its form.  The caret goes after
// the control, or into the new P for insert-form.
#pragma once

#include <string>

#include "commands/html/split_insert_command.h"

class ElementNode;

class InsertFormControlCommand : public SplitInsertCommand {
 public:
  InsertFormControlCommand(int16_t number, HtmlView* view);

  Document* buildFragment(CommandRequest& request) override;
  void afterInsert(const DocLocation* state) override;

  DocNode* caretNode() const { return caretNode_; }

 private:
  // The control of the command with its attributes, and the text it is to
  // hold; null when the command makes none.
  ElementNode* buildControl(DocNode* form, bool newForm, std::string& text);

  DocNode* caretNode_ = nullptr;
};

// The base followed by the first number from 1 to 4095 that no element of
// that type in the document carries as that attribute's value ("%s%d");
// the empty text when all are taken.
std::string unique_attribute_value(const Document& document, int element, const char* attribute, const char* base);
