// ApplyPhraseCommand: a phrase command (insert-bold ...) whose selection
// is not inside that phrase element puts the formatting on, piece by
// piece where the element may not surround the selection as a whole (see
// PieceGroupCommand).
//
// At each piece: phrase elements of the same kind inside it go first
// (remove); then a phrase element right before or right after it is
// extended instead of making a neighbour of the same kind: the new
// element is joined to the one before and the one after takes it in.
// With a caret next to such an element, the caret just goes into it.
// Otherwise the piece gets a new element (surround, or
// insert-element-with-req at a caret).  Its macro form names the element:
// (insert-bold "B").
#pragma once

#include <string>

#include "commands/html/piece_group_command.h"

class ApplyPhraseCommand : public PieceGroupCommand {
 public:
  ApplyPhraseCommand(int16_t number, HtmlView* view, const char* element);

  std::string makeMacroString() override;

 protected:
  void applyAtSelection() override;

 private:
  void removeInnerOccurrences(DocLocation& range);
  bool isPhrase(const DocNode* node) const;
  bool issue(int16_t number, bool named = false);

  std::string name_;
};
