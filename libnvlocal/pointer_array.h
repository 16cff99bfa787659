// PointerArray: an array of open dictionary handles of the linguistic
// engine, closed when the array is cleared or destroyed.
//
// Elements are machine pointers (owned handles) and the array grows four
// elements at a time.  The foundation cannot call the proofing layer, so
// closing goes through a hook that layer installs; until it does, handles
// are only dropped.
//
// Stored form: the FixedArray form of 4-byte elements, each a zero in the
// place of the handle (a handle means nothing outside this process).
// Reading consumes that form and leaves the array empty.
#pragma once

#include "libnvlocal/fixed_array.h"

class PointerArray : public FixedArray {
 public:
  using CloseHandle = void (*)(void* handle);
  // The close hook (null restores the default, which does nothing).
  static void setCloseHandle(CloseHandle close);

  PointerArray() : FixedArray(sizeof(void*), 0) {}
  ~PointerArray() override;
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;

  uint16_t growthStep() override { return 4; }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  uint16_t append(void* handle) { return FixedArray::append(&handle); }
  // Stores a handle; the old one is not closed.
  uint16_t setAt(uint16_t i, void* handle) { return FixedArray::setAt(&handle, i); }
  void* handleAt(uint16_t i) const;
  // Closes every handle, last first, removes them and releases the room.
  void clear();
};
