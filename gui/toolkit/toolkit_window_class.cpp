/*
 * Fills in one window class description, the same but for three arguments, and registers it.
 */
#include "gui/toolkit/toolkit_window_class.h"

#include "platform/qt/cursors.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_class.h"

void register_toolkit_window_class(const char* name, win::WNDPROC procedure, win::UINT style) {
  win::WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = 8;
  wc.hInstance = win::kInstance;
  wc.hCursor = win::load_cursor(0, win::IDC_ARROW);
  // A class background may be a system colour index plus one, so that index 0 differs from no
  // brush.
  wc.hbrBackground = win::HBRUSH(win::COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  // A name already taken answers 0 and leaves the first registration.
  win::register_class(wc);
}
