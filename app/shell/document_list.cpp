/*
 * Finds document windows by pointer, path or file identity, scanning the vector from the front so
 * the earliest opened match wins. Positions from indexOf serve at and removeAt, but a removal
 * shifts later windows down by one, so an index must be looked up again afterwards. Both cyclic
 * walks share stepListed.
 */
#include "app/shell/document_list.h"

#include <sys/stat.h>

#include <cstring>

#include "document/editing/document_object.h"

FileIdentity file_identity_of(const char* path) {
  FileIdentity identity;
  struct stat info {};
  // stat follows symbolic links, so a link and its target give one identity. On failure valid
  // stays false, and such an identity equals nothing, not even another invalid one.
  if (!path || !*path || ::stat(path, &info) != 0) return identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.valid = true;
  return identity;
}

bool is_listed_window(const DocumentObject* window) { return window != nullptr; }

uint16_t DocumentList::indexOf(const DocumentObject* window) const {
  for (size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i] == window) return static_cast<uint16_t>(i);
  return kNotFound;
}

void DocumentList::append(DocumentObject* window) {
  // At most 65535 windows fit, so the last index is 0xFFFE and no real position can read as
  // kNotFound.
  if (windows_.size() < kNotFound) windows_.push_back(window);
}

void DocumentList::removeAt(uint16_t index) {
  if (index < windows_.size()) windows_.erase(windows_.begin() + index);
}

DocumentObject* DocumentList::at(uint16_t index) const { return index < windows_.size() ? windows_[index] : nullptr; }

DocumentObject* DocumentList::findByPath(const char* path) const {
  if (!path) return nullptr;
  for (DocumentObject* window : windows_)
    if (window && std::strcmp(window->filePath(), path) == 0) return window;
  return nullptr;
}

DocumentObject* DocumentList::findByFile(const FileIdentity& identity) const {
  if (!identity.valid) return nullptr;
  for (DocumentObject* window : windows_)
    if (window && file_identity_of(window->filePath()) == identity) return window;
  return nullptr;
}

DocumentObject* DocumentList::stepListed(const DocumentObject* window, int step) const {
  uint16_t index = indexOf(window);
  if (index == kNotFound) return nullptr;
  size_t size = windows_.size();
  size_t at = index;
  for (size_t n = 1; n < size; ++n) {
    // Adding size before subtracting keeps the unsigned value from wrapping: with three windows,
    // stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
    at = step > 0 ? (at + 1) % size : (at + size - 1) % size;
    if (is_listed_window(windows_[at])) return windows_[at];
  }
  return windows_[index];
}

DocumentObject* DocumentList::nextListed(const DocumentObject* window) const { return stepListed(window, 1); }

DocumentObject* DocumentList::previousListed(const DocumentObject* window) const { return stepListed(window, -1); }

DocumentObject* DocumentList::listedAt(int n) const {
  for (DocumentObject* window : windows_) {
    if (!is_listed_window(window)) continue;
    if (n-- == 0) return window;
  }
  return nullptr;
}
