// Bitmaps by name: the program's pictures from data/bitmaps/<name>.png in
// the program's folder (none when absent or unreadable), and the system
// arrows OBM_UPARROW, OBM_DNARROW, OBM_LFARROW and OBM_RGARROW, 17 x 17,
// drawn by the layer.  The caller owns the bitmap (delete_object).
#pragma once

#include <string>

#include "platform/qt/win_types.h"

namespace win {

constexpr uintptr_t OBM_UPARROW = 32753;
constexpr uintptr_t OBM_DNARROW = 32752;
constexpr uintptr_t OBM_RGARROW = 32751;
constexpr uintptr_t OBM_LFARROW = 32750;

HBITMAP load_bitmap(uintptr_t instance, const char* name);
// A system bitmap (instance 0 in Windows' call).
HBITMAP load_system_bitmap(uintptr_t id);

namespace test {
// The folder the named bitmaps are read from ("" restores the program's).
void set_bitmap_folder(const std::string& folder);
}  // namespace test

}  // namespace win
