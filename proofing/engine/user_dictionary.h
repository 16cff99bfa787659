// User dictionaries (module K): files of 1024-byte blocks holding a B-tree
// of folded keys (word_folding.h), read and written through the block
// cache at priority 0.
//
// Block 0 is the root; its first two bytes are the format (6) and the
// language index (a format-5 file has its language first and 0 second and
// is upgraded when opened for writing).  Every other block begins with a
// 16-bit link: in a leaf the number of the next leaf in key order, 65535
// for none.  Bytes 2 and 3 hold the used length in the low 15 bits and the
// leaf flag in bit 15.  Entries from byte 4: a 16-bit value (a leaf's
// category, 0 for a deleted word; an inner block's child number), a count
// of bytes to drop from the end of the previous key, the rest of the key
// and a NUL, padded to an even length.  A new root holds one entry with
// the empty key and the value 0.
//
// Inside keys the bytes 1 to 3 mark user hyphenation points (ignored when
// keys are compared), 4 begins a raw tail, 6 and 8 in a row separate a
// word from its replacement, 8 alone the key from the exact spelling.
//
// The file is the user's: every length, prefix count, child and link is
// checked against the block and the file, and opening checks the whole
// tree, so a damaged file is refused (98 when it is no dictionary, else
// 100) instead of being walked for ever or read outside a block.  A split
// writes its new blocks first, then the changed blocks from the root down,
// so that a failed write leaves a tree that is either the previous one or
// refused when opened again.
#pragma once

#include <cstdio>
#include <string>

// Modes of prox_dict_open.
constexpr int kDictCreate = 16;
constexpr int kDictSortedLoad = 32;  // splits at the end fill leaves whole
constexpr int kDictReadOnly = 64;
constexpr int kDictUnreliable = 128;

constexpr int kDictPair = 32;   // prox_dict_list_next: a replacement pair
constexpr int kDictEnd = -2;
constexpr int kDictFormat = 6;
constexpr unsigned kDictNoLink = 65535;
constexpr unsigned char kKeyPairMark = 6;

struct ProxDict {
  int format;
  int language;
  int mode;
  std::FILE* file;
  long block_count;
  // The enumeration position: a leaf and the index of its next entry.
  long list_block;  // -1 before the first
  int list_entry;
  long list_steps;
};

// Opens (mode 16: creates) a dictionary for the current language; null
// with the cause pushed in module K: 97 (format), 98 (no dictionary), 100
// (damaged), 103 (another language), or -1 from the file layer.  Mode 64,
// or a file that cannot be opened for writing, gives a read-only one.
ProxDict* prox_dict_open(const char* path, int mode);
// Writes back its blocks and closes it (null is accepted).  The status.
int prox_dict_close(ProxDict* dict);
// The value stored under the key (0 when absent or deleted), -1 on error.
int prox_dict_find(const char* key, ProxDict* dict);
// The same, and the key as stored (with its hyphenation points) into
// `*stored` when found.
int prox_dict_find_stored(const char* key, ProxDict* dict, std::string* stored);
// Inserts the key with the value, or replaces the value of an equal key
// (value 0 deletes).  0, or -1 with 99 (read-only), 100 (unreliable), 104
// (empty key), 105 (key too long) or a failed block read or write.
int prox_dict_insert(const char* key, int value, ProxDict* dict);
// Deletes the folded word's entries (plain and pairs) and, when the
// replacement is not empty, inserts the pair with the word's class.
int prox_dict_pair(const char* word, const char* replacement, ProxDict* dict);
// The replacement of the word's pair into `out` (`size` bytes): 1, 0 when
// the word has none, -1 on error.
int prox_dict_replacement(const char* word, char* out, int size, ProxDict* dict);
// The next live entry in key order into `out`: the key's letters (the
// caller re-cases them by the category), the exact spelling of a class-16
// word, or "word;replacement" for a pair.  0 for a word, 32 for a pair,
// -2 at the end, -1 on error.
int prox_dict_list_next(char* out, int size, int* category, int restart, ProxDict* dict);
// Walks the whole tree: used lengths, prefix counts, key order, children
// and leaf chain.  0, or 100 pushed in module K (98 when block 0 fails).
int prox_dict_check(ProxDict* dict);
