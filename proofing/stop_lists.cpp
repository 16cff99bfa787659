/*
 * Keeps the stop words in groups, each a chain of word stores that grows when the existing ones
 * refuse a word. A word is folded to a key and a class for storing, and nextWord turns them back
 * into the written spelling. A walk keeps its place in cursor_ and in the stores' read_position,
 * so a group can have only one walk at a time.
 */
#include "proofing/stop_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "proofing/engine/proxtop.h"
#include "proofing/engine/word_folding.h"
#include "proofing/engine/word_store.h"

namespace {

// Entries of a word whose exact spelling matters carry it after byte 8.
constexpr int kExactSpelling = 0x10;

std::unique_ptr<StopListTable>& table_slot() {
  static std::unique_ptr<StopListTable> table;
  return table;
}

// A store of the usual size, or one just large enough for a key that
// would not fit in it (a 31-character word does not).
ProxStore* new_store(const char* key) {
  const std::size_t needed = std::strlen(key) + 2;
  return proxtop_open_dictionary(1, 0, std::max(StopListGroup::kStoreSize, needed), -1);
}

}  // namespace

bool StopListGroup::add(const char* word) {
  char key[kFoldMaxLimit];
  int word_class = prox_fold_word(word, key, kFoldMaxLimit);
  if (word_class < 0) return false;
  if (stores_.elementCount() == 0) {
    ProxStore* first = new_store(key);
    if (!first) return false;
    stores_.append(first);
  }
  for (uint16_t i = 0; i < stores_.elementCount(); ++i) {
    auto* store = static_cast<ProxStore*>(stores_.handleAt(i));
    // A key already held goes back to its own store, so no key lands in two stores of a group,
    // where nextWord would return it twice.
    if (prox_store_find(key, store) >= 0) return prox_store_add(key, word_class, store) == 0;
  }
  // Newest store first; the older ones are asked only when it refuses.
  for (int i = stores_.elementCount() - 1; i >= 0; --i)
    if (prox_store_add(key, word_class, static_cast<ProxStore*>(stores_.handleAt(static_cast<uint16_t>(i)))) == 0)
      return true;
  ProxStore* store = new_store(key);
  if (!store) return false;
  stores_.append(store);
  return prox_store_add(key, word_class, store) == 0;
}

bool StopListGroup::contains(const char* word) {
  char key[kFoldMaxLimit];
  if (prox_fold_word(word, key, kFoldMaxLimit) < 0) return false;
  for (uint16_t i = 0; i < stores_.elementCount(); ++i)
    if (prox_store_find(key, static_cast<ProxStore*>(stores_.handleAt(i))) > 0) return true;
  return false;
}

void StopListGroup::rewind() {
  for (uint16_t i = 0; i < stores_.elementCount(); ++i) static_cast<ProxStore*>(stores_.handleAt(i))->read_position = 0;
  cursor_ = -1;
}

bool StopListGroup::nextWord(char* out, int size) {
  char key[kFoldMaxLimit * 2];
  bool restart = false;
  // -1 means no walk is running. The end of a walk sets it again, so the call after a false starts
  // over.
  if (cursor_ == -1) {
    if (stores_.elementCount() == 0) return false;
    cursor_ = 0;
    restart = true;
  }
  while (cursor_ < stores_.elementCount()) {
    auto* store = static_cast<ProxStore*>(stores_.handleAt(static_cast<uint16_t>(cursor_)));
    int flags = prox_store_next(key, sizeof key, store, restart ? 1 : 0);
    if (flags != kStoreEnd) {
      // An entry marked as exact carries its own spelling after the mark; the others get their
      // case back from the flags.
      const char* exact = (flags & kExactSpelling) ? std::strchr(key, kKeyExactMark) : nullptr;
      if (exact) {
        std::snprintf(out, static_cast<std::size_t>(size), "%s", exact + 1);
      } else {
        prox_apply_case(key, flags, out, size);
      }
      return true;
    }
    ++cursor_;
    restart = true;
  }
  cursor_ = -1;
  return false;
}

void StopListGroup::clear() {
  stores_.clear();
  cursor_ = -1;
}

// Tests by reading one word, so it puts the group's walk back to the start; calling it, or
// anyStopWords, in the middle of a walk loses the place.
bool StopListGroup::isEmpty() {
  rewind();
  char word[kFoldMaxLimit * 2];
  bool empty = !nextWord(word, sizeof word);
  rewind();
  return empty;
}

int StopListTable::append() {
  groups_.push_back(std::make_unique<StopListGroup>());
  return size() - 1;
}

StopListTable* stop_list_table() { return table_slot().get(); }
void create_stop_list_table() { table_slot() = std::make_unique<StopListTable>(); }
void delete_stop_list_table() { table_slot().reset(); }

bool anyStopWords() {
  StopListTable* table = stop_list_table();
  if (!table) return false;
  for (int i = 0; i < table->size(); ++i)
    if (!table->at(i).isEmpty()) return true;
  return false;
}

int newStopListGroup() {
  StopListTable* table = stop_list_table();
  return table ? table->append() : -1;
}

int addToStopListGroup(const char* word, int index) {
  StopListTable* table = stop_list_table();
  if (!table) return -1;
  if (table->size() == 0) table->append();
  // An index out of range goes to the last group and the result says which: with 3 groups, 7 or -1
  // gives 2.
  if (index < 0 || index >= table->size()) index = table->size() - 1;
  return table->at(index).add(word) ? index : -1;
}
