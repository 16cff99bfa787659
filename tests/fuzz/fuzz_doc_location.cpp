// libFuzzer target: a stored location read against a small document tree.
// A read must be refused with a failure or give a location that lies
// inside the tree (a valid range on a node of it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "document/doc_location.h"
#include "document/doc_root_node.h"
#include "document/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"

namespace {
// "ab|cd" with an element "x|y" at 2 holding another at 1.
DocRootNode* make_tree() {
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::tmpfile();
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::rewind(file);
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  DocRootNode* root = make_tree();
  DocLocation location(root, 0, 0);
  bool ok = catch_frame([&] { location.read(stream); }, [] { set_pending_failure(nullptr); });
  if (ok && (!location.isValid() || location.node()->root() != root)) std::abort();
  root->destroyTree();
  if (failure_pending()) std::abort();
  return 0;
}
