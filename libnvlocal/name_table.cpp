/*
 * Each record starts with a 4-byte offset into one shared strings buffer, followed by the payload.
 * Records are moved to keep name order or to hide a name, while texts stay where they were
 * appended, so changing a text's size means correcting the offsets of those behind it. Changes
 * that touch both buffers undo the first step when the second fails. Reading checks the offsets
 * before the names are used.
 */
#include "libnvlocal/name_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/char_tables.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"

namespace {

// Bytes assumed per name while there are no names to average; an initial count of 10 reserves 80
// bytes.
constexpr uint32_t kEmptyStringsUnit = 8;

int compare_folded(const char* a, const char* b) {
  // Unsigned bytes keep values above 127 from becoming negative table indexes.
  auto p = reinterpret_cast<const unsigned char*>(a);
  auto q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    unsigned char x = xml_upper_table[*p];
    unsigned char y = xml_upper_table[*q];
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

uint16_t record_size(uint16_t payload_size) {
  // The payload is rounded up to even and joined by the 4 offset bytes: 5 becomes 6 + 4 = 10. From
  // payload 0xFFFB on the sum no longer fits 16 bits, and the size is held at 0xFFFE.
  uint32_t even = (static_cast<uint32_t>(payload_size) + 1u) & ~1u;
  return static_cast<uint16_t>(even + 4 > 0xFFFF ? 0xFFFE : even + 4);
}

}  // namespace

NameTableStrings::NameTableStrings(const NameTableStrings& other, NameTable* table)
    : ByteBuffer(other), table_(table) {}

NameTableStrings::~NameTableStrings() = default;

uint32_t NameTableStrings::reallocBlock(unsigned char** place, uint32_t old_size,
                                        uint32_t new_size) {
  return table_->stringsRealloc(place, old_size, new_size);
}

void NameTableStrings::freeBlock(unsigned char* block) { table_->stringsFree(block); }

NameTable::NameTable(uint16_t payload_size, uint16_t initial_count)
    : FixedRecordArray(record_size(payload_size), initial_count), strings_(this) {
  uint32_t capacity = kEmptyStringsUnit * initial_count;
  // This reservation only saves later growth, so its failure is held and construction goes on.
  // Virtual calls made from here reach this class's own hooks, since a derived part does not exist
  // yet.
  if (capacity > 0) catch_frame([&] { strings_.reallocate(capacity); }, [] { hold_failure(); });
}

NameTable::NameTable(const NameTable& other)
    : FixedRecordArray(other), strings_(other.strings_, this),
      case_sensitive_(other.case_sensitive_) {}

NameTable::~NameTable() { releaseBuffers(); }

// A derived class that overrides the hooks has to call this from its own destructor; by the time
// ~NameTable runs, the overrides are no longer reached.
void NameTable::releaseBuffers() {
  strings_.release();
  releaseBlock();
}

ObjectBase* NameTable::clone() { return new (std::nothrow) NameTable(*this); }

uint32_t NameTable::reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  return recordsRealloc(place, old_size, new_size);
}

void NameTable::freeBlock(unsigned char* block) { recordsFree(block); }

uint32_t NameTable::recordsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  return FixedArray::reallocBlock(place, old_size, new_size);
}

void NameTable::recordsFree(unsigned char* block) { FixedArray::freeBlock(block); }

uint32_t NameTable::stringsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  if (new_size > old_size) {
    uint32_t used = strings_.length();
    uint32_t total = totalCount();
    // The average text size, rounded up: 51 bytes in 10 names give 6. It is at least 1, as is the
    // step, so the unit is never a zero divisor.
    uint64_t average = used == 0 || total == 0 ? kEmptyStringsUnit : (used - 1) / total + 1;
    uint16_t step = growthStep();
    uint64_t unit = average * (step < 1 ? 1 : step);
    uint64_t size = new_size;
    if (*place) {
      uint64_t head = used + 4ull;
      uint64_t room = size > head ? size - head : 0;
      // Only the room beyond the head is rounded up. With 50 bytes used by 10 names and a step of
      // 4, the unit is 20; a request for 61 has head 54 and room 7, which becomes 20, so 74 bytes
      // are asked for.
      size = head + (room + unit - 1) / unit * unit;
    } else {
      size = (size + unit - 1) / unit * unit;
    }
    // The sums are 64-bit so that an oversized result is noticed here instead of wrapping to a
    // small block.
    if (size > UINT32_MAX) return 0;
    new_size = static_cast<uint32_t>(size);
  }
  return strings_.ByteBuffer::reallocBlock(place, old_size, new_size);
}

void NameTable::stringsFree(unsigned char* block) { strings_.ByteBuffer::freeBlock(block); }

