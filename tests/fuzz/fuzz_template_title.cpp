// The title scan of template files: a templates folder may hold pages from
// anywhere, so the New dialog reads whatever bytes it finds there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/files/template_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (!file) return 0;
  std::string title = scan_template_title(file);
  std::fclose(file);
  if (title.size() > 127) __builtin_trap();
  return 0;
}
