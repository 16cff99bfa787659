// Fuzzes the owner-drawn label description reader ("text;colour weight
// alignment points face;"), which scripts feed: whatever the text, it
// answers a description whose face fits a font's face name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/toolkit/label_item.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  LabelDescription d = parse_label_description(text.c_str());
  if (d.face.size() > 31) std::abort();
  if (d.text.size() > text.size()) std::abort();
  return 0;
}
