// EditCanvas: scrolling with the windowed layout, the scroll-bar values
// from the layout's scroll indexes, the thumb, start and end, re-clamp,
// resize, and the three reveals.
//
// Scrolling up grows the laid-out window upward until one window height
// of content lies above the new top, and drops what lies more than one
// window height below the visible part; scrolling down extends it to two
// window heights below the new top and drops what lies more than one
// window height above it.  A jump (thumb, start, end, a reveal outside the
// window) places the window anew around its target instead.
#include "views/docwindow/edit_canvas.h"

#include <algorithm>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/update_area.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_frame.h"

namespace {

// A thumb position of this value stands for the whole of vScaleSpan_ in scrollToThumb.
constexpr int64_t kBarLimit = 32767;

// Scales by num/den in integers, rounding a half up for values that are not negative: 1 * 5 / 2
// gives (10 + 2) / 4 = 3. A den of zero or less returns the value unscaled.
int64_t scale_half_up(int64_t value, int64_t num, int64_t den) {
  if (den <= 0) return value;
  return (2 * value * num + den) / (2 * den);
}

// Where the two ends of a selection stand in the laid-out window.
struct SelectionEnds {
  // False: the caret lies outside the window (a caret outside it, or a
  // range wholly before or after it).
  bool shown = false;
  // An end outside the window has no x: its field stays 0, and its y is set 20 beyond the laid-out
  // height, as in the caret polygon.
  bool startBefore = false;
  bool endAfter = false;
  int32_t startX = 0;
  int32_t startTop = 0;
  int32_t endX = 0;
  int32_t endBottom = 0;
};

// A caret uses one bias for both ends, taken from its active end. A range's start belongs to the
// later line and its end to the earlier one, so a range ending on a line boundary does not take in
// the next line.
SelectionEnds selection_ends(LayoutEngine& layout, const DocLocation& selection) {
  SelectionEnds ends;
  DocNode* node = selection.node();
  if (!node) return ends;
  const bool caret = selection.isCaret();
  const bool startBias = caret ? selection.activeEnd() == 0 : true;
  const bool endBias = caret ? startBias : false;
  const auto start = static_cast<int32_t>(selection.start());
  const auto end = static_cast<int32_t>(selection.end());
  const int before = layout.compareWithWindow(node, start, startBias);
  const int after = layout.compareWithWindow(node, end, endBias);
  // A caret must lie in the window itself; a range need only overlap it, so one that starts above
  // and ends below still counts as shown.
  if (caret ? before != 0 : (before > 0 || after < 0)) return ends;
  ends.shown = true;
  ends.startBefore = before < 0;
  ends.endAfter = after > 0;
  int32_t y = 0;
  int32_t h = 0;
  if (ends.startBefore) {
    ends.startTop = -20;
  } else {
    layout.caretBox(node, start, startBias, ends.startX, y, h);
    ends.startTop = y - h;
  }
  if (ends.endAfter) {
    ends.endBottom = layout.height() + 20;
  } else {
    layout.caretBox(node, end, endBias, ends.endX, y, h);
    ends.endBottom = y;
  }
  return ends;
}

}  // namespace

// ---- scrolling ----

void EditCanvas::shiftOrigin(int32_t dy) {
  // The drag points move with the origin, so they stay on the same content when lines are added or
  // dropped above them.
  originY_ += dy;
  dragStart_.y += dy;
  dragPrevious_.y += dy;
  dragCurrent_.y += dy;
}

// Last step of a jump. The layout must already be filled around the target, because the origin is
// clamped to what is laid out now; the running correction starts again from zero.
void EditCanvas::windowPlaced(int32_t originY) {
  correction_ = 0;
  originY_ = std::clamp<int32_t>(originY, 0, maxOriginY());
  refreshSelection();
  updateScrollBars();
  invalidateDocRect(nullptr);
}

