// ViewWindow: construction, the two windows and their procedures, the
// bottom-strip layout, coordinate mapping, painting and background fills.
#include "views/window/view_window.h"

#include <algorithm>
#include <string>

#include "document/command/command_shell_hooks.h"
#include "document/command/input_event.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/system_values.h"
#include "platform/qt/timers.h"
#include "views/window/view_shell_hooks.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "styles/color_map.h"
#include "styles/replaced_box.h"
#include "views/window/drag_tracker.h"
#include "views/window/view_frame.h"
#include "views/window/view_input_event.h"
#include "views/window/view_timing.h"

namespace {

constexpr int32_t kCoordinateLimit = 32000;

// Set only while paint runs its content. Nested paints save and restore it, and the destructor
// clears it so that no pointer to a dead view remains.
ViewWindow* painting_view = nullptr;

// Takes 64 bits so that the callers' subtraction cannot overflow before the clamp. Document y
// 100000 at origin 60000 gives 40000, which becomes 32000.
int clamp_coordinate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}

std::string class_name(const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(app_instance_handle()));
  return buffer;
}

// Registers a class once; answers its name.
const char* ensure_class(std::string& name, const char* format, win::WNDPROC proc, win::UINT style) {
  // A non-empty name doubles as the mark that the class is registered. The caller's string must be
  // static, since the pointer answered here points into it.
  if (!name.empty()) return name.c_str();
  name = class_name(format);
  win::WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  // Room for one view pointer, stored at offset 0 by keep_creating_view.
  wc.cbWndExtra = 8;
  wc.hInstance = win::kInstance;
  wc.hCursor = win::load_cursor(0, win::IDC_ARROW);
  wc.hbrBackground = win::HBRUSH(win::get_sys_color_brush(win::COLOR_BTNFACE));
  wc.lpszClassName = name.c_str();
  // Registration may fail because the class already exists, which is accepted when the class can
  // be looked up. Otherwise the name is cleared: this call answers an empty string and the next
  // call tries again.
  if (!win::register_class(wc)) {
    win::WNDCLASS existing;
    if (!win::get_class_info(win::kInstance, name.c_str(), &existing)) name.clear();
  }
  return name.c_str();
}

win::LRESULT strip_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  return win::def_window_proc(hwnd, message, wparam, lparam);
}

// which must be 0 (tab bar), 1 (spacer) or 2 (mini control), as setupScrollBar passes it; it
// indexes both arrays unchecked.
const char* strip_class(int which) {
  static std::string names[3];
  static const char* const formats[3] = {"NVDocTBar%d", "NVSBSpace%d", "NVMiniCon%d"};
  return ensure_class(names[which], formats[which], strip_window_proc, 0);
}

// Selects the messages both window procedures offer to view_message_to_event at their end. WM_SIZE
// and kViewApplicationMessage are not among them and are routed by their own cases.
bool is_input_message(win::UINT message) {
  return (message >= win::WM_MOUSEFIRST && message <= win::WM_MOUSELAST) ||
         (message >= win::WM_KEYFIRST && message <= win::WM_KEYLAST) || message == win::WM_SETFOCUS ||
         message == win::WM_KILLFOCUS || message == win::WM_TIMER || message == win::WM_CLOSE;
}

// Keeps the view named at creation in the window's first word, where
// ViewWindow::fromWindow finds it.
void keep_creating_view(win::HWND hwnd, win::LPARAM lparam) {
  // createWindow passes this as the creation parameter of both windows, so the pointer read here
  // is the ViewWindow itself.
  auto* create = reinterpret_cast<const win::CREATESTRUCT*>(lparam);
  win::set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(create->lpCreateParams));
}

// The active document window is maximized.
bool document_window_maximized() {
  win::HWND child = active_mdi_child();
  return child && win::is_zoomed(child);
}

}  // namespace

