// ElementCommand: a command that exchanges the selection's range with the
// content of a fragment document.  One exchange serves do, undo and redo:
// done, the fragment holds what the range held; undone, the range holds it
// again.
#pragma once

#include "commands/core/document_command.h"

class CommandRequest;
class DocLocation;
class Document;
class TagStringItem;

class ElementCommand : public DocumentCommand {
 public:
  ElementCommand(int16_t number, RulesCheckedView* view);
  // Deletes the selection location and the fragment.
  ~ElementCommand() override;

  // parseArguments, the cursor used up, newFragment, checkRules.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  // A new empty fragment with the document's rules (when it has any),
  // replacing the previous one.
  virtual void newFragment();
  virtual void parseArguments(CommandRequest& request) = 0;
  // Exchanges the range with the whole content of the fragment's root
  // (making the fragment first when there is none).
  virtual void swapFragment();
  // swapFragment, then refreshRulesState.
  void perform();
  // Refuses (the cancel failure) a tag-string item that gives an attribute
  // the element does not declare.
  void attributeCheck(int element, const TagStringItem* item) const;

  DocLocation* selectionLocation() const { return selection_; }
  Document* fragment() const { return fragment_; }

 protected:
  // The command's location becomes a copy of the view's selection.
  void copyViewSelection();
  void takeSelectionIfNone() {
    if (!selection_) copyViewSelection();
  }

  DocLocation* selection_ = nullptr;
  Document* fragment_ = nullptr;
};
