/*
 * Sets a frame's title and counts nested busy requests, reporting each outer change to subclasses
 * through busyChanged.
 */
#include "gui/toolkit/frame_window.h"

#include "platform/qt/cursors.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"

FrameWindow::FrameWindow(const char* name, int32_t kind) : name_(name ? name : ""), kind_(kind) {}

FrameWindow::~FrameWindow() = default;

void FrameWindow::setText(const char* text) {
  if (window_) win::set_window_text(window_, text ? text : "");
}

void FrameWindow::setBusy(bool on) {
  if (on) {
    // Nested entries stop here, since a second save would store the wait cursor as the one to
    // restore.
    if (busyDepth_++ != 0) return;
    if (win::HWND focus = win::get_focus()) win::set_capture(focus);
    cursorBeforeBusy_ = win::set_cursor(win::load_cursor(0, win::IDC_WAIT));
    busyChanged(true);
    return;
  }
  // Testing for 0 before the decrement keeps the unsigned depth from wrapping to 255.
  if (busyDepth_ == 0 || --busyDepth_ != 0) return;
  win::set_cursor(cursorBeforeBusy_);
  win::release_capture();
  busyChanged(false);
}

void FrameWindow::setClient(void* client) {
  client_ = client;
  busyChanged(busyDepth_ != 0);
}