// Procedure of the outer window. Before WM_NCCREATE stores the view, and after WM_NCDESTROY or the
// destructor clears it, fromWindow answers null and messages get the default handling.
win::LRESULT view_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_NCCREATE) {
    keep_creating_view(hwnd, lparam);
    return win::def_window_proc(hwnd, message, wparam, lparam);
  }
  ViewWindow* view = ViewWindow::fromWindow(hwnd);
  if (!view) return win::def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case win::WM_SIZE:
      // The children are placed before the size event is routed, so its handler finds the drawing
      // window at its new size.
      view->layoutChildren(win::loword(static_cast<uintptr_t>(lparam)), win::hiword(static_cast<uintptr_t>(lparam)));
      view_message_to_event(view, hwnd, message, wparam, lparam);
      return 0;
    case win::WM_VSCROLL:
    case win::WM_HSCROLL:
      // The thumb position travels in a signed 16-bit word, so it cannot exceed 32767 here.
      view->handleScrollMessage(message == win::WM_VSCROLL, win::loword(wparam),
                                static_cast<int16_t>(win::hiword(wparam)));
      return 0;
    case win::WM_MOUSEWHEEL:
      // From the drawing window or a scroll bar under the pointer.
      view->scrollByWheel(static_cast<int16_t>(win::hiword(wparam)));
      return 0;
    case win::WM_COMMAND:
      // The choice of the popup menu the editing canvas tracked.
      if (view->paneId() != 100) break;
      view->popupItemChosen(static_cast<int32_t>(win::loword(wparam)));
      return 0;
    case win::WM_NCDESTROY:
      // Reached when the window goes while the view lives on, for example with its parent. The
      // destructor zeroes the word first and so does not come through here. Clearing it now keeps
      // later messages away from the view.
      win::set_window_long(hwnd, 0, 0);
      ViewWindow::forgetBlinkTimer(hwnd);
      if (view->handle() == hwnd) {
        view->setHandle(win::HWND());
        // The bars and strips are children of this window and went with it, so their handles are
        // dropped too. A later createWindow can then make them anew.
        view->vbar_ = view->hbar_ = view->tabBar_ = view->spacer_ = view->miniControl_ = win::HWND();
      }
      return win::def_window_proc(hwnd, message, wparam, lparam);
    default:
      break;
  }
  if (is_input_message(message) && view_message_to_event(view, hwnd, message, wparam, lparam)) return 0;
  return win::def_window_proc(hwnd, message, wparam, lparam);
}

win::LRESULT draw_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  // The view is stored at this early message so that WM_CREATE, which follows, already finds it
  // and can hand it to the shell hook.
  if (message == win::WM_NCCREATE) {
    keep_creating_view(hwnd, lparam);
    return win::def_window_proc(hwnd, message, wparam, lparam);
  }
  // A view being destroyed lets go of its window before the window goes:
  // the shell still hears of it, so that nothing keeps the window's view.
  if (message == win::WM_DESTROY)
    if (auto destroyed = view_shell_hooks().drawWindowDestroyed) destroyed(hwnd);
  ViewWindow* view = ViewWindow::fromWindow(hwnd);
  if (!view) return win::def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case win::WM_CREATE:
      if (auto created = view_shell_hooks().drawWindowCreated) created(view, hwnd);
      return win::def_window_proc(hwnd, message, wparam, lparam);
    case win::WM_PAINT:
      paint_view_window(hwnd);
      return 0;
    case win::WM_ERASEBKGND:
      return 1;  // paintContent fills the background itself
    case win::WM_DESTROY:
      // The controls the view placed in its text go with its window.
      if (view->drawWindow_ == hwnd) view->closeControls();
      return win::def_window_proc(hwnd, message, wparam, lparam);
    case win::WM_NCDESTROY:
      win::set_window_long(hwnd, 0, 0);
      if (view->drawWindow_ == hwnd) {
        // Requests still queued go with the window: never delivered to a
        // view that no longer has it.
        view->forgetQueuedRequests();
        view->drawWindow_ = win::HWND();
        view->dc_ = win::HDC();
      }
      return win::def_window_proc(hwnd, message, wparam, lparam);
    case kViewApplicationMessage:
      view_message_to_event(view, hwnd, message, wparam, lparam);
      return 0;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
      // A press makes the pane the one that takes the keys; so does the
      // second press of a double click, since the keys may have gone to
      // another window after the first (a palette opened by a key).
      if (win::get_focus() != hwnd) win::set_focus(hwnd);
      // Only the focus is settled here; the press itself still goes on to the input routing below.
      break;
    default:
      break;
  }
  if (is_input_message(message) && view_message_to_event(view, hwnd, message, wparam, lparam)) return 0;
  return win::def_window_proc(hwnd, message, wparam, lparam);
}

