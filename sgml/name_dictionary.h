// NameDictionary: declared names (a document's parameter entities and the
// like), each with a value, a text, a comment, a use count and a mark.
//
// A NameHashTable (stable 16-bit ids, 0xFFFF none) whose name entries carry
// a 16-byte payload {uses * 2 + mark bit, value, text offset, comment
// offset}, plus a texts buffer of NUL-terminated texts that starts with the
// empty text at offset 0 (offset 0 = none).  setText stores a comment right
// before its text.  Hidden entries keep their ids and payloads.  Every
// change that adds, removes, renames, hides or restores an entry adds 1 to
// the change counter.  An optional fallback (the rules' parameter entities,
// not owned) answers isDeclared for names the dictionary lacks.
//
// Stored form: the name hash table's stored form, then the texts buffer.
// Reading checks that the texts end in a NUL and that every text and
// comment offset lies inside them, else raises the file-format failure and
// leaves the dictionary empty.
#pragma once

#include <cstdint>

#include "libnvlocal/byte_buffer.h"
#include "libnvlocal/name_hash_table.h"

class ParameterEntityTable;

class NameDictionary : public NameHashTable {
 public:
  static constexpr uint16_t kPayloadSize = 16;

  NameDictionary();
  // Copies the table and the texts, keeps the fallback, counter 0.
  NameDictionary(const NameDictionary& other);
  ~NameDictionary() override;
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  void setFallback(const ParameterEntityTable* table) { fallback_ = table; }
  bool hasFallback() const { return fallback_ != nullptr; }
  uint32_t changeCount() const { return changes_; }

  // The new id with a cleared payload, or 0xFFFF when the name is present.
  uint16_t declare(const char* name);
  // Copies another dictionary's entry; false when the name is live here or
  // cannot be declared (out_id then -1 / 0xFFFF).
  bool importEntry(const NameDictionary& other, uint16_t other_id, uint16_t* out_id);
  void setText(uint16_t id, const char* comment, const char* text, int32_t value);
  void setComment(uint16_t id, const char* comment, int32_t value);
  void resetEntry(uint16_t id);
  bool hideEntry(uint16_t id);
  bool restoreEntry(uint16_t id);
  // Moves the entry's payload to a new hidden entry with the empty name.
  bool stashEntry(uint16_t id, uint16_t* out_id);
  void swapEntries(uint16_t a, uint16_t b);
  bool rename(uint16_t id, const char* name);
  // Removes the entry and its text and comment bytes (later offsets move down).
  void remove(uint16_t id);

  uint16_t indexOf(const char* name) const { return find(name); }
  // Live entries in name order.
  uint16_t first() const { return firstId(); }
  uint16_t next(uint16_t id) const { return nextId(id); }
  bool isValidIndex(uint16_t id) const { return isLive(id); }
  const char* nameAt(uint16_t id) const { return nameOf(id); }
  int32_t entryValue(uint16_t id) const { return field(id, kValue); }
  const char* text(uint16_t id) const { return textAt(field(id, kText)); }
  const char* comment(uint16_t id) const { return textAt(field(id, kComment)); }
  bool isDeclared(const char* name) const;
  bool hasValue(uint16_t id) const { return entryValue(id) > 0; }
  bool hasText(uint16_t id) const { return field(id, kText) != 0; }

  void addUse(uint16_t id);
  void release(uint16_t id);
  uint32_t useCount(uint16_t id) const { return static_cast<uint32_t>(field(id, kUses)) >> 1; }
  void mark(uint16_t id);
  void unmark(uint16_t id);
  bool isMarked(uint16_t id) const { return (field(id, kUses) & 1) != 0; }
  void clearMarks();

  uint32_t memoryUse() const;
  uint32_t shrinkAll();
  const ByteBuffer& texts() const { return texts_; }

 private:
  enum Field : int { kUses = 0, kValue = 1, kText = 2, kComment = 3 };
  int32_t field(uint16_t id, Field f) const;
  void setField(uint16_t id, Field f, int32_t value);
  const char* textAt(int32_t offset) const;
  int32_t storeText(const char* text);
  void cutText(int32_t offset);
  bool textsAreWellFormed() const;
  void startTexts();

  ByteBuffer texts_;
  const ParameterEntityTable* fallback_ = nullptr;
  uint32_t changes_ = 0;
};
