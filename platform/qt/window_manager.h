// Whether a window manager draws the title bars of the program's top-level
// windows.  On a bare X server (no window manager running) nobody does, so
// a window whose title says what it is for (a file chooser's "Choose
// Browser") shows that title inside itself instead.  Off X (the offscreen
// platform of the tests) titles count as shown.
#pragma once

namespace win {

bool window_manager_draws_titles();

}  // namespace win
