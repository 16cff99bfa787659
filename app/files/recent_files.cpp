/*
 * Keeps a fixed array of four entries, newest first, and draws the File menu items from it.
 * Loading skips empty paths, and additions go in at the top while the rest shift down, so used
 * entries stay together ahead of the empty ones; the walks that stop at the first empty path rely
 * on that. Entries hold plain window pointers, so a closing window must be reported through
 * forget_recent_window. Adding or renaming an entry marks the menus for setup again.
 */
#include "app/files/recent_files.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/shell/general_application.h"
#include "app/shell/app_state.h"
#include "app/menus/menu_bar_spec.h"
#include "app/menus/menu_items.h"
#include "document/editing/document_object.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/menus.h"

namespace {

constexpr const char* kDmsPrefix = "::ODMA\\";
// The tails kept of a long path: after "X:" and a character, or alone.
constexpr size_t kDriveTail = 24;
// Both forms come to kRecentLabelWidth at most: 3 + 3 dots + 24 is 30 with a drive letter, and 3
// dots + 27 is 30 without.
constexpr size_t kPlainTail = 27;

std::array<RecentFile, kRecentFileCount>& entries() {
  static std::array<RecentFile, kRecentFileCount> list = [] {
    std::array<RecentFile, kRecentFileCount> made;
    for (int i = 0; i < kRecentFileCount; ++i) made[i].command = static_cast<int16_t>(kFirstRecentFileCommand + i);
    return made;
  }();
  return list;
}

void menus_need_setup() {
  if (GeneralApplication* application = the_application()) application->setMenuNeedsSetup(true);
}

bool is_dms_identifier(const std::string& path) { return path.rfind(kDmsPrefix, 0) == 0; }

// The entry moves to the top: the paths and windows above it move down by
// one; the command numbers stay.
void move_to_top(size_t index) {
  auto& list = entries();
  // With A, B, C and index 2 the swaps give A, C, B and then C, A, B.
  for (size_t i = index; i > 0; --i) {
    std::swap(list[i].path, list[i - 1].path);
    std::swap(list[i].window, list[i - 1].window);
  }
}

// The tail of the last `width` characters, from its first separator on
// (the whole tail when it holds none).
std::string tail_from_separator(const std::string& path, size_t width) {
  // The path must be at least width long, or the subtraction wraps; shorten_recent_path calls this
  // for paths over 30 characters.
  std::string tail = path.substr(path.size() - width);
  size_t cut = tail.find_first_of("/\\");
  return cut == std::string::npos ? tail : tail.substr(cut);
}

bool has_drive_letter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

RecentFile* recent_file_entry(int16_t command) {
  int index = command - kFirstRecentFileCommand;
  if (index < 0 || index >= kRecentFileCount) return nullptr;
  return &entries()[static_cast<size_t>(index)];
}

void load_recent_files(const std::vector<std::string>& paths) {
  clear_recent_files();
  size_t next = 0;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (next == entries().size()) break;
    entries()[next++].path = path;
  }
}

void note_recent_file(DocumentObject* window, int16_t command) {
  if (!window || !window->frame() || command == cmd::kSave) return;
  std::string name = window->filePath();
  if (name.empty()) return;
  for (RecentFile& entry : entries()) {
    if (entry.window != window) continue;
    // A document-management save gives the entry its new identifier in place. Any other new name
    // leaves the loop for add_recent_file, which puts it on top and clears the window from the old
    // entry.
    if (is_dms_identifier(entry.path) && window->dmsDocument()) {
      if (entry.path == name) return;
      if (command == cmd::kDmsSave) {
        entry.path = name;
        menus_need_setup();
        return;
      }
    } else if (entry.path == name) {
      return;
    }
    break;
  }
  add_recent_file(name.c_str(), window);
}

void add_recent_file(const char* path, DocumentObject* window) {
  if (!path || !*path) return;
  auto& list = entries();
  // Without an equal path the last entry is overwritten: the bottom path of a full list, an empty
  // slot otherwise.
  size_t found = list.size() - 1;
  for (size_t i = 0; i < list.size() && !list[i].path.empty(); ++i)
    if (list[i].path == path) {
      found = i;
      break;
    }
  list[found].path = path;
  list[found].window = window;
  move_to_top(found);
  // The top entry now holds the window, so the search starts below it.
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].window == window) list[i].window = nullptr;
  menus_need_setup();
}

void forget_recent_window(DocumentObject* window) {
  if (!window) return;
  for (RecentFile& entry : entries())
    if (entry.window == window) entry.window = nullptr;
}

void store_recent_files() {
  int number = 0;
  for (const RecentFile& entry : entries()) {
    // Counted before the skip, so the key follows the position, as in last_open3 for the third
    // entry.
    ++number;
    if (entry.path.empty()) continue;
    std::string key = "last_open";
    key.append(std::to_string(number));
    setrc(key.c_str(), entry.path.c_str());
  }
}

void clear_recent_files() {
  for (RecentFile& entry : entries()) {
    entry.path.clear();
    entry.window = nullptr;
  }
}

std::string shorten_recent_path(const char* path) {
  std::string text = path ? path : "";
  if (text.size() <= kRecentLabelWidth) return text;
  // Appended piece by piece: GCC 12's Release build misreads chained
  // operator+ as overlapping copies.
  bool drive = has_drive_letter(text);
  std::string shown = drive ? text.substr(0, 3) : std::string();
  shown.append("...");
  // For C:\projects\reports\2020\summary.doc (36 characters) the tail of 24 is
  // reports\2020\summary.doc, cut to \2020\summary.doc, so the result is C:\...\2020\summary.doc.
  shown.append(tail_from_separator(text, drive ? kDriveTail : kPlainTail));
  return shown;
}

std::string recent_file_label(int position, const char* path) {
  char number[16];
  std::snprintf(number, sizeof number, "&%d ", position);
  std::string label = number;
  for (char c : shorten_recent_path(path)) {
    // Escaping follows shortening, so the 30 characters are counted before any backslash is added;
    // a/b becomes a\/b.
    if (c == '/' || c == '\\') label += '\\';
    label += c;
  }
  return label;
}

void recent_files_menu(MenuSpec& menu) {
  bool any = false;
  for (const RecentFile& entry : entries()) any = any || !entry.path.empty();
  if (!any) return;
  menu.addEntry(0, "-");
  int position = 0;
  for (const RecentFile& entry : entries()) {
    ++position;
    if (entry.path.empty()) continue;
    menu.addEntry(entry.command, recent_file_label(position, entry.path.c_str()).c_str());
  }
}

void recent_file_menu_items(win::HMENU bar) {
  if (!bar) return;
  int position = 0;
  // The command of the item handled last, so a missing item goes in right after it; zero means the
  // first entry, which needs the separator too.
  int previous = 0;
  for (const RecentFile& entry : entries()) {
    ++position;
    if (entry.path.empty()) {
      menu_enable(bar, entry.command, false);
      return;
    }
    std::string label = recent_file_label(position, entry.path.c_str());
    if (menu_has_item(bar, entry.command)) {
      menu_set_label(bar, entry.command, label.c_str());
    } else if (previous) {
      menu_insert_after(bar, previous, entry.command, label.c_str());
    } else if (win::HMENU first = win::get_sub_menu(bar, 0)) {
      menu_insert_at(first, -1, 0, "-");
      menu_insert_at(first, -1, entry.command, label.c_str());
    }
    menu_enable(bar, entry.command, true);
    previous = entry.command;
  }
}
