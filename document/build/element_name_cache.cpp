/*
 * Answers repeated element lookups from a hash table placed before the rules' own search. A miss
 * asks the rules and stores the index if one was found. The hash computed once per lookup serves
 * both probe and insertion.
 */
#include "document/build/element_name_cache.h"

#include <utility>

#include "sgml/editable_rules.h"

namespace {
constexpr std::size_t kFirstSlotCount = 64;

// A tag name is a few bytes: compared in place rather than by a call.
bool same_bytes(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

int ElementNameCache::indexOf(const EditableRules& rules, const char* name) {
  if (!name) return rules.elementIndexByName(name);
  if (rules_ != &rules) {
    clear();
    // Set after clear(), which nulls it.
    rules_ = &rules;
  }
  // FNV-1a over the name, measuring it on the way.
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t length = 0;
  for (; name[length]; ++length) hash = (hash ^ static_cast<unsigned char>(name[length])) * 1099511628211ull;
  // With no slots, slotFor's mask would wrap round and index nothing.
  if (!slots_.empty()) {
    const Slot& slot = slotFor(name, length, hash);
    if (slot.index >= 0) return slot.index;
  }
  int index = rules.elementIndexByName(name);
  if (index >= 0) remember(name, length, hash, index);
  return index;
}

ElementNameCache::Slot& ElementNameCache::slotFor(const char* name, std::size_t length, std::uint64_t hash) {
  std::size_t mask = slots_.size() - 1;
  // Ends because remember keeps half the slots free; with 64 slots, a probe at 63 continues at 0.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index < 0) return slot;
    if (slot.hash == hash && slot.name.size() == length && same_bytes(slot.name.data(), name, length))
      return slot;
  }
}

void ElementNameCache::remember(const char* name, std::size_t length, std::uint64_t hash, int index) {
  // Grows before taking a slot reference, which growing would invalidate: the 33rd name gives 66 >
  // 64, hence 128 slots.
  if (2 * (used_ + 1) > slots_.size()) grow();
  Slot& slot = slotFor(name, length, hash);
  slot.name.assign(name, length);
  slot.hash = hash;
  slot.index = index;
  ++used_;
}

void ElementNameCache::grow() {
  std::vector<Slot> old(slots_.empty() ? kFirstSlotCount : 2 * slots_.size());
  old.swap(slots_);
  for (Slot& entry : old) {
    if (entry.index < 0) continue;
    // The stored hash is reused under the wider mask, so entries may move.
    Slot& slot = slotFor(entry.name.data(), entry.name.size(), entry.hash);
    slot = std::move(entry);
  }
}

void ElementNameCache::clear() {
  slots_.clear();
  used_ = 0;
  rules_ = nullptr;
}
