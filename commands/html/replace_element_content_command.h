// ReplaceElementContentCommand: paste (304) of the frames editor (and the
// base of the object-parameter editor's): an element gets new attributes
// and new content in one undoable step, keeping the children the
// keep-list names (by default NOFRAMES and NOFRAME, the content shown
// where frames are not).
//
// The target's first kept child decides what is replaced: with only affix
// nodes before it, the content after it; with other children before it,
// the content before it; without one, the whole content.  Do, undo and
// redo, inside an update: the attribute lists of the target and of the
// attribute-bringing element are exchanged (a shift of one position
// follows the target's opening affix when the exchange adds or removes
// it), then the replaced content and the prepared document's content
// change places.  Afterwards the caret stands at the start of the kept
// child's first child (of the kept child when it has none), else at the
// end of what was pasted.
#pragma once

#include <memory>
#include <vector>

#include "commands/clipboard/paste_command.h"

class DocNode;
class ElementNode;

class ReplaceElementContentCommand : public PasteCommand {
 public:
  // Takes the prepared document and the element that brings the new
  // attributes (both owned; released with the command).
  ReplaceElementContentCommand(int16_t number, RulesCheckedView* view, Document* prepared, ElementNode* attributes,
                               DocNode* target);
  ~ReplaceElementContentCommand() override;

  // A missing target refuses; the selection as above, then the rules.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void afterApply(bool undoing) override;

  // The element numbers of the children kept (NOFRAMES and NOFRAME).
  virtual std::vector<int> keepList();
  DocNode* keptChild() const { return kept_; }

 private:
  // Exchanges the attribute lists, shifting the selection when the target's
  // opening affix came or went.
  void exchangeAttributes();
  template <class Run>
  void inUpdate(Run&& run);

  std::unique_ptr<ElementNode> attributes_;
  DocNode* target_;
  DocNode* kept_ = nullptr;
  bool onlyAffixesBefore_ = false;
};
