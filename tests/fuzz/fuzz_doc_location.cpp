// libFuzzer target: a stored location read against a small document tree.
// A read must be refused with a failure or give a location that lies
// inside the tree (a valid range on a node of it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/tree/doc_location.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "tests/fuzz/location_tree_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = fuzz_host::bytesAsFile(data, size);
  if (!file) return 0;
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  DocRootNode* root = fuzz_host::makeLocationTree();
  DocLocation location(root, 0, 0);
  bool ok = catch_frame([&] { location.read(stream); }, [] { set_pending_failure(nullptr); });
  if (ok && (!location.isValid() || location.node()->root() != root)) std::abort();
  root->destroyTree();
  if (failure_pending()) std::abort();
  return 0;
}
