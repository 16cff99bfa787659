// FixedRecordArray: a FixedArray whose last records can be set aside as
// reserved (hidden) records.
//
// Records [0, count) are active; [count, totalCount) form the reserved
// tail.  Appends go in front of the tail.  The stored form is the
// FixedArray form (all records, reserved ones included); the reserved count
// is not stored and reading resets it to 0.
#pragma once

#include "libnvlocal/fixed_array.h"

class FixedRecordArray : public FixedArray {
 public:
  FixedRecordArray(uint16_t record_size, uint16_t initial_count)
      : FixedArray(record_size, initial_count) {}

  ObjectBase* clone() override;
  ObjectStream& read(ObjectStream& stream) override;

  uint16_t count() const { return static_cast<uint16_t>(totalCount() - reserved_); }
  uint16_t totalCount() const { return elementCount(); }
  uint16_t reservedCount() const { return reserved_; }
  unsigned char* recordAt(uint16_t i) const { return data() + offsetOf(i); }
  bool isValidIndex(uint16_t i) const { return i < count(); }
  bool isReservedSlot(uint16_t i) const { return i < totalCount() && i >= count(); }
  uint16_t firstReserved() const { return reserved_ ? count() : kNone; }
  uint16_t lastReserved() const { return reserved_ ? static_cast<uint16_t>(totalCount() - 1) : kNone; }

  // Record i becomes the first reserved record; answers its new index.
  uint16_t hideRecord(uint16_t i);
  // Returns reserved record `from` to the active records at index `to`.
  uint16_t restoreRecord(uint16_t from, uint16_t to);
  uint16_t restoreFirstReserved(uint16_t to) { return restoreRecord(count(), to); }

  uint16_t appendBlank();
  uint16_t append(const void* record);
  uint16_t removeRecord(uint16_t i);

 protected:
  void setReservedCount(uint16_t n) { reserved_ = n; }

 private:
  uint16_t reserved_ = 0;
};
