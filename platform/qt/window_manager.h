// Whether a window manager draws the title bars of the program's top-level
// windows.  On a bare X server (no window manager running) nobody does, so
// a window whose title says what it is for (a file chooser's "Choose
// Browser") shows that title inside itself instead.  Off X (the offscreen
// platform of the tests) titles count as shown.
#pragma once

namespace win {

bool window_manager_draws_titles();

// Whether the program runs on X under a window manager, asked once: the
// manager of a session stays. It keeps owned (transient) windows over
// their owner, activates a window it maps, and takes a program's raising
// of a window for a request to activate it.
bool window_manager_runs();

}  // namespace win
