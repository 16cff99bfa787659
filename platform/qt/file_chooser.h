// The file chooser: Qt's own file dialog (never the desktop's), run
// modally over its owner.  Names are whole strings of any length, paths
// the file system's bytes; patterns match without regard to case.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAME {
  HWND owner;
  std::string title;
  // (label, patterns separated by ";"), e.g. ("HTML files", "*.htm;*.html").
  std::vector<std::pair<std::string, std::string>> filters;
  // 1-based, in and out.
  int filter_index = 1;
  // Empty: the home folder.
  std::string initial_dir;
  // In: the name first proposed; out: the full path chosen.
  std::string file;
  // Added (after a ".") to a chosen name that has no extension.
  std::string default_ext;
  DWORD flags = 0;
  // Three (label, text) pairs shown read-only above the file area.
  std::vector<std::pair<std::string, std::string>> identification;
  // The folder shown is the answer.
  bool folder_mode = false;
  // Two labels in place of OK; the second button may be disabled.  Out:
  // which one was chosen (0 or 1).
  std::vector<std::string> actions;
  bool second_action_enabled = true;
  int action_chosen = 0;
};

// Both answer false on cancel.
bool get_open_file_name(OPENFILENAME* ofn);
bool get_save_file_name(OPENFILENAME* ofn);

}  // namespace win
