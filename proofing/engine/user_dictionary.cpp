/*
 * Keeps the user's words and replacement pairs in a B-tree of 1024-byte blocks. A lookup starts at
 * block 0, follows child numbers through the inner blocks and ends in a leaf; pair lookups and
 * enumeration then go on along the leaf links. An insertion changes decoded copies of the blocks
 * on that path, splits those that overflow and writes the results through the block cache before
 * it returns. Opening checks the tree before it hands out the handle, and a failed write marks the
 * handle unreliable, after which lookups, insertions and enumeration are refused.
 */
#include "proofing/engine/user_dictionary.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "proofing/engine/block_cache.h"
#include "proofing/engine/engine_files.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/word_folding.h"

namespace {

constexpr unsigned kLeafBit = 0x8000;
constexpr unsigned kLengthMask = 0x7FFF;
// The link and the used-length word take two bytes each; used lengths in the file count these four
// bytes too.
constexpr std::size_t kHeader = 4;
// In an ordinary split the lower block takes entries up to this many bytes, which leaves it room
// for later insertions.
constexpr std::size_t kSplitAt = 512;
constexpr std::size_t kMaxKey = 250;  // a prefix count is one byte

struct Entry {
  std::string key;
  unsigned value;
};

// A decoded copy, independent of the cache's buffer: changes to it reach the file only through
// write_block.
struct Block {
  unsigned link = kDictNoLink;  // block 0: format and language instead
  bool leaf = true;
  std::vector<Entry> entries;
};

enum class Damage { none, not_dictionary, damaged };

// Numbers are stored low byte first whatever the host's order: the bytes 2C 01 read as 0x012C, or
// 300.
unsigned get16(const unsigned char* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
void put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
}

bool is_hyphenation_mark(unsigned char c) { return c >= 1 && c <= 3; }

// Byte order with the user hyphenation marks left out.
int compare_keys(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && is_hyphenation_mark(static_cast<unsigned char>(a[i]))) ++i;
    while (j < b.size() && is_hyphenation_mark(static_cast<unsigned char>(b[j]))) ++j;
    // Marks at a key's end are already skipped here, so "ab" equals an "ab" with marks anywhere in
    // it. A key that runs out first sorts first: "ab" against "abc" gives 0 - 1 = -1.
    if (i == a.size() || j == b.size()) return (i == a.size() ? 0 : 1) - (j == b.size() ? 0 : 1);
    const unsigned char x = static_cast<unsigned char>(a[i++]);
    const unsigned char y = static_cast<unsigned char>(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
}

// The bytes a key takes when stored after the previous one: value, drop count, unshared rest and
// NUL, rounded up to even. "apply" after "apple" shares 4 bytes, so 3 + 5 - 4 + 1 = 5, padded to
// 6.
std::size_t entry_size(const std::string& previous, const std::string& key) {
  std::size_t common = 0;
  while (common < previous.size() && common < key.size() && previous[common] == key[common]) ++common;
  const std::size_t size = 3 + key.size() - common + 1;
  return size + (size & 1);
}

// The first key of the range is counted whole, having no predecessor, so the result is what the
// range would take in a block of its own.
std::size_t encoded_size(const std::vector<Entry>& entries, std::size_t from, std::size_t to) {
  std::size_t size = kHeader;
  std::string previous;
  for (std::size_t i = from; i < to; ++i) {
    size += entry_size(previous, entries[i].key);
    previous = entries[i].key;
  }
  return size;
}

// Writes the block into 1024 bytes; the entries must fit.
void encode(const Block& block, unsigned char* out) {
  // The loop below writes neither the NUL after a key nor the padding byte; both come from this
  // clearing.
  std::memset(out, 0, kProxBlockSize);
  put16(out, block.link);
  std::size_t at = kHeader;
  std::string previous;
  for (const Entry& entry : block.entries) {
    std::size_t common = 0;
    while (common < previous.size() && common < entry.key.size() && previous[common] == entry.key[common]) ++common;
    put16(out + at, entry.value);
    // "apply" after "apple" drops 5 - 4 = 1 byte and stores only "y".
    out[at + 2] = static_cast<unsigned char>(previous.size() - common);
    std::memcpy(out + at + 3, entry.key.data() + common, entry.key.size() - common);
    at += entry_size(previous, entry.key);
    previous = entry.key;
  }
  // The used length is known only after the loop. It is at most 1024, so bit 15 is free for the
  // leaf flag.
  put16(out + 2, static_cast<unsigned>(at) | (block.leaf ? kLeafBit : 0));
}

// Reads the block's entries, each checked against the used length and the
// previous key.
bool decode(const unsigned char* in, Block* out) {
  const unsigned word = get16(in + 2);
  const std::size_t used = word & kLengthMask;
  // A block without entries is refused too, which lets first_leaf and check_subtree take
  // entries.front() without a test.
  if (used <= kHeader || used > kProxBlockSize) return false;
  out->link = get16(in);
  out->leaf = (word & kLeafBit) != 0;
  out->entries.clear();
  std::string previous;
  std::size_t at = kHeader;
  while (at < used) {
    // The smallest entry is 4 bytes: a value, a drop count and the NUL of an empty rest.
    if (at + 4 > used) return false;
    const unsigned value = get16(in + at);
    const std::size_t drop = in[at + 2];
    // A larger count would make the unsigned subtraction for substr below wrap round.
    if (drop > previous.size()) return false;
    const unsigned char* rest = in + at + 3;
    // The search stops at the used length, so a key without its NUL is refused instead of being
    // read on past the entries.
    const void* end = std::memchr(rest, 0, used - at - 3);
    if (!end) return false;
    const std::size_t rest_length = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - rest);
    std::string key = previous.substr(0, previous.size() - drop);
    key.append(reinterpret_cast<const char*>(rest), rest_length);
    if (key.size() > kMaxKey) return false;
    out->entries.push_back({key, value});
    at += entry_size(previous, key);
    previous = std::move(key);
  }
  // Entry sizes are rounded up to even, so the last step may pass an odd used length by one
  // padding byte.
  return at == used || at == used + 1;
}

