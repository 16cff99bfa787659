// The image and file choosers of URL values: a chosen file as the URL the
// active HTML page should hold for it (relative to the page when the
// settings say so).  Each answers only while the active document window is
// an HTML window whose document has rules; each keeps its last answer,
// valid until its next call; none when nothing was chosen.
#pragma once

#include "platform/qt/win_types.h"

// "Choose Image File".
const char* choose_image_url(const char* value, win::HWND owner);
// "Choose File for URL".
const char* choose_file_url(const char* value, win::HWND owner);