int NameTable::compare(const char* a, const char* b) const {
  if (!case_sensitive_) return compare_folded(a, b);
  int order = std::strcmp(a, b);  // strcmp compares as unsigned char
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int32_t NameTable::nameOffsetAt(uint16_t i) const {
  return static_cast<int32_t>(load_le32(recordAt(i)));
}

void NameTable::setNameOffset(uint16_t i, int32_t offset) {
  store_le32(recordAt(i), static_cast<uint32_t>(offset));
}

const char* NameTable::nameAt(uint16_t i) const {
  return reinterpret_cast<const char*>(strings_.data()) + nameOffsetAt(i);
}

bool NameTable::find(const char* name, uint16_t* position) const {
  uint16_t ignored;
  if (!position) position = &ignored;
  if (!name) {
    *position = count();
    // A null name is never found; the position given is the end of the active names.
    return false;
  }
  return sorted_ ? findSorted(name, position) : findLinear(name, position);
}

// Searches the active names only, so hidden ones are not found. On a miss the position is where
// the name belongs: "d" among "a", "c", "e" probes 1, then 2, and answers 2.
bool NameTable::findSorted(const char* name, uint16_t* position) const {
  uint32_t low = 0;
  uint32_t high = count();
  while (low < high) {
    uint32_t middle = (low + high) / 2;
    int order = compare(name, nameAt(static_cast<uint16_t>(middle)));
    if (order == 0) {
      *position = static_cast<uint16_t>(middle);
      return true;
    }
    if (order < 0)
      high = middle;
    else
      low = middle + 1;
  }
  *position = static_cast<uint16_t>(low);
  return false;
}

bool NameTable::findLinear(const char* name, uint16_t* position) const {
  uint16_t n = count();
  for (uint16_t i = 0; i < n; ++i) {
    if (compare(name, nameAt(i)) == 0) {
      *position = i;
      return true;
    }
  }
  *position = n;
  return false;
}

uint16_t NameTable::indexOf(const char* name) const {
  uint16_t position;
  return find(name, &position) ? position : kNone;
}

uint16_t NameTable::add(const char* name) {
  uint16_t position;
  if (!name || find(name, &position)) return kNone;
  uint32_t offset = strings_.length();
  // Offsets are stored as signed 32-bit values, so a text may not start beyond INT32_MAX.
  if (offset > INT32_MAX) {
    raise_if_null(nullptr);
    return kNone;
  }
  ByteSpan text = ByteSpan::fromText(name);
  strings_.appendSpan(text);
  if (strings_.length() != offset + text.length()) return kNone;  // growth failed
  uint16_t index = kNone;
  // The text is already appended at this point; if no record can be made for it, the strings are
  // cut back to their old length.
  catch_frame([&] { index = insertBlankAt(position); },
              [&] { strings_.truncate(offset); });
  if (index == kNone) {
    strings_.truncate(offset);
    return kNone;
  }
  setNameOffset(index, static_cast<int32_t>(offset));
  return index;
}

uint16_t NameTable::removeAt(uint16_t i) {
  int32_t offset = nameOffsetAt(i);
  // The length has to be taken before the bytes are cut, and includes the NUL. Removing "bc" from
  // "a", "bc", "d" cuts 3 bytes at offset 2, so the offset of "d" drops from 5 to 2.
  auto removed = static_cast<int32_t>(std::strlen(nameAt(i)) + 1);
  strings_.removeBytes(static_cast<uint32_t>(offset), static_cast<uint32_t>(removed));
  removeRecord(i);
  shiftOffsets(offset, -removed);
  return i;
}

uint16_t NameTable::remove(const char* name) {
  uint16_t position;
  return find(name, &position) ? removeAt(position) : kNone;
}

uint16_t NameTable::renameAt(const char* new_name, uint16_t i) {
  if (!new_name) return kNone;
  uint16_t target = i;
  if (isValidIndex(i)) {
    uint16_t position;
    if (find(new_name, &position)) {
      // Finding the record itself is allowed, which permits a change of case only when case is
      // ignored.
      if (position != i) return kNone;
    } else if (sorted_) {
      // The position was found with the old record still in place. Renaming index 0 of "a", "c",
      // "e" to "d" finds 2, but taking "a" out shifts the rest down, so the target is 1.
      target = position > i ? static_cast<uint16_t>(position - 1) : position;
    }
  }
  move(i, target);
  int32_t offset = nameOffsetAt(target);
  auto old_size = static_cast<uint32_t>(std::strlen(nameAt(target)) + 1);
  ByteSpan text = ByteSpan::fromText(new_name);
  uint32_t before = strings_.length();
  bool done = catch_frame(
      [&] { strings_.replace(static_cast<uint32_t>(offset), offset + old_size, text); },
      [&] { move(target, i); });
  uint32_t expected = before - old_size + text.length();
  // `done` is false when the cleanup has already moved the record back; a wrong length with `done`
  // true means that it still has to be moved, so it goes back exactly once.
  if (!done || strings_.length() != expected) {
    if (done) move(target, i);  // growth failed with no frame to unwind to
    return kNone;
  }
  shiftOffsets(offset, static_cast<int32_t>(text.length()) - static_cast<int32_t>(old_size));
  return target;
}

uint16_t NameTable::rename(const char* new_name, const char* old_name) {
  uint16_t position;
  return find(old_name, &position) ? renameAt(new_name, position) : kNone;
}

uint16_t NameTable::hideEntry(const char* name) {
  uint16_t position;
  return find(name, &position) ? hideRecord(position) : kNone;
}

uint16_t NameTable::restoreEntry(uint16_t i) {
  uint16_t position;
  // The search covers active names, so it finds a live duplicate that blocks the return, or else
  // yields the place to restore to.
  if (!isReservedSlot(i) || find(nameAt(i), &position)) return kNone;
  return restoreRecord(i, position);
}

void NameTable::shiftOffsets(int32_t after, int32_t delta) {
  if (delta == 0) return;
  for (uint16_t i = 0, n = totalCount(); i < n; ++i) {
    int32_t offset = nameOffsetAt(i);
    // The comparison is strict: the text at `after` itself keeps its start, and only texts behind
    // it move. Hidden records are corrected too.
    if (offset > after) setNameOffset(i, offset + delta);
  }
}

uint32_t NameTable::releaseSpare() { return ByteBuffer::releaseSpare() + strings_.releaseSpare(); }

ObjectStream& NameTable::write(ObjectStream& stream) {
  FixedRecordArray::write(stream);
  return strings_.write(stream);
}

// A read that fails part way leaves the table empty; the failure goes on.
ObjectStream& NameTable::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        FixedRecordArray::read(stream);
        strings_.read(stream);
        if (!isWellFormed()) raise_damaged_data(stream);
      },
      [&] { clear(); });
  return stream;
}

