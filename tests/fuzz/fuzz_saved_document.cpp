// libFuzzer target: a saved document record (tables and tree) read into a
// document without rules.  A read must be refused with a failure or give a
// tree that passes the integrity check; either way destroying the document
// frees everything (LeakSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "document/doc_root_node.h"
#include "document/document.h"
#include "document/tree_check.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libpsi/init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    psi_init();  // stored script values are read back as data
    started = true;
  }
  std::FILE* file = std::tmpfile();
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::rewind(file);
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  {
    Document doc;
    bool ok = catch_frame([&] { doc.read(stream); }, [] { set_pending_failure(nullptr); });
    if (ok && !check_tree(doc.root()).empty()) std::abort();
  }
  if (failure_pending()) std::abort();
  return 0;
}
