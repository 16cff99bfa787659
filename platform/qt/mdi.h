// Multiple document windows: the class "MDICLIENT", a child of a frame
// window that holds the document windows (MDI children) and manages their
// activation, maximising and arrangement through the WM_MDI* messages.
//
// The client keeps its children in activation order, the active one
// first.  WM_MDINEXT with 0 activates the child after the active one and
// puts the active one last; with nonzero it activates the last child.  A
// maximised active child hands its maximised state to the child that
// becomes active.  Restoring a minimised child first asks it WM_QUERYOPEN;
// an answer of 0 keeps it minimised.  When the client is resized, each
// maximised child is resized with it (WM_SIZE with SIZE_MAXIMIZED), so
// that its client area fills the client's; children that still stand as
// WM_MDITILE left them are tiled again, and any other restored child left
// out of reach moves back in.  A child destroyed through
// WM_MDIDESTROY stops being the active one first, so that the focus it
// held passes to the client until another child is activated.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_MDIREFRESHMENU = 0x0234;

constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// The create parameter of an MDICLIENT window.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild = 0;
};

// WM_MDICREATE's long parameter; the child's CREATESTRUCT carries it as
// its create parameter.
struct MDICREATESTRUCT {
  const char* szClass = nullptr;
  const char* szTitle = nullptr;
  uintptr_t hOwner = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  DWORD style = 0;
  LPARAM lParam = 0;
};

// Default handling of a frame window with an MDI client: the client fills
// the frame's client area and takes the focus.
LRESULT def_frame_proc(HWND hwnd, HWND client, UINT message, WPARAM wparam, LPARAM lparam);
// Default handling of an MDI child: its system commands go through the
// client, closing destroys it through the client, gaining the focus or
// WM_CHILDACTIVATE activates it.
LRESULT def_mdi_child_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Ctrl+F4 closes the active child, Ctrl+F6 (Ctrl+Shift+F6) activates the
// next (previous) one; answers whether the key message was taken.
bool translate_mdi_sys_accel(HWND client, const MSG* msg);

namespace detail {
// Registers "MDICLIENT" (at the layer's start).
void register_mdi_client_class();
// A mouse button pressed in a window: when the window lies within an MDI
// child that is not its client's active child, WM_CHILDACTIVATE goes to
// that child (def_mdi_child_proc activates it).
void child_activate_on_press(HWND hwnd);
}  // namespace detail

}  // namespace win
