// libFuzzer target: a document window's saved-location list read against a
// small document tree.  A read is refused with a failure (the list then
// stays empty) or gives locations that all lie inside the tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/tree/doc_location.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "tests/fuzz/location_tree_host.h"
#include "views/docwindow/saved_location_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = fuzz_host::bytesAsFile(data, size);
  if (!file) return 0;
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  DocRootNode* root = fuzz_host::makeLocationTree();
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
