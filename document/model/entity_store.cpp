/*
 * Keeps named records in a hash table, with their texts in one shared pool. A record holds a kind,
 * a use word and three pool offsets. Defining a record appends its three texts as one unbroken
 * run, which is what lets removal cut them out in one piece and lower the offsets behind them. A
 * record can also be moved to a hidden id, and hidden records share the same pool. The stored form
 * is the table followed by the pool, and a read that fails leaves the store empty.
 */
#include "document/model/entity_store.h"

#include <cstring>
#include <new>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "sgml/notation_table.h"
#include "sgml/rules_file_io.h"

EntityStore::EntityStore() : NameHashTable(kRecordSize, 0, 0) {}

// The pool is copied along because the offsets in the records mean nothing without it.
EntityStore::EntityStore(const EntityStore& other) : NameHashTable(other), pool_(other.pool_) {}

EntityStore::~EntityStore() = default;

ObjectBase* EntityStore::clone() { return new (std::nothrow) EntityStore(*this); }

int EntityStore::kindAt(uint16_t id) const {
  const unsigned char* r = recordOf(id);
  return r ? static_cast<int>(static_cast<uint16_t>(rules_io::loadShort(r))) : static_cast<int>(Undefined);
}

void EntityStore::setKind(uint16_t id, int kind) {
  if (unsigned char* r = recordOf(id)) rules_io::storeShort(r, kind);
}

// Bit 0 of this word is the mark and the bits above it count the uses: three uses and a mark give
// 7.
uint32_t EntityStore::uses(uint16_t id) const {
  const unsigned char* r = recordOf(id);
  return r ? static_cast<uint32_t>(rules_io::loadLong(r + 2)) : 0;
}

void EntityStore::setUses(uint16_t id, uint32_t value) {
  if (unsigned char* r = recordOf(id)) rules_io::storeLong(r + 2, value);
}

// `field` is a byte position within the record. The 0 answered for an unknown id is also a valid
// offset, so check the id or kind first.
uint32_t EntityStore::offset(uint16_t id, int field) const {
  const unsigned char* r = recordOf(id);
  return r ? static_cast<uint32_t>(rules_io::loadLong(r + field)) : 0;
}

void EntityStore::setOffset(uint16_t id, int field, uint32_t value) {
  if (unsigned char* r = recordOf(id)) rules_io::storeLong(r + field, value);
}

// The kind is tested first because a zeroed record's offsets would point at the pool's first text.
// The answer points into the pool, so do not keep it across a change to the pool.
const char* EntityStore::textAt(uint16_t id, int field) const {
  if (kindAt(id) == Undefined) return nullptr;
  uint32_t at = offset(id, field);
  if (at >= pool_.length()) return nullptr;
  return reinterpret_cast<const char*>(pool_.at(at));
}

// Null is stored as an empty text, so each field of a defined record has a terminated string to
// point at.
uint32_t EntityStore::append(const char* text) {
  if (!text) text = "";
  auto at = pool_.length();
  pool_.appendSpan(ByteSpan(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text) + 1)));
  return at;
}

// Clearing the record gives a new entry no uses, no mark and zero offsets.
uint16_t EntityStore::create(const char* name) {
  uint16_t id = insert(name);
  if (id == kNone) return kNone;
  std::memset(recordOf(id), 0, kRecordSize);
  return id;
}

// With the pool at length 10, the texts "ab", "" and "c" get the offsets 10, 13 and 14, and the
// pool ends at 16.
void EntityStore::define(uint16_t id, int kind, const char* first, const char* second, const char* third) {
  if (!hasId(id)) return;
  uint32_t before = pool_.length();
  catch_frame(
      [&] {
        // All three texts are appended before the record is touched; a failure cuts the pool back
        // to its former length.
        uint32_t a = append(first);
        uint32_t b = append(second);
        uint32_t c = append(third);
        setOffset(id, kFirst, a);
        setOffset(id, kSecond, b);
        setOffset(id, kThird, c);
        setKind(id, kind);
      },
      [&] {
        pool_.truncate(before);
        for (int f : {kFirst, kSecond, kThird}) setOffset(id, f, 0);
      });
}

void EntityStore::importFromRules(const NotationTable& notations) {
  for (uint16_t i = 0; i < notations.count(); ++i) {
    uint16_t id = create(notations.nameAt(i));
    // An undefined notation still gets its name here, just no definition.
    if (id == kNone || notations.isUndefined(i)) continue;
    defineFromRules(id, notations.thirdText(i), notations.systemId(i), notations.publicId(i));
  }
}

void EntityStore::importFromRules(const CompiledRules& rules) { importFromRules(rules.notations()); }

// Answers true only if a new record was made. A name already present gives its id and false, and
// its record stays as it is.
bool EntityStore::importRecord(const EntityStore& other, uint16_t other_id, uint16_t* out_id) {
  *out_id = kNone;
  const char* name = other.nameAt(other_id);
  if (!name) return false;
  uint16_t existing = find(name);
  if (existing != kNone) {
    *out_id = existing;
    return false;
  }
  uint16_t id = create(name);
  raise_if_null(id == kNone ? nullptr : this);
  // A failure that reaches this frame takes the new name out again.
  catch_frame(
      [&] {
        if (!other.isUndefined(other_id))
          define(id, other.kindAt(other_id), other.text1At(other_id), other.text2At(other_id),
                 other.text3At(other_id));
      },
      [&] { removeId(id); });
  *out_id = id;
  return true;
}

