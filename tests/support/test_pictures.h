// Where the window tests leave the pictures they grab, for a person to look
// at: a folder in the temporary folder, never the build's installation
// folder (the program and its tests never write there).
#pragma once

#include <filesystem>
#include <string>

inline std::string test_picture_path(const std::string& name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "qvapp4-test-pictures";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return (folder / name).string();
}
