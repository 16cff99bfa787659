/*
 * Creates the font on the first call and returns that same handle afterwards.
 */
#include "gui/toolkit_font.h"

#include <cstring>

#include "platform/qt/fonts.h"

win::HFONT toolkit_font() {
  static win::HFONT font = [] {
    win::LOGFONT spec;
    // A negative height means character height, without internal leading.
    spec.lfHeight = -11;
    spec.lfWeight = win::FW_NORMAL;
    std::strcpy(spec.lfFaceName, "MS Sans Serif");
    return win::create_font_indirect(spec);
  }();
  return font;
}
