/*
 * Finds and loads Scheme libraries and start-up scripts, and records what it loaded in the
 * interpreter's features. Libraries share one loading routine, whose first hit fixes the folder
 * searched for later ones, so the standard library has to be loaded first. A library that fails
 * ends the program, while a failing start-up script is reported and answered with false. Module
 * registration and the version texts do not depend on that folder.
 */
#include "scripting/script_startup.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/settings/app_settings.h"
#include "libnvlocal/path_list.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"
#include "scripting/script_graphics.h"
#include "scripting/script_registration.h"

namespace scripting {

namespace {

// Both failure texts are formats with exactly one %s, filled with the path of the library.
constexpr const char* kStandardFailure =
    "Error while loading standard Scheme library \n\t\"%s\"\n\t(probably wrong or corrupt version of file, or "
    "NVCONFIG set incorrectly)\n";
constexpr const char* kApplicationFailure =
    "Error while loading application-specific Scheme library \n\t\"%s\"\n\t(probably wrong or corrupt version of "
    "file, or NVCONFIG set incorrectly)\n";

struct LibraryFolder {
  bool found = false;  // the first library was found
  std::string folder;
};

// One state for the whole program, built at the first call and never reset.
LibraryFolder& library_folder() {
  static LibraryFolder state;
  return state;
}

// The interpreter's default path list: its features list's "features
// path-list" entry (the scripts path), else the foundation's default.
std::string default_path_list() {
  // Entries have the form (name value). The walk ends at the first tail that is not a pair, so a
  // value that is no list simply leads to the foundation's default.
  Cell* features = symbol_value(intern("*version*"));
  for (Cell* left = features; is_pair(left); left = cdr(left)) {
    Cell* entry = car(left);
    // The tests run in this order so that car and cdr are applied only to pairs; entries of
    // another shape are passed over.
    if (!is_pair(entry) || !is_string_like(car(entry)) || !is_pair(cdr(entry))) continue;
    std::string name(string_bytes(car(entry)), static_cast<size_t>(string_length(car(entry))));
    Cell* value = car(cdr(entry));
    // A matching name whose value is not string-like does not end the search; a later entry may
    // still serve.
    if (name == "features path-list" && is_string_like(value))
      return std::string(string_bytes(value), static_cast<size_t>(string_length(value)));
  }
  return features_path_list();
}

// The first hit of the path list, the folder, then the default list; empty
// when none.
std::string find_library(const char* file, const char* path_list, const std::string& folder) {
  // A null and an empty path list are treated alike: this step is skipped.
  if (path_list && *path_list)
    if (const char* found = find_file_on_path(file, path_list, {})) return found;
  if (!folder.empty())
    if (const char* found = find_file_on_path(file, folder.c_str(), {})) return found;
  if (const char* found = find_file_on_path(file, default_path_list().c_str(), {})) return found;
  return {};
}

// The text before the last separator, "." without one.
std::string folder_of(const std::string& path) {
  // "/a/b.scm" gives "/a" and "b.scm" gives ".". "/b.scm" needs its own case, because the text
  // before its slash is empty and find_library skips an empty folder.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string version_texts[2];

}  // namespace

// Returns only on success, so the answer is always true.
bool load_script_libraries(const char* file, const char* path_list, const char* feature, bool standard) {
  LibraryFolder& library = library_folder();
  if (!library.found) library.folder = setting_text(app_settings().scmlib_dir);
  std::string path = find_library(file, path_list, library.folder);
  if (path.empty()) psi_fatal("\"%s\" not found; try NVTRACE\n", file);
  // Runs once: with the first library at "/x/lib/psilib.scm", later searches use "/x/lib" in place
  // of the setting.
  if (!library.found) {
    library.found = true;
    library.folder = folder_of(path);
    add_feature("scheme-library directory", library.folder.c_str());
  }
  // Noted before the load, so the entry is already there while the file's own code runs.
  add_feature(feature, path.c_str());
  errno = 0;
  Cell* result = psi_load(path.c_str(), false);
  // From here on the result is only compared, never followed, so it needs no protection after the
  // reset.
  gc_prot_reset();
  if (result == BAD) run_default_error_handler();
  // A library that evaluates to #f counts as failed, just like an error, but only an error goes
  // through the default handler first.
  if (result == BAD || result == Pfalse) psi_fatal(standard ? kStandardFailure : kApplicationFailure, path.c_str());
  return true;
}

bool load_standard_libraries(const char* application_library) {
  load_script_libraries("psilib.scm", nullptr, "scheme-library", true);
  if (application_library) load_script_libraries(application_library, nullptr, "application-library", false);
  return true;
}

// The last argument only selects the wording of the failure message; search and loading are the
// same.
bool load_library_file(const char* file, const char* path_list, const char* feature) {
  return load_script_libraries(file, path_list, feature, false);
}

bool load_startup_script(const char* file, const char* path_list) {
  errno = 0;
  std::string name = file ? file : "";
  // A script named from the current folder (as -s names it) is taken as
  // it is; otherwise the path list, else the default list, is searched.
  std::string path;
  // F_OK tests existence alone, so a file that exists but cannot be read still goes to psi_load
  // instead of being searched for elsewhere. A null file name has become "" and skips this test.
  if (!name.empty() && access(name.c_str(), F_OK) == 0) {
    path = name;
  } else {
    std::string list = path_list && *path_list ? path_list : default_path_list();
    if (const char* found = find_file_on_path(name.c_str(), list.c_str(), {})) path = found;
  }
  Cell* result = BAD;
  if (!path.empty()) {
    result = psi_load(path.c_str(), false);
  } else {
    // A missing script takes the same route as a failed load: the error result reaches the handler
    // below.
    result = psi_error_errno("CANTOPEN", "psi", program_name(), make_cstring(name.c_str()));
  }
  gc_prot_reset();
  if (result == BAD) run_default_error_handler();
  // Unlike a library, a script that evaluates to #f has succeeded.
  return result != BAD;
}

void register_all_script_modules(const char* display_name) {
  register_app_script_modules();
  register_script_graphics_modules();
  register_class_script_modules();
  add_feature(display_name ? display_name : "", "4.0.3.35");
  add_feature("system-gui", "Windows");
}

// Null texts are kept as empty strings, since a std::string cannot be assigned from a null
// pointer.
void set_script_version_strings(const char* version, const char* release) {
  version_texts[0] = version ? version : "";
  version_texts[1] = release ? release : "";
}

}  // namespace scripting