int fail(int code) {
  prox_set_error(code, kModUserDictionary);
  return -1;
}

// The flag is set when an insertion fails to write; from then on the blocks in the file may not
// belong together.
bool unusable(ProxDict* dict) {
  if (dict->mode & kDictUnreliable) {
    fail(kProxUnreliable);
    return true;
  }
  return false;
}

// Reads and decodes a block; false with 100 (or the cache's failure) pushed.
bool read_block(ProxDict* dict, long number, Block* out) {
  // Numbers come from links and child values in the file, so they are tested before the cache is
  // asked for a block.
  if (number < 0 || number >= dict->block_count) {
    fail(kProxUnreliable);
    return false;
  }
  const unsigned char* buffer = prox_cache_get(number, dict->file, kCacheReadFile);
  if (!buffer) {
    prox_set_error(kProxSystemFailure, kModUserDictionary);
    return false;
  }
  if (!decode(buffer, out)) {
    fail(kProxUnreliable);
    return false;
  }
  return true;
}

// Writes the block through the cache at once, so that the order of the
// writes is the order of the calls.
bool write_block(ProxDict* dict, long number, const Block& block) {
  unsigned char* buffer = prox_cache_get(number, dict->file, kCacheDirty);
  if (!buffer) return false;
  unsigned char header[2] = {0, 0};
  // Block 0 has the format and language where other blocks have their link. encode overwrites
  // these two bytes, so they are kept aside and put back.
  if (number == 0) std::memcpy(header, buffer, 2);
  encode(block, buffer);
  if (number == 0) std::memcpy(buffer, header, 2);
  return prox_cache_write_front() == 0;
}

// The index of the last entry whose key is not greater, or -1.
int child_index(const Block& block, const std::string& key) {
  int found = -1;
  for (std::size_t i = 0; i < block.entries.size(); ++i) {
    // The keys ascend, so the first greater one ends the search. With the keys "", "k" and "t",
    // the key "m" gives index 1, and "k" itself does too.
    if (compare_keys(block.entries[i].key, key) > 0) break;
    found = static_cast<int>(i);
  }
  return found;
}

struct Step {
  long number;
  Block block;
  int index;  // the entry followed (inner) or found/inserted (leaf)
};

