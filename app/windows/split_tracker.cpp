/*
 * Drags a splitter as a bar drawn straight on the screen and moves the real one only at the end.
 * Phase 0 measures the bounds and draws the bar, phase 1 moves it, and any other phase erases it
 * and hands the position to the frame. Later phases rely on the bounds and offset from phase 0.
 */
#include "app/windows/split_tracker.h"

#include "platform/qt/drawing.h"
#include "platform/qt/painting.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/document_frame.h"

namespace {

constexpr int kRightMargin = 4;
constexpr int kBarHalf = 2;

}  // namespace

SplitTracker::SplitTracker(DocumentFrame* frame) : frame_(frame), window_(frame ? frame->handle() : win::HWND()) {}

void SplitTracker::drawBar(int x) const {
  win::HDC dc = win::get_dc(win::HWND());
  if (!dc) return;
  win::draw_focus_rect(dc, {x, top_, x + kBarHalf, bottom_});
  win::draw_focus_rect(dc, {x + kBarHalf, top_, x + 2 * kBarHalf, bottom_});
  win::release_dc(win::HWND(), dc);
}

int SplitTracker::boundedX(const win::POINT& point) const {
  int x = point.x - offset_;
  if (x < left_) return left_;
  if (x >= right_) return right_;
  return x;
}

void SplitTracker::track(int phase, const win::POINT& point) {
  if (!window_ || !win::is_window(window_)) return;
  if (phase == 0) {
    win::RECT client;
    win::get_client_rect(window_, &client);
    win::POINT origin{0, 0};
    win::client_to_screen(window_, &origin);
    left_ = origin.x;
    right_ = origin.x + client.right - kRightMargin;
    top_ = origin.y - 1;
    bottom_ = origin.y + client.bottom + 1;
    // With the splitter at screen x 300 and the press at 303 the offset is 3, so a cursor at 350
    // puts the bar at 347.
    offset_ = point.x - (origin.x + frame_->splitterPosition());
    barX_ = boundedX(point);
    drawBar(barX_);
    drawn_ = true;
    return;
  }
  int x = boundedX(point);
  if (phase == 1) {
    // A second drawing at the same place would erase the bar.
    if (x == barX_ && drawn_) return;
    if (drawn_) drawBar(barX_);
    barX_ = x;
    drawBar(barX_);
    drawn_ = true;
    return;
  }
  if (drawn_) drawBar(barX_);
  drawn_ = false;
  barX_ = x;
  win::POINT origin{0, 0};
  win::client_to_screen(window_, &origin);
  // The bar is kept in screen coordinates, while the position and limits passed here count from
  // the client area's left edge.
  frame_->moveSplitter(x - origin.x, 0, right_ - origin.x);
}

void start_split_drag(win::HWND frameWindow) {
  DocumentFrame* frame = DocumentFrame::fromWindow(frameWindow);
  if (!frame) return;
  SplitTracker tracker(frame);
  tracker.run();
}
