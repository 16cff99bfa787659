// JoinElementCommand: joins the selected node with its previous sibling
// (join, and *int-cr15* for a backspace at the start of a block).  The
// parent's content between the two leaves the document first; two blocks
// whose texts meet letter to letter get one blank between them (not when
// the first keeps its text as it stands, as preformatted text); for inline
// elements the content between moves into the first.  The emptied second
// node is kept for undo, which splits the node again and puts the content
// between back exactly.
#pragma once

#include <cstdint>

#include "commands/core/element_command.h"

class DocNode;

class JoinElementCommand : public ElementCommand {
 public:

  JoinElementCommand(int16_t number, RulesCheckedView* view);
  ~JoinElementCommand() override;

  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  uint32_t joinOffset() const { return joinOffset_; }
  bool blankInserted() const { return blankInserted_; }
  bool betweenMoved() const { return betweenMoved_; }

 private:
  // The work of do and redo inside the edit bracket.
  void join();
  bool isBlock(const DocNode* node) const;
  bool keepsLineEnds(const DocNode* node) const;

  DocNode* node_ = nullptr;      // the second node
  DocNode* previous_ = nullptr;  // the node it joins
  Document* emptied_ = nullptr;  // receives the emptied second node
  uint32_t joinOffset_ = 0;
  uint32_t betweenLength_ = 0;
  bool blankInserted_ = false;
  bool betweenMoved_ = false;
};