// The record moves to a new hidden id with its uses, mark and offsets, while the name keeps the
// old id with a cleared record. The texts stay where they are in the pool.
void EntityStore::moveToHidden(uint16_t id, uint16_t* out_id) {
  *out_id = kNone;
  if (!hasId(id)) return;
  uint16_t stash = create("");
  raise_if_null(stash == kNone ? nullptr : this);
  if (NameHashTable::hide(stash) != stash) {
    removeId(stash);
    raise_failure(&out_of_memory_failure());
    return;
  }
  // Both records are looked up after create, which may have moved the table's storage.
  std::memcpy(recordOf(stash), recordOf(id), kRecordSize);
  std::memset(recordOf(id), 0, kRecordSize);
  *out_id = stash;
}

// The names keep their ids; kind, uses, mark and offsets change places.
void EntityStore::swapRecords(uint16_t a, uint16_t b) {
  unsigned char* ra = recordOf(a);
  unsigned char* rb = recordOf(b);
  if (!ra || !rb) return;
  unsigned char keep[kRecordSize];
  std::memcpy(keep, ra, kRecordSize);
  std::memcpy(ra, rb, kRecordSize);
  std::memcpy(rb, keep, kRecordSize);
}

// Counts the three terminators too. The record must be defined, since textAt answers null
// otherwise.
uint32_t EntityStore::textsLength(uint16_t id) const {
  uint32_t n = 0;
  for (int f : {kFirst, kSecond, kThird}) n += static_cast<uint32_t>(std::strlen(textAt(id, f))) + 1;
  return n;
}

void EntityStore::remove(uint16_t id) {
  if (!hasId(id)) return;
  if (kindAt(id) != Undefined && textAt(id, kFirst)) {
    // Start and length are read from the record, so they are taken before it is cleared.
    uint32_t from = offset(id, kFirst);
    uint32_t n = textsLength(id);
    std::memset(recordOf(id), 0, kRecordSize);
    pool_.removeBytes(from, n);
    // Closes the gap: after 6 bytes go at offset 10, a text at 16 is found at 10, and one at 4
    // stays.
    auto lower = [&](uint16_t other) {
      if (kindAt(other) == Undefined) return;
      for (int f : {kFirst, kSecond, kThird})
        if (offset(other, f) > from) setOffset(other, f, offset(other, f) - n);
    };
    for (uint16_t i = firstId(); i != kNone; i = nextId(i)) lower(i);
    // Hidden records point into the same pool and need the same shift.
    for (uint16_t i = firstHiddenId(); i != kNone; i = nextHiddenId(i)) lower(i);
  }
  removeId(id);
}

// One use is worth 2, which leaves the mark in bit 0 alone.
void EntityStore::retain(uint16_t id) { setUses(id, uses(id) + 2); }

// Without a use to give back this does nothing, so the count cannot wrap below zero.
void EntityStore::release(uint16_t id) {
  if (useCount(id) > 0) setUses(id, uses(id) - 2);
}

void EntityStore::mark(uint16_t id) { setUses(id, uses(id) | 1); }
void EntityStore::unmark(uint16_t id) { setUses(id, uses(id) & ~1u); }

void EntityStore::clearMarks() {
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) unmark(id);
}

uint32_t EntityStore::memoryUse() const {
  return names().blockSize() + names().strings().blockSize() + ids().blockSize() + pool_.blockSize();
}

uint32_t EntityStore::shrink() { return NameHashTable::shrink() + pool_.releaseSpare(); }

ObjectStream& EntityStore::write(ObjectStream& stream) {
  NameHashTable::write(stream);
  return pool_.write(stream);
}

ObjectStream& EntityStore::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        NameHashTable::read(stream);
        pool_.read(stream);
        // The check compares record offsets with the pool's length, so it has to wait until both
        // are read.
        if (!poolIsWellFormed()) rules_io::damaged(stream);
      },
      [&] { becomeEmpty(); });
  return stream;
}

uint32_t EntityStore::streamSize(ObjectStream& stream) {
  return NameHashTable::streamSize(stream) + pool_.streamSize(stream);
}

bool EntityStore::poolIsWellFormed() const {
  uint32_t used = pool_.length();
  // A zero as the pool's last byte makes a text starting anywhere below `used` end inside the
  // pool.
  if (used > 0 && pool_.data()[used - 1] != '\0') return false;
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
    int kind = kindAt(id);
    if (kind < Undefined || kind > FromDocument) return false;
    if (kind == Undefined) continue;
    for (int f : {kFirst, kSecond, kThird})
      if (offset(id, f) >= used) return false;
  }
  return true;
}

void EntityStore::becomeEmpty() {
  // Asks for the first id anew each time, since the one just removed cannot lead to the next. The
  // pool is emptied whole afterwards, so removeId is enough here.
  for (uint16_t id = firstId(); id != kNone; id = firstId()) removeId(id);
  for (uint16_t id = firstHiddenId(); id != kNone; id = firstHiddenId()) removeId(id);
  pool_.truncate(0);
}
