// EditCanvas: the caret polygon of the selection, its blink, the display
// location of a drag, and the showing of a new selection with the element
// name of the context area.
//
// Polygon points are document coordinates of the pane (y from the top of
// the laid-out window).  A collapsed selection is the insertion bar; a
// range is outlined between the left and right edges of its node's
// format: five points on one line, nine across lines.  An end outside the
// laid-out window stands just above (start) or just below (end) it.
#include "views/docwindow/edit_canvas.h"

#include <algorithm>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/view_walker.h"
#include "platform/qt/update_area.h"
#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "views/docwindow/doc_view.h"

namespace {

// The node shown last in a context area, shared by all canvases.
const DocNode* last_shown_node = nullptr;

// A caret carries its bias in its active end: at the start (the default) a
// position on a line boundary belongs to the later line.
bool caret_bias(const DocLocation& location) { return location.activeEnd() == 0; }

struct CaretEnd {
  win::POINT top{};
  win::POINT bottom{};
};

}  // namespace

void EditCanvas::forgetShownNode() { last_shown_node = nullptr; }

const DocLocation* EditCanvas::drawnLocation() {
  if (display_) return display_.get();
  if (!docView_ || !docView_->document()) return nullptr;
  return &docView_->selection();
}

bool EditCanvas::spanOf(const DocLocation& location, SpanEnds* span) const {
  if (location.isCaret()) return false;
  if (display_ && location.equals(*display_)) {
    if (displaySpan_.empty()) return false;
    *span = displaySpan_;
    return true;
  }
  return docView_ && docView_->document() && location.equals(docView_->selection()) && docView_->selectionSpan(span);
}

void EditCanvas::caretPolygon(const DocLocation& location, std::vector<win::POINT>& points) {
  points.clear();
  DocNode* node = location.node();
  if (!layout_ || !node) return;
  auto endAt = [&](DocNode* at, uint32_t offset, bool bias, CaretEnd& end) {
    int32_t x = 0;
    int32_t y = 0;
    int32_t h = 0;
    layout_->caretBox(at, static_cast<int32_t>(offset), bias, x, y, h);
    end.top = {x, y - h};
    end.bottom = {x, y};
  };
  if (location.isCaret()) {
    const bool bias = caret_bias(location);
    if (layout_->compareWithWindow(node, static_cast<int32_t>(location.start()), bias) != 0) return;
    CaretEnd bar;
    endAt(node, location.start(), bias, bar);
    const int32_t x = bar.top.x;
    points = {bar.top, {x + 2, bar.top.y}, {x + 2, bar.bottom.y}, bar.bottom, bar.top};
    return;
  }
  // A range dragged across elements is drawn between the places it went
  // between, not around the whole nodes its location covers.
  SpanEnds span{node, location.start(), node, location.end()};
  spanOf(location, &span);
  const auto startAt = static_cast<int32_t>(span.startOffset);
  const auto endOffset = static_cast<int32_t>(span.endOffset);
  const int before = layout_->compareWithWindow(span.startNode, startAt, true);
  const int after = layout_->compareWithWindow(span.endNode, endOffset, false);
  if (before > 0 || after < 0) return;
  int32_t left = 0;
  int32_t right = 0;
  if (FormatStack* formats = context_.formats) {
    if (const FormatState* format = formats->rebuild(node)) {
      left = static_cast<int16_t>(format->leftEdge());
      right = static_cast<int16_t>(format->rightEdge());
    }
  }
  CaretEnd start;
  CaretEnd end;
  if (before < 0)
    start = {{left, -20}, {left, -10}};
  else
    endAt(span.startNode, span.startOffset, true, start);
  const int32_t laidOut = layout_->height();
  if (after > 0)
    end = {{right, laidOut + 10}, {right, laidOut + 20}};
  else
    endAt(span.endNode, span.endOffset, false, end);
  if (start.top.y == end.top.y) {
    points = {start.top, end.top, end.bottom, start.bottom, start.top};
    return;
  }
  points = {start.top, {right, start.top.y}, {right, end.top.y}, end.top, end.bottom, {left, end.bottom.y}};
  // Up the left edge: the lines below the first start right of a picture
  // floating at the margin, which the outline goes around.
  std::vector<win::RECT> floats = layout_->leftFloats();
  for (auto f = floats.rbegin(); f != floats.rend(); ++f) {
    const int32_t top = std::max<int32_t>(f->top, start.bottom.y), bottom = std::min<int32_t>(f->bottom, end.bottom.y);
    if (top >= bottom || f->left > left || f->right <= left) continue;
    points.insert(points.end(), {{left, bottom}, {f->right, bottom}, {f->right, top}, {left, top}});
  }
  points.insert(points.end(), {{left, start.bottom.y}, start.bottom, start.top});
}

void EditCanvas::drawCaret() {
  caretList().clear();
  const DocLocation* location = drawnLocation();
  if (!location) return;
  std::vector<win::POINT> points;
  caretPolygon(*location, points);
  for (const win::POINT& p : points) caretList().add(p.x, p.y);
}

void EditCanvas::computeShape(const DocLocation* selection, ShapeRecord& record) {
  record.clear();
  if (selection) caretPolygon(*selection, record.points);
}

void EditCanvas::refreshShownCaret() {
  // The lock takes the caret off the screen; the unlock recomputes and
  // draws it again.
  viewControl(kLock);
  viewControl(kUnlockRedraw);
}

void EditCanvas::blinkCaret() {
  const DocLocation* location = drawnLocation();
  if (location && location->isCaret()) viewControl(kSwapShape);
}

// ---- the display location ----

void EditCanvas::setDisplayLocation(const DocLocation& location) {
  if (display_) {
    display_->assignFields(location);
    return;
  }
  display_ = std::make_unique<ViewWalker>(ViewWalker::fromLocation(location, docView_, 0));
}

void EditCanvas::clearDisplayLocation() {
  display_.reset();
  displaySpan_ = SpanEnds();
}

void EditCanvas::setDisplaySpan(const SpanEnds* span) { displaySpan_ = span ? *span : SpanEnds(); }

void EditCanvas::changeShape(ShapeRecord& old, const DocLocation* selection) {
  if (selection) setDisplayLocation(*selection);
  DocPaneWindow::changeShape(old, selection);
}

// ---- showing a new selection ----

void EditCanvas::showSelection() {
  clearSavedPoint();
  // The provisional selection of a drag ends here: the caret drawn from
  // now on is the selection's.
  clearDisplayLocation();
  if (currentShape() < 0 && previousShape() < 0) viewControl(1);
  DocPaneWindow::showSelection();
  if (!docView_ || !docView_->document()) return;
  DocNode* node = docView_->selection().node();
  // Text shows the name of the element holding it.
  while (node && !node->isElement() && node->parent()) node = node->parent();
  if (node == last_shown_node) return;
  last_shown_node = node;
  std::string name = node && node->parent() ? docView_->elementDisplayName(node) : std::string();
  if (contextNameStored_ && name == contextName_) return;
  const bool first = !contextNameStored_;
  contextName_ = name;
  contextNameStored_ = true;
  if (!first && miniControl()) win::invalidate_rect(miniControl(), nullptr, true);
}
