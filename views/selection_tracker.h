// SelectionTracker: follows a press in the text while the button is down
// and turns the drag into a selection.
//
// The press collapses the tracked selection at the hit and makes it the
// anchor; each move and the release extend it to the hit (widened to whole
// nodes where it crosses node boundaries), the pane redrawing what changed.
// The release forgets the remembered column, remembers the release point for
// vertical moves, and sends set-selection with the tracked selection and a
// MOUSE-UP event to the head of the command chain, so that the selection
// goes through the commands like any other change; when the window's
// selection then differs, the pane shows the window's.
//
// Hit kinds of the canvas: 15 a node that takes no caret (the caret goes
// after the node in its parent), 16 a place where no text may be typed.
#pragma once

#include <cstdint>

#include "document/doc_location.h"
#include "views/canvas_hooks.h"
#include "views/drag_tracker.h"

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

 protected:
  // The tracked selection becomes `range`; the pane redraws the difference.
  void show(const DocLocation& range);
  // The range from the anchor to (node, offset), widened to whole nodes.
  DocLocation anchoredTo(DocNode* node, uint32_t offset) const;
  void setAnchor(DocNode* node, uint32_t offset) {
    anchorNode_ = node;
    anchorOffset_ = offset;
  }
  DocNode* anchorNode() const { return anchorNode_; }
  uint32_t anchorOffset() const { return anchorOffset_; }

 private:
  void release(InputEvent* event, const win::POINT& point);

  DocLocation tracked_;
  DocLocation previous_;
  DocNode* anchorNode_ = nullptr;
  uint32_t anchorOffset_ = 0;
  int hitKind_ = 0;
  int16_t clicks_;
  bool started_ = false;
};
