// SurroundCommand: wraps the selection's range with an element node.
// The fragment holds the node while it is not in the document: doing
// wraps, undoing unwraps (the content stays, the emptied node goes back to
// the fragment), redoing wraps again.
#pragma once

#include "commands/core/element_command.h"

class DocNode;

class SurroundCommand : public ElementCommand {
 public:
  SurroundCommand(int16_t number, RulesCheckedView* view);
  // Deletes the node when no fragment was ever made (else the fragment or
  // the document holds it).
  ~SurroundCommand() override;

  // Takes a copy of the selection when none is held, makes the fragment
  // and puts the node at the start of its root; made once (a new fragment
  // would take the node away with the old one).
  void newFragment() override;
  // Inside the view's update bracket: wraps when the fragment's root holds
  // the node, unwraps otherwise.
  void swapFragment() override;

  DocNode* node() const { return node_; }

 protected:
  // Called with the new fragment before the node goes into it.
  virtual void prepareNodeFor(Document* /*fragment*/) {}
  // Takes the node (deleting a previous one that no fragment holds).
  void setNode(DocNode* node);

  DocNode* node_ = nullptr;

 private:
  bool fragmentMade_ = false;
};
