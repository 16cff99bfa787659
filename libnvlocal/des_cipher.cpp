/*
 * Enciphers and deciphers byte buffers in place with the DES round structure, and builds the
 * eight-byte keys from short names or a setting. A buffer call first runs des_key_schedule, which
 * fills the shared store, then sends each whole block through des_block, which only reads that
 * store. Direction lies solely in the order of the stored round keys, so des_block has no notion
 * of it. Chaining between blocks is the buffer function's work, which is why a direct user of
 * des_block gets single unchained blocks and must run the schedule first.
 */
#include "libnvlocal/des_cipher.h"

#include "libnvlocal/rc_lookup.h"

namespace {

// FIPS 46 tables; bit 1 is the most significant bit of the input.
constexpr std::uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of kInitialPermutation: there output bit 1 is input bit 58, and here entry 58 is 1,
// which carries it back. Changing one table without the other breaks deciphering.
constexpr std::uint8_t kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens a 32-bit half to eight groups of six. Each group is four bits of the half plus the
// neighbour on either side, so the first group is bits 32, 1, 2, 3, 4, 5.
constexpr std::uint8_t kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Scatters the four bits from one S-box: bits 1 to 4, from the first box, land at positions 9, 17,
// 23 and 31.
constexpr std::uint8_t kPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// No multiple of 8 appears here, so the low bit of each key byte drops out. The first 28 entries
// form the half c of the schedule, the last 28 the half d.
constexpr std::uint8_t kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The first 24 entries are 28 or less and the rest are above it, so c feeds the first four S-boxes
// and d the last four.
constexpr std::uint8_t kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The sixteen steps add up to 28, a full turn of each half; a 12-round schedule uses the first
// twelve, 21 positions in all.
constexpr std::uint8_t kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Each box is four rows of sixteen stored end to end, hence the index row * 16 + column in
// feistel.
constexpr std::uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// The key store: the round keys of the last schedule made.
struct KeyStore {
  std::uint64_t round_keys[16] = {};
  // Set together with round_keys. Entries from this index on may remain from a longer schedule and
  // are not read by des_block.
  int rounds = kDesRounds;
};
KeyStore key_store;

// Output bit i (most significant first) is input bit table[i] of a value
// `width` bits wide.
template <std::size_t N>
std::uint64_t permute(std::uint64_t in, int width, const std::uint8_t (&table)[N]) {
  std::uint64_t out = 0;
  // Table entries count from 1 at the top bit, so with width 64 entry 58 is read at shift 6 and
  // entry 64 at shift 0. The width must be at least the largest entry, or the shift count goes
  // negative.
  for (std::size_t i = 0; i < N; ++i) out = (out << 1) | ((in >> (width - table[i])) & 1);
  return out;
}

// The half must already fit in 28 bits. Bits pushed out at the top return at the bottom and the
// mask drops their upper copies: 0x8000001 rotated by 1 gives 0x0000003.
std::uint32_t rotate28(std::uint32_t half, int count) {
  return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFF;
}

std::uint32_t feistel(std::uint32_t half, std::uint64_t round_key) {
  std::uint64_t mixed = permute(half, 32, kExpansion) ^ round_key;
  std::uint32_t substituted = 0;
  for (int box = 0; box < 8; ++box) {
    // The first box takes the top six of the 48 bits (shift 42), the last box the lowest six
    // (shift 0).
    unsigned six = (mixed >> (42 - 6 * box)) & 0x3F;
    // The outer two bits choose the row and the middle four the column. For six = 45 (binary
    // 101101) the row is 3 and the column 6, which in the first box gives 1.
    unsigned row = ((six >> 4) & 2) | (six & 1);
    unsigned column = (six >> 1) & 0xF;
    substituted = (substituted << 4) | kSBoxes[box][row * 16 + column];
  }
  return static_cast<std::uint32_t>(permute(substituted, 32, kPermutation));
}

std::uint64_t load_block(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
  return value;
}

void store_block(std::uint64_t value, std::uint8_t* bytes) {
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

// A character mixed with a shifted copy of itself (an invertible byte map).
std::uint8_t mix(std::uint8_t c) { return static_cast<std::uint8_t>(c ^ (c >> 3)); }

}  // namespace

void des_key_schedule(const DesKey& key, bool decipher, int rounds) {
  if (rounds < 1) rounds = 1;
  if (rounds > 16) rounds = 16;
  std::uint64_t selected = permute(load_block(key.data()), 64, kPermutedChoice1);
  std::uint32_t c = static_cast<std::uint32_t>(selected >> 28) & 0x0FFFFFFF;
  std::uint32_t d = static_cast<std::uint32_t>(selected) & 0x0FFFFFFF;
  key_store.rounds = rounds;
  for (int i = 0; i < rounds; ++i) {
    c = rotate28(c, kRotations[i]);
    d = rotate28(d, kRotations[i]);
    std::uint64_t round_key = permute((static_cast<std::uint64_t>(c) << 28) | d, 56, kPermutedChoice2);
    // The rotations always run forward; only the slot changes. With 12 rounds, deciphering puts
    // the first key made into slot 11, so des_block undoes the last round first.
    key_store.round_keys[decipher ? rounds - 1 - i : i] = round_key;
  }
}

void des_block(const std::uint8_t* input, std::uint8_t* output) {
  // The whole input is loaded before anything is stored, which is what lets input and output be
  // the same buffer.
  std::uint64_t block = permute(load_block(input), 64, kInitialPermutation);
  std::uint32_t left = static_cast<std::uint32_t>(block >> 32);
  std::uint32_t right = static_cast<std::uint32_t>(block);
  for (int i = 0; i < key_store.rounds; ++i) {
    std::uint32_t next = left ^ feistel(right, key_store.round_keys[i]);
    left = right;
    right = next;
  }
  // Halves exchanged, then the inverse permutation, as DES finishes.
  std::uint64_t preoutput = (static_cast<std::uint64_t>(right) << 32) | left;
  store_block(permute(preoutput, 64, kFinalPermutation), output);
}

void des_crypt_buffer(std::uint8_t* buffer, std::size_t length, const DesKey& key,
                      bool decipher, int rounds) {
  des_key_schedule(key, decipher, rounds);
  std::uint8_t chain[8] = {};
  for (std::size_t at = 0; at + 8 <= length; at += 8) {
    std::uint8_t* block = buffer + at;
    if (!decipher) {
      // Each plain block is mixed with the previous cipher block, so blocks must be processed in
      // ascending order.
      for (int i = 0; i < 8; ++i) block[i] ^= chain[i];
      des_block(block, block);
      for (int i = 0; i < 8; ++i) chain[i] = block[i];
      continue;
    }
    // The in-place des_block call destroys the cipher block, yet the next block needs it as its
    // chain value, so a copy is kept.
    std::uint8_t cipher[8];
    for (int i = 0; i < 8; ++i) cipher[i] = block[i];
    des_block(block, block);
    for (int i = 0; i < 8; ++i) {
      block[i] ^= chain[i];
      chain[i] = cipher[i];
    }
  }
}

void des_crypt_buffer(std::uint8_t* buffer, std::size_t length, const char* key_name,
                      bool decipher) {
  des_crypt_buffer(buffer, length, des_key_from_name(key_name), decipher, kDesRounds);
}

DesKey des_key_from_name(const char* name) {
  std::uint8_t m[5] = {};
  // Stops at the terminating NUL or after five characters, so names that differ only from the
  // sixth character on give the same key. For 'A' (0x41) mix gives 0x41 ^ 0x08 = 0x49, and key
  // byte 0 becomes 0x92.
  for (int i = 0; i < 5 && name && name[i]; ++i) m[i] = mix(static_cast<std::uint8_t>(name[i]));
  DesKey key;
  // The low bit of each key byte is DES parity and unused: bytes 0-4 keep
  // the low seven bits of each mixed character, byte 5 their top bits.
  for (int i = 0; i < 5; ++i) key[i] = static_cast<std::uint8_t>(m[i] << 1);
  // The shift above loses the top bit of each mixed character; here they are packed into bits 7
  // down to 3, with m[0] highest.
  key[5] = static_cast<std::uint8_t>((m[0] & 0x80) | ((m[1] & 0x80) >> 1) | ((m[2] & 0x80) >> 2) |
                                     ((m[3] & 0x80) >> 3) | ((m[4] & 0x80) >> 4));
  key[6] = static_cast<std::uint8_t>(m[0] ^ m[4]);
  key[7] = static_cast<std::uint8_t>(m[1] ^ m[3]);
  return key;
}

DesKey rules_header_key(const char* setting_text) {
  if (setting_text && *setting_text) return des_key_from_name(setting_text);
  return des_key_from_name(kRulesHeaderKeyDefault);
}

DesKey rules_header_key_from_settings() {
  std::optional<std::string> text = getrc_string("rules_header_key", kRulesHeaderKeyDefault);
  // The pointer is only used during this call and the key is returned by value, so nothing refers
  // to the text once it is destroyed.
  return rules_header_key(text ? text->c_str() : nullptr);
}