const char* view_window_class() {
  static std::string name;
  return ensure_class(name, "NVViewWnd%d", view_window_proc, 0);
}

const char* draw_window_class() {
  static std::string name;
  // The window's own DC keeps the alignment and colours createWindow selects from one paint to the
  // next. Without CS_DBLCLKS the double-click messages handled above would not arrive.
  return ensure_class(name, "NVDrawWnd%d", draw_window_proc, win::CS_OWNDC | win::CS_DBLCLKS);
}

// Makes no windows; createWindow does that once the frame has one. Each new view installs the same
// image drawer again, which captures nothing and is handed its view as an argument.
ViewWindow::ViewWindow(ViewFrame* frame)
    : ControlWindow(nullptr, 10, -1),
      frame_(frame),
      hbarHeight_(static_cast<int16_t>(win::get_system_metrics(win::SM_CYHSCROLL))),
      textColor_(win::get_sys_color(win::COLOR_WINDOWTEXT)),
      bkColor_(win::get_sys_color(win::COLOR_WINDOW)),
      thirdColor_(textColor_) {
  // Replaced-element boxes draw their pictures through the view.
  ReplacedBox::setImageDrawer([](ViewWindow& view, int x, int y, int width, int height, const ImageEntry& image) {
    view.drawImageClipped(x, y, width, height, image);
  });
}

ViewWindow::~ViewWindow() {
  // Runs while the window handle is still valid. A virtual call from this destructor reaches
  // ViewWindow's own setCaretBlink, since the derived part is already gone.
  if (blinkOwner() == this || (blinkTimerRunning() && handle())) setCaretBlink(true);
  delete tracker_;
  tracker_ = nullptr;
  forgetQueuedRequests();
  deleteCachedObjects();
  // The windows must not call back into a view being destroyed.
  if (drawWindow_) {
    if (dc_) win::release_dc(drawWindow_, dc_);
    // Both first words are zeroed before destroy_window, which sends messages synchronously. The
    // procedures then find no view and fall back to default handling. The drawing window needs no
    // call of its own, being a child of the outer one.
    win::set_window_long(drawWindow_, 0, 0);
  }
  if (handle()) {
    win::HWND outer = handle();
    win::set_window_long(outer, 0, 0);
    setHandle(win::HWND());
    win::destroy_window(outer);
  }
  drawWindow_ = win::HWND();
  dc_ = win::HDC();
  if (painting_view == this) painting_view = nullptr;
}

ViewWindow* ViewWindow::fromWindow(win::HWND hwnd) {
  if (!hwnd || !win::is_window(hwnd)) return nullptr;
  char name[64];
  win::get_class_name(hwnd, name, sizeof name);
  std::string cls = name;
  // Only these two classes keep a view in the first word; another window's word must not be read
  // as a pointer. Asking for the names also registers the classes if that has not happened yet.
  if (cls != view_window_class() && cls != draw_window_class()) return nullptr;
  return reinterpret_cast<ViewWindow*>(win::get_window_long(hwnd, 0));
}

ViewWindow* ViewWindow::paintingView() { return painting_view; }

// ---- windows ----

