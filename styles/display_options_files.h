// Where the display options of a rules file live: a file named after the
// rules' system identifier (or, without one, the rules file) with the
// extension of `styles_ext`.  The installed file is found along
// `styles_path`; the user's file of the same name in the user's data folder
// (user_data.h) is read over it, and the options are always saved there:
// the installation folder is never written.  Without a user data folder
// the options are read and saved where they are found, or made in the
// first folder of `styles_path`.
#pragma once

#include <memory>
#include <string>

class AppFail;

class CompiledRules;
class DisplayOptions;
class RulesIdentifier;

// Settings and their defaults.
inline constexpr const char* kStylesPathSetting = "styles_path";
inline constexpr const char* kStylesPathDefault = "${NVDIR}";
inline constexpr const char* kStylesExtSetting = "styles_ext";
inline constexpr const char* kStylesExtDefault = ".stl";
inline constexpr const char* kAsciiStylesPathSetting = "ascii_styles_path";
inline constexpr const char* kAsciiStylesExtSetting = "ascii_styles_ext";
inline constexpr const char* kAsciiStylesExtDefault = ".asf";

// The file name (no folder) of the rules' display options: the last path
// component of the system identifier (after the last "/" or "\"), else of
// the rules file name, at most 255 characters, its extension from the
// last "." replaced by (or, without one, followed by) `styles_ext`.
std::string display_options_file_name(const RulesIdentifier& rules);
// The installed file: the first folder of `styles_path` holding the name,
// else the first folder (put under the installation folder when relative)
// with the name appended.
std::string installed_display_options_path(const RulesIdentifier& rules);
// The file to read: the user's file when it exists, else the installed one.
std::string display_options_path(const RulesIdentifier& rules);
// The file the options are saved to: the user's file (the installed one
// when there is no user data folder).
std::string display_options_save_path(const RulesIdentifier& rules);

// The display options of the rules: read from their file, or, when it is
// missing or of another type and the user agrees, made new and saved.
// Their file name is the save path, so every later save goes there too.  "Cancel" raises the cancel failure; any failure deletes the
// options and goes on to the caller.
std::unique_ptr<DisplayOptions> open_display_options(CompiledRules& rules);

// Raised where rules cannot be used because the person declined to make
// their missing display options file.
AppFail& missing_display_options_failure();
