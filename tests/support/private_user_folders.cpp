/*
 * Makes the private folder once per process and records its path and maker for the removal at
 * exit.
 */
#include "private_user_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string& made_folder() {
  static std::string folder;
  return folder;
}

pid_t& owner() {
  static pid_t pid = 0;
  return pid;
}

void remove_folder() {
  // Only the process that made it: a forked child ending must not take it.
  if (::getpid() != owner() || made_folder().empty()) return;
  // With an error code, a failed removal is ignored instead of throwing during exit.
  std::error_code ignored;
  std::filesystem::remove_all(made_folder(), ignored);
}

}  // namespace

std::string use_private_user_folders() {
  if (!made_folder().empty()) return made_folder();
  std::string pattern = (std::filesystem::temp_directory_path() / "qv_home_XXXXXX").string();
  // Fills in the X's in place, so the pattern becomes the folder's path.
  if (!::mkdtemp(pattern.data())) return {};
  made_folder() = pattern;
  owner() = ::getpid();
  std::filesystem::create_directories(pattern + "/config");
  std::filesystem::create_directories(pattern + "/data");
  setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
  std::atexit(remove_folder);
  return pattern;
}
