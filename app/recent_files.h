// The recent-file list: the four files opened last, shown at the end of
// the File menu under the commands last-open1 to last-open4 (254 to 257).
// The command numbers stay with their positions; paths and windows move.
// An entry's window is the open document window made from its file, or
// null.
#pragma once

#include <cstdint>
#include <string>

class DocumentObject;

struct RecentFile {
  int16_t command = 0;
  std::string path;  // a file path or a document-management identifier; empty: unused
  DocumentObject* window = nullptr;
};

inline constexpr int kRecentFileCount = 4;
inline constexpr int16_t kFirstRecentFileCommand = 254;

// The entry of a command 254..257; null for any other number.
RecentFile* recent_file_entry(int16_t command);
// After open, import, save-as and document-management saves: puts the
// window's name at the top of the list (nothing for `save` (343) or a
// window without a frame).
void note_recent_file(DocumentObject* window, int16_t command);
// Moves the entry of an equal path (else the last entry) to the top with
// the path and the window.
void add_recent_file(const char* path, DocumentObject* window);
// A closed window is cleared from every entry.
void forget_recent_window(DocumentObject* window);
// setrc of last_open1..last_open4 for the entries that have a path.
void store_recent_files();
// Empties every entry (tests; start-up reads the settings afresh).
void clear_recent_files();
