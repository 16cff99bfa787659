/*
 * Takes path texts apart and joins them by character work alone; only full_path_string asks the
 * system, because a relative path needs the current folder. join_path, full_path and
 * compose_83_name wrap functions that return std::string: they turn null into an empty text, then
 * copy the result out through heap_text or into the caller's buffer, or keep it in a static
 * string.
 */
#include "libnvlocal/path_utils.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "libnvlocal/rc_report.h"

bool is_dir_separator(char c) { return c == '/' || c == '\\'; }

const char* find_path_list_separator(const char* text) {
  return text ? std::strchr(text, path_list_separator) : nullptr;
}

std::string to_slashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool is_absolute_path(std::string_view path) {
  if (path.empty()) return false;
  if (is_dir_separator(path[0])) return true;
  // isalpha is undefined for negative values, hence the cast. Nothing need follow the colon, so
  // "c:" and "c:notes" both count.
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path.size() > 1 && path[1] == ':')
    return true;
  // Counts two dots at most: ".." and "../a" pass, while ".profile" and "..." have another
  // character after the counted dots and stay relative.
  size_t dots = 0;
  while (dots < path.size() && dots < 2 && path[dots] == '.') ++dots;
  return dots > 0 && (dots == path.size() || is_dir_separator(path[dots]));
}

std::string directory_part(std::string_view path) {
  size_t last = path.find_last_of("/\\");
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

const char* file_name_part(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (is_dir_separator(*p)) name = p + 1;
  return name;
}

std::string join_path_string(std::string_view directory, std::string_view file_name) {
  std::string dir = to_slashes(directory);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // After the loop only a lone root can still end in "/", so "/" and "a" give "/a", and "b//" and
  // "a" give "b/a".
  if (!dir.empty() && dir.back() != '/') dir += dir_separator;
  dir += file_name;
  return dir;
}

char* join_path(const char* directory, const char* file_name) {
  return heap_text(join_path_string(directory ? directory : "", file_name ? file_name : ""));
}

char* path_join_buffer(const char* name, const char* directory, char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  std::snprintf(buffer, size, "%s%c%s", directory ? directory : "", dir_separator,
                name ? name : "");
  return buffer;
}

std::string full_path_string(std::string_view path) {
  if (path.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(to_slashes(path), error);
  if (error) return {};
  return absolute.lexically_normal().string();
}

char* full_path(const char* path, char* buffer, size_t size) {
  std::string absolute = full_path_string(path ? path : "");
  if (absolute.empty()) return nullptr;
  if (!buffer) return heap_text(absolute);
  // Equality fails too, since the terminator needs a byte: a path of 10 characters needs a size of
  // 11. Nothing is written when it does not fit.
  if (absolute.size() >= size) return nullptr;
  std::memcpy(buffer, absolute.c_str(), absolute.size() + 1);
  return buffer;
}

namespace {

size_t clamp_sub(size_t a, size_t b) { return a > b ? a - b : 0; }

// Expects a bare file name. Both dots are the first ones, so the extension of "a.b.c" is "b.c".
std::string backup_file_name(std::string_view name, std::string_view suffix) {
  size_t name_dot = name.find('.');
  size_t suffix_dot = suffix.find('.');
  if (suffix_dot != std::string_view::npos) {
    size_t base = name_dot == std::string_view::npos ? name.size() : name_dot;
    // The suffix "x.bak" has its dot at 1, so "report.txt" keeps 5 of its 6 base characters and
    // becomes "reporx.bak".
    return std::string(name.substr(0, clamp_sub(base, suffix_dot))) + std::string(suffix);
  }
  if (name_dot != std::string_view::npos) {
    size_t extension = name.size() - name_dot - 1;
    // An extension that fits together with the suffix is kept whole: "a.c" with "~" becomes
    // "a.c~".
    size_t keep = extension + suffix.size() <= 3 ? extension : clamp_sub(extension, suffix.size());
    return std::string(name.substr(0, name_dot + 1 + keep)) + std::string(suffix);
  }
  // A suffix of eight or more characters leaves nothing of a name that has no dot, and the result
  // is the suffix alone.
  size_t keep = name.size() + suffix.size() > 8 ? clamp_sub(8, suffix.size()) : name.size();
  return std::string(name.substr(0, keep)) + std::string(suffix);
}

}  // namespace

std::string compose_83_name_string(std::string_view name, std::string_view suffix) {
  // Only the file name is shortened: a dot in a folder name must not move
  // the backup into another folder.
  size_t folder_end = name.find_last_of("/\\");
  size_t start = folder_end == std::string_view::npos ? 0 : folder_end + 1;
  return std::string(name.substr(0, start)) + backup_file_name(name.substr(start), suffix);
}

const char* compose_83_name(const char* name, const char* suffix) {
  static std::string composed;
  composed = compose_83_name_string(name ? name : "", suffix ? suffix : "");
  return composed.c_str();
}

// Does not return null, so callers use the result untested. The terminator is added here because a
// string_view need not have one.
char* heap_text(std::string_view text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) report_error_fmt(1, "Memory exhausted (request for %zu bytes)", text.size() + 1);
  if (!copy) std::exit(1);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

std::string abbreviate_path(std::string_view path, size_t width) {
  if (path.size() <= width) return std::string(path);
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  const size_t reserved = drive ? 6 : 3;
  const size_t keep = width > reserved ? width - reserved : 0;
  // The path is longer than width here, so keep is smaller than its size and the start stays in
  // range. For "/home/user/notes.txt" and width 15, keep is 12, the tail is "er/notes.txt" and the
  // result ".../notes.txt". When keep is 0, no tail follows the dots.
  std::string_view last = path.substr(path.size() - keep);
  size_t separator = last.find_first_of("/\\");
  std::string out = drive ? std::string(path.substr(0, 3)) + "..." : std::string("...");
  out += last.substr(separator == std::string_view::npos ? 0 : separator);
  return out;
}
