// The toolkit font: 8-point "MS Sans Serif" (11 pixels at the screen's 96
// pixels per inch; the platform shows its pinned family for that face),
// by which the toolkit measures and draws item texts.  Made once, on first
// use, and kept for the life of the program.
#pragma once

#include "platform/qt/win_types.h"

win::HFONT toolkit_font();