// The layout is grown and trimmed first and the base class then scrolls by the unchanged delta.
// With a height of 500, an origin of 200 and a delta of -300, t is -100 and 600 is asked for
// above; if all of it is added, the origin becomes 800 and the scroll ends at 500, one window
// height below the new top.
void EditCanvas::scrollByY(int32_t delta) {
  closeControls();
  if (!layout_) {
    DocPaneWindow::scrollByY(delta);
    return;
  }
  const int32_t h = height();
  const int32_t t = originY_ + delta;
  if (delta < 0 && t < h) {
    const int32_t added = layout_->extendUp(h - t);
    // Content added at the top counts negative and content dropped there positive.
    correction_ -= added;
    if (added > 0) {
      shiftOrigin(added);
      // The origin already includes the added height but not yet delta, so the new top is their
      // sum.
      const int32_t drop = layout_->height() - (std::max(originY_ + delta, 0) + 2 * h);
      if (drop > 0) layout_->dropBottom(drop);
    }
  } else if (delta > 0) {
    if (layout_->height() < t + 2 * h) layout_->extendDown(t + 2 * h - layout_->height());
    if (t > h) {
      const int32_t removed = layout_->dropTop(t - h);
      correction_ += removed;
      // For a delta larger than the window height the origin can be negative here, until the base
      // class adds delta.
      shiftOrigin(-removed);
    }
  }
  refreshSelection();
  DocPaneWindow::scrollByY(delta);
}

void EditCanvas::scrollToStart(bool vertical) {
  if (!vertical || !layout_) {
    DocPaneWindow::scrollToStart(vertical);
    return;
  }
  layout_->moveToIndex(0);
  originY_ = 0;
  resetLayoutTop(false);
  windowPlaced(0);
}

void EditCanvas::scrollToEnd(bool vertical) {
  if (!vertical || !layout_ || !docView_->document()) {
    DocPaneWindow::scrollToEnd(vertical);
    return;
  }
  DocRootNode* root = docView_->document()->root();
  const int32_t h = height();
  layout_->moveToLocation(root, static_cast<int32_t>(root->length()));
  layout_->extendUp(2 * h);
  // The last piece of the document may start before the end position:
  // whatever follows the window's end is laid out too.
  layout_->extendDown(2 * h);
  // For a document shorter than the window this is negative, and windowPlaced clamps it to 0.
  windowPlaced(layout_->height() - h);
}

void EditCanvas::scrollToThumb(bool vertical, int32_t position) {
  if (!vertical || !layout_) {
    DocPaneWindow::scrollToThumb(vertical, position);
    return;
  }
  closeControls();
  // With a span of 65534, position 100 becomes index 200. A span of zero means the position is the
  // index itself.
  const auto index = static_cast<int32_t>(vScaleSpan_ ? scale_half_up(position, vScaleSpan_, kBarLimit) : position);
  int32_t y = 0;
  int32_t laidOut = 0;
  // An index already laid out is reached by an ordinary scroll, which keeps the window; only one
  // outside it causes a jump.
  if (layout_->yOfLaidOutIndex(index, y, laidOut)) {
    scrollByY(y - originY_);
    return;
  }
  const int32_t h = height();
  layout_->moveToIndex(index);
  layout_->extendDown(2 * h);
  layout_->extendUp(h);
  // The y is asked for last, since extending upward moves the coordinates of everything below.
  layout_->yOfIndex(index, y);
  windowPlaced(y);
}

// Keeps the content at y at the top of the view while filling the layout around it: if 400 is
// added above a y of 100, the origin becomes 500. Nothing is dropped here.
void EditCanvas::keepScrollOrigin(int32_t y) {
  if (!layout_) return;
  const int32_t h = height();
  const int32_t more = y + 2 * h - layout_->height();
  if (more > 0) layout_->extendDown(more);
  const int32_t added = layout_->extendUp(h);
  correction_ -= added;
  originY_ = std::clamp<int32_t>(y + added, 0, maxOriginY());
  updateScrollBars();
  invalidateDocRect(nullptr);
}

void EditCanvas::reclampScroll() {
  if (!layout_ || !drawWindow_) {
    DocPaneWindow::reclampScroll();
    return;
  }
  keepScrollOrigin(originY_);
  const int32_t x = std::clamp<int32_t>(originX_, 0, maxOriginX());
  if (x != originX_) scrollToX(x);
}

void EditCanvas::resize(InputEvent*) {
  reclampScroll();
  if (!docView_ || !getrc_bool("size_text_to_window", true)) return;
  // Only a new width wraps the text anew.
  const int32_t w = width();
  if (w <= 0 || w == wrapWidth_) return;
  // Stored before the call, so a resize to the same width arriving during it goes no further.
  wrapWidth_ = w;
  docView_->updateWrapWidth();
}

