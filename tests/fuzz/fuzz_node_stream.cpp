// libFuzzer target: the node tree reader on arbitrary bytes.  The first
// byte picks the kind of the top node; the rest is read as a node stream
// followed by the nodes' format values, read through the format factory.
// A read must be refused with a failure or give a tree that passes the
// integrity check; either way everything is freed (LeakSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "document/tree/doc_node.h"
#include "document/tree/node_codec.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "styles/format_value_factory.h"

namespace {
constexpr int kTopKinds[] = {1, 6, 7, 9, 10, 11, 15};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    psi_init();  // stored script values are read back as data
    started = true;
  }
  if (size < 1) return 0;
  int kind = kTopKinds[data[0] % (sizeof kTopKinds / sizeof kTopKinds[0])];
  std::FILE* file = std::tmpfile();
  if (!file) return 0;
  if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
  std::rewind(file);
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  DocNode* top = make_node_for_class(kind);
  FormatValueFactory formats;
  bool ok = catch_frame([&] { DocNode::readTree(top, stream, &formats); },
                        [] { set_pending_failure(nullptr); });
  if (ok && !check_tree(top).empty()) std::abort();
  top->destroyTree();
  if (failure_pending()) std::abort();
  return 0;
}
