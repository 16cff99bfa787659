// The entry points' file names (kept apart: make_path.h's path size and
// the search path's member count share a name).
#include "proofing/engine/make_path.h"
#include "proofing/engine/proxtop_state.h"

int proxtop_make_path(std::string* out, const char* a, const char* b, const char* c) {
  char path[kProxPathSize];
  if (make_path(path, a, b, c, nullptr) < 0) return -1;
  *out = path;
  return 0;
}