void ViewWindow::createWindow() {
  // Does nothing when the outer window exists, or while the frame or its window is missing, so it
  // can be called again once the frame is ready.
  if (handle() || !frame_) return;
  win::HWND parent = frame_->frameWindow();
  if (!parent) return;
  const Rect16& r = storedRect();
  win::HWND outer = win::create_window(
      0, view_window_class(), text(), win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN,
      r.left, r.top, r.right - r.left, r.bottom - r.top, parent, win::HMENU(static_cast<uint32_t>(controlId())),
      win::kInstance, this);
  if (!outer) return;
  // Must precede setupScrollBar, which returns at once without a handle and makes its windows as
  // children of it.
  setHandle(outer);
  setupScrollBar(true, lineHeight(true));
  setupScrollBar(false, lineHeight(false));
  drawWindow_ = win::create_window(0, draw_window_class(), "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, outer,
                                   win::HMENU(), win::kInstance, this);
  if (!drawWindow_) return;
  dc_ = win::get_dc(drawWindow_);
  win::set_window_org_ex(dc_, 0, 0);
  // From here on the y given for text on this DC is the baseline, not the top of the line.
  win::set_text_align(dc_, win::TA_BASELINE);
  textColor_ = win::get_sys_color(win::COLOR_WINDOWTEXT);
  bkColor_ = win::get_sys_color(win::COLOR_WINDOW);
  thirdColor_ = textColor_;
  win::set_text_color(dc_, textColor_);
  win::set_bk_color(dc_, bkColor_);
  win::RECT client;
  win::get_client_rect(outer, &client);
  // The children were created with zero size, so they are placed now instead of waiting for the
  // next WM_SIZE.
  layoutChildren(client.right, client.bottom);
  updateScrollBars();
}

// Creates the bar on the first call; later calls only store a new line height and update the bars.
// The horizontal call also creates the three strip windows, which share the bottom row with that
// bar.
void ViewWindow::setupScrollBar(bool vertical, int lineHeight) {
  if (!handle()) return;
  win::HWND& bar = vertical ? vbar_ : hbar_;
  if (!bar) {
    bar = win::create_window(0, "SCROLLBAR", "",
                             win::WS_CHILD | win::WS_VISIBLE | (vertical ? win::SBS_VERT : win::SBS_HORZ), 0, 0, 0,
                             0, handle(), win::HMENU(vertical ? 1u : 2u), win::kInstance, nullptr);
    if (!vertical) {
      auto make = [&](int which) {
        return win::create_window(0, strip_class(which), "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, handle(),
                                  win::HMENU(), win::kInstance, nullptr);
      };
      if (!tabBar_) tabBar_ = make(0);
      if (!spacer_) spacer_ = make(1);
      if (!miniControl_) miniControl_ = make(2);
    }
  }
  (vertical ? vOverlap_ : hOverlap_) = lineHeight;
  updateScrollBars();
}

