// ViewWindow: the scroll origin, the scroll-bar values and their scaling
// to the bars' 16-bit range, and the scroll-bar messages.
//
// Vertical bar: range = extent - excess (never below 0), position = the
// origin; when page + range exceeds 32767 both are scaled by 32767 /
// (page + range), rounded half up, the page at least 1, the range then
// 32767 - page.  Horizontal bar: range = max(content, window) - window / 2
// (half a window of blank can be scrolled in at the right); from 32768 on,
// positions and page are scaled by 32767 / range.
#include <algorithm>

#include "libnvlocal/rc_readers.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/update_area.h"
#include "views/window/view_window.h"

namespace {

constexpr int64_t kBarLimit = 32767;

// value * num / den rounded half up (non-negative operands).
int64_t scale_half_up(int64_t value, int64_t num, int64_t den) {
  if (den <= 0) return value;
  // Adding den before dividing by twice den does the rounding: 5 * 1 / 2 gives (10 + 2) / 4 = 3.
  // The 64-bit operands keep the doubled product from overflowing.
  return (2 * value * num + den) / (2 * den);
}

void set_bar(win::HWND bar, int64_t range, int64_t page, int64_t position) {
  if (!bar) return;
  win::SCROLLINFO info;
  info.fMask = win::SIF_PAGE | win::SIF_RANGE;
  info.nMin = 0;
  // A bar's thumb gets no farther than nMax - nPage + 1, so this sum makes that limit the range
  // itself: range 600 and page 400 give nMax 999, and 999 - 400 + 1 = 600.
  info.nMax = static_cast<int>(range + page - 1);
  info.nPage = static_cast<win::UINT>(page);
  win::set_scroll_info(bar, win::SB_CTL, &info, true);
  // Sent after range and page, so that the bar checks the position against the new limits and not
  // the old ones.
  info.fMask = win::SIF_POS;
  info.nPos = static_cast<int>(position);
  win::set_scroll_info(bar, win::SB_CTL, &info, true);
}

bool active_thumb_scrolling() { return getrc_bool("active_thumb_scrolling", true); }

}  // namespace

// The page sets the thumb's size, the excess is what updateScrollBars takes off the extent to get
// the range. With both at the height 400, an extent of 1000 gives a range of 600.
void ViewWindow::pageSize(int32_t& page, int32_t& excess) {
  page = height();
  excess = height();
}

// Keeps the last 40 pixels of content in view, or a window height if that is less: content 1000 in
// a height of 400 allows an origin up to 960, farther than the bar's own range goes.
int32_t ViewWindow::maxOriginY() {
  int32_t h = height();
  return std::max<int32_t>(0, contentHeight() - std::min<int32_t>(h, 40));
}

// Content 500 in a width of 400 allows 300. Content narrower than the window still allows half the
// width, here 200.
int32_t ViewWindow::maxOriginX() {
  int32_t v = width();
  return std::max<int32_t>(0, std::max(contentWidth(), v) - v / 2);
}

void ViewWindow::updateScrollBars() {
  if (!handle() || !drawWindow_) return;
  int32_t page = 0;
  int32_t excess = 0;
  pageSize(page, excess);
  int64_t range = std::max<int64_t>(0, int64_t{verticalExtent()} - excess);
  // The origin may lie beyond the bar's range, since maxOriginY allows more; the thumb then rests
  // at the end.
  int64_t position = std::clamp<int64_t>(yToScrollPosition(originY_), 0, range);
  int64_t p = std::max<int64_t>(page, 0);
  vScaleSpan_ = 0;
  if (p + range > kBarLimit) {
    // The span is kept for scrollToThumb, which needs it to undo the scaling; 0 means that the bar
    // is not scaled. For page 400 and range 99600 the span is 100000, the page becomes 131, the
    // range 32636, and position 50000 becomes 16384.
    vScaleSpan_ = p + range;
    p = std::max<int64_t>(1, scale_half_up(p, kBarLimit, vScaleSpan_));
    position = scale_half_up(position, kBarLimit, vScaleSpan_);
    range = kBarLimit - p;
    // The page and the position are rounded separately, so their sum could pass the limit by one.
    position = std::min(position, range);
  }
  set_bar(vbar_, range, p, position);

  int64_t v = width();
  int64_t hRange = std::max<int64_t>(horizontalExtent(), v) - v / 2;
  int64_t hPage = std::max<int64_t>(1, v);
  int64_t hPosition = std::clamp<int64_t>(originX_, 0, hRange);
  hScaleSpan_ = 0;
  if (hRange >= kBarLimit + 1) {
    // Here the range alone is the span, without the page. A range of 65534 halves the values, so
    // position 1000 is shown as 500.
    hScaleSpan_ = hRange;
    hPage = std::max<int64_t>(1, scale_half_up(v, kBarLimit, hRange));
    hPosition = scale_half_up(hPosition, kBarLimit, hRange);
    hRange = kBarLimit;
  }
  set_bar(hbar_, hRange, hPage, hPosition);
}

