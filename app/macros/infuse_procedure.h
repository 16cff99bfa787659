// The procedure of the infuse library (the setting `infuse_proc` in the
// library `infuse_dll`, loaded at start): infuse-scriptbuilder hands it
// the main window and the path of the page's copy, and it rewrites the
// file in place.  Looked up once and kept for the library loaded; a
// library that lacks it gets the error alert naming both.
#pragma once

#include "platform/qt/win_types.h"

// Non-zero after the procedure rewrote the file; 0 without a library,
// without the procedure (after the alert), or when the procedure failed.
int rewrite_page_with_infuse(win::HWND mainWindow, const char* path);
