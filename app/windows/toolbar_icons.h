// The freedesktop icon name of each toolbar command that has a standard
// icon (Icon Naming Specification); the other buttons show the pictures
// make-bitmaps draws for them (data/bitmaps/glyphs.txt).  One table line
// per command, in toolbar order.
#pragma once

#include <cstdint>

// The icon name of the command's button; null when it has none.
const char* toolbar_icon_name(int16_t command);
