// The factories of the small registry dialogs: Export (4), Tag Usage
// (11), Insert Entity (12), Insert Character Reference (14), Marked
// Section Parameters (16), Edit Figure Entities (17), Rules File (18) and
// the about box (51, 52).  The shell registers them when it starts, with the application's
// display name for the about box's title.
#pragma once

void register_small_dialogs(const char* displayName);
