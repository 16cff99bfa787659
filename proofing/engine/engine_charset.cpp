/*
 * Translates text byte for byte between the program's Windows character set and the engine's code
 * page; a written table gives one direction, and its inverse, computed at start-up, gives the
 * other.
 */
#include "proofing/engine/engine_charset.h"

namespace {

// The Windows byte each engine byte from 128 on stands for.
const unsigned char kWindowsOfEngine[128] = {
    199, 252, 233, 226, 228, 224, 229, 231, 234, 235, 232, 239, 238, 236, 196, 197,  // 128
    201, 230, 198, 244, 246, 242, 251, 249, 134, 214, 220, 135, 136, 137, 138, 139,  // 144
    225, 237, 243, 250, 241, 209, 170, 186, 191, 140, 141, 142, 143, 161, 171, 187,  // 160
    192, 200, 204, 210, 217, 193, 205, 211, 218, 203, 207, 194, 202, 206, 212, 219,  // 176
    130, 133, 227, 195, 173, 132, 245, 213, 255, 128, 131, 129, 144, 145, 146, 147,  // 192
    148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 162, 163, 164,  // 208
    165, 223, 166, 167, 168, 169, 172, 174, 175, 216, 177, 178, 179, 248, 180, 181,  // 224
    182, 184, 185, 188, 189, 190, 208, 215, 176, 221, 183, 222, 240, 247, 253, 254,  // 240
};

struct EngineOfWindows {
  unsigned char table[128];
  // Inverts the table: entry 0 is 199, so slot 71 (199 - 128) receives 128. Every slot gets filled
  // only because the table holds each value from 128 to 255 once.
  EngineOfWindows() {
    for (int e = 0; e < 128; ++e) table[kWindowsOfEngine[e] - 128] = static_cast<unsigned char>(e + 128);
  }
};

const EngineOfWindows kEngineOfWindows;

}  // namespace

unsigned char engine_from_windows(unsigned char c) { return c < 128 ? c : kEngineOfWindows.table[c - 128]; }

unsigned char windows_from_engine(unsigned char c) { return c < 128 ? c : kWindowsOfEngine[c - 128]; }

void to_engine_charset(char* out, const char* text, std::size_t n) {
  std::size_t i = 0;
  // The bound is tested before the byte, so a text of n bytes needs no NUL of its own.
  for (; i < n && text[i]; ++i)
    out[i] = static_cast<char>(engine_from_windows(static_cast<unsigned char>(text[i])));
  out[i] = '\0';
}

void from_engine_charset(char* text) {
  for (; *text; ++text) *text = static_cast<char>(windows_from_engine(static_cast<unsigned char>(*text)));
}
