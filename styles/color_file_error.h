// ColorFileError: the colour file named by the settings could not be
// opened.  A system-call failure (kind 3) reported in the system form:
//   "Could not open color file <path> for reading : <cause>.\n"
//   "This may limit the number of predefined colors."
// The cause is the system's text for the error number saved when the
// failure was made, or "the file open operation failed" when the number
// has no text.  A path too long for the action line (the action's format
// and the path together above 120 characters) is left out of it.
#pragma once

#include <string>

#include "libnvlocal/app_fail.h"

class ColorFileError : public AppFail {
 public:
  explicit ColorFileError(const char* path);
  ~ColorFileError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string action_;
};