void EditCanvas::updateFrame() {
  if (layout_) layout_->refreshText();
  if (frame_ && frame_->frameWindow()) win::update_window(frame_->frameWindow());
}

// ---- scroll-bar values ----

int32_t EditCanvas::contentHeight() { return layout_ ? layout_->height() : 0; }

int32_t EditCanvas::contentWidth() {
  if (!layout_ || hasRules()) return kRulesContentWidth;
  int32_t remainder = 0;
  // The value returned by snapY serves as the width; the remainder is not used.
  return layout_->snapY(0, 0, remainder);
}

void EditCanvas::pageSize(int32_t& page, int32_t& excess) {
  if (!layout_) {
    DocPaneWindow::pageSize(page, excess);
    return;
  }
  int32_t line = 0;
  layout_->scrollSteps(line, page);
  excess = page;
}

int32_t EditCanvas::verticalExtent() { return layout_ ? layout_->extent() : contentHeight(); }

// Bar positions are scroll indexes, not pixels. A y other than 0 gives at least 1, so the thumb
// leaves its start as soon as the view does.
int32_t EditCanvas::yToScrollPosition(int32_t y) {
  if (!layout_) return y;
  const int32_t index = layout_->indexAtY(y);
  return y != 0 ? std::max(index, 1) : index;
}

bool EditCanvas::scrollPositionToY(int32_t position, int32_t& y) {
  if (!layout_) return DocPaneWindow::scrollPositionToY(position, y);
  return layout_->yOfIndex(position, y);
}

// ---- reveals ----

void EditCanvas::revealHorizontally(int32_t x) {
  const int32_t w = width();
  // The margin is 100, or half of a window narrower than 200. With a width of 600 and an origin of
  // 0, an x of 650 scrolls to 150 and then stands 500 from the left edge.
  const int32_t margin = std::min(w / 2, 100);
  if (x < originX_)
    scrollToX(x - margin);
  else if (x > originX_ + w)
    scrollToX(x + margin - w);
}

void EditCanvas::centreHorizontally(int32_t x) {
  const int32_t w = width();
  if (x < originX_ || x > originX_ + w) scrollToX(x - w / 2);
}

// Scrolls as little as the selection allows: one that fits and is in view stays put, one that fits
// but is cut off is centred, and for a longer one only an end near or past the wrong edge is
// moved. A selection outside the laid-out window causes a jump.
void EditCanvas::doRevealCaret() {
  const int32_t h = height();
  if (!layout_ || h <= 0 || !docView_ || !docView_->document()) return;
  const DocLocation& selection = docView_->selection();
  const int32_t t = originY_;
  SelectionEnds ends = selection_ends(*layout_, selection);
  if (ends.shown) {
    if (ends.startBefore) {
      // Only the end can be shown. If it is above the first quarter of the view, it goes to the
      // bottom edge: with h 400, t 1000 and an end at 1050, the scroll is -350 and the view covers
      // 650 to 1050.
      if (ends.endBottom < t + h / 4) scrollByY(ends.endBottom - h - t);
    } else if (ends.endAfter) {
      if (ends.startTop > t + h - h / 4) scrollByY(ends.startTop - t);
    } else if (ends.endBottom - ends.startTop > h) {
      if (ends.startTop > t + h - h / 4)
        scrollByY(ends.startTop - t);
      else if (ends.endBottom < t + h / 4)
        scrollByY(ends.endBottom - h - t);
    } else if (ends.startTop < t || ends.endBottom > t + h) {
      // Puts the middle of the selection at half height: 1450 to 1470 with t 1000 and h 400
      // scrolls by 260, to a top of 1260.
      scrollByY((ends.startTop + ends.endBottom) / 2 - h / 2 - t);
    }
  } else if (DocNode* node = selection.node()) {
    const auto offset = static_cast<int32_t>(selection.start());
    const bool bias = !selection.isCaret() || selection.activeEnd() == 0;
    layout_->moveToLocation(node, offset);
    layout_->extendDown(h);
    // A window height above too, so that the caret can stand in the middle.
    layout_->extendUp(h);
    int32_t x = 0;
    int32_t y = 0;
    int32_t caretHeight = 0;
    layout_->caretBox(node, offset, bias, x, y, caretHeight);
    windowPlaced(y - h / 2);
    // The jump gave the layout new coordinates, and the x values used below were not set for a
    // selection that was not shown.
    ends = selection_ends(*layout_, selection);
  }
  // Only x is read after the scrolls, since they may have left the y values in ends out of date.
  if (!hasRules()) centreHorizontally(ends.startBefore ? ends.endX : ends.startX);
}