// Walks from the root to the key's leaf; false when the tree is damaged.
bool walk_down(ProxDict* dict, const std::string& key, std::vector<Step>* path) {
  long number = 0;
  // No path in a sound tree is longer than the number of blocks, so this bound ends a walk that
  // runs in a circle.
  for (long depth = 0; depth <= dict->block_count; ++depth) {
    Step step{number, {}, -1};
    if (!read_block(dict, number, &step.block)) return false;
    if (step.block.leaf) {
      path->push_back(std::move(step));
      return true;
    }
    step.index = child_index(step.block, key);
    if (step.index < 0) break;
    number = step.block.entries[static_cast<std::size_t>(step.index)].value;
    path->push_back(std::move(step));
    // Block 0 is the root and can be nobody's child.
    if (number == 0) break;
  }
  fail(kProxUnreliable);
  return false;
}

// Walks the subtree checking key order and bounds; collects its leaves.
bool check_subtree(ProxDict* dict, long number, const std::string* low, const std::string* high, long depth,
                   std::set<long>* seen, std::vector<long>* leaves) {
  // A block met a second time means a cycle or two parents sharing a child; either is refused.
  if (depth > dict->block_count || !seen->insert(number).second) return false;
  Block block;
  if (!read_block(dict, number, &block)) return false;
  const std::vector<Entry>& entries = block.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Equality is refused as well, so two keys that differ only in hyphenation marks count as
    // duplicates.
    if (i > 0 && compare_keys(entries[i - 1].key, entries[i].key) >= 0) return false;
    if (low && compare_keys(entries[i].key, *low) < 0) return false;
    if (high && compare_keys(entries[i].key, *high) >= 0) return false;
  }
  if (block.leaf) {
    leaves->push_back(number);
    return true;
  }
  // An inner block starts at its own bound (the root at the empty key), so
  // that every walk down finds an entry not greater than its key.
  if (low ? compare_keys(entries.front().key, *low) != 0 : !entries.front().key.empty()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const long child = entries[i].value;
    if (child <= 0 || child >= dict->block_count) return false;
    // Each child covers the range from its own key up to, but not including, the next one. With
    // the keys "", "k" and "t", the second child holds "k" <= key < "t"; the last child takes over
    // the parent's upper bound. The pointers stay valid because this block outlives the recursive
    // call.
    const std::string* child_high = i + 1 < entries.size() ? &entries[i + 1].key : high;
    if (!check_subtree(dict, child, &entries[i].key, child_high, depth + 1, seen, leaves)) return false;
  }
  return true;
}

// The first leaf of the key order.
long first_leaf(ProxDict* dict) {
  long number = 0;
  for (long depth = 0; depth <= dict->block_count; ++depth) {
    Block block;
    if (!read_block(dict, number, &block)) return -1;
    if (block.leaf) return number;
    number = block.entries.front().value;
    if (number <= 0) break;
  }
  fail(kProxUnreliable);
  return -1;
}

// The first part of an overflowing block: entries up to `limit` bytes,
// at least one, and never all.
std::size_t split_point(const std::vector<Entry>& entries, std::size_t limit) {
  // Both parts need an entry, so there must be at least two. An overflowing block has more: an
  // entry takes at most 3 + 250 + 1 = 254 bytes, and 4 + 4 * 254 = 1020 still fits.
  std::size_t count = 1;
  while (count + 1 < entries.size() && encoded_size(entries, 0, count + 1) <= limit) ++count;
  return count;
}

struct Writes {
  std::vector<std::pair<long, Block>> added;    // new blocks, in order
  std::vector<std::pair<long, Block>> changed;  // existing blocks, the root first
};

