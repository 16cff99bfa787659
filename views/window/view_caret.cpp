// ViewWindow: the display lock, the caret shapes drawn in exclusive-or
// mode, the blink timer shared by all views, and the reveal requests.
#include <algorithm>

#include "platform/qt/clock.h"
#include "platform/qt/timers.h"
#include "views/window/view_window.h"

namespace {

// One blink owner and one timer for all views; the timer runs on the outer
// window of `timer_window`'s view.
ViewWindow* blink_owner = nullptr;
bool timer_running = false;
// Meaningful only while timer_running is true; the two are set and cleared together.
win::HWND timer_window;

// Shapes 1 to 8 form the pairs 1-2, 3-4, 5-6 and 7-8: 5 gives 6 and 6 gives 5. Other shapes are
// their own alternate.
int alternate_of(int shape) {
  if (shape < 1 || shape > 8) return shape;
  return shape % 2 == 1 ? shape + 1 : shape - 1;
}

}  // namespace

ViewWindow* ViewWindow::blinkOwner() { return blink_owner; }
bool ViewWindow::blinkTimerRunning() { return timer_running; }

// Clears the record without killing a timer, and only for the window the timer runs on, so another
// window's timer stays known.
void ViewWindow::forgetBlinkTimer(win::HWND hwnd) {
  if (!timer_running || timer_window != hwnd) return;
  timer_running = false;
  timer_window = win::HWND();
}

// A negative shape means no caret, so callers may pass one unchecked.
void ViewWindow::drawShapeNow(int mode, int shape) {
  if (shape < 0) return;
  drawShape(mode, shape);
}

void ViewWindow::redrawCaret() {
  if (shape_ >= 0) drawShapeNow(drawingMode_, shape_);
}

void ViewWindow::selectShape(int shape) {
  int old = shape_;
  previousShape_ = old;
  shape_ = shape;
  // Under the lock only the shape numbers change; nothing is drawn, and drawingMode_ keeps its
  // value.
  if (locked_) return;
  const CaretRecord* oldRecord = old >= 0 ? caretRecord(old) : nullptr;
  const CaretRecord* newRecord = shape >= 0 ? caretRecord(shape) : nullptr;
  // Two shapes with equal records count as the same picture and are drawn once in mode 1;
  // otherwise the old and the new shape are each drawn in mode 2.
  if (old >= 0 && shape >= 0 && (old == shape || (oldRecord && newRecord && *oldRecord == *newRecord))) {
    drawingMode_ = 1;
    drawShapeNow(1, shape);
  } else {
    drawShapeNow(2, old);
    drawShapeNow(2, shape);
  }
  drawingMode_ = 2;
}

void ViewWindow::viewControl(int code) {
  switch (code) {
    case kLock:
      // Only the outermost lock draws the caret; nested ones just raise the depth.
      if (!locked_ && shape_ >= 0) drawShapeNow(drawingMode_, shape_);
      ++lockDepth_;
      locked_ = true;
      return;
    case kUnlock:
    case kUnlockRedraw:
      lockDepth_ = std::max(0, lockDepth_ - 1);
      if (lockDepth_ > 0) return;
      // The lock must be cleared before the steps below: while it is set, selectShape() draws
      // nothing and runDeferredReveal() only marks itself pending again.
      locked_ = false;
      refreshSelection();
      if (code == kUnlockRedraw && shape_ >= 0) drawShapeNow(drawingMode_, shape_);
      if (revealPending_) runDeferredReveal();
      return;
    case kAlternateOn:
    case kAlternateOff: {
      bool on = code == kAlternateOn;
      // A repeated request has to stop here, because alternate_of() toggles and a second On would
      // switch back to the first shape.
      if (on == alternate_) return;
      alternate_ = on;
      int alternate = alternate_of(shape_);
      if (alternate != shape_) selectShape(alternate);
      return;
    }
    case kRedrawShape:
      drawShapeNow(drawingMode_, shape_);
      return;
    case kSwapShape: {
      // selectShape() stores the current shape as the previous one, so repeated swaps go back and
      // forth: from shape 3 with previous -1 to -1, then to 3 again.
      int previous = previousShape_;
      selectShape(previous);
      return;
    }
    default:
      // Any other code is itself a shape number, so the named codes must not coincide with shape
      // numbers.
      selectShape(code);
      return;
  }
}

