/*
 * Keeps program-wide copies of the application's display and short names and uses the display name
 * as the frame's title. Null names are stored as empty text.
 */
#include "app/windows/editor_frame.h"

namespace {

std::string& display_name_text() {
  static std::string text;
  return text;
}

std::string& short_name_text() {
  static std::string text;
  return text;
}

// The names are stored before the window exists: the frame's title is
// made from them.
const char* remember_names(const char* display, const char* short_name) {
  display_name_text() = display ? display : "";
  short_name_text() = short_name ? short_name : "";
  return display;
}

}  // namespace

// remember_names runs while the base class's arguments are evaluated, so both texts are filled
// before the StatusFrame constructor starts.
EditorFrame::EditorFrame(const char* displayName, const char* shortName, int32_t kind)
    : StatusFrame(remember_names(displayName, shortName), kind) {}

void EditorFrame::setText(const char* text) {
  StatusFrame::setText(display_name_text().empty() ? text : display_name_text().c_str());
}

const std::string& frame_display_name() { return display_name_text(); }
const std::string& frame_short_name() { return short_name_text(); }
