/*
 * Keeps equal-sized elements packed in the inherited byte buffer by turning 16-bit indexes into
 * byte offsets and leaving the byte work to ByteBuffer. Inserts first pass roomFor, then compare
 * the length before and after to learn whether the buffer grew. Growth is rounded up in
 * reallocBlock, which asks the virtual growthStep for the step.
 */
#include "libnvlocal/fixed_array.h"

#include <cstring>
#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

namespace {
constexpr uint32_t kMaxElements = 0xFFFF;
}

FixedArray::FixedArray(uint16_t element_size, uint16_t initial_count)
    : element_size_(element_size ? element_size : 1) {
  // The largest product, 65,535 * 65,535 = 4,294,836,225, still fits 32 bits. A count of 0
  // allocates nothing. Virtual calls made during construction reach FixedArray's versions, so a
  // derived growthStep has no effect yet.
  uint32_t capacity = static_cast<uint32_t>(element_size_) * initial_count;
  if (capacity > 0) catch_frame([&] { reallocate(capacity); }, [] { hold_failure(); });
}

ObjectBase* FixedArray::clone() { return new (std::nothrow) FixedArray(*this); }

uint16_t FixedArray::growthStep() { return 1; }

uint32_t FixedArray::reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  if (new_size > old_size) {
    uint16_t step = growthStep();
    uint64_t unit = static_cast<uint64_t>(step < 2 ? 1 : step) * element_size_;
    uint64_t size = new_size;
    if (*place) {
      // The 4 bytes are the length word. With 4-byte elements, step 8 (unit 32), length 20 and a
      // request of 28, used is 24, the room of 4 rounds up to 32, and the size becomes 56.
      uint64_t used = length() + 4ull;
      uint64_t room = size > used ? size - used : 0;
      size = used + (room + unit - 1) / unit * unit;
    } else {
      size = (size + unit - 1) / unit * unit;
    }
    // The sums are 64-bit so that rounding cannot wrap; a size beyond 32 bits answers 0 with the
    // block untouched.
    if (size > UINT32_MAX) return 0;
    new_size = static_cast<uint32_t>(size);
  }
  return ByteBuffer::reallocBlock(place, old_size, new_size);
}

// A read that fails part way leaves the array empty; the failure goes on.
ObjectStream& FixedArray::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        ByteBuffer::read(stream);
        // Checked here because elementCount cuts to 16 bits: 65,536 one-byte elements would
        // otherwise count as 0.
        uint32_t n = length();
        if (n % element_size_ != 0 || n / element_size_ > kMaxElements) raise_damaged_data(stream);
      },
      [&] { setLength(0); });
  return stream;
}

unsigned char* FixedArray::at(uint16_t i) const {
  if (i >= elementCount()) return nullptr;
  return data() + offsetOf(i);
}

bool FixedArray::roomFor(uint32_t n) {
  if (static_cast<uint32_t>(elementCount()) + n <= kMaxElements) return true;
  // Raising may return when no catch frame is armed, so callers must still test the answer.
  raise_if_null(nullptr);
  return false;
}

uint16_t FixedArray::insertBlankAt(uint16_t i) {
  if (!roomFor(1)) return kNone;
  uint32_t before = length();
  insertZeros(element_size_, offsetOf(i));
  return length() > before ? i : kNone;
}

uint16_t FixedArray::insertAt(const void* element, uint16_t i) {
  if (!roomFor(1)) return kNone;
  uint32_t before = length();
  insertSpan(ByteSpan(const_cast<void*>(element), element_size_), offsetOf(i));
  return length() > before ? i : kNone;
}

uint16_t FixedArray::appendBlanks(uint16_t n) {
  uint16_t first = elementCount();
  if (!roomFor(n)) return kNone;
  uint32_t before = length();
  appendZeros(static_cast<uint32_t>(n) * element_size_);
  // Adding 0 blanks leaves the length alone yet counts as success.
  return length() > before || n == 0 ? first : kNone;
}

// There is no range check: i must be below the count.
uint16_t FixedArray::setAt(const void* element, uint16_t i) {
  std::memcpy(data() + offsetOf(i), element, element_size_);
  return i;
}

// Removes elements i up to but not including j.
uint16_t FixedArray::removeRange(uint16_t i, uint16_t j) {
  erase(offsetOf(i), offsetOf(j));
  return i;
}

uint16_t FixedArray::move(uint16_t from, uint16_t to) {
  // The offsets bound two neighbouring runs: the element and those it passes. Moving 1 to 3 with
  // 4-byte elements involves bytes 4 to 8 and 8 to 16. Equal indexes change nothing.
  if (from < to)
    moveBytes(offsetOf(from + 1), offsetOf(from), offsetOf(to + 1));
  else if (to < from)
    moveBytes(offsetOf(from), offsetOf(to), offsetOf(from + 1));
  return to;
}

uint16_t FixedArray::shrink() {
  shrinkToFit();
  return static_cast<uint16_t>(capacity() / element_size_);
}

uint16_t FixedArray::reserve(uint16_t n) {
  uint32_t bytes = offsetOf(n);
  if (block())
    setCapacity(bytes);
  else
    reallocate(bytes);
  uint32_t elements = capacity() / element_size_;
  return static_cast<uint16_t>(elements > kMaxElements ? kMaxElements : elements);
}
