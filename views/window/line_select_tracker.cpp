/*
 * Turns a press and its drag into a selection of whole lines. The press stores the line's box and
 * the hits at its two edges. Each extension compares the pointer's y with that box and anchors at
 * the edge away from the pointer, then shows the range up to the other end. While lineStart_ has
 * no node, extensions go to the base class instead.
 */
#include "views/window/line_select_tracker.h"

#include "document/tree/doc_node.h"
#include "document/editing/rules_checked_view.h"
#include "platform/qt/cursors.h"
#include "platform/qt/messages.h"

namespace {

// Whether the range covers exactly one character that is a child node.
bool covers_one_child(const DocLocation& range) {
  if (!range.node() || range.end() != range.start() + 1) return false;
  DocNode* child = range.node()->childAtOrAfter(range.start());
  // The child found may lie past the start, so its index is compared: for 4 to 5 with the next
  // child at 6 the answer is false.
  return child && child->index() == range.start();
}

}  // namespace

void LineSelectTracker::showLines(const DocLocation& range) {
  show(range);
  RulesCheckedView* window = document();
  if (!window) return;
  // The cursor tells whether a letter may be typed at the new end.
  DocLocation end(range.node(), range.activePosition(), range.activePosition());
  bool blank = false;
  typingAtEnd_ = window->canTypeText(end, 'a', &blank, false) != 0;
  win::set_cursor(win::load_cursor(0, typingAtEnd_ ? win::IDC_IBEAM : win::IDC_NO));
}

CanvasHit LineSelectTracker::at(int32_t x, int32_t y) const {
  CanvasHit hit;
  if (!canvas_hit_test(view(), {x, y}, &hit)) hit.node = nullptr;
  return hit;
}

void LineSelectTracker::startAt(const CanvasHit& hit, const win::POINT& point) {
  CanvasPlace place;
  if (!canvas_position_to_view(view(), hit.node, hit.offset, hit.afterLineEnd, &place)) {
    SelectionTracker::startAt(hit, point);
    return;
  }
  left_ = place.lineLeft;
  right_ = place.lineRight;
  top_ = place.lineTop;
  bottom_ = place.lineBottom;
  pressY_ = point.y;
  lineStart_ = at(left_, pressY_);
  lineEnd_ = at(right_, pressY_);
  if (!lineStart_.node || !lineEnd_.node) {
    SelectionTracker::startAt(hit, point);
    return;
  }
  setAnchor(lineStart_.node, lineStart_.offset);
  DocLocation line = anchoredTo(lineEnd_.node, lineEnd_.offset);
  if (covers_one_child(line)) {
    // A line that is one child node (a replaced element, say): the line
    // of the pressed node itself.
    DocNode* node = hit.node;
    // An edge hit counts only if it lies in the pressed node; otherwise the node's own limit is
    // used. With the left edge in the parent and the right edge at offset 12 of the node, the
    // range is 0 to 12.
    uint32_t from = lineStart_.node == node ? lineStart_.offset : 0;
    uint32_t to = lineEnd_.node == node ? lineEnd_.offset : node->length();
    if (from < to) {
      lineStart_ = hit;
      lineStart_.offset = from;
      lineEnd_ = hit;
      lineEnd_.offset = to;
      setAnchor(node, from);
      line.set(from, to, node);
      line.setActiveEnd(1);
    }
  }
  showLines(line);
}

void LineSelectTracker::extendTo(const CanvasHit& hit, const win::POINT& point) {
  if (!lineStart_.node) {
    SelectionTracker::extendTo(hit, point);
    return;
  }
  // bottom_ is already outside the line: with a box from 100 to 120, y 120 extends downwards and
  // 119 does not.
  if (point.y >= bottom_) {
    CanvasHit end = at(right_, point.y);
    if (!end.node) return;
    setAnchor(lineStart_.node, lineStart_.offset);
    showLines(anchoredTo(end.node, end.offset));
    return;
  }
  if (point.y < top_) {
    CanvasHit start = at(left_, point.y);
    if (!start.node) return;
    setAnchor(lineEnd_.node, lineEnd_.offset);
    showLines(anchoredTo(start.node, start.offset));
    return;
  }
  // An upward move leaves the anchor at the line's end, so it is set back to the start here.
  setAnchor(lineStart_.node, lineStart_.offset);
  showLines(anchoredTo(lineEnd_.node, lineEnd_.offset));
}
