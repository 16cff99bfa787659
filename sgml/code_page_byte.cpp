#include "sgml/code_page_byte.h"

namespace {

// The character number of bytes 128 to 159; 0 where the code page leaves
// the byte undefined.
constexpr long kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128-135
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 136-143
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144-151
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 152-159
};

}  // namespace

int codePageByte(long number) {
  if (number >= 0 && number <= 255) return static_cast<int>(number);
  if (number < 0) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == number) return 128 + i;
  return -1;
}
