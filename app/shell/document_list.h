// DocumentList: the open document windows in order of opening.  The list
// does not own the windows.  Index 0xFFFF stands for "not in the list".
//
// A listed window is one that shows its document: only listed windows
// appear in the Window menu and the Open Documents dialog, and the walks
// from one window to the next pass over the others.  This program hides
// no window it keeps, so every window of the list is listed; the walks
// still ask, so that a hidden window would simply drop out of them.
//
// A file is named by its identity (device and inode), so that two paths
// of one file find the same window.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

class DocumentObject;

// A file as the system knows it, whatever path names it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool valid = false;
  bool operator==(const FileIdentity& other) const {
    return valid && other.valid && device == other.device && inode == other.inode;
  }
};
// Invalid for a path that names no file.
FileIdentity file_identity_of(const char* path);

// Whether the window shows its document (see above).
bool is_listed_window(const DocumentObject* window);

class DocumentList {
 public:
  static constexpr uint16_t kNotFound = 0xFFFF;

  uint16_t indexOf(const DocumentObject* window) const;
  void append(DocumentObject* window);
  void removeAt(uint16_t index);
  // Null beyond the end.
  DocumentObject* at(uint16_t index) const;
  uint16_t count() const { return static_cast<uint16_t>(windows_.size()); }
  // The first window whose file path equals the path.
  DocumentObject* findByPath(const char* path) const;
  // The first window whose file is the identified one.
  DocumentObject* findByFile(const FileIdentity& identity) const;
  // The listed window after (before) the given one, cyclically; the
  // window itself when no other is listed; null when the window is not in
  // the list.
  DocumentObject* nextListed(const DocumentObject* window) const;
  DocumentObject* previousListed(const DocumentObject* window) const;
  // The first listed window, then the listed window n steps further on
  // (not cyclic); null when the list ends first.
  DocumentObject* listedAt(int n) const;

 private:
  DocumentObject* stepListed(const DocumentObject* window, int step) const;

  std::vector<DocumentObject*> windows_;
};
