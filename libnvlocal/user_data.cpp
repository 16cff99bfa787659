/*
 * Finds and creates the per-user data folder and maps file names into it. Each path is worked out
 * afresh from the environment on every call; nothing is cached. The home folder leads to the data
 * folder, that to a user file's path, and an empty string at any stage is passed on as "no place
 * for it".
 */
#include "libnvlocal/user_data.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "libnvlocal/path_utils.h"

namespace {

constexpr const char* kFolderName = "qvapp4";

// The last path component ("/" or "\" ends a folder).
std::string_view last_component(std::string_view path) {
  // A name ending in a slash gives an empty component, which user_data_path answers with an empty
  // path.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// mkdir -p with mode 0700 for what it makes.
bool make_folders(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  std::string parent = directory_part(folder);
  // Parents are made first, by recursion; it ends at a folder that exists, at an empty parent, or
  // at a path that is its own parent.
  if (!parent.empty() && parent != folder && !make_folders(parent)) return false;
  // EEXIST counts as success because another process may make the folder after the stat above.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string user_home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
  return {};
}

std::string user_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // A relative value is ignored, since it would depend on the current folder.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home = user_home_folder();
    if (home.empty()) return {};
    base = join_path_string(join_path_string(home, ".local"), "share");
  }
  return join_path_string(base, kFolderName);
}

std::string user_data_path(std::string_view name) {
  std::string folder = user_data_folder();
  std::string_view file = last_component(name);
  if (folder.empty() || file.empty()) return {};
  return join_path_string(folder, file);
}

bool make_user_data_folder() { return make_folders(user_data_folder()); }

bool user_data_writable(std::string_view path) {
  // Asking has a side effect: the data folder is created, even if the path lies elsewhere.
  if (path.empty() || !make_user_data_folder()) return false;
  std::string file(path);
  if (exists(file)) return ::access(file.c_str(), W_OK) == 0;
  std::string folder = directory_part(file);
  // Making a new file in a folder takes both write and search permission. A bare name is tested
  // against the current folder.
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

std::string user_file_over(std::string_view installed) {
  std::string user = user_data_path(installed);
  if (!user.empty() && exists(user)) return user;
  return std::string(installed);
}
