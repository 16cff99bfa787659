// NameTable: fixed-size records, each led by the offset of its name in a
// private string buffer.
//
// Record layout: a 4-byte little-endian signed offset of the name in the
// strings buffer, then the owner's payload (rounded up to an even size).
// Invariants:
//  - the active records [0, count) are in name order when the table is
//    sorted (byte order, or case-blind order when not case-sensitive),
//    otherwise in insertion order; hidden records follow them;
//  - every record names a distinct NUL-terminated text in the strings
//    buffer, and the strings buffer holds exactly the names of all
//    records, hidden ones included.
// Record indexes change as names are added and removed; a name not found
// or already present answers 0xFFFF or false, never a failure.  add and
// renameAt undo their first step before an allocation failure goes on.
//
// Case-blind tables compare names folded to upper case by the cp1252
// upper-case table (a-z, the accented letters, oe, y-diaeresis), bytes
// compared as unsigned values.
//
// Allocation: the record block and the strings block grow through four
// virtual hooks an owner may override (recordsRealloc, recordsFree,
// stringsRealloc, stringsFree).  The strings grow by growthStep() times the
// average stored name size (8 bytes while empty).
//
// Stored form: the records (4-byte length, then all records, hidden ones
// included), then the strings (4-byte length, then the names with their
// NULs).  Flags and the hidden count are not stored: a table read back
// keeps its own flags and has no hidden records.
#pragma once

#include "libnvlocal/byte_buffer.h"
#include "libnvlocal/fixed_record_array.h"

class NameTable;

// The strings buffer of a NameTable; its allocation forwards to the table.
class NameTableStrings : public ByteBuffer {
 public:
  explicit NameTableStrings(NameTable* table) : table_(table) {}
  NameTableStrings(const NameTableStrings& other, NameTable* table);
  ~NameTableStrings() override;
  uint32_t reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) override;
  void freeBlock(unsigned char* block) override;
  void release() { releaseBlock(); }

 private:
  NameTable* table_;
};

class NameTable : public FixedRecordArray {
 public:
  NameTable(uint16_t payload_size, uint16_t initial_count);
  // Copies records, strings and the case flag; the copy is sorted.
  NameTable(const NameTable& other);
  ~NameTable() override;

  ObjectBase* clone() override;
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  uint32_t reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) override;
  void freeBlock(unsigned char* block) override;

  // Allocation hooks of the record block and the strings block.
  virtual uint32_t recordsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size);
  virtual void recordsFree(unsigned char* block);
  virtual uint32_t stringsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size);
  virtual void stringsFree(unsigned char* block);

  // Whether an active record has the name; `position` gets its index, or
  // where it would be inserted (count for an unsorted table).
  bool find(const char* name, uint16_t* position) const;
  uint16_t indexOf(const char* name) const;
  const char* nameAt(uint16_t i) const;
  unsigned char* payloadAt(uint16_t i) const { return recordAt(i) + 4; }
  int32_t nameOffsetAt(uint16_t i) const;

  uint16_t add(const char* name);
  uint16_t removeAt(uint16_t i);
  uint16_t remove(const char* name);
  uint16_t renameAt(const char* new_name, uint16_t i);
  uint16_t rename(const char* new_name, const char* old_name);
  uint16_t hideEntry(uint16_t i) { return hideRecord(i); }
  uint16_t hideEntry(const char* name);
  uint16_t restoreEntry(uint16_t i);
  uint16_t restoreEntry() { return reservedCount() ? restoreEntry(count()) : kNone; }
  // Adds delta to every record offset greater than `after`.
  void shiftOffsets(int32_t after, int32_t delta);

  void setCaseSensitive(bool on) { case_sensitive_ = on; }
  bool isCaseSensitive() const { return case_sensitive_; }
  void setSorted(bool on) { sorted_ = on; }
  bool isSorted() const { return sorted_; }
  uint16_t payloadSize() const { return static_cast<uint16_t>(elementSize() - 4); }
  const NameTableStrings& strings() const { return strings_; }

  // Removes every record and name (the blocks stay).
  void clear();
  uint32_t unusedBytes() const { return spare() + strings_.spare(); }
  uint32_t releaseSpare();
  // Frees both blocks through the hooks; owners whose hooks forward to
  // themselves call this in their destructor.
  void releaseBuffers();

  // Compares two names the way this table orders them.
  int compare(const char* a, const char* b) const;
  // Whether the active records are in name order, and a stable sort of
  // them into that order (for tables read back with their hidden records
  // revived behind the others).
  bool isInOrder() const;
  void restoreOrder();

 private:
  bool findSorted(const char* name, uint16_t* position) const;
  bool findLinear(const char* name, uint16_t* position) const;
  void setNameOffset(uint16_t i, int32_t offset);
  bool isWellFormed() const;

  NameTableStrings strings_;
  bool case_sensitive_ = true;
  bool sorted_ = true;
};
