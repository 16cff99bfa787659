// Text between the program and the desktop's clipboard or a drop, both
// ways: any bytes in; desktop text read by the program has no LF without
// CR before it, and program text whose CRs all start CR LF pairs survives
// the round trip exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/clipboard_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string program = win::desktop_text_to_program(input);
  for (std::size_t i = 0; i < program.size(); ++i)
    if (program[i] == '\n' && (i == 0 || program[i - 1] != '\r')) std::abort();
  std::string plain;
  for (std::size_t i = 0; i < program.size() && program[i] != '\0'; ++i)
    if (program[i] != '\r' || (i + 1 < program.size() && program[i + 1] == '\n')) plain += program[i];
  if (win::desktop_text_to_program(win::program_text_to_desktop(plain)) != plain) std::abort();
  win::program_text_to_desktop(input);
  return 0;
}
