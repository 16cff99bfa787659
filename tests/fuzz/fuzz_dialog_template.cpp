// Fuzzes the dialog template reader: whatever the bytes, it answers a
// template or refuses, never reading past them; a template it reads has
// items whose class names are never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qt/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  auto t = win::read_dialog_template(bytes.data(), bytes.size());
  if (t) {
    if (t->items.size() > size / 24) std::abort();
    for (const win::DialogItemTemplate& item : t->items)
      if (item.class_name.empty()) std::abort();
  }
  return 0;
}
