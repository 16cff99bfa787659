// StructureViewTracker: follows a press in the structure pane.  A press on
// the pane's margin scrolls the pane to the pressed line and ignores the
// rest of the drag; otherwise the tracked selection runs from the pressed
// node to the node under the pointer (a whole node for a hit on a node's
// line, else the place between nodes), the pane redrawing what changed,
// and the release sends set-selection with it to the head of the command
// chain.
#pragma once

#include "document/tree/doc_location.h"
#include "views/window/canvas_hooks.h"
#include "views/window/drag_tracker.h"

class StructureViewTracker : public DragTracker {
 public:
  StructureViewTracker(ViewWindow* view, RulesCheckedView* window) : DragTracker(view, window) {}

  void track(int action, InputEvent* event, const win::POINT& start, const win::POINT& previous,
             const win::POINT& current, bool moved) override;
  const DocLocation& tracked() const { return tracked_; }

 protected:
  // The press: the anchor range.
  virtual void startAt(const DocLocation& range);
  void extendTo(const DocLocation& range);
  void setAnchor(const DocLocation& range) { anchor_.assignFields(range); }
  void show(const DocLocation& range);

 private:
  static DocLocation rangeOf(const CanvasHit& hit);
  void release(InputEvent* event);

  DocLocation anchor_;
  DocLocation tracked_;
  DocLocation previous_;
  bool margin_ = false;
  bool started_ = false;
};

// The Shift form: the press extends the window's selection.
class StructureViewShiftTracker : public StructureViewTracker {
 public:
  using StructureViewTracker::StructureViewTracker;

 protected:
  void startAt(const DocLocation& range) override;
};

class DocView;

// The structure pane's tracker for a press: the shift form for a double
// click (`shift`), the plain one otherwise, unless the view services make
// their own.
DragTracker* view_structure_tracker(ViewWindow* view, DocView* window, bool shift);
