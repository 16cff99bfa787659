/*
 * Builds the font inside a function-local static, so callers share one handle and must not delete
 * it.
 */
#include "gui/toolkit/toolkit_font.h"

#include <cstring>

#include "platform/qt/fonts.h"

win::HFONT toolkit_font() {
  static win::HFONT font = [] {
    win::LOGFONT wanted;
    wanted.lfHeight = -11;
    wanted.lfWeight = win::FW_NORMAL;
    std::strcpy(wanted.lfFaceName, "MS Sans Serif");
    return win::create_font_indirect(wanted);
  }();
  return font;
}
