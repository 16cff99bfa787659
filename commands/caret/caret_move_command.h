// CaretMoveCommand: the caret and selection moves to word, line, element,
// container, document and table-cell boundaries, their extending forms and
// the two contractions:
//
//   38 / 39    contract-selection-left / -right: a range collapses to its
//              start / end; refused for a caret
//   165 / 127  go-to- / extend-to-next-word-start
//   164 / 133  go-to- / extend-to-next-word-end
//   169 / 134  go-to- / extend-to-previous-word-start
//   168        go-to-previous-word-end
//   152 / 128  go-to- / extend-to-after-container: just after the
//              selection's node, in its parent
//   153 / 129  go-to- / extend-to-before-container: just before it
//   154 / 130  go-to- / extend-to-end of the document
//   170 / 135  go-to- / extend-to-start of the document
//   159 / 131  go-to- / extend-to-line-end of the caret's display line
//   160 / 132  go-to- / extend-to-line-start
//   162 / 166  go-to-next-element (its start) / go-to-previous-element
//              (its end)
//   155 / 157  go-to-first- / go-to-last-table-cell-in-column
//   156 / 158  go-to-first- / go-to-last-table-cell-in-row
//
// "Go" moves the caret: the target is moved on to the nearest place where
// text may be typed in a node the view shows, in the direction of the move
// (the other way when there is none), but toward the inside of what it
// ends at the edges of a display line, of the document and of a first
// cell; it becomes the caret only when it lies that way from the selection
// (after its end going forward, before its start going back).  Places
// between the top-level nodes of a structured document take no caret.
// "Extend" keeps the selection's anchor and moves its active end (for a
// caret the end in the direction of the move) to the target, widening the
// range to whole nodes where it crosses node boundaries; the document's
// start and end are there the first and last places of its shown text.
// Forward moves start from the selection's end, backward ones from its
// start, extensions from the active end.  A move without a target is
// refused (the silent cancel failure): nothing changes and nothing is
// recorded.  After a move the window is redisplayed and the view shows the
// moved end.
//
// The commands change no document: they are not undoable, need no busy
// cursor, are released after running and record "(name)".
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"

class DocLocation;
class DocNode;
class DocView;

class CaretMoveCommand : public EditCommand {
 public:
  CaretMoveCommand(int16_t number, DocView* window);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  bool needsBusy() override { return false; }

 private:
  // The target of the move from the place (node, offset); false when there
  // is none.  `afterLineEnd`: the target stands after the end of its
  // display line (a wrapped line's end).
  bool target(DocNode*& node, uint32_t& offset, bool& afterLineEnd);
  bool lineTarget(DocNode*& node, uint32_t& offset, bool& afterLineEnd);
  bool tableCellTarget(DocNode*& node, uint32_t& offset);
  bool containerTarget(DocNode*& node, uint32_t& offset);
  bool go(DocNode* node, uint32_t offset, bool afterLineEnd);
  // Where a "go" may leave the caret: text may be typed there, in nodes the
  // view shows, and not between the top-level nodes of a structured
  // document.
  bool isShownTextPlace(const DocLocation& place) const;
  // A place that is none moves on to the nearest one, forward or backward
  // first; false when there is none either way.
  bool toShownText(DocLocation& place, bool forwardFirst);
  void extend(DocNode* node, uint32_t offset);
  void contract();
  void show(bool atEnd);

  DocView* window_;
};

// The element stepping of the element moves and of the table cell
// navigation: from the place (node, position) in document order, the next
// (previous) element that can hold the caret, null when there is none.  The
// walk starts at the node's child at the position (next) or just before it
// (previous).  A table's rows group, row or body is never the answer: at
// one the step goes into its first (last) cell through the table walk
// (table_walk.h), and column definitions are passed over.  Going back,
// the elements that hold the place are passed over (their end lies after
// it).
DocNode* next_styled_element(DocNode* node, uint32_t position, DocView* window);
DocNode* previous_styled_element(DocNode* node, uint32_t position, DocView* window);
