// EditorFrame: the frame level that knows the application's names.  Its
// construction copies the display name and the short name into the
// program-wide texts; its title is the display name (or the text given
// when the display name is empty).
#pragma once

#include <string>

#include "app/windows/status_frame.h"

class EditorFrame : public StatusFrame {
 public:
  EditorFrame(const char* displayName, const char* shortName, int32_t kind);
  void setText(const char* text) override;
};

const std::string& frame_display_name();
const std::string& frame_short_name();
