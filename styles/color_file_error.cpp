/*
 * Builds the action, cause and advice texts reported when a colour file could not be opened.
 */
#include "styles/color_file_error.h"

#include <cstring>

namespace {
constexpr const char* kActionFormat = "open color file %s for reading";
constexpr size_t kActionLimit = 120;
}  // namespace

ColorFileError::ColorFileError(const char* path) : AppFail(SystemCall), path_(path ? path : "") {}

ColorFileError::~ColorFileError() = default;

const char* ColorFileError::actionText() {
  // The format's own 30 characters, "%s" included, count towards the limit, so a path of 90
  // characters is still shown and one of 91 is not.
  if (std::strlen(kActionFormat) + path_.size() > kActionLimit) return "open color file for reading";
  action_ = "open color file " + path_ + " for reading";
  return action_.c_str();
}

const char* ColorFileError::causeText() {
  const char* system_text = AppFail::causeText();  // switches to the system form
  // Has to follow the base call, whose switch to the system form would otherwise undo this format.
  setMessageFormat("Could not %1$s : %2$s.\n%3$s");
  if (systemError() == 0 || std::strcmp(system_text, "a system error occurred") == 0)
    return "the file open operation failed";
  return system_text;
}

const char* ColorFileError::adviceText() { return "This may limit the number of predefined colors."; }
