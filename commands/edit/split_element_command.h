// SplitElementCommand: splits the node at the caret in two (split, and
// *typing-split* for Enter while typing), the part after the caret going
// into a second node built for it: of the named element, or of the split
// node's own kind (comment, processing instruction, element with its
// attributes, marked section with its keywords and parameter entities).
// A node of any other kind cannot be split: the command is refused.
//
// When one half is left empty, the elements the rules require in it are
// inserted (while include_required_elements is on), the caret going into
// the innermost one.
//
// Enter inside inline elements (*typing-split* with the caret below its
// block) splits the block where the caret stands: each inline element
// between the caret and the block is split first (or left whole when the
// caret stands at its start or end), and the caret goes to the start of
// the innermost second half, so that what is typed next keeps its look.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/core/element_command.h"

class DocNode;
class ElementNode;

class SplitElementCommand : public ElementCommand {
 public:

  SplitElementCommand(int16_t number, RulesCheckedView* view);
  ~SplitElementCommand() override;

  // parseArguments, permission, then the second node in its fragment.
  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  // Asks whether to stop and edit the element's required attributes (with
  // `ask`; without it, stops); true when stopped, the dialog opened.
  virtual bool askAboutRequiredAttributes(ElementNode* element, bool ask);

  DocNode* splitNode() const { return splitNode_; }
  DocNode* newNode() const { return newNode_; }
  DocNode* firstRequired() const { return firstRequired_; }

 protected:
  // The element of the second part (-1: the split node's own kind).
  int secondElement() const { return element_; }
  void setSecondElement(int element) { element_ = static_cast<int16_t>(element); }
  const DocLocation* splitLocation() const { return splitLocation_; }
  // The node the required-element loop inserts at the location in an
  // empty half (a new node, owned by the caller), or null: the element
  // the rules require there.
  virtual DocNode* requiredElement(const DocLocation& location);
  // Where the caret goes after the loop: at the location.
  virtual void selectAfterRequired(const DocLocation& location) { select(location); }
  // Whether the Element Attributes dialog opens for a new part with
  // required attributes.
  virtual bool opensAttributeDialog() const { return true; }
  DocNode* buildElement(int element) const;
  void select(const DocLocation& location);

 private:
  // One inline element split on the way up to the block: where, and the
  // second half with the fragment that holds it while undone.
  struct InlineSplit {
    DocLocation* at;
    Document* fragment;
    DocNode* second;
  };

  // The second node for a node (of the element when one is named, else of
  // the node's own kind), or null when none can be built.
  DocNode* buildSecondNode(DocNode* node, int element) const;
  // Splits (or steps out of) the inline elements between the caret and
  // the block, leaving the split location in the block.
  void splitInlines();
  void redoInlineSplits();
  void undoInlineSplits();
  // The split itself, shared by do and redo.
  void splitAtLocation();
  void insertRequiredElements();
  int requiredAt(const DocLocation& location) const;
  bool wantsAttributes(const DocNode* node) const;

  DocLocation* splitLocation_ = nullptr;
  Document* newNodeFragment_ = nullptr;
  DocNode* newNode_ = nullptr;
  DocNode* splitNode_ = nullptr;
  int16_t element_ = -1;
  bool mayAsk_ = true;
  bool scripted_ = false;
  DocNode* firstRequired_ = nullptr;
  DocNode* firstRequiredParent_ = nullptr;
  DocLocation* caret_ = nullptr;  // where the do left the caret
  // Enter below the block: the caret inside the inline elements, the
  // splits made from it, and the node the caret goes into afterwards.
  DocLocation* inlineCaret_ = nullptr;
  std::vector<InlineSplit> inlineSplits_;
  DocNode* caretTarget_ = nullptr;
};
