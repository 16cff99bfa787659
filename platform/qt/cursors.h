// Cursors: the standard shapes as Qt's cursors, and the cursor shown.
//
// load_cursor of a standard IDC_ number answers the same handle every
// time.  set_cursor shows the cursor at once on the window holding the
// capture, else on the window under the pointer, and answers the previous
// one; no cursor shows none.  A window's cursor is what WM_SETCURSOR
// (sent before each mouse message) sets; def_window_proc sets the class
// cursor in the client area.
#pragma once

#include <QCursor>

#include "platform/qt/win_types.h"

namespace win {

HCURSOR load_cursor(uintptr_t instance, uintptr_t id);
HCURSOR set_cursor(HCURSOR cursor);
HCURSOR get_cursor();

namespace detail {

// A cursor for a Qt cursor (cursors from resources).
HCURSOR make_cursor(const QCursor& cursor);
// The Qt cursor of a handle; null for a stale one.
const QCursor* qt_cursor(HCURSOR cursor);
// Drops every cursor (win::stop: Qt's cursors may not outlive Qt).
void forget_cursors();

}  // namespace detail
}  // namespace win