void ViewWindow::scrollToY(int32_t y) {
  int32_t target = std::clamp<int32_t>(y, 0, maxOriginY());
  // Old minus new, because the picture moves against the origin: going from 100 to 130 gives -30
  // and shifts the bits up.
  int32_t dy = originY_ - target;
  // The origin must be new before movePicture runs, since the painting it causes draws from it.
  originY_ = target;
  updateScrollBars();
  movePicture(0, dy);
}

void ViewWindow::scrollToX(int32_t x) {
  int32_t target = std::clamp<int32_t>(x, 0, maxOriginX());
  int32_t dx = originX_ - target;
  originX_ = target;
  updateScrollBars();
  movePicture(dx, 0);
}

void ViewWindow::movePicture(int32_t dx, int32_t dy) {
  if ((dx == 0 && dy == 0) || !drawWindow_) return;
  int64_t span = dy != 0 ? height() : width();
  // Widened before abs, as the smallest 32-bit value has no positive counterpart.
  int64_t distance = dy != 0 ? std::abs(int64_t{dy}) : std::abs(int64_t{dx});
  if (distance < span) {
    // The caret moves with the bits; the paint of the uncovered strip puts
    // back its part there.
    win::scroll_window_ex(drawWindow_, dx, dy, nullptr, nullptr, win::HRGN(), nullptr, win::SW_INVALIDATE);
    // Paints the uncovered strip at once. The drag loop takes only mouse and key messages from the
    // queue, so a paint left waiting there would lag behind the scrolling.
    win::update_window(drawWindow_);
    return;
  }
  // After a jump of a full window or more no old bits can be reused, so everything is drawn anew.
  paintContent(clientDocRect());
  // The repaint covered the caret: show it again.
  if (shape_ >= 0 && !locked_) drawShapeNow(drawingMode_, shape_);
}

void ViewWindow::reclampScroll() {
  if (!drawWindow_) return;
  int32_t y = std::clamp<int32_t>(originY_, 0, maxOriginY());
  int32_t x = std::clamp<int32_t>(originX_, 0, maxOriginX());
  if (y != originY_) scrollToY(y);
  if (x != originX_) scrollToX(x);
}

void ViewWindow::scrollToStart(bool vertical) {
  if (vertical)
    scrollToY(0);
  else
    scrollToX(0);
}

void ViewWindow::scrollToEnd(bool vertical) {
  if (vertical) {
    // Leaves half a window blank below the content: content 1000 in a height of 400 scrolls to
    // 800, which is short of the 960 that maxOriginY allows.
    scrollToY(std::max<int32_t>(0, contentHeight() - height() / 2));
    return;
  }
  scrollToX(std::max(contentWidth(), width()) - width() / 2);
}

void ViewWindow::scrollToThumb(bool vertical, int32_t position) {
  if (!vertical) {
    // Undoes the scaling of updateScrollBars: with a span of 65534, position 500 goes back to
    // 1000. Scaled positions are coarse, so the result can differ from the original origin by
    // rounding.
    int64_t x = hScaleSpan_ ? scale_half_up(position, hScaleSpan_, kBarLimit) : position;
    scrollToX(static_cast<int32_t>(x));
    return;
  }
  win::SCROLLINFO info;
  info.fMask = win::SIF_RANGE | win::SIF_PAGE;
  int64_t barEnd = 0;
  // The farthest position the thumb can reach, worked out from the bar's present values. Without a
  // bar it stays 0, so position 0 and above counts as the end.
  if (vbar_ && win::get_scroll_info(vbar_, win::SB_CTL, &info)) barEnd = info.nMax - static_cast<int>(info.nPage) + 1;
  int32_t page = 0;
  int32_t excess = 0;
  pageSize(page, excess);
  if (position >= barEnd) {
    // A thumb at or beyond the end shows the end.
    int32_t end = std::max<int32_t>(0, verticalExtent() - excess);
    // Preset to the plain position, so that it holds a usable value even if scrollPositionToY
    // leaves it alone.
    int32_t y = end;
    scrollPositionToY(end, y);
    scrollToY(y);
    return;
  }
  int64_t unscaled = vScaleSpan_ ? scale_half_up(position, vScaleSpan_, kBarLimit) : position;
  int32_t y = static_cast<int32_t>(unscaled);
  scrollPositionToY(static_cast<int32_t>(unscaled), y);
  scrollToY(y);
}

