// RecordArray: records addressed by stable 16-bit ids, with a free list.
//
// Each slot is a 2-byte slot word followed by the payload (rounded up to an
// even size).  A slot is in use exactly when its slot word equals its own
// index; the id of a record is its slot index and stays valid until the
// record is released.  A free slot's word links to the next free slot
// (0xFFFF ends the list); right after compact() it tells where the slot's
// record moved.  Slot words are little-endian in memory as on disk.
//
// Stored form: free-list head (2 bytes), used count (2 bytes), then the
// slots in the FixedArray form.  Reading checks that the counters and the
// free list agree with the slots, so a damaged file cannot plant a bad id.
#pragma once

#include "libnvlocal/fixed_array.h"

class RecordArray : public FixedArray {
 public:
  RecordArray(uint16_t payload_size, uint16_t initial_count);
  RecordArray(const RecordArray& other) = default;

  ObjectBase* clone() override;
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // The payload of a slot in use, else null.
  unsigned char* get(uint16_t id) const;
  bool isUsed(uint16_t id) const;
  // A zeroed record; its id, or 0xFFFF when the array cannot grow.
  uint16_t allocate();
  // Puts the slot on the front of the free list; the payload stays.
  uint16_t release(uint16_t id);

  uint16_t firstUsed() const { return nextUsedFrom(0); }
  uint16_t nextUsed(uint16_t id) const { return nextUsedFrom(static_cast<uint32_t>(id) + 1); }
  uint16_t usedLimit() const;
  uint16_t usedCount() const { return used_; }
  uint16_t freeHead() const { return free_head_; }
  uint16_t slotCount() const { return elementCount(); }
  uint16_t slotWord(uint16_t slot) const;

  // Rebuilding after a read by a table that stores its records elsewhere.
  void reset(uint16_t n);
  void markUsed(uint16_t id);
  void rebuildFreeList();

  // Moves records from the highest used slots into the lowest free ones;
  // the moved-from slots keep the new index as their word.
  void compact();
  void reserveCount() { reserve(used_); }

  uint16_t recordSize() const { return elementSize(); }
  uint16_t payloadSize() const { return static_cast<uint16_t>(elementSize() - 2); }
  unsigned char* records() const { return data(); }

 private:
  uint16_t nextUsedFrom(uint32_t slot) const;
  void setSlotWord(uint16_t slot, uint16_t word);
  bool isConsistent() const;

  uint16_t free_head_ = kNone;
  uint16_t used_ = 0;
};

// A RecordArray of 4-byte records.
class WordRecordArray : public RecordArray {
 public:
  WordRecordArray() : RecordArray(4, 1) {}
};
