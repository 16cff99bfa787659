// ViewWalker: a location bound to a document view that steps the caret to
// the next or previous place where the view lets it stop.
//
// A step moves over text one position at a time where the node lets the
// caret stop in its text, over a replaced-element box as one unit, and
// into and out of nodes; at a node boundary it stops only when the node
// lets the caret stop in its text and either the view stops at boundaries
// or, with stop-at-blocks, the step has passed from one block into
// another.  Hidden children and the affix on the far side are passed over.
// Each step leaves a normalized caret; without a view or layout nothing
// moves.
#pragma once

#include <cstdint>

#include "document/tree/doc_location.h"

class CaretView;
class Document;

class ViewWalker : public DocLocation {
 public:
  ViewWalker(CaretView* view, uint8_t flag);
  ViewWalker(const ViewWalker& other) = default;
  static ViewWalker fromLocation(const DocLocation& location, CaretView* view, uint8_t flag);

  ObjectBase* clone() override;
  void assign(const ViewWalker& other);
  void setView(CaretView* view) { view_ = view; }
  CaretView* view() const { return view_; }
  Document* document() const;
  uint8_t walkFlag() const { return walk_flag_; }

  // False (nothing changed) when the caret cannot move.
  bool stepForward(bool stop_at_blocks, bool from_end);
  bool stepBackward(bool stop_at_blocks, bool from_start);

 private:
  struct BlockNotes;
  bool stopsAtBoundary(const DocNode* node, const BlockNotes& blocks) const;
  bool finish(DocNode* node, uint32_t offset);

  CaretView* view_ = nullptr;
  uint8_t walk_flag_ = 0;
};
