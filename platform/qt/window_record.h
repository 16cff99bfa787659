// The record of one window, shared by the window, geometry, state, input
// and painting modules of this folder (not part of the layer's interface).
//
// Invariants:
//  - A window lives in the window table from its creation until its
//    WM_NCDESTROY has been sent; afterwards its handle is stale, so every
//    call that names it answers the failure value.  Code that sends a
//    message looks the window up again afterwards: the window procedure
//    may have destroyed it.
//  - `children` lists a window's child windows in stacking order, top
//    first; `top_levels()` does the same for windows without a parent.
//    A child is listed by exactly one parent, a top-level window by the
//    top-level list; owners only name owned pop-ups, never list them.
//  - `rect` is the window rectangle in the parent's client coordinates
//    (screen coordinates for a top-level window); the client area lies
//    inside it by the frame widths of the style (frame_insets).
//  - `picture` is the window's kept picture, always exactly the client
//    size; `update` (client coordinates) lies within it.
//  - The Qt widget only shows the window; it may outlive the record for a
//    moment (its deletion waits until Qt is not inside one of its events),
//    and then knows no window.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>

#include <string>
#include <utility>
#include <vector>

#include "platform/qt/handle_table.h"
#include "platform/qt/win_types.h"

namespace win::detail {

struct WindowClass;
class WindowWidget;

struct Window {
  HWND handle;
  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent;  // child windows
  HWND owner;   // owned top-level windows
  intptr_t id = 0;  // child id; the menu handle's value for top-level windows
  std::string text;  // code page 1252
  std::vector<intptr_t> words;
  intptr_t user_data = 0;
  std::vector<std::pair<std::string, void*>> props;
  std::vector<HWND> children;  // stacking order, top first
  HICON icons[2];

  RECT rect;
  RECT restored;  // the rectangle while neither minimised nor maximised
  bool iconic = false;
  bool zoomed = false;
  bool destroying = false;
  bool desktop = false;
  POINT min_track;  // from WM_GETMINMAXINFO (top-level windows)
  int menu_height = 0;  // a menu bar above the client area (top-level windows)

  // Painting.
  QImage picture;
  QRegion update;
  bool erase = false;
  int in_paint = 0;          // WM_PAINT calls of this window under way
  qint64 shown_key = 0;      // picture.cacheKey() when the widget last showed it
  HDC own_dc;                // CS_OWNDC
  std::vector<HDC> dcs;      // get_dc DCs not yet released

  QPointer<WindowWidget> widget;
};

HandleTable<Window, HWND>& window_table();
// The live window of a handle; null for no window or a stale handle.
Window* find_window(HWND hwnd);
std::vector<HWND>& top_levels();
// The desktop window (made on first use; no widget, the screen's size).
Window& desktop_window_record();
// Whether some window of the class exists.
bool class_in_use(const WindowClass* cls);

// The frame widths between window and client rectangle: left, top, right,
// bottom (the caption and a menu bar count on top).
RECT frame_insets(const Window& w);
// The height of the caption bar the layer draws at the top of a top-level
// window's widget: a dialog's caption where no window manager draws title
// bars (a bare X server), so that it still says what it is and can be
// closed; 0 for every other window.
int own_caption_height(const Window& w);
// The client rectangle's origin within the window rectangle's coordinates
// (the parent's client area, or the screen) and its size.
RECT client_rect_in_parent(const Window& w);
// The client area's top-left corner on the screen.
POINT client_origin_on_screen(const Window& w);
int client_width(const Window& w);
int client_height(const Window& w);

bool is_child_style(const Window& w);
// The top-level window that a window belongs to (itself when top-level).
Window* top_level_of(Window* w);
// Whether `inner` is `outer` or lies within it.
bool is_within(HWND inner, HWND outer);
// Visible and every ancestor visible.
bool really_visible(const Window& w);
// Enabled and every ancestor enabled.
bool really_enabled(const Window& w);

}  // namespace win::detail