// Example with width 400, height 300, s 17 and k 60: t is 51 and h is 283. The drawing window
// takes 383 x 283 with the vertical bar at x 383. The bottom row holds the tab bar at 0 to 51, the
// mini control to 111, the horizontal bar to 383 and the spacer to 400.
void ViewWindow::layoutChildren(int width, int height) {
  // Cleared before the size check, so an empty client area leaves no old splitter box behind.
  splitterBox_ = {};
  if (width <= 0 || height <= 0) return;
  const int s = hbarHeight_;
  const int k = contextWidth_;
  const int t = k > 0 ? 3 * s : 0;
  const int h = height - s;
  const bool maximized = document_window_maximized();
  const int i = maximized ? 0 : 2;
  const int mode = frame_ ? frame_->paneMode() : -1;
  // A splitter box goes at the left end of the row for pane 100 in mode 1, or at the right end for
  // pane 102 in mode 0. Other panes get e = 0 and a plain row.
  const bool boxLeft = mode == 1 && paneId() == 100;
  const bool boxRight = mode == 0 && paneId() == 102;
  const int e = (boxLeft || boxRight) && frame_ ? frame_->splitterWidth() : 0;
  auto place = [](win::HWND w, int x, int y, int cx, int cy) {
    // In a narrow window the widths go negative and are cut to zero. With s 17 and k 60 the
    // horizontal bar has no room at or below 128, the value of minimumWidth.
    if (w) win::move_window(w, x, y, std::max(cx, 0), std::max(cy, 0), true);
  };
  place(drawWindow_, 0, 0, width - s, h);
  place(vbar_, width - s, 0, s, h);
  place(tabBar_, boxLeft ? e : 0, h, t, s);
  // The box takes its room from the mini control, so the horizontal bar still starts at t + k.
  // With e 6 in the example the tab bar spans 6 to 57 and the mini control 57 to 111.
  place(miniControl_, boxLeft ? t + e : t, h, boxLeft ? k - e : k, s);
  place(hbar_, t + k, h, width - s - k - t, s);
  place(spacer_, width - s, h, boxRight ? s - e : s, s);
  if (boxLeft) splitterBox_ = {i, h + i, i + e, h + i + s};
  // The spacer was narrowed by the same e. With e 6 it ends at 394, and the box covers the last 6
  // units of the row, shifted by i.
  if (boxRight) splitterBox_ = {width - e + i, h + i, width + i, h + i + s};
  // paint sets the flag while the document window is maximized; the first layout after that state
  // ends redraws the bars and the mini control once.
  if (needsRelayout_ && !maximized) {
    needsRelayout_ = false;
    for (win::HWND w : {vbar_, hbar_, miniControl_})
      if (w) win::invalidate_rect(w, nullptr, true);
  }
  reclampScroll();
  updateScrollBars();
}

void ViewWindow::minimize(bool flag) {
  win::HWND frameWindow = frame_ ? frame_->frameWindow() : win::HWND();
  if (!frameWindow) return;
  // Acts on the whole document window, not on this pane alone. Minimizing this way does not
  // activate another window.
  win::show_window(frameWindow, flag ? win::SW_SHOWMINNOACTIVE : win::SW_RESTORE);
}

// ---- toolkit overrides ----

int ViewWindow::width() const {
  // Measures the drawing window, so the scroll bars are not counted, and the result is 0 before
  // createWindow.
  win::RECT r = visibleDocRect();
  return r.right - r.left;
}

int ViewWindow::height() const {
  win::RECT r = visibleDocRect();
  return r.bottom - r.top;
}

void ViewWindow::setSize(const win::SIZE* size) {
  if (!handle() || !size) return;
  ControlWindow::setSize(size);
  win::WINDOWPLACEMENT placement;
  if (!win::get_window_placement(handle(), &placement)) return;
  // The normal position is changed as well, keeping its left and top corner, so that restoring the
  // window does not bring back the old size.
  placement.rcNormalPosition.right = placement.rcNormalPosition.left + size->cx;
  placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + size->cy;
  win::set_window_placement(handle(), &placement);
}

void ViewWindow::setText(const char* text) {
  ControlWindow::setText(text);
  // The caption is taken from the stored text rather than from the argument; this-> is needed
  // because the parameter hides the method.
  if (handle() && frame_ && frame_->frameWindow()) win::set_window_text(frame_->frameWindow(), this->text());
}

void ViewWindow::show(bool flag) {
  shown_ = flag;
  ControlWindow::show(flag);
}

// ---- coordinates ----

int ViewWindow::docToViewX(int32_t x) const { return clamp_coordinate(int64_t{x} - originX_); }
int ViewWindow::docToViewY(int32_t y) const { return clamp_coordinate(int64_t{y} - originY_); }

win::POINT ViewWindow::docToViewPoint(const win::POINT& point) const {
  return {docToViewX(point.x), docToViewY(point.y)};
}

// Each edge is clamped separately, so a rectangle far outside collapses: top 50000 and bottom
// 60000 at origin 0 both become 32000.
win::RECT ViewWindow::docToViewRect(const win::RECT& rect) const {
  return {docToViewX(rect.left), docToViewY(rect.top), docToViewX(rect.right), docToViewY(rect.bottom)};
}

