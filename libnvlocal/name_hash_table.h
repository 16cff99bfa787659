// NameHashTable: names with stable 16-bit ids.
//
// Two parts:
//  - names: a sorted NameTable whose payload (the name entry) is the
//    name's id (2 bytes) followed by the owner's per-name data;
//  - ids: a RecordArray whose payload (the id record) is the position of
//    the id's name in the name table (2 bytes) followed by the owner's
//    per-id data.
// Invariant: for every name at position p with id i, the id record of i
// holds p.  Every operation that moves names renumbers the positions that
// moved.  A name is live when its position is among the active names,
// hidden when it lies in the reserved tail.  Lookup is the name table's
// binary search (there is no hashing).  0xFFFF means no id.
//
// nameEntry(id) and record(id) answer the owner's data, after the id and
// position words.  Both parts forward their allocation hooks and growth
// step to this table's virtual operations.
//
// Stored form: the name table's stored form (name entries included, so
// per-name data survives), then the used limit of the ids (2 bytes).  The
// id records are not stored: reading rebuilds the ids from the names with
// zeroed id records, and names that were hidden come back live, sorted
// into their places so that lookups find them.  An owner
// whose id records must survive appends them with writeIdRecords /
// readIdRecords.
#pragma once

#include "libnvlocal/name_table.h"
#include "libnvlocal/persistent_object.h"
#include "libnvlocal/record_array.h"

class NameHashTable;

namespace name_hash_table_detail {

class Names : public NameTable {
 public:
  Names(NameHashTable* owner, uint16_t payload_size, uint16_t initial_count)
      : NameTable(payload_size, initial_count), owner_(owner) {}
  Names(const Names& other, NameHashTable* owner) : NameTable(other), owner_(owner) {}
  uint16_t growthStep() override;
  uint32_t recordsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) override;
  void recordsFree(unsigned char* block) override;
  uint32_t stringsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) override;
  void stringsFree(unsigned char* block) override;

 private:
  NameHashTable* owner_;
};

class Ids : public RecordArray {
 public:
  Ids(NameHashTable* owner, uint16_t payload_size, uint16_t initial_count)
      : RecordArray(payload_size, initial_count), owner_(owner) {}
  Ids(const Ids& other, NameHashTable* owner) : RecordArray(other), owner_(owner) {}
  uint16_t growthStep() override;
  uint32_t reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) override;
  void freeBlock(unsigned char* block) override;
  void releaseStorage() { releaseBlock(); }

 private:
  NameHashTable* owner_;
};

}  // namespace name_hash_table_detail

class NameHashTable : public PersistentObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  // Case-sensitive.  The sizes are those of the owner's data.
  NameHashTable(uint16_t name_entry_size, uint16_t id_record_size, uint16_t initial_count);
  NameHashTable(const NameHashTable& other);
  NameHashTable& operator=(const NameHashTable&) = delete;
  ~NameHashTable() override;
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // Allocation and growth of the parts (defaults: those of the parts).
  virtual uint16_t growthStep();
  virtual uint32_t idsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size);
  virtual void idsFree(unsigned char* block);
  virtual uint32_t nameRecordsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size);
  virtual void nameRecordsFree(unsigned char* block);
  virtual uint32_t stringsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size);
  virtual void stringsFree(unsigned char* block);

  void setCaseSensitive(bool on) { names_.setCaseSensitive(on); }
  bool isCaseSensitive() const { return names_.isCaseSensitive(); }

  uint16_t find(const char* name) const;
  const char* nameOf(uint16_t id) const;
  bool hasId(uint16_t id) const { return ids_.isUsed(id); }
  bool isHidden(uint16_t id) const;
  bool isLive(uint16_t id) const;
  unsigned char* liveRecord(uint16_t id) const { return isLive(id) ? record(id) : nullptr; }
  unsigned char* record(uint16_t id) const;
  unsigned char* nameEntry(uint16_t id) const;
  uint16_t liveCount() const { return names_.count(); }
  uint16_t hiddenCount() const { return names_.reservedCount(); }

  // Live ids in name order, then hidden ids; 0xFFFF at the end.
  uint16_t firstId() const;
  uint16_t nextId(uint16_t id) const;
  uint16_t firstHiddenId() const;
  uint16_t nextHiddenId(uint16_t id) const;
  uint16_t lastHiddenId() const;

  uint16_t insert(const char* name);
  uint16_t remove(const char* name);
  uint16_t removeId(uint16_t id);
  bool renameId(const char* new_name, uint16_t id);
  bool rename(const char* new_name, const char* old_name);
  uint16_t hide(uint16_t id);
  uint16_t unhide(uint16_t id);
  // Stores each position p in [from, to) in the id record of its name.
  void renumber(uint16_t from, uint16_t to);

  uint32_t unusedBytes() const;
  uint32_t shrink();
  // Makes the ids one run from 0 and renumbers the name entries.
  void compact();
  // Right after compact: replaces an old id by its new one.
  void translateId(uint16_t* id) const;
  void reserveCount() { ids_.reserveCount(); }

  const NameTable& names() const { return names_; }
  const RecordArray& ids() const { return ids_; }

 protected:
  // Every used id's record (owner data), in ascending id order.
  ObjectStream& writeIdRecords(ObjectStream& stream);
  ObjectStream& readIdRecords(ObjectStream& stream);
  uint32_t idRecordsStreamSize() const;

 private:
  friend class name_hash_table_detail::Names;
  friend class name_hash_table_detail::Ids;

  uint16_t idAtPosition(uint16_t position) const;
  uint16_t positionOf(uint16_t id) const;
  void setIdAtPosition(uint16_t position, uint16_t id);
  bool rebuildIds(uint16_t limit);

  name_hash_table_detail::Names names_;
  name_hash_table_detail::Ids ids_;
};
