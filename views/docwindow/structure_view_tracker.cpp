/*
 * Turns a press, drag and release on the canvas into a selection. Pointer positions are hit-tested
 * and made into ranges: the press stores its range as the anchor, later ones are measured against
 * that anchor, and show redraws the pane when the tracked range changes. The release then offers
 * the tracked range as a command.
 */
#include "views/docwindow/structure_view_tracker.h"

#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/command/input_event.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/select_up_to_node.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_shell_hooks.h"

namespace {
constexpr int kHitMargin = 1;
constexpr int kHitBetweenNodes = 16;
}  // namespace

DocLocation StructureViewTracker::rangeOf(const CanvasHit& hit) {
  DocLocation range(hit.node, hit.offset, hit.offset);
  // A node without a parent keeps the empty range at the hit offset, as does a hit between nodes.
  if (hit.kind != kHitBetweenNodes && hit.node->parent()) range.selectNode();
  range.setActiveEnd(1);
  return range;
}

void StructureViewTracker::track(int action, InputEvent* event, const win::POINT&, const win::POINT&,
                                 const win::POINT& current, bool moved) {
  // margin_ is not reset once set, so a tracker serves a single press.
  if (margin_ || (action == kMove && !moved)) return;
  CanvasHit hit;
  if (canvas_hit_test(view(), current, &hit) && hit.node) {
    if (action == kBegin && hit.kind == kHitMargin) {
      canvas_scroll_to_position(view(), hit.node, hit.offset);
      margin_ = true;
      return;
    }
    if (action == kBegin) {
      startAt(rangeOf(hit));
      started_ = true;
    } else if (started_) {
      extendTo(rangeOf(hit));
    }
  }
  // An end that hits no node still releases, with the last range tracked; a press that missed
  // leaves started_ false and sends nothing.
  if (action == kEnd && started_) release(event);
}

void StructureViewTracker::startAt(const DocLocation& range) {
  setAnchor(range);
  show(range);
}

void StructureViewShiftTracker::startAt(const DocLocation& range) {
  RulesCheckedView* window = document();
  // Without a selection to extend, the press is handled as a plain one and becomes the anchor
  // itself.
  if (!window || !window->selection().node()) return StructureViewTracker::startAt(range);
  DocLocation anchor(window->selection());
  setAnchor(anchor);
  extendTo(range);
}

void StructureViewTracker::extendTo(const DocLocation& range) {
  // Starting from a fresh copy of the anchor lets the selection shrink again when the pointer
  // comes back, since no earlier extension is carried over.
  DocLocation moved(anchor_);
  bool after = DocNode::comparePositions(range.node(), range.end(), anchor_.node(), anchor_.end()) > 0;
  bool before = DocNode::comparePositions(range.node(), range.start(), anchor_.node(), anchor_.start()) < 0;
  if (after) {
    moved.setActiveEnd(1);
    select_up_to_node(moved, range.node(), range.end());
  } else if (before) {
    moved.setActiveEnd(0);
    select_up_to_node(moved, range.node(), range.start());
  }
  show(moved);
}

void StructureViewTracker::show(const DocLocation& range) {
  bool changed = !tracked_.equals(range);
  tracked_.assignFields(range);
  if (!changed) return;
  // previous_ must still hold the range drawn last at this point; it catches up after the redraw.
  canvas_redraw_selection(view(), &previous_, &tracked_);
  previous_.assignFields(tracked_);
}

void StructureViewTracker::release(InputEvent* event) {
  InputEvent up(event_kind::kMouseUp);
  if (event) up.setPosition(event->x(), event->y());
  DocLocation selection(tracked_);
  CommandRequest request(cmd::kSetSelection, &selection, &up);
  view_offer_request(nullptr, request);
}

DragTracker* view_structure_tracker(ViewWindow* view, DocView* window, bool shift) {
  if (auto* make = view_shell_hooks().structureTracker) return make(view, window, shift);
  if (shift) return new StructureViewShiftTracker(view, window);
  return new StructureViewTracker(view, window);
}
