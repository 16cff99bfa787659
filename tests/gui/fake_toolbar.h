// A toolbar for the dock tests: a real child window with a size, a title,
// a shown flag, a docking state and a saved position.
#pragma once

#include <string>

#include "gui/toolkit/dockable_toolbar.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"

namespace guitest {

// The shown flag and the real window's visibility are separate: setShown changes only the flag,
// show and hide only the window. A test can therefore check each on its own.
class FakeToolbar : public DockableToolbar {
 public:
  FakeToolbar(win::HWND parent, const char* title, int width, int height = 24, int savedX = -1, int savedY = -1)
      : title_(title), width_(width), height_(height), savedX_(savedX), savedY_(savedY) {
    // Created at the parent's client origin; the saved position is only reported, not applied
    // here.
    window_ = win::create_window(0, plain_class(), title, win::WS_CHILD | win::WS_VISIBLE, 0, 0, width, height,
                                 parent, win::HMENU(), win::kInstance, nullptr);
  }
  ~FakeToolbar() override {
    // Destroying the parent also destroys its children, so the window may be gone before this
    // object is.
    if (win::is_window(window_)) win::destroy_window(window_);
  }
  win::HWND window() const override { return window_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  const char* title() const override { return title_.c_str(); }
  bool isShown() const override { return shown; }
  void setShown(bool on) override { shown = on; }
  void show() override { win::show_window(window_, win::SW_SHOW); }
  void hide() override { win::show_window(window_, win::SW_HIDE); }
  int dockState() const override { return state; }
  int savedX() const override { return savedX_; }
  int savedY() const override { return savedY_; }
  // Passes the fixed width and height again, so a move does not resize the window.
  void setPosition(int x, int y) override { win::move_window(window_, x, y, width_, height_, true); }
  DockableToolbar* nextToolbar() const override { return next; }

  // The window's place in its parent's client area.
  win::POINT at() const {
    win::RECT r;
    // The rectangle is in screen coordinates. With the parent's client origin at (50, 80), a
    // window at (50, 104) comes out as (0, 24).
    win::get_window_rect(window_, &r);
    win::POINT p{r.left, r.top};
    win::screen_to_client(win::get_parent(window_), &p);
    return p;
  }

  bool shown = true;
  int state = dock_state::kTop;
  // A link to the following toolbar, not owned; null ends the chain.
  DockableToolbar* next = nullptr;

 private:
  win::HWND window_;
  std::string title_;
  int width_;
  int height_;
  int savedX_;
  int savedY_;
};

}  // namespace guitest
