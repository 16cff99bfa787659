// Cursors by name: "LeftRightDrag" and "UpDownDrag" are Qt's split
// cursors; any other name is data/cursors/<name>.png in the program's
// folder, its hot spot from the picture's "HotSpot" text ("x,y", within
// the picture) or else its centre.  None when the picture is absent.  The
// same name answers the same handle every time.
#pragma once

#include <string>

#include "platform/qt/win_types.h"

namespace win {

HCURSOR load_named_cursor(uintptr_t instance, const char* name);

namespace test {
// The folder the named cursors are read from ("" restores the program's).
void set_cursor_folder(const std::string& folder);
}  // namespace test

}  // namespace win