void ViewWindow::handleScrollMessage(bool vertical, int code, int position) {
  if (vertical)
    scrollVertically(code, position);
  else
    scrollHorizontally(code, position);
}

void ViewWindow::scrollVertically(int code, int position) {
  // Consecutive pages share the overlap: a height of 400 with an overlap of 20 steps by 380. The
  // minimum of 1 keeps a very low window moving in the right direction.
  int32_t pageStep = std::max<int32_t>(1, height() - vOverlap_);
  switch (code) {
    case win::SB_ENDSCROLL:
      return;
    case win::SB_THUMBTRACK:
      // With live scrolling off, the view stays put during the drag and jumps when
      // SB_THUMBPOSITION arrives.
      if (!active_thumb_scrolling()) return;
      scrollToThumb(true, position);
      return;
    case win::SB_THUMBPOSITION:
      scrollToThumb(true, position);
      return;
    case win::SB_LINEUP:
      scrollByY(-lineStepOf(true));
      return;
    case win::SB_LINEDOWN:
      scrollByY(lineStepOf(true));
      return;
    case win::SB_PAGEUP:
      scrollByY(-pageStep);
      return;
    case win::SB_PAGEDOWN:
      scrollByY(pageStep);
      return;
    case win::SB_TOP:
      scrollToStart(true);
      return;
    case win::SB_BOTTOM:
      scrollToEnd(true);
      return;
    default:
      return;
  }
}

void ViewWindow::scrollHorizontally(int code, int position) {
  int32_t pageStep = std::max<int32_t>(1, width() - hOverlap_);
  switch (code) {
    case win::SB_ENDSCROLL:
      return;
    case win::SB_THUMBTRACK:
      if (!active_thumb_scrolling()) return;
      scrollToThumb(false, position);
      return;
    case win::SB_THUMBPOSITION:
      scrollToThumb(false, position);
      return;
    case win::SB_LINELEFT:
      scrollByX(-lineStepOf(false));
      return;
    case win::SB_LINERIGHT:
      scrollByX(lineStepOf(false));
      return;
    case win::SB_PAGELEFT:
      scrollByX(-pageStep);
      return;
    case win::SB_PAGERIGHT:
      scrollByX(pageStep);
      return;
    case win::SB_LEFT:
      scrollToStart(false);
      return;
    case win::SB_RIGHT:
      scrollToEnd(false);
      return;
    default:
      return;
  }
}

int32_t ViewWindow::lineStepOf(bool vertical) const {
  // The bar's line height (its page overlap) when the view set no larger
  // step: a step of one pixel per arrow click scrolls nowhere a person sees.
  return std::max({lineStep_, vertical ? vOverlap_ : hOverlap_, int32_t{1}});
}

void ViewWindow::scrollLineUp() { scrollVertically(win::SB_LINEUP, 0); }
void ViewWindow::scrollLineDown() { scrollVertically(win::SB_LINEDOWN, 0); }

void ViewWindow::scrollPageUp(bool vertical, int pages) {
  for (int i = 0; i < pages; ++i)
    if (vertical)
      scrollVertically(win::SB_PAGEUP, 0);
    else
      scrollHorizontally(win::SB_PAGELEFT, 0);
}

void ViewWindow::scrollPageDown(bool vertical, int pages) {
  for (int i = 0; i < pages; ++i)
    if (vertical)
      scrollVertically(win::SB_PAGEDOWN, 0);
    else
      scrollHorizontally(win::SB_PAGERIGHT, 0);
}

// Small rotations add up until they make a whole notch of 120. Three turns of 50 reach 150: one
// notch scrolls up three line steps and 30 is kept. Division rounds towards zero, so both
// directions behave alike.
void ViewWindow::scrollByWheel(int rotation) {
  constexpr int kWheelLines = 3;
  wheelRest_ += rotation;
  const int32_t notches = wheelRest_ / win::WHEEL_DELTA;
  if (notches == 0) return;
  wheelRest_ -= notches * win::WHEEL_DELTA;
  scrollByY(-notches * kWheelLines * lineStepOf(true));
}
