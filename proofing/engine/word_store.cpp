/*
 * Keeps the entries packed end to end in one block, in ascending byte order of their keys. Add,
 * find and remove first ask locate for an offset; add and remove then shift the tail so that no
 * gap opens and the order holds. The `used` count bounds every walk, and read_position is a cursor
 * that prox_store_next advances and that add and remove correct, so a listing can go on across
 * changes.
 */
#include "proofing/engine/word_store.h"

#include <cstring>

#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"

namespace {

bool wrong_language(const ProxStore* store) {
  return store->language != 0 && store->language != current_language();
}

// The offset of the key's entry, or of the first greater one; `found` says
// which.  A linear walk: entries have no fixed size, and stores are small.
// Each entry is compared and passed over in one pass of its bytes: the
// accepted-words cache is walked twice for most words a check meets, and
// separate compare and length calls made that walk the check's main cost.
std::size_t locate(const ProxStore* store, const char* key, bool* found) {
  // Bytes are compared unsigned, so those above 127 sort after ASCII even where plain char is
  // signed.
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  std::size_t at = 0;
  *found = false;
  while (at < store->used) {
    const unsigned char* entry = store->block + at + 1;
    std::size_t i = 0;
    while (entry[i] == k[i] && entry[i] != 0) ++i;
    // The NUL takes part in the comparison, so a prefix sorts first. Looking for "an" at the entry
    // "and" stops here with 'd' against 0, not found; looking for "and" at "an" has 0 against 'd'
    // and walks on.
    if (entry[i] >= k[i]) {
      *found = entry[i] == k[i];
      return at;
    }
    while (entry[i] != 0) ++i;
    // The category byte and the NUL make up the 2: "an" ends with i at 2 and takes 4 bytes.
    at += i + 2;
  }
  return at;
}

int refuse(int code) {
  prox_set_error(code, kModCacheFunctions);
  return -1;
}

}  // namespace

ProxStore* prox_store_create(std::size_t size, int language) {
  auto* store = static_cast<ProxStore*>(prox_alloc(sizeof(ProxStore)));
  if (!store) {
    prox_set_error(kProxSystemFailure, kModCacheFunctions);
    return nullptr;
  }
  prox_mark_bulk();
  store->block = static_cast<unsigned char*>(prox_alloc(size));
  if (!store->block) {
    prox_free(store);
    prox_set_error(kProxSystemFailure, kModCacheFunctions);
    return nullptr;
  }
  store->language = language < 0 ? 0 : static_cast<unsigned char>(language);
  store->capacity = size;
  return store;
}

void prox_store_free(ProxStore* store) {
  if (!store) return;
  prox_free(store->block);
  prox_free(store);
}

int prox_store_add(const char* key, int category, ProxStore* store) {
  if (wrong_language(store)) return refuse(kProxWrongLanguage);
  if (!*key) return refuse(kProxEmptyString);
  const unsigned char stored = category == 0 ? kStoreNoCategory : static_cast<unsigned char>(category);
  bool found = false;
  const std::size_t at = locate(store, key, &found);
  // Replacing comes before the capacity test, so a full store still accepts a new category for a
  // key it holds.
  if (found) {
    store->block[at] = stored;
    return 0;
  }
  const std::size_t length = std::strlen(key) + 2;
  if (store->used + length > store->capacity) return refuse(kProxFull);
  std::memmove(store->block + at + length, store->block + at, store->used - at);
  store->block[at] = stored;
  // length - 1 leaves out the category byte but takes in the key's NUL.
  std::memcpy(store->block + at + 1, key, length - 1);
  store->used += length;
  // An entry put in before the cursor pushes it along, or the listing would repeat an entry. One
  // put in exactly at the cursor is the next one read.
  if (store->read_position > at) store->read_position += length;
  return 0;
}

int prox_store_find(const char* key, ProxStore* store) {
  if (wrong_language(store)) return refuse(kProxWrongLanguage);
  bool found = false;
  const std::size_t at = locate(store, key, &found);
  // Plain absence pushes no error, unlike the language refusal with the same -1.
  if (!found) return -1;
  return store->block[at] == kStoreNoCategory ? 0 : store->block[at];
}

int prox_store_remove(const char* key, ProxStore* store) {
  bool found = false;
  const std::size_t at = locate(store, key, &found);
  if (!found) return 0;
  const std::size_t length = std::strlen(key) + 2;
  std::memmove(store->block + at, store->block + at + length, store->used - at - length);
  store->used -= length;
  std::memset(store->block + store->used, 0, length);
  // The cursor follows the entries that moved down: with 4 bytes removed at 10, a cursor at 20
  // becomes 16, while one at 10 stays and meets the following entry.
  if (store->read_position > at) store->read_position = store->read_position >= at + length ? store->read_position - length : at;
  return 1;
}

int prox_store_next(char* out, std::size_t size, ProxStore* store, int restart) {
  if (restart) store->read_position = 0;
  if (store->read_position >= store->used || size == 0) return kStoreEnd;
  const unsigned char* entry = store->block + store->read_position;
  const char* key = reinterpret_cast<const char*>(entry + 1);
  const std::size_t length = std::strlen(key);
  const std::size_t copied = length < size ? length : size - 1;
  std::memcpy(out, key, copied);
  out[copied] = '\0';
  // The step uses the full length even when the copy was cut short, so the cursor stays on an
  // entry boundary.
  store->read_position += length + 2;
  return entry[0] == kStoreNoCategory ? 0 : entry[0];
}

ProxStore* prox_store_doubled(const ProxStore* store) {
  // Language 0 goes in as -1, which prox_store_create turns back into 0.
  ProxStore* grown = prox_store_create(store->capacity * 2, store->language == 0 ? -1 : store->language);
  if (!grown) return nullptr;
  std::memcpy(grown->block, store->block, store->used);
  grown->used = store->used;
  grown->flags = store->flags;
  // Offsets are the same in the copied block, so a listing resumes at the same entry.
  grown->read_position = store->read_position;
  return grown;
}
