// PointerArray: an array of open dictionary handles of the linguistic
// engine, closed when the array is cleared or destroyed.
//
// Elements are machine pointers (owned handles) and the array grows four
// elements at a time.  The foundation cannot call the proofing layer, so
// closing goes through a hook that layer installs; until it does, handles
// are only dropped.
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

  uint16_t append(void* handle) { return FixedArray::append(&handle); }
  // Stores a handle; the old one is not closed.
  uint16_t setAt(uint16_t i, void* handle) { return FixedArray::setAt(&handle, i); }
  void* handleAt(uint16_t i) const;
  // Closes every handle, last first, removes them and releases the room.
  void clear();
};
