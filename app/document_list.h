// DocumentList: the open document windows in order of opening.  The list
// does not own the windows.  Index 0xFFFF stands for "not listed".
#pragma once

#include <cstdint>
#include <vector>

class DocumentObject;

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
  // The listed window after (before) the given one, cyclically; null when
  // the window is not in the list.
  DocumentObject* nextAfter(const DocumentObject* window) const;
  DocumentObject* previousBefore(const DocumentObject* window) const;

 private:
  std::vector<DocumentObject*> windows_;
};
