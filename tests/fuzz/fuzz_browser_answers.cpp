// Fuzzes the readers of a browser's answers: a number, and a window list.
// Whatever the text: a list holds no 0, and a number read back from its
// hexadecimal item is itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/links/browser_verbs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (uint32_t window : browser_window_list(text)) {
    if (window == 0) std::abort();
    if (browser_answer_number(browser_window_item(window)) != window) std::abort();
  }
  (void)browser_answer_number(text);
  return 0;
}