void EditCanvas::doRevealStart() {
  const int32_t h = height();
  if (!layout_ || h <= 0 || !docView_ || !docView_->document()) return;
  const DocLocation& selection = docView_->selection();
  DocNode* node = selection.node();
  if (!node) return;
  const auto offset = static_cast<int32_t>(selection.start());
  const bool bias = !selection.isCaret() || selection.activeEnd() == 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t caretHeight = 0;
  if (layout_->compareWithWindow(node, offset, bias) != 0) {
    layout_->moveToLocation(node, offset);
    layout_->extendUp(h);
    layout_->extendDown(2 * h);
    layout_->caretBox(node, offset, bias, x, y, caretHeight);
    windowPlaced(y - caretHeight);
  } else {
    layout_->caretBox(node, offset, bias, x, y, caretHeight);
  }
  const int32_t top = y - caretHeight;
  // A caret moved to the end stands in the last window full, not alone at the top.
  if (!showDocumentTop(top) && !showDocumentEnd(top) && (top < originY_ || top > originY_ + h))
    scrollByY(top - originY_);
  if (!hasRules()) revealHorizontally(x);
}

void EditCanvas::doRevealEnd() {
  const int32_t h = height();
  if (!layout_ || h <= 0 || !docView_ || !docView_->document()) return;
  const DocLocation& selection = docView_->selection();
  DocNode* node = selection.node();
  if (!node) return;
  const auto offset = static_cast<int32_t>(selection.end());
  // A range's end belongs to the earlier line; only a caret with its active end at the start takes
  // the later one.
  const bool bias = selection.isCaret() && selection.activeEnd() == 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t caretHeight = 0;
  if (layout_->compareWithWindow(node, offset, bias) != 0) {
    layout_->moveToLocation(node, offset);
    layout_->extendUp(h);
    layout_->extendDown(2 * h);
    layout_->caretBox(node, offset, bias, x, y, caretHeight);
    windowPlaced(y);
    // windowPlaced put the caret's bottom at the top edge; going back one height brings it to the
    // bottom edge and lets scrollByY fill the layout above.
    scrollByY(-h);
  } else {
    layout_->caretBox(node, offset, bias, x, y, caretHeight);
  }
  // Scrolling may have grown the laid-out window upward.
  layout_->caretBox(node, offset, bias, x, y, caretHeight);
  if (!showDocumentEnd(y) && (y < originY_ || y > originY_ + h)) scrollByY(y - h - originY_);
  if (!hasRules()) revealHorizontally(x);
}

// Returns true when the caret lies less than one window height below the document's top and that
// top is laid out, even if no scroll was needed; the caller then does no scrolling of its own. The
// caller must have checked the layout and the document.
bool EditCanvas::showDocumentTop(int32_t caretTop) {
  DocRootNode* root = docView_->document()->root();
  int32_t documentTop = 0;
  if (layout_->compareWithWindow(root, 0, true) != 0 || !layout_->yOfIndex(0, documentTop)) return false;
  if (caretTop - documentTop >= height()) return false;
  if (documentTop != originY_) scrollByY(documentTop - originY_);
  return true;
}

// Counterpart for the document's end: with a bottom of 3000, a height of 400 and a caret at 2700,
// the distance of 300 fits and the view goes to 2600.
bool EditCanvas::showDocumentEnd(int32_t caretY) {
  DocRootNode* root = docView_->document()->root();
  const auto end = static_cast<int32_t>(root->length());
  if (layout_->compareWithWindow(root, end, false) != 0) return false;
  const int32_t h = height();
  const int32_t documentBottom = layout_->height();
  if (documentBottom - caretY >= h) return false;
  // A document shorter than the window keeps its top.
  int32_t documentTop = 0;
  const bool topShown = layout_->compareWithWindow(root, 0, true) == 0 && layout_->yOfIndex(0, documentTop);
  int32_t target = documentBottom - h;
  if (topShown) target = std::max(target, documentTop);
  if (target != originY_) scrollByY(target - originY_);
  return true;
}
