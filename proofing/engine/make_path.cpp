/*
 * Joins path pieces into a fixed buffer, testing each before it is copied.
 */
#include "proofing/engine/make_path.h"

#include <cstring>

#include "proofing/engine/error_ring.h"

int make_path(char* out, const char* a, const char* b, const char* c, const char* d) {
  const char* pieces[] = {a, b, c, d};
  std::size_t length = 0;
  for (const char* piece : pieces) {
    if (!piece) continue;
    std::size_t n = std::strlen(piece);
    // Keeps a byte for the terminator: 255 characters fit, 256 do not. The length stays below the
    // size, so the subtraction cannot wrap.
    if (n >= kProxPathSize - length) {
      out[0] = '\0';
      prox_set_error(kProxTooLong, kModTop);
      return -1;
    }
    std::memcpy(out + length, piece, n);
    length += n;
  }
  out[length] = '\0';
  return 0;
}
