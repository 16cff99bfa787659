// The block cipher of the rules-file header: DES with all the tables of
// FIPS 46, run for 12 rounds (a parameter, so that the 16-round form can be
// checked against published vectors), in cipher-block chaining with an
// initial vector of eight zero bytes.
//
// This is format obfuscation shared with the rules compiler, not security.
//
// The key schedule lives in one program-wide key store (the schedule of the
// last call); each buffer call makes its own schedule first, so calls do not
// depend on one another, but the cipher is not reentrant.
//
// Blocks are 8 bytes read as two 32-bit halves, first byte most significant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using DesKey = std::array<std::uint8_t, 8>;

constexpr int kDesRounds = 12;

// Fills the key store with `rounds` round keys (1 to 16); for deciphering
// they are stored in reverse order.
void des_key_schedule(const DesKey& key, bool decipher, int rounds = kDesRounds);

// One block through the stored round keys; input and output may be the same.
void des_block(const std::uint8_t* input, std::uint8_t* output);

// Enciphers or deciphers the buffer in place, CBC with a zero initial vector.
// Only whole 8-byte blocks are processed: a trailing partial block is left
// as it is (the callers pass 64 bytes).
void des_crypt_buffer(std::uint8_t* buffer, std::size_t length, const DesKey& key,
                      bool decipher, int rounds = kDesRounds);
// The same with the key built from a key name (des_key_from_name).
void des_crypt_buffer(std::uint8_t* buffer, std::size_t length, const char* key_name,
                      bool decipher);

// The eight key bytes built from the first five characters of a key name
// (missing characters count as 0).  Each character is first mixed with a
// shifted copy of itself; bytes 0-4 carry the mixed characters, bytes 5-7
// combine them, so that every character reaches a non-parity key bit.
DesKey des_key_from_name(const char* name);

// The default of the setting `rules_header_key`: the key name of the
// rules-file header, shared with the rules compiler.
constexpr const char* kRulesHeaderKeyDefault = "QvDtd";

// The rules-file header key: built from `setting_text` (the value of the
// setting `rules_header_key`) when it is given and not empty, else from the
// default.
DesKey rules_header_key(const char* setting_text = nullptr);
// The same with the text of the setting `rules_header_key` (getrc, with
// kRulesHeaderKeyDefault as its default); the rules reader and the rules
// compiler both call this.
DesKey rules_header_key_from_settings();
