/*
 * Wraps the platform's file chooser for picking a rules file or a folder. Both choosers fill an
 * OPENFILENAME on the stack, replace null texts with defaults and answer the chosen path, or
 * nullopt when the chooser gives none. The search variant reduces a path list to its first folder
 * and passes the rest on to the rules-file chooser.
 */
#include "gui/dialogs/rules_folder_choosers.h"

#include <strings.h>

#include "gui/toolkit/shell_link.h"
#include "libnvlocal/path_list.h"
#include "platform/qt/file_chooser.h"

namespace {

constexpr const char* kNotAvailable = "Not Available";

const char* or_default(const char* text, const char* fallback) { return text ? text : fallback; }

}  // namespace

std::optional<std::string> choose_rules_file(win::HWND owner, const char* title, const char* pattern,
                                             const char* folder, const char* docTypeName, const char* publicId,
                                             const char* systemId) {
  std::string filterPattern = pattern ? pattern : "";
  size_t dot = filterPattern.find('.');
  // The extension runs from the first dot, dot included: "*.rls" gives ".rls" and the label "Rules
  // files", while "*.*" gives ".*" and "Match Files".
  std::string extension = dot == std::string::npos ? filterPattern : filterPattern.substr(dot);
  const char* label = dot == std::string::npos                       ? "All Files"
                      : strcasecmp(extension.c_str(), ".rls") == 0 ? "Rules files"
                                                                     : "Match Files";
  win::OPENFILENAME ofn;
  ofn.owner = owner;
  ofn.title = or_default(title, "Choose a Rules File");
  ofn.filters = {{"All Files", "*.*"}, {label, filterPattern}};
  // Filter indexes count from 1, so 2 is the pattern's own entry.
  ofn.filter_index = 2;
  ofn.initial_dir = folder ? folder : "";
  // A default extension must be literal text. ".rls" passes and is stored as "rls"; "*.rls;*.txt"
  // leaves ".rls;*.txt", whose wildcard and semicolon rule it out.
  if (dot != std::string::npos && extension.find_first_of("*?;") == std::string::npos)
    ofn.default_ext = extension.substr(1);
  ofn.flags = win::OFN_FILEMUSTEXIST | win::OFN_PATHMUSTEXIST | win::OFN_HIDEREADONLY;
  ofn.identification = {{"Doc. Type Name:", or_default(docTypeName, kNotAvailable)},
                        {"Public ID:", or_default(publicId, kNotAvailable)},
                        {"System ID: ", or_default(systemId, kNotAvailable)}};
  if (!win::get_open_file_name(&ofn)) return std::nullopt;
  return ofn.file;
}

std::optional<std::string> choose_directory(win::HWND owner, const char* title, const char* folder) {
  win::OPENFILENAME ofn;
  ofn.owner = owner;
  ofn.title = or_default(title, "Choose Folder");
  ofn.initial_dir = folder ? folder : "";
  ofn.flags = win::OFN_PATHMUSTEXIST | win::OFN_HIDEREADONLY;
  // In folder mode the path comes back in the same file field, so the result is read as for a
  // file.
  ofn.folder_mode = true;
  if (!win::get_open_file_name(&ofn)) return std::nullopt;
  return ofn.file;
}

bool choose_rules_file_for_search(const char* pattern, const char* folder, const char* docTypeName,
                                  const char* publicId, const char* systemId, std::string& chosen) {
  // The search's folder may be a path list: the chooser starts in its
  // first folder.
  const char* rest = nullptr;
  std::string first = folder ? next_path_in_list(folder, &rest, false) : std::string();
  std::optional<std::string> path =
      choose_rules_file(main_window(), nullptr, pattern, first.c_str(), docTypeName, publicId, systemId);
  // On cancel the caller's string is left as it was.
  if (!path) return false;
  chosen = *path;
  return true;
}
