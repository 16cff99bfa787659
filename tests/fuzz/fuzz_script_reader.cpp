// libFuzzer target: the script reader on arbitrary bytes.  Every datum is
// read until end of input or the first error; the heap must stay intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    psi_init();
    started = true;
  }
  Cell* port = mopen(reinterpret_cast<const char*>(data), static_cast<long>(size),
                     CellType::InputString);
  {
    GC_BEGIN;
    protect(port);
    for (int i = 0; i < 10000; ++i) {
      Cell* d = psi_read(port);
      if (d == ENDF || d == BAD) break;
    }
    port_close(port);
  }
  collect_garbage();
  if (psi_selftest() != 0) std::abort();
  return 0;
}
