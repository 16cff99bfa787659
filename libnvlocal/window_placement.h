// Keeping windows on the screen and centring them.
//
// The window system is reached through WindowServices, a table of function
// pointers that the platform layer fills when it starts; the defaults know
// no windows (every window is invalid, every metric 0), so the helpers do
// nothing until then.  Rectangles are in the coordinates the platform
// moves windows in.
#pragma once

using WindowHandle = void*;

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

enum class ScreenMetric {
  FullScreenWidth,   // the width of a maximised window's client area
  FullScreenHeight,  // the height of a maximised window's client area
  CaptionHeight,
};

struct WindowServices {
  bool (*is_window)(WindowHandle window);
  bool (*window_rect)(WindowHandle window, WindowRect* rect);
  // Moves the window's top-left corner; size and stacking order stay.
  void (*move_window)(WindowHandle window, int left, int top);
  WindowHandle (*parent_window)(WindowHandle window);
  WindowHandle (*desktop_window)();
  int (*screen_metric)(ScreenMetric metric);
  // Whether the frame's active document window is maximised.
  bool (*active_document_maximized)();
};

WindowServices& window_services();
// No windows: none is valid and every metric is 0.
WindowServices default_window_services();

// False for an invalid window; otherwise moves the window left and up as
// far as needed to end inside the full screen, and answers true.
bool keep_window_on_screen(WindowHandle window);
// Centres the window on the reference (default: its parent, else the
// desktop), not above or left of 0, then keeps it on the screen.
bool center_window(WindowHandle window, WindowHandle reference);
bool mdi_child_maximized();
