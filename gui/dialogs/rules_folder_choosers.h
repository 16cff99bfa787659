// The rules-file chooser and the folder chooser: two plain functions over
// the platform's file chooser that keep no state between runs.
//
// The rules-file chooser asks for a rules file and shows, above the file
// area, the document type name, public identifier and system identifier
// that the document asked for, so the user can tell which rules are
// wanted.  The folder chooser runs the chooser in its folder mode.
#pragma once

#include <optional>
#include <string>

#include "platform/qt/win_types.h"

// A missing title is "Choose a Rules File"; each missing identification
// text shows as "Not Available".  The filters are "All Files" and the
// pattern's own entry ("Rules files" for ".rls", else "Match Files"; a
// pattern without "." is "All Files"), the second preselected.  The
// chosen path, or none on cancel.
std::optional<std::string> choose_rules_file(win::HWND owner, const char* title, const char* pattern,
                                             const char* folder, const char* docTypeName, const char* publicId,
                                             const char* systemId);

// A missing title is "Choose Folder".  The chosen folder, or none on
// cancel.
std::optional<std::string> choose_directory(win::HWND owner, const char* title, const char* folder);

// The foundation's rules-file hook over choose_rules_file, owned by the
// main window and starting in the first folder of the search's path list:
// true with the chosen path.
bool choose_rules_file_for_search(const char* pattern, const char* folder, const char* docTypeName,
                                  const char* publicId, const char* systemId, std::string& chosen);