// Puts the changed block at `level` of the path back, splitting it (and
// its parents) when it overflows.
void settle(ProxDict* dict, std::vector<Step>& path, std::size_t level, bool at_end, Writes* writes) {
  // Works on the decoded copies in the path and only collects what is to be written; the file is
  // not touched here.
  Step& step = path[level];
  std::vector<Entry>& entries = step.block.entries;
  if (encoded_size(entries, 0, entries.size()) <= kProxBlockSize) {
    writes->changed.insert(writes->changed.begin(), {step.number, step.block});
    return;
  }
  // In a sorted load the next keys are expected after this one, so the lower block is filled up to
  // 1024 bytes and only the rest moves on. An insertion elsewhere in the block still splits it
  // near 512 bytes.
  const bool fill = at_end && (dict->mode & kDictSortedLoad);
  const std::size_t cut = split_point(entries, fill ? kProxBlockSize : kSplitAt);
  Block upper;
  upper.leaf = step.block.leaf;
  upper.entries.assign(entries.begin() + static_cast<long>(cut), entries.end());
  entries.resize(cut);
  if (level == 0) {
    // The root keeps its place: both halves move to new blocks.
    Block lower;
    lower.leaf = step.block.leaf;
    lower.entries = entries;
    // In a file with only its root, block_count is 1: the halves become blocks 1 and 2, the count
    // becomes 3, and block 0 turns into an inner block with one entry for each half.
    const long lower_number = dict->block_count++;
    const long upper_number = dict->block_count++;
    lower.link = lower.leaf ? static_cast<unsigned>(upper_number) : kDictNoLink;
    upper.link = kDictNoLink;
    writes->added.push_back({lower_number, lower});
    writes->added.push_back({upper_number, upper});
    step.block.leaf = false;
    entries = {{lower.entries.front().key, static_cast<unsigned>(lower_number)},
               {upper.entries.front().key, static_cast<unsigned>(upper_number)}};
    writes->changed.insert(writes->changed.begin(), {0, step.block});
    return;
  }
  const long upper_number = dict->block_count++;
  // The new leaf is hooked in behind the old one, and it must take over the old link before that
  // is replaced. If leaf 4 links to 7 and the new block is 9, then 9 links to 7 and 4 to 9.
  if (upper.leaf) {
    upper.link = step.block.link;
    step.block.link = static_cast<unsigned>(upper_number);
  }
  writes->added.push_back({upper_number, upper});
  // Inserting at the front while the recursion climbs towards the root is what puts the root first
  // in this list.
  writes->changed.insert(writes->changed.begin(), {step.number, step.block});
  Step& parent = path[level - 1];
  // The new block's keys follow directly on those of the child that was split, so its entry goes
  // right behind the one walk_down followed.
  const std::size_t at = static_cast<std::size_t>(parent.index) + 1;
  parent.block.entries.insert(parent.block.entries.begin() + static_cast<long>(at),
                              {upper.entries.front().key, static_cast<unsigned>(upper_number)});
  // The parent has grown by one entry and may overflow in turn. It is filled whole only if the new
  // entry is its last.
  settle(dict, path, level - 1, at_end && at + 1 == parent.block.entries.size(), writes);
}

// Deletes (value 0) every entry of the leaf chain whose key begins with
// the prefix.
int delete_prefixed(const std::string& prefix, ProxDict* dict) {
  // The keys are gathered before any is deleted, because each deletion walks the tree and rewrites
  // blocks of its own.
  std::vector<std::string> keys;
  long number = first_leaf(dict);
  for (long steps = 0; number >= 0 && number != static_cast<long>(kDictNoLink) && steps <= dict->block_count; ++steps) {
    Block block;
    if (!read_block(dict, number, &block)) return -1;
    for (const Entry& entry : block.entries)
      if (entry.value != 0 && entry.key.compare(0, prefix.size(), prefix) == 0) keys.push_back(entry.key);
    // A root that is a leaf is the whole tree and has no link, so the walk ends after it.
    number = block.leaf && number != 0 ? static_cast<long>(block.link) : static_cast<long>(kDictNoLink);
  }
  for (const std::string& key : keys)
    if (prox_dict_insert(key.c_str(), 0, dict) != 0) return -1;
  return 0;
}

}  // namespace

int prox_dict_check(ProxDict* dict) {
  std::set<long> seen;
  std::vector<long> leaves;
  Block root;
  // Block 0 is read on its own first, so that a file whose root cannot be decoded gives 98, while
  // damage further down gives 100.
  if (!read_block(dict, 0, &root)) return prox_set_error(kProxWrongType, kModUserDictionary);
  if (!check_subtree(dict, 0, nullptr, nullptr, 0, &seen, &leaves)) return prox_set_error(kProxUnreliable, kModUserDictionary);
  // The leaf chain visits the tree's leaves in the tree's order.
  if (leaves.front() != 0) {
    // A root that is itself a leaf is left out, since its first two bytes are no link. Otherwise
    // each leaf must link to the one that check_subtree collected after it, and the last to none.
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      Block block;
      if (!read_block(dict, leaves[i], &block)) return prox_set_error(kProxUnreliable, kModUserDictionary);
      const long expected = i + 1 < leaves.size() ? leaves[i + 1] : static_cast<long>(kDictNoLink);
      if (static_cast<long>(block.link) != expected) return prox_set_error(kProxUnreliable, kModUserDictionary);
    }
  }
  return 0;
}

