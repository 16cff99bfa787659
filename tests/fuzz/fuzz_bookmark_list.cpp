// libFuzzer target: a document window's bookmark list read against a small
// document tree.  A read is refused with a failure (the list then stays
// empty) or gives named bookmarks that all lie inside the tree and are
// written again to the bytes their size announces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/tree/doc_location.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "tests/fuzz/location_tree_host.h"
#include "views/docwindow/bookmark_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = fuzz_host::bytesAsFile(data, size);
  if (!file) return 0;
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  DocRootNode* root = fuzz_host::makeLocationTree();
  {
    BookmarkList list;
    bool ok = catch_frame([&] { list.read(stream, nullptr, root); }, [] { set_pending_failure(nullptr); });
    if (!ok && list.count() != 0) std::abort();
    for (int i = 0; i < list.count(); ++i) {
      const Bookmark* mark = list.at(i);
      if (!mark->isValid() || mark->node()->root() != root || list.nameAt(i).empty()) std::abort();
    }
    if (ok) {
      std::FILE* out = std::tmpfile();
      if (out) {
        FileStream again(out, "again", ObjectStream::WriteBinary);
        list.write(again);
        again.flush();
        if (std::ftell(out) != static_cast<long>(list.streamSize(again))) std::abort();
      }
    }
  }
  root->destroyTree();
  if (failure_pending()) std::abort();
  return 0;
}
