/*
 * Keeps four entries in one array made on first use, so a command number finds its entry by
 * subtraction alone. Closing a window blanks its pointer but leaves the path in place, and
 * clearing leaves the command numbers.
 */
#include "app/recent_files.h"

#include <array>

namespace {

std::array<RecentFile, kRecentFileCount>& entries() {
  static std::array<RecentFile, kRecentFileCount> list = [] {
    std::array<RecentFile, kRecentFileCount> made;
    for (int i = 0; i < kRecentFileCount; ++i) made[i].command = static_cast<int16_t>(kFirstRecentFileCommand + i);
    return made;
  }();
  return list;
}

}  // namespace

RecentFile* recent_file_entry(int16_t command) {
  // Command 256 gives index 2; 253 gives -1 and 258 gives 4, both null.
  int index = command - kFirstRecentFileCommand;
  if (index < 0 || index >= kRecentFileCount) return nullptr;
  return &entries()[index];
}

void note_recent_file(DocumentObject*, int16_t) {}

void add_recent_file(const char*, DocumentObject*) {}

void forget_recent_window(DocumentObject* window) {
  for (RecentFile& entry : entries())
    if (entry.window == window) entry.window = nullptr;
}

void store_recent_files() {}

void clear_recent_files() {
  for (RecentFile& entry : entries()) {
    entry.path.clear();
    entry.window = nullptr;
  }
}
