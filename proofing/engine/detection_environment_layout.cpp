/*
 * Turns a recipe into file bytes and checks such bytes when they are read back. Writing validates
 * each entry, converts it to its stored form, sorts each list and records its count and size;
 * checking walks the same lists with those counts and sizes. Both sides ask the same two functions
 * which lists are reversed or flagged, and both order entries by unsigned bytes, so a change to
 * either rule affects files already written.
 */
#include "proofing/engine/detection_environment_layout.h"

#include <algorithm>
#include <cstring>

#include "libnvlocal/le_word.h"
#include "proofing/engine/error_ring.h"

namespace {

constexpr std::size_t kMaxListPart = 0xFFFF;

// The stored form of an entry: flag byte, then the text (reversed in a
// reversed list).
std::string stored_entry(int list, const EnvEntry& entry) {
  // In token endings, "er" with flag 1 becomes the bytes 0x81, "r", "e". The flag byte goes on
  // after the reversal, so it stays in front.
  std::string key = entry.text;
  if (env_list_reversed(list)) std::reverse(key.begin(), key.end());
  if (!env_list_flagged(list)) return key;
  return std::string(1, static_cast<char>(kEnvFlagByte | entry.flags)) + key;
}

// Skips the flag byte, so two entries with the same text but different flags count as equal and
// are refused as repeats.
bool key_less(int list, const std::string& a, const std::string& b) {
  std::size_t skip = env_list_flagged(list) ? 1 : 0;
  return std::lexicographical_compare(a.begin() + static_cast<long>(skip), a.end(), b.begin() + static_cast<long>(skip),
                                      b.end(), [](char x, char y) {
                                        // Plain char may be signed, which would put 0xE9 before
                                        // "a"; the unsigned order agrees with strcmp in
                                        // check_env_block.
                                        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                      });
}

// Refuses what the stored form cannot hold: a NUL would end the string early, and flags above 0x7F
// would run into the marker bit or past the byte.
bool check_entry(int list, const EnvEntry& entry, std::string* error) {
  if (entry.text.empty()) {
    *error = "an empty entry";
  } else if (entry.text.find('\0') != std::string::npos) {
    *error = "a NUL inside \"" + entry.text + "\"";
  } else if (!env_list_flagged(list) && entry.flags != 0) {
    *error = "flags on an entry of a list without flags: \"" + entry.text + "\"";
  } else if (entry.flags > 0x7F) {
    *error = "flags out of range on \"" + entry.text + "\"";
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool env_list_reversed(int list) {
  return list == kEnvWordSuffixes || list == kEnvTokenEndings || list == kEnvNumberPrefixes;
}

bool env_list_flagged(int list) { return list == kEnvTokenEndings || list == kEnvNumberSuffixes; }

// Meaningful only for a flagged list, where 0x81 gives 1; in other lists the first byte is text.
unsigned env_entry_flags(const unsigned char* entry) { return entry[0] & ~kEnvFlagByte; }

const unsigned char* env_entry_key(int list, const unsigned char* entry) {
  return env_list_flagged(list) ? entry + 1 : entry;
}

// `bytes` is assigned only at the very end, so a failure leaves the caller's string as it was.
bool encode_detection_environment(const EnvRecipe& recipe, std::string* bytes, std::string* error) {
  if (recipe.language < 1 || recipe.language > 255) {
    *error = "the language index is out of range";
    return false;
  }
  if (!recipe.decimal_separator || !recipe.group_separator ||
      recipe.decimal_separator == recipe.group_separator) {
    *error = "the two separators must be present and differ";
    return false;
  }
  std::string header = {static_cast<char>(kEnvFormat), static_cast<char>(recipe.language), 'D', 'T'};
  std::string sizes(2 * kEnvSizesCount, '\0');
  std::string block;
  for (int list = 0; list < kEnvListCount; ++list) {
    std::vector<std::string> stored;
    for (const EnvEntry& entry : recipe.lists[list]) {
      if (!check_entry(list, entry, error)) return false;
      stored.push_back(stored_entry(list, entry));
    }
    std::sort(stored.begin(), stored.end(),
              [list](const std::string& a, const std::string& b) { return key_less(list, a, b); });
    std::size_t size = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // Equal keys are neighbours after the sort, so comparing each entry with the one before
      // finds every repeat.
      if (i > 0 && !key_less(list, stored[i - 1], stored[i])) {
        *error = "a repeated entry";
        return false;
      }
      block += stored[i];
      block += '\0';
      // Counts the flag byte and the closing NUL: a flagged two-letter entry takes 4 bytes.
      size += stored[i].size() + 1;
    }
    if (stored.size() > kMaxListPart || size > kMaxListPart) {
      *error = "a list longer than 65535 bytes";
      return false;
    }
    // Each list has four bytes, count then size, so list 3 has its count at offset 12 and its size
    // at 14.
    store_le16(&sizes[4 * static_cast<std::size_t>(list)], static_cast<std::uint16_t>(stored.size()));
    store_le16(&sizes[4 * static_cast<std::size_t>(list) + 2], static_cast<std::uint16_t>(size));
  }
  block += static_cast<char>(recipe.decimal_separator);
  block += static_cast<char>(recipe.group_separator);
  *bytes = header + sizes + block;
  return true;
}

int check_env_header(const unsigned char* header, int requested_language) {
  if (header[2] != 'D' || header[3] != 'T') return kProxWrongType;
  if (header[0] != kEnvFormat) return kProxBadVersion;
  if (requested_language >= 0 && header[1] != requested_language) return kProxWrongLanguage;
  return 0;
}

std::size_t env_block_size(const std::uint16_t* sizes) {
  // Starts at 2 for the separators. The largest total, 6 × 65535 + 2 = 393212, fits easily.
  std::size_t total = 2;
  for (int list = 0; list < kEnvListCount; ++list) total += sizes[2 * list + 1];
  return total;
}

std::size_t env_entry_count(const std::uint16_t* sizes) {
  std::size_t total = 0;
  for (int list = 0; list < kEnvListCount; ++list) total += sizes[2 * list];
  return total;
}

// `entries` needs room for env_entry_count pointers. After a failure it may be partly filled and
// must not be used.
int check_env_block(const std::uint16_t* sizes, const unsigned char* block, std::size_t block_size,
                    const unsigned char** entries) {
  if (block_size != env_block_size(sizes)) return kProxWrongType;
  const unsigned char* at = block;
  std::size_t n = 0;
  for (int list = 0; list < kEnvListCount; ++list) {
    const unsigned char* end = at + sizes[2 * list + 1];
    std::size_t key_offset = env_list_flagged(list) ? 1 : 0;
    const unsigned char* previous = nullptr;
    for (int i = 0; i < sizes[2 * list]; ++i) {
      // The search stops at the list's end, so a string cannot run on into the next list. A count
      // too high for the size finds no NUL and fails.
      const void* nul = std::memchr(at, 0, static_cast<std::size_t>(end - at));
      if (!nul) return kProxWrongType;
      auto stop = static_cast<const unsigned char*>(nul);
      // Requires one byte in a plain list and two in a flagged one.
      if (static_cast<std::size_t>(stop - at) <= key_offset) return kProxWrongType;
      if (key_offset && !(at[0] & kEnvFlagByte)) return kProxWrongType;
      const unsigned char* key = at + key_offset;
      // Both keys are already known to end in NUL within the list. Equal keys fail too, which
      // rules out repeats.
      if (previous && std::strcmp(reinterpret_cast<const char*>(previous), reinterpret_cast<const char*>(key)) >= 0)
        return kProxWrongType;
      previous = key;
      if (entries) entries[n] = at;
      ++n;
      at = stop + 1;
    }
    // Catches bytes left over after the counted strings, so a list with count 0 must also have
    // size 0.
    if (at != end) return kProxWrongType;
  }
  // The size test at the top guarantees that exactly two bytes remain here.
  unsigned char decimal = at[0];
  unsigned char group = at[1];
  if (!decimal || !group || decimal == group) return kProxWrongType;
  return 0;
}
