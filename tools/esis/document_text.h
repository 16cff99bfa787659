// The text esis parses: an optional SGML declaration followed by the
// document, as one run of characters.
#pragma once

#include <cstddef>
#include <string>

class DocumentText {
 public:
  DocumentText() = default;
  DocumentText(const DocumentText&) = delete;
  DocumentText& operator=(const DocumentText&) = delete;
  ~DocumentText();

  // Reads `declaration` (may be empty) and the document at `path`; false
  // when the document is not a readable regular file.
  bool load(const std::string& declaration, const char* path);

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  // A document of some size is mapped, not read: its pages come straight
  // from the file cache, with the declaration copied just before them.
  bool map(const std::string& declaration, int fd, std::size_t length);

  std::string copy_;  // a small document, or one that cannot be mapped
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};
