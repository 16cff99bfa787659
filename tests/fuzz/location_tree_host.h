// What the location fuzz targets share: a small document tree to read
// stored locations against, and the input bytes as a binary stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"

namespace fuzz_host {

// "ab|cd" with an element "x|y" at 2 holding another at 1.
inline DocRootNode* makeLocationTree() {
  auto* root = new DocRootNode;
  CountedString text("ab\0cd", 5);
  root->adoptText(text);
  auto* outer = new ElementNode(1);
  CountedString outer_text("x\0y", 3);
  outer->adoptText(outer_text);
  root->DocNode::appendChild(outer, 2);
  outer->DocNode::appendChild(new ElementNode(2), 1);
  return root;
}

// A temporary file holding the bytes, at its start; null when none can be
// made.  The stream that reads it closes it.
inline std::FILE* bytesAsFile(const uint8_t* data, size_t size) {
  std::FILE* file = std::tmpfile();
  if (!file) return nullptr;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::rewind(file);
  return file;
}

}  // namespace fuzz_host
