#include "libnvlocal/pointer_array.h"

#include <cstring>

namespace {
PointerArray::CloseHandle close_handle = nullptr;
}

void PointerArray::setCloseHandle(CloseHandle close) { close_handle = close; }

PointerArray::~PointerArray() { clear(); }

void* PointerArray::handleAt(uint16_t i) const {
  unsigned char* element = at(i);
  if (!element) return nullptr;
  void* handle;
  std::memcpy(&handle, element, sizeof handle);
  return handle;
}

void PointerArray::clear() {
  for (uint16_t n = elementCount(); n > 0; --n) {
    void* handle = handleAt(static_cast<uint16_t>(n - 1));
    if (close_handle) close_handle(handle);
    removeAt(static_cast<uint16_t>(n - 1));
  }
  shrink();
}