win::RECT ViewWindow::visibleDocRect() const {
  if (!drawWindow_ || !dc_) return {};
  win::RECT client;
  if (!win::get_client_rect(drawWindow_, &client)) return {};
  win::POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  // Converted through dc_, so after setDc the answer follows the mapping of the replacement
  // device.
  win::dp_to_lp(dc_, corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

win::RECT ViewWindow::clientDocRect() const {
  win::RECT r = visibleDocRect();
  return {r.left + originX_, r.top + originY_, r.right + originX_, r.bottom + originY_};
}

void ViewWindow::invalidateDocRect(const win::RECT* docRect) {
  if (!drawWindow_) return;
  if (!docRect) {
    win::invalidate_rect(drawWindow_, nullptr, false);
    return;
  }
  // Cut to the visible part before invalidating. With origin 1000, document rows 990 to 1020
  // become -10 to 20, of which 0 to 20 is invalidated; a rectangle wholly out of view causes no
  // paint.
  win::RECT r = docToViewRect(*docRect);
  win::RECT visible = visibleDocRect();
  win::RECT cut;
  if (!rect32_intersect(r, visible, cut)) return;
  win::POINT corners[2] = {{cut.left, cut.top}, {cut.right, cut.bottom}};
  win::lp_to_dp(dc_, corners, 2);
  win::RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  win::invalidate_rect(drawWindow_, &device, false);
}

// Releases neither DC. The caller must put the old one back before the view goes, because the
// destructor releases whatever dc_ holds as the drawing window's DC.
win::HDC ViewWindow::setDc(win::HDC dc) {
  win::HDC old = dc_;
  dc_ = dc;
  return old;
}

void ViewWindow::swapUserData(ViewWindow& other) { std::swap(userData_, other.userData_); }

void ViewWindow::swapUserData(ViewUserData& word) { std::swap(userData_, word); }

// ---- painting ----

void paint_view_window(win::HWND hwnd) {
  ViewWindow* view = ViewWindow::fromWindow(hwnd);
  if (!view) return;
  view->paint(hwnd);
}

void ViewWindow::paint(win::HWND hwnd) {
  win::PAINTSTRUCT ps;
  // The content is drawn through dc_; paintDc serves to pair this call with end_paint. Both stand
  // outside the catch frame, so a failure in the content still ends the paint.
  win::HDC paintDc = win::begin_paint(hwnd, &ps);
  ViewWindow* outer = painting_view;
  // A failure pending from before the paint stays pending; one raised
  // while painting is reported and cleared.
  AppFail* earlier = detach_pending_failure();
  catch_frame(
      [&] {
        // Only panes 100 to 102 paint content. For others begin_paint and end_paint just clear the
        // update area.
        if (hwnd != drawWindow_ || paneId() < 100 || paneId() > 102) return;
        bool maximized = document_window_maximized();
        if (maximized) {
          needsRelayout_ = true;
        } else if (needsRelayout_ && frame_ && frame_->frameWindow()) {
          win::RECT client;
          win::get_client_rect(frame_->frameWindow(), &client);
          // Sent synchronously with the frame's own client size, so that the frame can lay out its
          // panes before this one paints. The document rectangle is computed afterwards because a
          // layout may move the origin.
          win::send_message(frame_->frameWindow(), win::WM_SIZE, win::SIZE_RESTORED,
                            win::make_lparam(client.right, client.bottom));
        }
        painting_view = this;
        // The painted area in document coordinates: row 20 of the window at origin 1000 is
        // document row 1020.
        win::RECT docRect{ps.rcPaint.left + originX_, ps.rcPaint.top + originY_, ps.rcPaint.right + originX_,
                          ps.rcPaint.bottom + originY_};
        paintContent(docRect);
        // The paint covered the caret in the painted area: put it back
        // there (the DC is clipped to that area).
        if (shape_ >= 0 && !locked_) drawShapeNow(drawingMode_, shape_);
      },
      [] {
        if (AppFail* failure = current_failure()) failure->report(false);
        set_pending_failure(nullptr);
      });
  // Put back on success and failure alike, so an enclosing paint of another view goes on with its
  // own value.
  painting_view = outer;
  restore_pending_failure(earlier);
  if (paintDc) win::end_paint(hwnd, &ps);
  // Noted after end_paint, so the time covers the whole paint; only pane 100 is timed.
  if (hwnd == drawWindow_ && paneId() == 100) view_timing::paintEnded(hasLayout());
}

void ViewWindow::paintContent(const win::RECT& docRect) {
  if (dc_) fillRect(docRect);
}

// ---- colours and fills ----

void ViewWindow::setViewColors(win::COLORREF text, win::COLORREF background) {
  textColor_ = text;
  bkColor_ = background;
  // Without a DC the colours are merely stored, and createWindow loads the system colours over
  // them. A choice meant to last is made after the windows exist.
  if (!dc_) return;
  win::set_text_color(dc_, text);
  win::set_bk_color(dc_, background);
}

void ViewWindow::useColorMapBackground(int16_t index) {
  useColorMap_ = index >= 0;
  bkIndex_ = index;
}

win::COLORREF ViewWindow::fillColor() const {
  ColorMap* map = color_map();
  // A cell's colour wins over the page's colour-map entry, which wins over the view's own colour.
  // Without a colour map the view's own is used. The mask leaves the three colour bytes, so
  // results compare equal in setTextColors.
  if (cellBkIndex_ >= 0 && map) return map->colorRef(static_cast<uint16_t>(cellBkIndex_)) & 0xFFFFFF;
  if (useColorMap_ && bkIndex_ >= 0 && map) return map->colorRef(static_cast<uint16_t>(bkIndex_)) & 0xFFFFFF;
  return bkColor_;
}

void ViewWindow::setTextColors(uint16_t foreground, uint16_t background) {
  ColorMap* map = color_map();
  if (!map || !dc_) return;
  win::COLORREF fg = map->colorRef(foreground) & 0xFFFFFF;
  win::COLORREF bg = map->colorRef(background) & 0xFFFFFF;
  win::set_text_color(dc_, fg);
  win::set_bk_color(dc_, bg);
  // When the text's background equals the fill, letters are drawn without a box, so whatever is
  // already behind them stays. A different background is painted behind the letters.
  win::set_bk_mode(dc_, bg == fillColor() ? win::TRANSPARENT : win::OPAQUE);
}

void ViewWindow::fillRect(const win::RECT& docRect) { fillBackgroundRect(docToViewRect(docRect)); }

void ViewWindow::fillBackgroundRect(const win::RECT& windowRect) {
  // A printed page gets no background from here.
  if (printing_ || !dc_) return;
  win::fill_rect(dc_, windowRect, cachedBrush(fillColor()));
  // The fill takes logical units, but the validation below needs device pixels.
  win::POINT corners[2] = {{windowRect.left, windowRect.top}, {windowRect.right, windowRect.bottom}};
  win::lp_to_dp(dc_, corners, 2);
  win::RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  // Nothing to validate while a paint runs: begin_paint already did.
  if (drawWindow_ && painting_view != this) win::validate_rect(drawWindow_, &device);
  // Undoes text colours an earlier setTextColors left in the DC; the background mode stays as it
  // was.
  if (useColorMap_) {
    win::set_text_color(dc_, textColor_);
    win::set_bk_color(dc_, bkColor_);
  }
}

// ---- the rectangle of the next document frame ----

namespace {
bool pending_set = false;
win::RECT pending_rect;
}  // namespace

// There is a single slot for the whole program, so a second call before the rectangle is taken
// replaces the first.
void ViewWindow::setPendingRect(const win::RECT& rect) {
  pending_rect = rect;
  pending_set = true;
}

bool ViewWindow::takePendingRect(win::RECT& rect) {
  // Answers false and leaves rect untouched when nothing is waiting, so the caller can fill in its
  // default beforehand.
  if (!pending_set) return false;
  pending_set = false;
  rect = pending_rect;
  return true;
}
