/*
 * Keeps handles as raw bytes in the inherited element storage and closes them through one hook
 * shared by all arrays. Streams receive a byte length and zeros, not handle values.
 */
#include "libnvlocal/pointer_array.h"

#include <cstring>

#include "libnvlocal/object_stream.h"

namespace {
PointerArray::CloseHandle close_handle = nullptr;
constexpr uint32_t kStoredHandle = 4;
}

void PointerArray::setCloseHandle(CloseHandle close) { close_handle = close; }

PointerArray::~PointerArray() { clear(); }

void* PointerArray::handleAt(uint16_t i) const {
  unsigned char* element = at(i);
  if (!element) return nullptr;
  void* handle;
  // Copying the bytes avoids relying on the element being aligned for a pointer.
  std::memcpy(&handle, element, sizeof handle);
  return handle;
}

ObjectStream& PointerArray::write(ObjectStream& stream) {
  uint32_t count = elementCount();
  stream.put(static_cast<long>(count * kStoredHandle));
  for (uint32_t i = 0; i < count; ++i) stream.put(0L);
  return stream;
}

ObjectStream& PointerArray::read(ObjectStream& stream) {
  clear();
  unsigned long length = 0;
  stream.get(&length);
  // The array is already empty if this returns early.
  if (!stream.checkAvailable(length)) return stream;
  for (unsigned long i = 0; i < length; ++i) {
    char skipped = 0;
    stream.get(&skipped);
  }
  return stream;
}

uint32_t PointerArray::streamSize(ObjectStream&) {
  return 4 + static_cast<uint32_t>(elementCount()) * kStoredHandle;
}

void PointerArray::clear() {
  // Working down from the end keeps the remaining indexes valid. Each handle is fetched before its
  // element goes, and a stored null reaches the hook too.
  for (uint16_t n = elementCount(); n > 0; --n) {
    void* handle = handleAt(static_cast<uint16_t>(n - 1));
    if (close_handle) close_handle(handle);
    removeAt(static_cast<uint16_t>(n - 1));
  }
  shrink();
}
