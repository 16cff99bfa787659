// Fuzzes the plain-text window's reader: any bytes become the root's text
// less trailing NULs, with every other NUL a blank (the tree's child
// placeholder never appears), and writing gives that text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "libnvlocal/memory_stream.h"
#include "quiet_configuration.h"
#include "views/docwindow/text_doc_view.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = fuzz_host::startQuietConfiguration();
  if (!started) return 0;
  std::string expected(reinterpret_cast<const char*>(data), size);
  while (!expected.empty() && expected.back() == '\0') expected.pop_back();
  for (char& c : expected)
    if (c == '\0') c = ' ';

  MemoryStream in(static_cast<uint32_t>(size) + 1);
  if (size > 0) in.putArray(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  in.rewind();
  TextDocView window;
  window.read(in);
  check(window.document() != nullptr);
  const CountedString& text = window.document()->root()->text();
  check(std::string(text.data(), text.length()) == expected);
  check(window.document()->root()->firstChild() == nullptr);

  MemoryStream out(16);
  window.write(out);
  check(std::string(out.data(), out.length()) == expected);
  return 0;
}
