/*
 * Keeps raw window pointers in a vector and finds them by address or by file path. Indices are 16
 * bits wide with 0xFFFF reserved, and append() keeps the vector small enough for that to hold.
 */
#include "app/document_list.h"

#include <cstring>

#include "document/document_object.h"

uint16_t DocumentList::indexOf(const DocumentObject* window) const {
  for (size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i] == window) return static_cast<uint16_t>(i);
  return kNotFound;
}

void DocumentList::append(DocumentObject* window) {
  // At 65535 entries a further window is silently dropped; the highest index is thus 65534 and
  // cannot be mistaken for kNotFound.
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

DocumentObject* DocumentList::nextAfter(const DocumentObject* window) const {
  uint16_t index = indexOf(window);
  if (index == kNotFound) return nullptr;
  // With three windows, index 2 leads to (2 + 1) % 3 = 0. A lone window is its own successor.
  return windows_[(index + 1u) % windows_.size()];
}

DocumentObject* DocumentList::previousBefore(const DocumentObject* window) const {
  uint16_t index = indexOf(window);
  if (index == kNotFound) return nullptr;
  // The size is added before subtracting so that index 0 does not go below zero: with three
  // windows, (0 + 3 - 1) % 3 = 2.
  return windows_[(index + windows_.size() - 1) % windows_.size()];
}
