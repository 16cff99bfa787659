/*
 * Splits one array into active records and a hidden tail by moving records across the boundary and
 * adjusting reserved_.
 */
#include "libnvlocal/fixed_record_array.h"

#include <new>

ObjectBase* FixedRecordArray::clone() { return new (std::nothrow) FixedRecordArray(*this); }

ObjectStream& FixedRecordArray::read(ObjectStream& stream) {
  reserved_ = 0;
  return FixedArray::read(stream);
}

uint16_t FixedRecordArray::hideRecord(uint16_t i) {
  // The move needs the old count: hiding record 1 of 5 active ones puts it at 4, the new count.
  move(i, static_cast<uint16_t>(count() - 1));
  ++reserved_;
  return count();
}

uint16_t FixedRecordArray::restoreRecord(uint16_t from, uint16_t to) {
  --reserved_;
  return move(from, to);
}

uint16_t FixedRecordArray::appendBlank() { return insertBlankAt(count()); }

uint16_t FixedRecordArray::append(const void* record) { return insertAt(record, count()); }

uint16_t FixedRecordArray::removeRecord(uint16_t i) {
  // Tested before the removal, which shifts the boundaries.
  if (isReservedSlot(i)) --reserved_;
  return removeAt(i);
}
