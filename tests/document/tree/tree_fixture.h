// Helpers shared by the document tests: building small trees, dumping them
// as text, and a stream over a temporary file whose bytes can be read back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/tree/doc_node.h"
#include "libnvlocal/file_stream.h"

class TextNode;

namespace doctest {

// Kind, index, text (placeholders shown as '|') and children:
// "6@0'a|b'(9@1'x')".
std::string dump(const DocNode* node);

// A text node of the given kind and text ('|' becomes a placeholder NUL;
// the caller then inserts the children with appendChild at those places).
TextNode* text(const char* t);
TextNode* element(int id, const char* t);

// Links child as the last child at its placeholder position (no text change).
DocNode* put(DocNode* parent, DocNode* child, uint32_t index);

// Owns a tree and destroys it.
struct TreeOwner {
  DocNode* top;
  explicit TreeOwner(DocNode* t) : top(t) {}
  ~TreeOwner() {
    if (top) top->destroyTree();
  }
};

// The tree's integrity check as a test assertion message ("" when sound).
std::string integrity(const DocNode* top);

// A binary stream over a temporary file.
class TempStream {
 public:
  TempStream();
  FileStream& stream() { return *stream_; }
  std::string bytes();         // everything written so far
  void load(const std::string& bytes);  // replaces the contents, rewinds
  void rewind();

 private:
  std::unique_ptr<FileStream> stream_;
};

// Runs body in a catch frame; answers whether it completed, settling any
// failure (the failure's cause text goes to *cause when given).
bool guarded(const std::function<void()>& body, std::string* cause = nullptr);

}  // namespace doctest
