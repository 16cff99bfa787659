#include "views/window/selection_tracker.h"

#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/command/input_event.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/select_up_to_node.h"
#include "document/tree/caret_view.h"
#include "document/tree/view_walker.h"
#include "h/command_numbers.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {
constexpr int kHitNoCaret = 15;
constexpr int kHitNoTyping = 16;
// How far the snap of a hit where nothing may be typed looks either way.
constexpr int kSnapSteps = 64;

// The pointer's offset from the press during the current drag, shared by
// every tracker.
win::POINT last_point{};

bool can_type_at(RulesCheckedView* window, const DocLocation& at) {
  bool blank = false;
  return window->canTypeText(at, 'a', &blank, false) != 0;
}

// Steps from the walker's place until a letter may be typed; the number of
// steps, or -1 when none is found within the limit.
int steps_to_typing(RulesCheckedView* window, ViewWalker walker, bool forward, DocLocation* found) {
  for (int n = 1; n <= kSnapSteps; ++n) {
    if (!(forward ? walker.stepForward(false, true) : walker.stepBackward(false, true))) return -1;
    if (can_type_at(window, walker)) {
      found->assignFields(walker);
      return n;
    }
  }
  return -1;
}

}  // namespace

const win::POINT& SelectionTracker::lastPoint() { return last_point; }

void SelectionTracker::snapToTyping(DocNode*& node, uint32_t& offset) const {
  RulesCheckedView* window = document();
  auto* caretView = dynamic_cast<CaretView*>(window);
  if (!window || !caretView) return;
  DocLocation here(node, offset, offset);
  if (can_type_at(window, here)) return;
  ViewWalker walker(caretView, 0);
  walker.set(offset, offset, node);
  DocLocation back;
  DocLocation ahead;
  const int behind = steps_to_typing(window, walker, false, &back);
  const int before = steps_to_typing(window, walker, true, &ahead);
  if (behind < 0 && before < 0) return;
  const DocLocation& nearest = behind >= 0 && (before < 0 || behind <= before) ? back : ahead;
  node = nearest.node();
  offset = nearest.start();
}

SelectionTracker::SelectionTracker(ViewWindow* view, RulesCheckedView* window, int16_t clicks)
    : DragTracker(view, window), clicks_(clicks) {}

SelectionTracker::~SelectionTracker() = default;

bool SelectionTracker::selectionMode(const CanvasHit& hit) { return hit.node != nullptr; }

void SelectionTracker::track(int action, InputEvent* event, const win::POINT& start, const win::POINT&,
                             const win::POINT& current, bool moved) {
  if (action == kMove && !moved) return;
  // The hit follows the pointer by its offset from the press.
  last_point = action == kBegin ? win::POINT{} : win::POINT{current.x - start.x, current.y - start.y};
  const win::POINT at{start.x + last_point.x, start.y + last_point.y};
  CanvasHit hit;
  bool hitSomething = canvas_hit_test(view(), at, &hit) && selectionMode(hit);
  if (hitSomething) {
    hitKind_ = hit.kind;
    // After a line's end where nothing may be typed: the nearest place
    // that takes a letter, for the press and the extension alike (else a
    // click would widen to the line's whole element at the release).
    if (hit.kind == kHitNoTyping) snapToTyping(hit.node, hit.offset);
    if (action == kBegin) {
      startAt(hit, at);
      started_ = true;
    } else if (started_) {
      extendTo(hit, at);
    }
  }
  if (action == kEnd && started_) release(event, at);
}

void SelectionTracker::startAt(const CanvasHit& hit, const win::POINT&) {
  DocNode* node = hit.node;
  uint32_t offset = hit.offset;
  if (hit.kind == kHitNoCaret && !node->holdsCaret() && node->parent()) {
    offset = node->index() + 1;
    node = node->parent();
  }
  setAnchor(node, offset);
  afterLineEnd_ = hit.afterLineEnd;
  DocLocation caret(node, offset, offset);
  caret.setActiveEnd(afterLineEnd_ ? 1 : 0);
  show(caret);
}

void SelectionTracker::extendTo(const CanvasHit& hit, const win::POINT&) {
  showTo(anchoredTo(hit.node, hit.offset), hit.node, hit.offset);
}

void SelectionTracker::showTo(const DocLocation& range, DocNode* node, uint32_t offset) {
  showSpanning(range, span_ends_for(range, anchorNode_, anchorOffset_, node, offset));
}

DocLocation SelectionTracker::anchoredTo(DocNode* node, uint32_t offset) const {
  DocLocation range(anchorNode_, anchorOffset_, anchorOffset_);
  // Back at the anchor the caret keeps the press's after-line-end flag
  // (its active end: the earlier line at a line boundary).
  if (node == anchorNode_ && offset == anchorOffset_) {
    range.setActiveEnd(afterLineEnd_ ? 1 : 0);
    return range;
  }
  range.setActiveEnd(1);
  select_up_to_node(range, node, offset);
  return range;
}

void SelectionTracker::showSpanning(const DocLocation& range, const SpanEnds& span) {
  bool changed = !tracked_.equals(range) || tracked_.activeEnd() != range.activeEnd() ||
                 span.startNode != span_.startNode || span.startOffset != span_.startOffset ||
                 span.endNode != span_.endNode || span.endOffset != span_.endOffset;
  tracked_.assignFields(range);
  tracked_.setActiveEnd(range.activeEnd());
  span_ = span;
  if (!changed) return;
  canvas_show_span(view(), span_.empty() ? nullptr : &span_);
  canvas_redraw_selection(view(), &previous_, &tracked_);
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
  CommandRequest request(cmd::kSetSelection, &selection, &up);
  view_offer_request(nullptr, request);
  canvas_show_span(view(), nullptr);
  RulesCheckedView* window = document();
  // The window keeps the places the selection was dragged between.
  if (window && !span_.empty() && window->selection().equals(selection)) view_keep_selection_span(window, span_);
  if (window && !window->selection().equals(selection)) canvas_redraw_selection(view(), &selection, &window->selection());
}
