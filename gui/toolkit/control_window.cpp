/*
 * Chooses, call by call, between the real window and the geometry stored in WindowBase.
 * hasLiveWindow makes that choice, so one object answers before its window is created, while it
 * lives and after it is gone. Setters write to both places, which keeps the stored values usable
 * once the window disappears.
 */
#include "gui/toolkit/control_window.h"

#include "document/command/input_event.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "platform/qt/messages.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr int32_t kMainFrameType = 11;

// The window's top-left corner where its stored rectangle keeps it.
win::POINT window_origin(win::HWND hwnd) {
  win::RECT r;
  win::get_window_rect(hwnd, &r);
  win::POINT p{r.left, r.top};
  // Window rectangles come in screen coordinates. For a child at screen (300, 200) whose parent's
  // client area starts at (250, 150), the result is (50, 50).
  bool child = (static_cast<win::DWORD>(win::get_window_long(hwnd, win::GWL_STYLE)) & win::WS_CHILD) != 0;
  if (child) {
    if (win::HWND parent = win::get_parent(hwnd)) win::screen_to_client(parent, &p);
  }
  return p;
}

win::RECT window_rect(win::HWND hwnd) {
  win::RECT r;
  win::get_window_rect(hwnd, &r);
  return r;
}

constexpr win::UINT kKeepOrder = win::SWP_NOZORDER | win::SWP_NOACTIVATE;

}  // namespace

ControlWindow::~ControlWindow() = default;

// A set handle is not enough: the window may have been destroyed while the object kept its handle.
bool ControlWindow::hasLiveWindow() const { return handle() && win::is_window(handle()); }

int ControlWindow::top() const { return hasLiveWindow() ? window_origin(handle()).y : WindowBase::top(); }

int ControlWindow::left() const { return hasLiveWindow() ? window_origin(handle()).x : WindowBase::left(); }

void ControlWindow::setPosition(const win::POINT* point) {
  // A null point skips the window but is still passed on to WindowBase.
  if (point && hasLiveWindow())
    win::set_window_pos(handle(), win::HWND(), point->x, point->y, 0, 0, win::SWP_NOSIZE | kKeepOrder);
  WindowBase::setPosition(point);
}

int ControlWindow::width() const {
  if (!hasLiveWindow()) return WindowBase::width();
  win::RECT r = window_rect(handle());
  return r.right - r.left;
}

int ControlWindow::height() const {
  if (!hasLiveWindow()) return WindowBase::height();
  win::RECT r = window_rect(handle());
  return r.bottom - r.top;
}

void ControlWindow::setSize(const win::SIZE* size) {
  if (size && hasLiveWindow())
    win::set_window_pos(handle(), win::HWND(), 0, 0, size->cx, size->cy, win::SWP_NOMOVE | kKeepOrder);
  WindowBase::setSize(size);
}

void ControlWindow::hide() {
  // show is virtual, so a derived class's own way of hiding runs here.
  if (handle()) show(false);
}

void ControlWindow::show(bool flag) {
  if (!hasLiveWindow() || typeCode() == kMainFrameType) return;
  win::show_window(handle(), flag ? win::SW_SHOWNORMAL : win::SW_HIDE);
  // Paints at once instead of waiting for the next paint message.
  if (flag) win::update_window(handle());
}

bool ControlWindow::isShown() const {
  // A minimised window still counts as visible to the platform, hence the separate test.
  return hasLiveWindow() && win::is_window_visible(handle()) && !win::is_iconic(handle());
}

void ControlWindow::runCommandItem(InputEvent* event) {
  if (!event || event->kind() != event_kind::kKeyPress || event->command() == 0) return;
  if (!application_exists()) return;
  run_command(event, event->command());
}
