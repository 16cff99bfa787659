#include "libnvlocal/path_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"

namespace {

// Longer candidates cannot be opened anyway.
constexpr size_t kMaxCandidate = PATH_MAX;

FeaturesPathSource features_source = nullptr;

// A folder opens for reading on this system but is no file to read.
bool readable_test(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return false;
  struct stat info {};
  bool folder = fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
  std::fclose(file);
  return !folder;
}

bool exists_test(const char* path) { return access(path, F_OK) == 0; }

// The candidate for one element: the element without its trailing
// separators (its first character kept), "/" unless it ends in one, and the
// name; an element of separators only leaves the name alone.
std::string candidate(std::string_view element, std::string_view name) {
  std::string dir = to_slashes(element);
  if (dir.find_first_not_of(dir_separator) == std::string::npos) return std::string(name);
  while (dir.back() == dir_separator) dir.pop_back();
  return dir + dir_separator + std::string(name);
}

// A candidate of find_file_on_path once the configuration is running:
// "${name}" references expanded, and a relative result put under the
// installation folder, so that list entries such as "templates" mean the
// same whatever the current folder.  Tools without a configuration keep
// the candidate as it is.
std::string qualified(std::string candidate) {
  if (!rc_initialised()) return candidate;
  if (candidate.find('$') != std::string::npos) candidate = rc_expand_text_string(candidate);
  return rcqualify_string(candidate);
}

const char* search(const char* name, const char* list, const PathTest& test,
                   bool (*default_test)(const char*), bool qualify, std::string& result) {
  if (!name || !*name) return nullptr;
  if (!list) list = features_path_list();
  auto passes = [&](const char* path) { return test ? test(path) : default_test(path); };
  std::string name_text = to_slashes(name);
  if (is_absolute_path(name_text) || !*list) {
    result = name_text;
    return passes(result.c_str()) ? result.c_str() : nullptr;
  }
  std::string_view rest(list);
  std::string_view name_view(name_text);
  while (true) {
    size_t end = rest.find(path_list_separator);
    std::string_view element = rest.substr(0, end);
    if (element.size() + name_view.size() + 1 <= kMaxCandidate) {
      result = candidate(element, name_view);
      if (qualify) result = qualified(std::move(result));
      if (passes(result.c_str())) return result.c_str();
    }
    if (end == std::string_view::npos) return nullptr;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::string next_path_in_list(const char* list, const char** next, bool add_separator) {
  if (next) *next = nullptr;
  if (!list) return {};
  while (*list == path_list_separator) ++list;
  const char* end = std::strchr(list, path_list_separator);
  std::string element = to_slashes(end ? std::string_view(list, end - list) : list);
  if (add_separator && !element.empty() && element.back() != dir_separator)
    element += dir_separator;
  if (end) {
    while (*end == path_list_separator) ++end;
    if (next && *end) *next = end;
  }
  return element;
}

char* next_path_in_list(const char* list, char* buffer, size_t size, const char** next,
                        bool add_separator) {
  std::string element = next_path_in_list(list, next, add_separator);
  if (buffer && size) std::snprintf(buffer, size, "%s", element.c_str());
  return buffer;
}

bool file_readable_callback(const char* path) { return path && readable_test(path); }

void set_features_path_list_source(FeaturesPathSource source) { features_source = source; }

const char* features_path_list() {
  static std::string list;
  list = features_source ? features_source() : std::string();
  // One character, not a literal: GCC 12 at -O3 reports a false overlap
  // (-Wrestrict) when a literal is assigned to the string.
  if (list.empty()) list.assign(1, '.');
  return list.c_str();
}

const char* find_file_in_path_list(const char* name, const char* list, const PathTest& test) {
  static std::string result;
  return search(name, list, test, readable_test, false, result);
}

const char* find_file_on_path(const char* name, const char* list, const PathTest& test) {
  static std::string result;
  return search(name, list, test, exists_test, true, result);
}

std::string program_files_list(const char* list) {
  std::string text = list ? list : "";
  if (!rc_initialised()) return text;
  std::string out;
  std::string_view rest(text);
  for (bool first = true;; first = false) {
    size_t end = rest.find(path_list_separator);
    std::string element = to_slashes(rest.substr(0, end));
    if (element == "." || element == "./") element = rc_state().nvdir;
    if (!first) out += path_list_separator;
    out += element;
    if (end == std::string_view::npos) return out;
    rest.remove_prefix(end + 1);
  }
}

char* find_config_file_on_path(const char* list, const PathTest& test) {
  if (!list) return nullptr;
  std::string_view rest(list);
  while (true) {
    size_t end = rest.find(path_list_separator);
    std::string element(rest.substr(0, end));
    if (test && test(element.c_str())) return heap_text(element);
    if (end == std::string_view::npos) return nullptr;
    rest.remove_prefix(end + 1);
  }
}
