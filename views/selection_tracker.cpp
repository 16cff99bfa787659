/*
 * Follows a drag from press to release and keeps the selection it has marked so far. track hit
 * tests the pointer and passes the hit to startAt or extendTo, which subclasses override; both
 * build a range and hand it to show. show redraws only on a change, and release sends the final
 * range as a command.
 */
#include "views/selection_tracker.h"

#include "document/command_request.h"
#include "document/doc_node.h"
#include "document/input_event.h"
#include "document/rules_checked_view.h"
#include "document/select_up_to_node.h"
#include "views/view_shell_hooks.h"
#include "views/view_window.h"

namespace {
constexpr int16_t kSetSelection = 372;
constexpr int kHitNoCaret = 15;
}  // namespace

SelectionTracker::SelectionTracker(ViewWindow* view, RulesCheckedView* window, int16_t clicks)
    : DragTracker(view, window), clicks_(clicks) {}

SelectionTracker::~SelectionTracker() = default;

bool SelectionTracker::selectionMode(const CanvasHit& hit) { return hit.node != nullptr; }

void SelectionTracker::track(int action, InputEvent* event, const win::POINT&, const win::POINT&,
                             const win::POINT& current, bool moved) {
  // Only idle moves are skipped; a press or release counts even when the pointer has not moved.
  if (action == kMove && !moved) return;
  CanvasHit hit;
  bool hitSomething = canvas_hit_test(view(), current, &hit) && selectionMode(hit);
  if (hitSomething) {
    hitKind_ = hit.kind;
    if (action == kBegin) {
      startAt(hit, current);
      // Until a press has hit something, moves are ignored and the release sends no command.
      started_ = true;
    } else if (started_) {
      extendTo(hit, current);
    }
  }
  // The release point has already extended the selection above, so the command carries the final
  // range.
  if (action == kEnd && started_) release(event, current);
}

void SelectionTracker::startAt(const CanvasHit& hit, const win::POINT&) {
  DocNode* node = hit.node;
  uint32_t offset = hit.offset;
  // For a node at index 2 the caret goes to offset 3 of its parent.
  if (hit.kind == kHitNoCaret && !node->holdsCaret() && node->parent()) {
    offset = node->index() + 1;
    node = node->parent();
  }
  setAnchor(node, offset);
  DocLocation caret(node, offset, offset);
  show(caret);
}

void SelectionTracker::extendTo(const CanvasHit& hit, const win::POINT&) { show(anchoredTo(hit.node, hit.offset)); }

DocLocation SelectionTracker::anchoredTo(DocNode* node, uint32_t offset) const {
  DocLocation range(anchorNode_, anchorOffset_, anchorOffset_);
  // The range starts collapsed at the anchor, with end 1 active, before it is stretched to the
  // target.
  range.setActiveEnd(1);
  select_up_to_node(range, node, offset);
  return range;
}

void SelectionTracker::show(const DocLocation& range) {
  // The active end is compared separately, so a change of direction alone also counts as a change.
  bool changed = !tracked_.equals(range) || tracked_.activeEnd() != range.activeEnd();
  tracked_.assignFields(range);
  tracked_.setActiveEnd(range.activeEnd());
  if (!changed) return;
  canvas_redraw_selection(view(), &previous_, &tracked_);
  // Updated only after the redraw, which needs the old range beside the new one.
  previous_.assignFields(tracked_);
}

void SelectionTracker::release(InputEvent* event, const win::POINT& point) {
  canvas_save_point(view(), nullptr);
  canvas_save_point(view(), &point);
  InputEvent up(event_kind::kMouseUp);
  if (event) {
    up.setPosition(event->x(), event->y());
    up.setShift(event->shiftDown());
    up.setControl(event->controlDown());
  }
  up.setPressed(false);
  up.setClickCount(clicks_);
  DocLocation selection(tracked_);
  selection.setActiveEnd(tracked_.activeEnd());
  CommandRequest request(kSetSelection, &selection, &up);
  view_offer_request(nullptr, request);
  RulesCheckedView* window = document();
  // The tracked range is passed as the old one, since that is what the pane shows at this point.
  if (window && !window->selection().equals(selection)) canvas_redraw_selection(view(), &selection, &window->selection());
}
