/*
 * Enciphers and deciphers script bodies on a stdio stream, one byte at a time, by XOR with a
 * running key stream. `psicrypt_open` or `psicrypt_write_header` must come first, since they set
 * the key in the shared `active` state; each body byte read or written then uses up one key byte,
 * so the body has to be processed in file order. Streams other than the active one pass through
 * the read and write calls unchanged. Starting a stream while another is active stacks the older
 * state, and `psicrypt_close` brings it back.
 */
#include "libpsi/psicrypt.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "libnvlocal/app_services.h"
#include "libpsi/settings.h"

namespace {

struct DecipherState {
  FILE* stream = nullptr;
  ScrambleConstants constants;
  uint16_t key = 0;
  bool high_next = false;
  int pushed = -1;
  DecipherState* prev = nullptr;
};

DecipherState active;

uint16_t step(uint16_t state, const ScrambleConstants& c) {
  return static_cast<uint16_t>(state * c.multiplier + c.addend);
}

// The whole text must parse and lie in 0..limit, otherwise the default is used rather than a
// clamped value: for the mask, "0x100" and "12x" both give the default. Base 0 also reads a
// leading 0 as octal.
long setting_number(const char* name, long default_value, long limit) {
  std::optional<std::string> text = setting_text(name);
  if (!text || text->empty()) return default_value;
  char* end = nullptr;
  long value = std::strtol(text->c_str(), &end, 0);
  if (*end != 0 || value < 0 || value > limit) return default_value;
  return value;
}

// The key advances between its low and high halves, not after both. With the default constants and
// key 1, the bytes are 0x01, then 0x98 and 0x6E from the next key, 39022 (0x986E).
int key_byte() {
  if (active.high_next) {
    active.high_next = false;
    return active.key >> 8;
  }
  int low = active.key & 0xFF;
  active.key = step(active.key, active.constants);
  active.high_next = true;
  return low;
}

// The copy keeps the older `prev`, so the states form a stack; the caller then overwrites every
// field of `active` except `prev`.
void save_active() {
  auto* saved = new DecipherState(active);
  active.prev = saved;
}

}  // namespace

ScrambleConstants scramble_constants() {
  ScrambleConstants c;
  c.multiplier = static_cast<uint16_t>(setting_number("script_scramble_multiplier", c.multiplier, 0xFFFF));
  c.addend = static_cast<uint16_t>(setting_number("script_scramble_addend", c.addend, 0xFFFF));
  c.mask_start = static_cast<uint8_t>(setting_number("script_scramble_mask", c.mask_start, 0xFF));
  return c;
}

// Returns 0 when the stream is to be read as plain text, otherwise the nonzero identifier from the
// header.
uint32_t psicrypt_open(FILE* stream) {
  if (!stream) return 0;
  long start = std::ftell(stream);
  int tag = std::fgetc(stream);
  if (tag < 0) return 0;
  if (tag != 0xC0) {
    std::ungetc(tag, stream);
    return 0;
  }
  int form = std::fgetc(stream);
  if (form != 0xDA && form != 0xDE) {
    // Two bytes are consumed by now and `ungetc` guarantees only one, so the stream is sought back
    // to its start.
    if (start < 0 || std::fseek(stream, start, SEEK_SET) != 0)
      show_interpreter_message(
          "Non-file starting with 0xc0 not supported, skipping two characters");
    return 0;
  }
  ScrambleConstants constants = scramble_constants();
  uint8_t mask = constants.mask_start;
  if (form == 0xDA) {
    std::fgetc(stream);  // reserved
    // Label bytes change the mask, so the identifier decodes only with the label intact: 0x5A
    // followed by 'A' (0x41) gives 0xB4 ^ 0x41 = 0xF5.
    for (int c = std::fgetc(stream); c > 0; c = std::fgetc(stream))
      mask = static_cast<uint8_t>((mask * 2) ^ c);
  }
  int a = std::fgetc(stream);
  int b = std::fgetc(stream);
  for (int i = 0; i < 4; ++i) mask = static_cast<uint8_t>((mask * 2) ^ (std::fgetc(stream) & 0xFF));
  uint32_t identifier = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t stored = static_cast<uint8_t>(std::fgetc(stream));
    identifier = (identifier << 8) | static_cast<uint8_t>(stored ^ mask);
    mask = static_cast<uint8_t>(stored ^ (mask * 2));
  }
  int e = std::fgetc(stream);
  int f = std::fgetc(stream);
  if (active.stream) save_active();
  active.stream = stream;
  active.constants = constants;
  active.key = static_cast<uint16_t>((((a ^ b) & 0xFF) << 8) | ((e ^ f) & 0xFF));
  active.high_next = false;
  active.pushed = -1;
  // An identifier of 0 would read as "not enciphered", so it is reported as all ones.
  return identifier ? identifier : 0xFFFFFFFFu;
}

