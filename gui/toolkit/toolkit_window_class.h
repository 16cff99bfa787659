// The window classes the toolkit registers for its own windows (the dock,
// the builder's inspector and panels): eight bytes of window longs, the
// button-face background and the arrow cursor; only the name, the
// procedure and the class style differ.
#pragma once

#include "platform/qt/win_types.h"

// Registers the class once; later calls with the same name do nothing.
void register_toolkit_window_class(const char* name, win::WNDPROC procedure, win::UINT style = 0);
