// The layout of a detection environment file, "<stem>.env", shared by the
// engine's reader and the lexicon builder's writer so that both agree on
// every byte.  All numbers are little-endian.
//
//   4 bytes   format (5), language index, "D", "T"
//   12 x u16  six pairs (count, size): one per list, in list order
//   block     the six lists back to back, list i holding `count` strings,
//             each ended by NUL, in exactly `size` bytes; then two bytes:
//             the decimal separator and the digit-group separator
//
// Lists, in order: word prefixes (elisions), word suffixes (enclitics),
// token prefixes, token endings, number prefixes, number suffixes.  Word
// suffixes, token endings and number prefixes are matched from the end of
// a text backwards, so their entries are stored last character first.
// Entries of token endings and number suffixes begin with a flag byte,
// which always has bit 128 set (so it is never the NUL that ends a
// string); its low bits are the flags below.  Every entry has at least one
// character after its flag byte, and each list is sorted by those
// characters (their stored order, as unsigned bytes) without repeats, so a
// matcher can search it by halves.  Texts are in the engine's code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kEnvFormat = 5;
constexpr int kEnvListCount = 6;
constexpr std::size_t kEnvHeaderSize = 4;
constexpr std::size_t kEnvSizesCount = 2 * kEnvListCount;

enum EnvListIndex {
  kEnvWordPrefixes = 0,
  kEnvWordSuffixes = 1,
  kEnvTokenPrefixes = 2,
  kEnvTokenEndings = 3,
  kEnvNumberPrefixes = 4,
  kEnvNumberSuffixes = 5,
};

// Flags of a stored flag byte.
constexpr unsigned kEnvFlagByte = 0x80;          // always set
constexpr unsigned kEnvEndsSentence = 1;         // token endings
constexpr unsigned kEnvApartWithoutSeparators = 2;  // number suffixes: outside a plain number
constexpr unsigned kEnvApart = 4;                // number suffixes: outside any number

bool env_list_reversed(int list);
bool env_list_flagged(int list);
// The flags of a stored entry of a flagged list, and the characters its
// list is sorted by (after the flag byte in a flagged list).
unsigned env_entry_flags(const unsigned char* entry);
const unsigned char* env_entry_key(int list, const unsigned char* entry);

// What a detection environment says, as written by hand: texts in reading
// order (engine code page), flags only on the flagged lists.
struct EnvEntry {
  std::string text;
  unsigned flags = 0;
};
struct EnvRecipe {
  int language = 0;
  std::vector<EnvEntry> lists[kEnvListCount];
  unsigned char decimal_separator = '.';
  unsigned char group_separator = ',';
};

// The file's bytes; false with the reason in `error` for an empty or
// repeated entry, a NUL inside one, flags on an unflagged list, a list
// over 65535 bytes or entries, a missing or equal pair of separators, or
// a language outside 1 to 255.
bool encode_detection_environment(const EnvRecipe& recipe, std::string* bytes, std::string* error);

// The header's check, in the engine's order: "D", "T" (98), the format
// (97), the language when one is requested (103; a negative request takes
// any).  0 when it passes.
int check_env_header(const unsigned char* header, int requested_language);
// The check of a block read after the sizes: every list's strings exactly
// fill its size, no entry is empty (after its flag byte), each list is
// sorted without repeats, and both separators are present and differ.  0,
// or 98.  On success `entries` (when not null) receives, list after list,
// a pointer to every entry.
int check_env_block(const std::uint16_t* sizes, const unsigned char* block, std::size_t block_size,
                    const unsigned char** entries);
// The block's size the sizes call for (the six sizes and the separators).
std::size_t env_block_size(const std::uint16_t* sizes);
// The number of entries the sizes call for.
std::size_t env_entry_count(const std::uint16_t* sizes);