int psicrypt_getc(FILE* stream) {
  if (stream != active.stream || !stream) return std::fgetc(stream);
  if (active.pushed >= 0) {
    // A pushed-back character is already deciphered, so it takes no key byte.
    int c = active.pushed;
    active.pushed = -1;
    return c;
  }
  int c = std::fgetc(stream);
  if (c < 0) return c;
  return (c ^ key_byte()) & 0xFF;
}

int psicrypt_ungetc(int c, FILE* stream) {
  if (stream != active.stream || !stream) return std::ungetc(c, stream);
  if (active.pushed >= 0) return -1;
  active.pushed = c;
  return c;
}

void psicrypt_close(FILE* stream) {
  if (stream == active.stream && active.prev) {
    DecipherState* saved = active.prev;
    active = *saved;
    delete saved;
    return;
  }
  DecipherState* prev = active.prev;
  active = DecipherState{};
  active.prev = prev;
}

void psicrypt_write_header(FILE* stream, const char* label, uint32_t identifier) {
  std::fputc(0xC0, stream);
  std::fputc(0xDA, stream);
  std::fputc(0, stream);
  ScrambleConstants constants = scramble_constants();
  uint8_t mask = constants.mask_start;
  for (const char* p = label ? label : ""; *p; ++p) {
    std::fputc(static_cast<unsigned char>(*p), stream);
    mask = static_cast<uint8_t>((mask * 2) ^ static_cast<unsigned char>(*p));
  }
  std::fputc(0, stream);
  uint16_t g = static_cast<uint16_t>(std::time(nullptr) ^ getpid() ^
                                     reinterpret_cast<uintptr_t>(stream));
  auto next = [&] {
    g = step(g, constants);
    return g;
  };
  uint16_t key = next();
  uint8_t a = static_cast<uint8_t>(next());
  std::fputc(a, stream);
  // The reader gets the high key byte back as a ^ b: for key 0x1234 and a = 0x50, b is 0x42, and
  // 0x50 ^ 0x42 = 0x12.
  std::fputc(a ^ (key >> 8), stream);
  for (int i = 0; i < 4; ++i) {
    uint8_t salt = static_cast<uint8_t>(next() & 0xFF);
    std::fputc(salt, stream);
    mask = static_cast<uint8_t>((mask * 2) ^ salt);
  }
  if (identifier == 0) identifier = 0xFFFFFFFFu;
  for (int i = 3; i >= 0; --i) {
    uint8_t plain = static_cast<uint8_t>(identifier >> (8 * i));
    uint8_t stored = plain ^ mask;
    std::fputc(stored, stream);
    // The next mask comes from the stored byte, which the reader also has before it decodes.
    mask = static_cast<uint8_t>(stored ^ (mask * 2));
  }
  uint8_t e = static_cast<uint8_t>(next());
  std::fputc(e, stream);
  std::fputc(e ^ (key & 0xFF), stream);
  if (active.stream) save_active();
  active.stream = stream;
  active.constants = constants;
  active.key = key;
  active.high_next = false;
  active.pushed = -1;
}

int psicrypt_putc(int c, FILE* stream) {
  if (stream != active.stream) return std::fputc(c, stream);
  return std::fputc((c ^ key_byte()) & 0xFF, stream);
}
