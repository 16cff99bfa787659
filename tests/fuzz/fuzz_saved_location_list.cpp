// libFuzzer target: a document window's saved-location list read against a
// small document tree.  A read is refused with a failure (the list then
// stays empty) or gives locations that all lie inside the tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "document/doc_location.h"
#include "document/doc_root_node.h"
#include "document/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "views/saved_location_list.h"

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
  {
    SavedLocationList list;
    bool ok = catch_frame([&] { list.read(stream, root); }, [] { set_pending_failure(nullptr); });
    if (!ok && list.count() != 0) std::abort();
    for (size_t i = 0; i < list.count(); ++i) {
      const DocLocation& l = *list.at(i).location;
      if (!l.isValid() || l.node()->root() != root) std::abort();
    }
  }
  root->destroyTree();
  if (failure_pending()) std::abort();
  return 0;
}
