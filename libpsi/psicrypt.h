// Enciphered script files.
//
// File form: 0xC0, then 0xDA (header with a label: a reserved byte, the
// label and its NUL) or 0xDE (no label), then the key high pair (2 bytes),
// 4 salt bytes, the 4-byte identifier (most significant first, each byte
// masked by the mask chain) and the key low pair, then the body.  The body
// is XORed with key bytes low(K0), high(K1), low(K1), high(K2), ... where
// K(n+1) = K(n) * multiplier + addend (mod 65536).
//
// One file is deciphered at a time; nested loads save the state on a stack.
#pragma once

#include <cstdint>
#include <cstdio>

// The scrambler's constants.  They are format obfuscation, not security:
// each has its default in a setting (`script_scramble_multiplier`,
// `script_scramble_addend`, `script_scramble_mask`, decimal or 0x-hex), read
// by the reader and the writer alike.
struct ScrambleConstants {
  uint16_t multiplier = 25173;
  uint16_t addend = 13849;
  uint8_t mask_start = 0x5A;
};
// The constants from the settings, each falling back to its default.
ScrambleConstants scramble_constants();

uint32_t psicrypt_open(FILE* stream);
int psicrypt_getc(FILE* stream);
int psicrypt_ungetc(int c, FILE* stream);
void psicrypt_close(FILE* stream);
void psicrypt_write_header(FILE* stream, const char* label, uint32_t identifier);
int psicrypt_putc(int c, FILE* stream);