void ViewWindow::setCaretBlink(bool deactivating) {
  if (!deactivating) {
    blink_owner = this;
    // The timer belongs to the active view: one running on another view's
    // window moves here, so that its blink events reach this view and its
    // deactivation can stop it.
    if (timer_running && timer_window != handle() && win::kill_timer(timer_window, kCaretBlinkTimer))
      timer_running = false;
    if (!timer_running && handle()) {
      // A timer that fails to start leaves timer_running false, so the next activation tries
      // again.
      timer_running = win::set_timer(handle(), kCaretBlinkTimer, win::get_caret_blink_time(), nullptr) != 0;
      if (timer_running) timer_window = handle();
    }
    return;
  }
  // Another view may have become the owner already; its ownership is left alone.
  if (blink_owner == this) blink_owner = nullptr;
  if (timer_running && timer_window == handle() && win::kill_timer(handle(), kCaretBlinkTimer)) {
    timer_running = false;
    timer_window = win::HWND();
  }
  // An inactive view shows a steady caret.
  if (shape_ < 0 && previousShape_ >= 0) viewControl(kSwapShape);
}

// ---- reveals ----

void ViewWindow::runDeferredReveal() {
  if (locked_) {
    revealPending_ = true;
    return;
  }
  int kind = revealPending_ ? revealKind_ : kRevealCaret;
  // The pending state is cleared before the reveal, since baseReveal() may set it again.
  revealPending_ = false;
  revealKind_ = kRevealCaret;
  performReveal(kind);
}

void ViewWindow::revealSelectionStart() {
  if (locked_) {
    revealPending_ = true;
    revealKind_ = kRevealStart;
    return;
  }
  performReveal(kRevealStart);
}

void ViewWindow::revealSelectionEnd() {
  if (locked_) {
    revealPending_ = true;
    revealKind_ = kRevealEnd;
    return;
  }
  performReveal(kRevealEnd);
}

void ViewWindow::performReveal(int kind) {
  switch (kind) {
    case kRevealStart:
      doRevealStart();
      return;
    case kRevealEnd:
      doRevealEnd();
      return;
    default:
      doRevealCaret();
      return;
  }
}

void ViewWindow::doRevealCaret() { baseReveal(kRevealCaret); }
void ViewWindow::doRevealStart() { baseReveal(kRevealStart); }
void ViewWindow::doRevealEnd() { baseReveal(kRevealEnd); }

void ViewWindow::baseReveal(int kind) {
  if (caret_.empty() || locked_) {
    revealPending_ = true;
    return;
  }
  win::RECT visible = clientDocRect();
  win::POINT target;
  if (caret_.count() < 6) {
    target = caret_.at(0);
    target.x += 2;
    // For a bar from y 88 to 100, a view whose top is at 0 aims at the lower end, 100; a view
    // starting at 90 aims at the upper end, 88.
    if (visible.top < caret_.at(0).y) {
      for (int i = 0; i < caret_.count(); ++i) target.y = std::max(target.y, caret_.at(i).y);
    }
  } else {
    const win::POINT& p0 = caret_.at(0);
    // A selection outline that overlaps the view even partly is left where it is. The test reads
    // points up to index 5, hence the branch on six points.
    bool shows = p0.y < visible.bottom && std::max(caret_.at(2).y, caret_.at(4).y) > visible.top &&
                 std::min(caret_.at(4).x, caret_.at(5).x) < visible.right && caret_.at(1).x > visible.left;
    if (shows) return;
    target = p0;
  }
  revealTarget(target.x, target.y, kind);
}

void ViewWindow::revealTarget(int32_t x, int32_t y, int kind) {
  win::RECT visible = clientDocRect();
  int32_t w = visible.right - visible.left;
  int32_t h = visible.bottom - visible.top;
  // Each axis scrolls only if the target is outside, and a target on the edge counts as inside.
  // With a view 400 wide from 0, x 900 scrolls to 700, which centres it.
  if (x < visible.left || x > visible.right) scrollToX(x - w / 2);
  if (y < visible.top || y > visible.bottom) {
    switch (kind) {
      case kRevealStart:
        scrollToY(y);
        break;
      case kRevealEnd:
        scrollToY(y - h);
        break;
      default:
        scrollToY(y - h / 2);
        break;
    }
  }
}
