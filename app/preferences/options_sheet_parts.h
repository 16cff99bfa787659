// What the Options sheet's files share: the state of one run and the
// pages' own handling of the source layout and helper applications.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

struct PreferenceRecord;

struct OptionsRun {
  PreferenceRecord* records = nullptr;
  std::array<win::HWND, 7> pages{};
  std::map<int, win::COLORREF> colors;  // the colour buttons' colours
  int elementRow = -1;                  // the element whose boxes are shown
  int fileTypeRow = -1;                 // the file type in the fields
  bool placed = false;
  bool reset = false;
  // While the sheet itself fills a field, its change is not the user's.
  bool filling = false;
};
OptionsRun& options_run();

// Text of a control ("" when none) and of a list row.
std::string control_text(win::HWND page, int id);
std::vector<std::string> list_rows(win::HWND page, int id);
void fill_list(win::HWND page, int id, const std::vector<std::string>& rows);
std::vector<std::string> split_list(const std::string& text);
std::string join_list(const std::vector<std::string>& items);

// Source Layout page.
void layout_page_opened(win::HWND page);
void layout_element_changed(win::HWND page);
void layout_restore_defaults(win::HWND page);
void layout_page_applied(win::HWND page);

// Helper Apps page.
void helpers_page_opened(win::HWND page);
void helpers_command(win::HWND page, int id, int code);
void helpers_page_applied(win::HWND page);
