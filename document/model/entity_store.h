// EntityStore: a document's own notation declarations.
//
// A NameHashTable (stable 16-bit ids, 0xFFFF none) whose name entries
// carry an 18-byte record:
//   0  u16  kind: 0 undefined, 1 declared in the rules, 2 declared in the
//           document
//   2  u32  uses x 2, plus the mark in bit 0
//   6  u32  offset of the first text (the notation's third text)
//   10 u32  offset of the second text (its system identifier)
//   14 u32  offset of the third text (its public identifier)
// and a string pool holding the three texts of each defined record one
// after the other, each with its NUL.  An undefined record has no texts:
// its offsets are 0 and its text queries answer null.  Offset 0 is a real
// text of a defined record (the pool has no leading empty text).
//
// Hidden records keep their ids but are not listed by first/next.
//
// Stored form: the name hash table's stored form, then the pool as a
// ByteBuffer (32-bit length, bytes).  Reading checks kinds and that every
// defined record's three texts start inside the pool and end in a NUL; it
// refuses what breaks that with the file-format failure and an empty store.
#pragma once

#include <cstdint>

#include "libnvlocal/byte_buffer.h"
#include "libnvlocal/name_hash_table.h"

class CompiledRules;
class NotationTable;

class EntityStore : public NameHashTable {
 public:
  static constexpr uint16_t kRecordSize = 18;
  enum Kind : int { Undefined = 0, FromRules = 1, FromDocument = 2 };

  EntityStore();
  EntityStore(const EntityStore& other);
  ~EntityStore() override;
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // Creates every notation of the rules not yet here; defines the declared
  // ones with kind 1.
  void importFromRules(const CompiledRules& rules);
  void importFromRules(const NotationTable& notations);

  // A new undefined record; 0xFFFF when the name exists.
  uint16_t create(const char* name);
  // Appends the texts (null reads as empty) and stores offsets and kind.
  // A failure cuts the pool back, leaves the offsets 0 and passes on.
  void define(uint16_t id, int kind, const char* first, const char* second, const char* third);
  void defineFromRules(uint16_t id, const char* first, const char* second, const char* third) {
    define(id, FromRules, first, second, third);
  }
  void defineInDocument(uint16_t id, const char* first, const char* second, const char* third) {
    define(id, FromDocument, first, second, third);
  }
  // Copies other's record by name.  False (out_id = the existing record)
  // when the name is present here; a failure removes the new record, sets
  // out_id to 0xFFFF and passes on.
  bool importRecord(const EntityStore& other, uint16_t other_id, uint16_t* out_id);
  // Moves the record's kind, uses and texts into a new hidden record with
  // the empty name, leaving the record undefined and unused.
  void moveToHidden(uint16_t id, uint16_t* out_id);
  void swapRecords(uint16_t a, uint16_t b);
  bool hideRecord(uint16_t id) { return NameHashTable::hide(id) == id; }
  bool unhideRecord(uint16_t id) { return NameHashTable::unhide(id) == id; }
  bool rename(uint16_t id, const char* name) { return renameId(name, id); }
  // Removes the record and cuts its texts out of the pool; every later
  // offset (visible and hidden records) moves down.
  void remove(uint16_t id);

  uint16_t first() const { return firstId(); }
  uint16_t next(uint16_t id) const { return nextId(id); }
  bool isValid(uint16_t id) const { return isLive(id); }
  bool hasRecords() const { return liveCount() > 0; }
  const char* nameAt(uint16_t id) const { return hasId(id) ? nameOf(id) : nullptr; }
  int kindAt(uint16_t id) const;
  const char* text1At(uint16_t id) const { return textAt(id, kFirst); }
  const char* text2At(uint16_t id) const { return textAt(id, kSecond); }
  const char* text3At(uint16_t id) const { return textAt(id, kThird); }
  bool isUndefined(uint16_t id) const { return kindAt(id) == Undefined; }
  bool isFromRules(uint16_t id) const { return kindAt(id) == FromRules; }
  bool isFromDocument(uint16_t id) const { return kindAt(id) == FromDocument; }
  bool isNotFromRules(uint16_t id) const { return kindAt(id) != FromRules; }

  void retain(uint16_t id);
  void release(uint16_t id);
  uint32_t useCount(uint16_t id) const { return uses(id) >> 1; }
  void mark(uint16_t id);
  void unmark(uint16_t id);
  bool isMarked(uint16_t id) const { return (uses(id) & 1) != 0; }
  void clearMarks();

  uint32_t memoryUse() const;
  uint32_t shrink();
  const ByteBuffer& pool() const { return pool_; }

 private:
  static constexpr int kFirst = 6;
  static constexpr int kSecond = 10;
  static constexpr int kThird = 14;
  unsigned char* recordOf(uint16_t id) const { return hasId(id) ? nameEntry(id) : nullptr; }
  uint32_t uses(uint16_t id) const;
  void setUses(uint16_t id, uint32_t value);
  uint32_t offset(uint16_t id, int field) const;
  void setOffset(uint16_t id, int field, uint32_t value);
  void setKind(uint16_t id, int kind);
  const char* textAt(uint16_t id, int field) const;
  uint32_t append(const char* text);
  uint32_t textsLength(uint16_t id) const;
  bool poolIsWellFormed() const;
  void becomeEmpty();

  ByteBuffer pool_;
};
