// SelectionTracker: follows a press in the text while the button is down
// and turns the drag into a selection.
//
// The press collapses the tracked selection at the hit and makes it the
// anchor; each move and the release extend it to the hit (widened to whole
// nodes where it crosses node boundaries), the pane redrawing what changed.
// Where the drag crosses elements the tracker also keeps the two places it
// went between (a span, selection_span.h): the pane shows only what lies
// between them, and the window keeps them over the selection once it is
// set.
// The release forgets the remembered column, remembers the release point for
// vertical moves, and sends set-selection with the tracked selection and a
// MOUSE-UP event to the head of the command chain, so that the selection
// goes through the commands like any other change; when the window's
// selection then differs, the pane shows the window's.
//
// Hit kinds of the canvas (its layout's hit codes): a press left of a
// line's start (15) in a node that takes no caret puts the caret after the
// node in its parent; a hit after a line's end (16) where no letter may
// be typed, pressed or moved to, snaps to the nearest place where one may.  A move hit-tests the
// press point plus the pointer's offset from it (the program-wide last
// point), so that hits follow the pointer.
#pragma once

#include <cstdint>

#include "document/tree/doc_location.h"
#include "views/window/canvas_hooks.h"
#include "views/window/drag_tracker.h"
#include "views/window/selection_span.h"

class SelectionTracker : public DragTracker {
 public:
  SelectionTracker(ViewWindow* view, RulesCheckedView* window, int16_t clicks = 1);
  ~SelectionTracker() override;

  void track(int action, InputEvent* event, const win::POINT& start, const win::POINT& previous,
             const win::POINT& current, bool moved) override;
  // The press: the tracked selection collapses at the hit.
  virtual void startAt(const CanvasHit& hit, const win::POINT& point);
  // A move or the release: the tracked selection runs from the anchor to
  // the hit.
  virtual void extendTo(const CanvasHit& hit, const win::POINT& point);
  int16_t clickCount() const { return clicks_; }
  // Whether the hit may start or extend the selection.
  virtual bool selectionMode(const CanvasHit& hit);

  const DocLocation& tracked() const { return tracked_; }
  // The pointer's offset from the press in the current (or last) drag.
  static const win::POINT& lastPoint();

 protected:
  // The tracked selection becomes `range`; the pane redraws the difference.
  void show(const DocLocation& range) { showSpanning(range, SpanEnds()); }
  // The same, keeping the places the range was dragged between.
  void showSpanning(const DocLocation& range, const SpanEnds& span);
  // `range` from the anchor to (node, offset), shown with its span.
  void showTo(const DocLocation& range, DocNode* node, uint32_t offset);
  // The range from the anchor to (node, offset), widened to whole nodes.
  DocLocation anchoredTo(DocNode* node, uint32_t offset) const;
  void setAnchor(DocNode* node, uint32_t offset) {
    anchorNode_ = node;
    anchorOffset_ = offset;
  }
  DocNode* anchorNode() const { return anchorNode_; }
  // Moves (node, offset) to the nearest place where a letter may be typed
  // (unchanged when none lies near).
  void snapToTyping(DocNode*& node, uint32_t& offset) const;
  uint32_t anchorOffset() const { return anchorOffset_; }

 private:
  void release(InputEvent* event, const win::POINT& point);

  DocLocation tracked_;
  DocLocation previous_;
  SpanEnds span_;
  DocNode* anchorNode_ = nullptr;
  uint32_t anchorOffset_ = 0;
  int hitKind_ = 0;
  bool afterLineEnd_ = false;
  int16_t clicks_;
  bool started_ = false;
};
