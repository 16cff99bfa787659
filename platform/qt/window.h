// Windows: creation and destruction, the window tree, per-window words and
// properties, and the window procedure with subclassing.
//
// Creation sends, in this order: WM_GETMINMAXINFO (top-level windows),
// WM_NCCREATE and WM_CREATE (both with the CREATESTRUCT; the create
// parameter in lpCreateParams), WM_SIZE and WM_MOVE, WM_PARENTNOTIFY to the
// ancestors of a child, and for WS_VISIBLE the showing (WM_SHOWWINDOW, and
// activation for a top-level window).  WM_NCCREATE answering 0 or WM_CREATE
// answering -1 ends the window and create_window answers no window.
//
// Destruction destroys the owned pop-ups first, hides the window, gives up
// capture, focus and activation held inside it (a child window's focus
// passes to its parent), then sends WM_DESTROY to the window and its
// children, parents before children, and WM_NCDESTROY children before
// parents, so the window's own WM_NCDESTROY is last.
// Afterwards its handle and its children's are stale.
//
// Child windows are stacked in creation order, the first created on top
// (GW_CHILD answers it); a new top-level window goes on top.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  uintptr_t hInstance = 0;
  HMENU hMenu;
  HWND hwndParent;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  DWORD style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// `menu` is the child id (HMENU(id)) of a child window, the menu of a
// top-level window.  Texts are code page 1252.
HWND create_window(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, uintptr_t instance, void* param);
bool destroy_window(HWND hwnd);
bool is_window(HWND hwnd);
// The desktop's own id of the window, by which another program names it
// (the window becomes a native one when it was not); 0 for no window.
uint64_t native_window_id(HWND hwnd);

// The parent of a child window, the owner of a pop-up, else none.
HWND get_parent(HWND hwnd);
HWND set_parent(HWND child, HWND new_parent);
bool is_child(HWND parent, HWND hwnd);  // hwnd lies (at any depth) within parent
HWND get_window(HWND hwnd, UINT command);
HWND get_desktop_window();
HWND get_dlg_item(HWND dialog, int id);
int get_dlg_ctrl_id(HWND hwnd);
// A top-level window by class name and/or title (null matches any).
HWND find_window(const char* class_name, const char* title);
int get_class_name(HWND hwnd, char* buffer, int size);

// Window longs: the GWL_ values, or a byte offset (0, 4, 8 ...) of the
// class's extra bytes, each offset one pointer-sized slot.  Answer the
// previous value; 0 for a bad index or window.
intptr_t get_window_long(HWND hwnd, int index);
intptr_t set_window_long(HWND hwnd, int index, intptr_t value);

// Properties by name (case-insensitive).
bool set_prop(HWND hwnd, const char* name, void* value);
void* get_prop(HWND hwnd, const char* name);
void* remove_prop(HWND hwnd, const char* name);

// Subclassing: answers the previous procedure.
WNDPROC set_window_proc(HWND hwnd, WNDPROC proc);
WNDPROC get_window_proc(HWND hwnd);
LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
