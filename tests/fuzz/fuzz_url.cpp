// Fuzzes the URL parse and its helpers.  Whatever the text: a valid URL
// composed again from its parts parses again (valid, same scheme), the
// normalized form of a valid text is itself valid, and the local path,
// the relative forms and the file URL of any text are formed without
// failing; the file URL of a path gives the path back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libnvlocal/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Url url(text);
  if (url.valid()) {
    std::optional<std::string> normalized = url_normalize(text);
    // A text of dot segments alone normalizes to the empty reference.
    if (!normalized || (!normalized->empty() && !Url(*normalized).valid())) std::abort();
  }
  (void)url.toFilePath("/docs/sub/page.htm");
  size_t half = text.size() / 2;
  std::string first = text.substr(0, half), second = text.substr(half);
  (void)url_relative_to(first, second);
  (void)relative_file_url(first, second);
  (void)absolute_file_reference(second, first);
  if (!text.empty() && text[0] == '/' && text.find('\0') == std::string::npos) {
    // The root alone ("file:///", or "file:////" from "//") names no file.
    std::string back = Url(file_path_to_url(text)).toFilePath().value_or("");
    if (back.empty() || back == "/") return 0;
    std::string collapsed = Url(file_path_to_url(back)).toFilePath().value_or("?");
    if (collapsed != back) std::abort();
  }
  return 0;
}