void NameTable::clear() {
  setLength(0);
  setReservedCount(0);
  strings_.truncate(0);
}

uint32_t NameTable::streamSize(ObjectStream& stream) {
  return FixedRecordArray::streamSize(stream) + strings_.streamSize(stream);
}

bool NameTable::isInOrder() const {
  // Equal neighbours count as in order.
  for (uint16_t i = 1, n = count(); i < n; ++i)
    if (compare(nameAt(static_cast<uint16_t>(i - 1)), nameAt(i)) > 0) return false;
  return true;
}

void NameTable::restoreOrder() {
  if (isInOrder()) return;
  uint16_t n = count();
  uint16_t size = elementSize();
  // Sorting works on indexes because the comparison reads names through the live records, which
  // must not move meanwhile. The copy then supplies the sources, as writing in place would
  // overwrite records still needed. At least two records exist here, since fewer are in order by
  // definition.
  std::vector<unsigned char> records(recordAt(0), recordAt(0) + static_cast<size_t>(n) * size);
  std::vector<uint16_t> order(n);
  for (uint16_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint16_t a, uint16_t b) { return compare(nameAt(a), nameAt(b)) < 0; });
  for (uint16_t i = 0; i < n; ++i)
    std::memcpy(recordAt(i), records.data() + static_cast<size_t>(order[i]) * size, size);
}

// Every record names a text that starts inside the strings and ends in a
// NUL there; the strings end with a NUL.
bool NameTable::isWellFormed() const {
  uint32_t used = strings_.length();
  if (totalCount() == 0) return true;
  // The closing NUL guarantees that the strlen below stops inside the strings from whatever offset
  // passed the range check.
  if (used == 0 || strings_.data()[used - 1] != '\0') return false;
  // Each record owns its name: removing one cuts its text out, so two
  // records naming the same or overlapping texts would corrupt the rest.
  std::vector<int32_t> offsets;
  offsets.reserve(totalCount());
  for (uint16_t i = 0, n = totalCount(); i < n; ++i) {
    int32_t offset = nameOffsetAt(i);
    if (offset < 0 || static_cast<uint32_t>(offset) >= used) return false;
    offsets.push_back(offset);
  }
  std::sort(offsets.begin(), offsets.end());
  const char* text = reinterpret_cast<const char*>(strings_.data());
  uint32_t end = 0;
  for (int32_t offset : offsets) {
    // In ascending order, each text must start at or after the end of the one before. Offsets 0
    // and 1 into "ab" are refused, as the first text ends at 3; gaps between texts are accepted.
    if (static_cast<uint32_t>(offset) < end) return false;
    end = static_cast<uint32_t>(offset) + static_cast<uint32_t>(std::strlen(text + offset)) + 1;
  }
  return true;
}