ProxDict* prox_dict_open(const char* path, int mode) {
  const int language = current_language();
  std::FILE* file = nullptr;
  if (mode & kDictCreate) {
    file = prox_open_file(path, kProxOpenCreate);
    if (file) {
      unsigned char block[kProxBlockSize] = {};
      Block root;
      // The entry with the empty key keeps the root from being empty, which decode would refuse,
      // and later gives the leftmost inner entry its empty key.
      root.entries.push_back({"", 0});
      encode(root, block);
      // These two bytes replace the link that encode has put there.
      block[0] = kDictFormat;
      block[1] = static_cast<unsigned char>(language);
      if (prox_write(block, sizeof block, file) != 0) {
        prox_close_file(file);
        prox_set_error(kProxSystemFailure, kModUserDictionary);
        return nullptr;
      }
      // A created file is writable, so a read-only flag given with the create flag is dropped. If
      // creation fails the flag stays, and the file is opened for reading below.
      mode &= ~kDictReadOnly;
    }
  } else if (!(mode & kDictReadOnly)) {
    file = prox_open_file(path, kProxOpenReadWrite);
    if (!file) mode |= kDictReadOnly;
  }
  if (!file && (mode & kDictReadOnly)) file = prox_open_file(path, kProxOpenRead);
  if (!file) {
    prox_set_error(kProxSystemFailure, kModUserDictionary);
    return nullptr;
  }
  const long size = prox_file_size(file);
  unsigned char head[4] = {};
  if (size < static_cast<long>(kProxBlockSize) || prox_seek(file, 0) != 0 || prox_read(head, sizeof head, file) != 0) {
    prox_close_file(file);
    // A file shorter than one block is no dictionary; with a large enough file it was the seek or
    // the read that failed.
    if (size >= static_cast<long>(kProxBlockSize)) prox_set_error(kProxSystemFailure, kModUserDictionary);
    else prox_set_error(kProxWrongType, kModUserDictionary);
    return nullptr;
  }
  // A zero second byte marks the older layout: the bytes 6, 4 mean format 6 and language 4, while
  // 4, 0 mean format 5 and language 4.
  const int format = head[1] == 0 ? 5 : head[0];
  const int file_language = head[1] == 0 ? head[0] : head[1];
  int status = 0;
  if (format != 5 && format != kDictFormat) status = kProxBadVersion;
  else if (file_language != language) status = kProxWrongLanguage;
  if (status != 0) {
    prox_close_file(file);
    prox_set_error(status, kModUserDictionary);
    return nullptr;
  }
  auto* dict = static_cast<ProxDict*>(prox_alloc(sizeof(ProxDict)));
  if (!dict) {
    prox_close_file(file);
    prox_set_error(kProxSystemFailure, kModUserDictionary);
    return nullptr;
  }
  dict->format = format;
  dict->language = language;
  // Only these two flags are taken from the caller; the unreliable flag starts cleared.
  dict->mode = mode & (kDictSortedLoad | kDictReadOnly);
  dict->file = file;
  // Trailing blocks beginning with two zero bytes are not counted.
  long blocks = size / static_cast<long>(kProxBlockSize);
  // A link of 0 would name the root, which follows no leaf. Block 0 itself is always counted.
  while (blocks > 1) {
    unsigned char link[2] = {};
    if (prox_seek(file, (blocks - 1) * static_cast<long>(kProxBlockSize)) != 0 || prox_read(link, 2, file) != 0) break;
    if (link[0] != 0 || link[1] != 0) break;
    --blocks;
  }
  dict->block_count = blocks;
  // A negative block makes the first prox_dict_list_next start at the first leaf and set
  // list_entry and list_steps, which get no value here.
  dict->list_block = -1;
  if (prox_dict_check(dict) != 0) {
    // The cause is fetched before the cleanup and pushed again after it, so that it is the last
    // error the caller sees.
    const int cause = prox_status();
    // Cached blocks are requested by file pointer, so they are dropped while the pointer is still
    // valid.
    prox_cache_discard(file);
    prox_close_file(file);
    prox_free(dict);
    prox_set_error(cause == kProxWrongType ? kProxWrongType : kProxUnreliable, kModUserDictionary);
    return nullptr;
  }
  // Only the two header bytes differ between the formats. If the write fails the dictionary is
  // still returned, with its format left at 5.
  if (format == 5 && !(dict->mode & kDictReadOnly)) {
    unsigned char* buffer = prox_cache_get(0, file, kCacheReadFile | kCacheDirty);
    if (buffer) {
      buffer[0] = kDictFormat;
      buffer[1] = static_cast<unsigned char>(language);
      if (prox_cache_write_front() == 0) dict->format = kDictFormat;
    }
  }
  return dict;
}

