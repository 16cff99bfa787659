// UTF-8 text from the desktop into code page 1252: any bytes in, never more
// bytes out than in, and the result survives the way back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/text_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string cp1252 = win::utf8_to_cp1252(input);
  if (cp1252.size() > input.size()) std::abort();
  std::string utf8 = win::cp1252_to_utf8(cp1252);
  if (win::utf8_to_cp1252(utf8) != cp1252) std::abort();
  if (win::qstring_to_cp1252(win::cp1252_to_qstring(cp1252)) != cp1252) std::abort();
  return 0;
}
