// AttributeCommand: edit-attributes: changes the attribute list of one
// element as one undoable step.
//
// Reading the arguments never touches the element: a scratch element of
// the same type (a table part with the same role for a table part) is
// given the complete new list, and doing, undoing and redoing exchange the
// two lists (and their "empty by content reference" flags) through the
// view.  A specified attribute whose default is #CONREF makes the element
// empty by content reference.
//
// Forms (the list form puts its pairs first, in their order):
//   (edit-attributes NAME VALUE)    NAME set to VALUE (the empty text too)
//   (edit-attributes NAME)          NAME removed
//   (edit-attributes (N1 V1 ...))   each pair set, an empty value removes
//   a markup string (a start tag of the element's type) or an attribute
//   record from the dialogs: the same as the list.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/attribute_record.h"
#include "document/command/edit_command.h"

class ArgCursor;
class ElementNode;
class RulesCheckedView;

class AttributeCommand : public EditCommand {
 public:

  AttributeCommand(int16_t number, RulesCheckedView* view);
  ~AttributeCommand() override;

  void readArguments(CommandRequest& request) override;
  // "(edit-attributes (\"NAME\" \"VALUE\" ...))": every attribute the
  // element has after the change, then each one it lost with an empty
  // value, so that replaying the text gives the same list.
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;
  // Swaps the target's and the scratch element's lists through the view.
  virtual void exchange();

  RulesCheckedView* view() const { return view_; }
  ElementNode* target() const { return target_; }
  ElementNode* scratch() const { return scratch_; }

 protected:
  // The target (or null) and a scratch element for it, after the
  // editable-attributes test; false refuses.
  bool prepare(ElementNode* target);
  // Sets or (empty value) removes one attribute on the scratch element.
  void setOrRemove(const char* name, const char* value);
  void readScript(ArgCursor& cursor);
  void readMarkup(const char* text);
  void markContentReference();

  RulesCheckedView* view_;
  ElementNode* target_ = nullptr;
  ElementNode* scratch_ = nullptr;
};