int prox_dict_close(ProxDict* dict) {
  if (!dict) return 0;
  int status = 0;
  if (prox_cache_flush(dict->file) != 0) {
    status = prox_set_error(kProxSystemFailure, kModUserDictionary);
    // Blocks that could not be written are dropped, so that none stays in the cache for a file
    // about to be closed.
    prox_cache_discard(dict->file);
  }
  // The file is closed and the handle freed even after a failed flush; the first failure decides
  // the status.
  if (prox_close_file(dict->file) != 0 && status == 0) status = prox_set_error(kProxSystemFailure, kModUserDictionary);
  prox_free(dict);
  return status;
}

int prox_dict_find_stored(const char* key, ProxDict* dict, std::string* stored) {
  if (unusable(dict)) return -1;
  std::vector<Step> path;
  const std::string wanted = key;
  if (!walk_down(dict, wanted, &path)) return -1;
  for (const Entry& entry : path.back().block.entries) {
    const int order = compare_keys(entry.key, wanted);
    if (order == 0) {
      if (stored) *stored = entry.key;
      // A deleted word is still found here, but its value 0 reads the same as an absent one.
      return static_cast<int>(entry.value);
    }
    if (order > 0) break;
  }
  return 0;
}

int prox_dict_find(const char* key, ProxDict* dict) { return prox_dict_find_stored(key, dict, nullptr); }

int prox_dict_insert(const char* key, int value, ProxDict* dict) {
  if (dict->mode & kDictReadOnly) return fail(kProxReadOnly);
  if (unusable(dict)) return -1;
  const std::string wanted = key;
  if (wanted.empty()) return fail(kProxEmptyString);
  if (wanted.size() > kMaxKey) return fail(kProxTooLong);
  std::vector<Step> path;
  if (!walk_down(dict, wanted, &path)) return -1;
  std::vector<Entry>& entries = path.back().block.entries;
  std::size_t at = 0;
  while (at < entries.size() && compare_keys(entries[at].key, wanted) < 0) ++at;
  if (at < entries.size() && compare_keys(entries[at].key, wanted) == 0) {
    // Only the value changes: the stored key keeps its own hyphenation marks. Deleting leaves the
    // entry in place with the value 0, so no leaf runs empty and the parents' keys stay right.
    entries[at].value = static_cast<unsigned>(value) & 0xFFFF;
  } else {
    if (value == 0) return 0;  // nothing to delete
    entries.insert(entries.begin() + static_cast<long>(at), {wanted, static_cast<unsigned>(value) & 0xFFFF});
  }
  Writes writes;
  // The position is compared with the size after the insertion, so this is true when the key is
  // now the last of its leaf.
  settle(dict, path, path.size() - 1, at + 1 == entries.size(), &writes);
  // When a leaf below the root splits, this writes the new leaf, then the root, then the old leaf.
  for (const auto* list : {&writes.added, &writes.changed}) {
    for (const auto& [number, block] : *list) {
      if (!write_block(dict, number, block)) {
        // settle has already counted the new blocks in block_count, so after a failure the handle
        // no longer matches the file and is closed to further use.
        dict->mode |= kDictUnreliable;
        prox_set_error(kProxSystemFailure, kModUserDictionary);
        return -1;
      }
    }
  }
  return 0;
}

int prox_dict_pair(const char* word, const char* replacement, ProxDict* dict) {
  if (dict->mode & kDictReadOnly) return fail(kProxReadOnly);
  char key[kFoldMaxLimit];
  const int word_class = prox_fold_word(word, key, kFoldMaxLimit);
  if (word_class < 0) return -1;
  if (prox_dict_insert(key, 0, dict) != 0) return -1;
  std::string prefix = key;
  prefix += static_cast<char>(kKeyPairMark);
  prefix += static_cast<char>(kKeyExactMark);
  // The replacement is part of the key, so a new one would not overwrite the old but stand beside
  // it; the old pairs are deleted first.
  if (delete_prefixed(prefix, dict) != 0) return -1;
  if (!*replacement) return 0;
  if (std::strlen(replacement) >= kFoldMaxLimit) return fail(kProxTooLong);
  // The word's class becomes the value. The joined key, marks included, must still pass the
  // 250-byte limit of prox_dict_insert.
  return prox_dict_insert((prefix + replacement).c_str(), word_class, dict);
}

