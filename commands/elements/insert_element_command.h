// InsertElementCommand: puts one new node at the selection: an element
// (insert-element, insert-element-from-find, insert-element-with-req and
// the find tools' forms), a comment, a processing instruction, an entity
// reference, a character reference or a marked section.
//
// The node is built in a fragment document of its own and exchanged with
// the selection (collapsed to its active end for the plain inserts), so
// undo and redo run the same exchange again.  Until the first exchange the
// command owns the node; afterwards the document does, and the fragment
// holds what the selection held.
//
// insert-entity may declare its entity in the document, taken from the
// rules' entity sets: the declaration is part of the command.  Undone, the
// entry is hidden while nothing refers to it; released while undone, it is
// removed.  A refused command removes a declaration it made at once.
//
// insert-element-with-req keeps inserting the element the rules require
// at the start of the one just inserted, down a chain of first children,
// and stops at an element already on that chain (recursive content
// models) or when the user stops to edit attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/core/element_command.h"
#include "document/command/dialog_choices.h"
#include "h/command_numbers.h"

class DocNode;
class ElementNode;

class InsertElementCommand : public ElementCommand {
 public:
  InsertElementCommand(int16_t number, RulesCheckedView* view);
  ~InsertElementCommand() override;

  // The base reading inside a frame: a refusal deletes the node and
  // removes a declaration the reading made.
  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  // A fresh fragment holding the new node (and, for insert-comment over a
  // range, the range's markup as the comment's text).
  void newFragment() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;
  std::string makeMacroString() override;

  // Asks whether to stop and edit the element's attributes (without the
  // question: stops); stopping opens the attributes dialog.  True when
  // the user stopped.
  virtual bool askAboutRequiredAttributes(ElementNode* element, bool ask);
  virtual bool insertsRequired() const { return commandNumber() == cmd::kInsertElementWithReq; }
  // The name the find tools' commands use for doing it.
  void execute() { doIt(); }

  DocNode* newNode() const { return node_; }
  int element() const { return element_; }
  int entityIndex() const { return entityIndex_; }
  const std::string& elementName() const { return elementName_; }
  const std::string& findText() const { return findText_; }
  bool scripted() const { return scripted_; }

 protected:
  // For subclasses that read a request in a form of their own: the text
  // the macro form writes for an element, and whether the request came
  // with script arguments (no dialog, no question).
  void setElementName(const std::string& name) { elementName_ = name; }
  void setScripted(bool on) { scripted_ = hasArgumentList_ = on; }
  void readElement(CommandRequest& request);
  void readEntity(CommandRequest& request);
  void readCharacterReference(CommandRequest& request);
  void readMarkedSection(CommandRequest& request);
  // The text parsed by the view's tag parser; false (the command is then
  // refused) unless it gave an item.
  bool parseFindText(const std::string& text);
  DocNode* buildElement(int element) const;
  bool wantsQuestion(const DocNode* node) const;
  // The exchange, the caret and what follows it (comments shown, the
  // attributes dialog, an ignored section hidden); `first` on the first run.
  void perform(bool first);
  void placeCaret(bool redoing);
  void requiredLoop();
  bool putsCaretAfter() const;
  void commentText(DocNode* comment);
  void removeOwnDeclaration();
  bool ownDeclarationUnused() const;
  bool isEntityForm() const;
  int requiredInside(DocNode* node) const;
  bool onFirstChildChain(int element) const;

 private:
  DocNode* node_ = nullptr;       // owned until the first fragment takes it
  bool nodeInFragment_ = false;
  DocNode* top_ = nullptr;        // insert-element-with-req: the first node
  bool scripted_ = false;
  bool hasArgumentList_ = false;
  int element_ = -1;
  int entityIndex_ = -1;
  bool declaredEntity_ = false;   // this command declared the entity
  std::string elementName_;
  std::string entityName_;
  std::string findText_;
  std::string charName_;
  uint32_t charCode_ = 0;
  uint16_t status_ = 0;
  std::vector<uint16_t> parameterIds_;
  std::vector<std::string> parameterNames_;
  bool commentsWereHidden_ = false;
  bool openedAttributes_ = false;
};
