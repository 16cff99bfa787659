// The application's names as a script sets them: the display name, the
// prefix of window titles (the panes take their titles again), and the
// main frame's title from the active document.
#pragma once

void apply_app_strings(const char* displayName, const char* titlePrefix);