int prox_dict_replacement(const char* word, char* out, int size, ProxDict* dict) {
  if (unusable(dict) || size <= 0) return -1;
  char key[kFoldMaxLimit];
  if (prox_fold_word(word, key, kFoldMaxLimit) < 0) return -1;
  std::string prefix = key;
  prefix += static_cast<char>(kKeyPairMark);
  prefix += static_cast<char>(kKeyExactMark);
  std::vector<Step> path;
  if (!walk_down(dict, prefix, &path)) return -1;
  // The pair follows the prefix, in this leaf or the next ones.
  long number = path.back().number;
  Block block = path.back().block;
  for (long steps = 0; steps <= dict->block_count; ++steps) {
    for (const Entry& entry : block.entries) {
      // The leaf is chosen by its key range, so it may begin with entries that sort before the
      // prefix.
      if (compare_keys(entry.key, prefix) < 0) continue;
      if (entry.key.compare(0, prefix.size(), prefix) != 0) return 0;
      // A deleted pair keeps its key, and a live pair of the same word may come after it.
      if (entry.value == 0) continue;
      const std::string text = entry.key.substr(prefix.size());
      // Longer text is cut to leave room for the NUL: with size 4, "hello" gives "hel".
      const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
      std::memcpy(out, text.data(), copied);
      out[copied] = '\0';
      return 1;
    }
    if (number == 0 || block.link == kDictNoLink) return 0;
    number = block.link;
    if (!read_block(dict, number, &block)) return -1;
  }
  return fail(kProxUnreliable);
}

int prox_dict_list_next(char* out, int size, int* category, int restart, ProxDict* dict) {
  if (unusable(dict) || size <= 0) return -1;
  // The position is kept in the dictionary between calls, as a leaf number and an entry index; an
  // insertion between two calls can shift the entries under it.
  if (restart || dict->list_block < 0) {
    dict->list_block = first_leaf(dict);
    if (dict->list_block < 0) return -1;
    dict->list_entry = 0;
    dict->list_steps = 0;
  }
  while (dict->list_block != static_cast<long>(kDictNoLink)) {
    Block block;
    if (!read_block(dict, dict->list_block, &block)) return -1;
    while (static_cast<std::size_t>(dict->list_entry) < block.entries.size()) {
      // The index moves on before the entry is used, so the next call continues behind it.
      const Entry& entry = block.entries[static_cast<std::size_t>(dict->list_entry++)];
      if (entry.value == 0) continue;
      std::string text;
      for (char c : entry.key)
        if (!is_hyphenation_mark(static_cast<unsigned char>(c))) text += c;
      int kind = 0;
      std::string replacement;
      // The pair marks must be cut off before the search for a lone exact mark, which would
      // otherwise hit the second mark of the pair and erase the word. A key "foo", 6, 8, "bar"
      // ends up as "foo;bar".
      const std::size_t pair = text.find(std::string{static_cast<char>(kKeyPairMark), static_cast<char>(kKeyExactMark)});
      if (pair != std::string::npos) {
        replacement = text.substr(pair + 2);
        text.resize(pair);
        kind = kDictPair;
      }
      const std::size_t exact = text.find(static_cast<char>(kKeyExactMark));
      // What follows the mark is the exact spelling, so the folded key in front of it is dropped:
      // "abc", 8, "aBc" gives "aBc".
      if (exact != std::string::npos) text.erase(0, exact + 1);
      if (kind == kDictPair) text += ";" + replacement;
      const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
      std::memcpy(out, text.data(), copied);
      out[copied] = '\0';
      *category = static_cast<int>(entry.value);
      return kind;
    }
    // The steps are counted across calls, so a chain that runs in a circle also ends. Storing
    // kDictNoLink makes later calls return the end again until a restart.
    if (dict->list_block == 0 || ++dict->list_steps > dict->block_count) {
      dict->list_block = kDictNoLink;
      break;
    }
    dict->list_block = block.link;
    dict->list_entry = 0;
  }
  return kDictEnd;
}
