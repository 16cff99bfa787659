// The recent-file list: the four files opened last, shown at the end of
// the File menu under the commands last-open1 to last-open4 (254 to 257).
// The command numbers stay with their positions; paths and windows move.
// An entry's window is the open document window made from its file, or
// null; a closed window is cleared from every entry.  An entry's path may
// be a document-management identifier ("::ODMA\...").
//
// The list is filled from the settings last_open1 to last_open4 at start
// and written back to them at exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "h/command_numbers.h"
#include "platform/qt/win_types.h"

class DocumentObject;
class MenuSpec;

struct RecentFile {
  int16_t command = 0;
  std::string path;  // empty: unused
  DocumentObject* window = nullptr;
};

inline constexpr int kRecentFileCount = 4;
inline constexpr int16_t kFirstRecentFileCommand = cmd::kLastOpen1;
// The widest path a menu label shows.
inline constexpr size_t kRecentLabelWidth = 30;

// The entry of a command 254..257; null for any other number.
RecentFile* recent_file_entry(int16_t command);
// The settings' paths (last_open1.. in key order) fill the entries in
// order.
void load_recent_files(const std::vector<std::string>& paths);
// After open, import, save-as and document-management saves: the
// window's name joins the top of the list unless an entry already names
// it (nothing for `save` (343) or a window without a frame).
void note_recent_file(DocumentObject* window, int16_t command);
// The entry of an equal path (else the last entry) moves to the top with
// the path and the window; no other entry keeps the window.
void add_recent_file(const char* path, DocumentObject* window);
void forget_recent_window(DocumentObject* window);
// setrc of last_open1..last_open4 for the entries that have a path.
void store_recent_files();
// Empties every entry (tests; start-up reads the settings afresh).
void clear_recent_files();

// The path cut to 30 characters so that the file name stays visible:
// "X:" + third character + "..." + the tail after a separator for a path
// with a drive letter; "..." + the tail after a separator otherwise.
std::string shorten_recent_path(const char* path);
// "&n " and the shortened path, "/" and "\" escaped for the menu-label
// markup; n is the entry's position, 1 to 4.
std::string recent_file_label(int position, const char* path);
// Appends a separator and an item for each entry with a path to the
// menu description; nothing when every entry is empty.
void recent_files_menu(MenuSpec& menu);
// Before the menu shows: each entry with a path labels and enables its
// item (inserted after the previous entry's, the first at the end of the
// first popup after a separator); the first entry without a path grays
// its item and ends the walk.
void recent_file_menu_items(win::HMENU bar);
