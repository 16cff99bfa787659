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
#pragma once

#include <cstdint>

#include "commands/element_command.h"

class DocNode;
class ElementNode;

class SplitElementCommand : public ElementCommand {
 public:
  static constexpr int16_t kSplit = 413;
  static constexpr int16_t kTypingSplit = 430;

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

 private:
  // The second node for the split node, or null when none can be built.
  DocNode* buildSecondNode();
  DocNode* buildElement(int element) const;
  // The split itself, shared by do and redo.
  void splitAtLocation();
  void insertRequiredElements();
  int requiredAt(const DocLocation& location) const;
  bool wantsAttributes(const DocNode* node) const;
  void select(const DocLocation& location);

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
};
