// Word stores (module I): small in-memory word lists kept as one block of
// entries sorted by key in byte order, each a category byte (128 meaning
// none) followed by the NUL-terminated key.  The session words, the stop
// words, the accepted-words cache and the editor's own word lists are
// stores.  A store made for one language answers 103 when used while
// another language is current.
#pragma once

#include <cstddef>

constexpr int kStoreNoCategory = 128;
constexpr int kStoreEnd = -3;

// The store's record (26 bytes in the engine's layout: these fields and
// the block pointer).
struct ProxStore {
  unsigned char language;  // 0: every language
  unsigned char flags;
  std::size_t read_position;  // of prox_store_next
  std::size_t capacity;
  std::size_t used;
  unsigned char* block;
};

// A store of `size` bytes for the language (-1: every language); null with
// -1 pushed in module I when memory is short.
ProxStore* prox_store_create(std::size_t size, int language);
// Frees the store and its block (null is accepted).
void prox_store_free(ProxStore* store);
// Inserts the key with the category (0 is stored as 128); an existing key
// only has its category replaced.  0, or -1 with 103 (another language),
// 101 (the block would overflow) or 104 (empty key) in module I.
int prox_store_add(const char* key, int category, ProxStore* store);
// The key's category (0 when stored without one), -1 when absent or for a
// store of another language (103 pushed).
int prox_store_find(const char* key, ProxStore* store);
// 1 when removed, 0 when absent.
int prox_store_remove(const char* key, ProxStore* store);
// Copies the next key into `out` (`size` bytes) and answers its category
// (0 for none); kStoreEnd after the last.  A restart begins at the first.
int prox_store_next(char* out, std::size_t size, ProxStore* store, int restart);
// A new store of twice the capacity holding the same entries; null (the
// old store untouched) when memory is short.
ProxStore* prox_store_doubled(const ProxStore* store);
