/*
 * Keeps the in-use mark and the free list inside the slots themselves, so a lookup compares one
 * word and allocation pops the list head before it grows the array. The slot words, free_head_ and
 * used_ describe the same state and must change together. A table that keeps its records elsewhere
 * calls reset(), then markUsed() for its ids, then rebuildFreeList(). Stored counters are accepted
 * only after isConsistent() has walked the slots.
 */
#include "libnvlocal/record_array.h"

#include <cstring>
#include <new>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"

namespace {
// A payload of 5 rounds up to 6 and gives an 8-byte slot; a result past 16 bits becomes 0xFFFE,
// which is still even.
uint16_t slot_size(uint16_t payload_size) {
  uint32_t even = (static_cast<uint32_t>(payload_size) + 1u) & ~1u;
  return static_cast<uint16_t>(even + 2 > 0xFFFF ? 0xFFFE : even + 2);
}
}  // namespace

RecordArray::RecordArray(uint16_t payload_size, uint16_t initial_count)
    : FixedArray(slot_size(payload_size), initial_count) {}

ObjectBase* RecordArray::clone() { return new (std::nothrow) RecordArray(*this); }

uint16_t RecordArray::slotWord(uint16_t slot) const { return load_le16(data() + offsetOf(slot)); }

void RecordArray::setSlotWord(uint16_t slot, uint16_t word) {
  store_le16(data() + offsetOf(slot), word);
}

bool RecordArray::isUsed(uint16_t id) const { return id < slotCount() && slotWord(id) == id; }

unsigned char* RecordArray::get(uint16_t id) const {
  return isUsed(id) ? data() + offsetOf(id) + 2 : nullptr;
}

uint16_t RecordArray::allocate() {
  uint16_t id = free_head_;
  if (id != kNone) {
    // The link must be read before the slot's own index overwrites it below.
    free_head_ = slotWord(id);
  } else {
    id = appendBlank();
    if (id == kNone) return kNone;
  }
  setSlotWord(id, id);
  std::memset(data() + offsetOf(id) + 2, 0, payloadSize());
  ++used_;
  return id;
}

uint16_t RecordArray::release(uint16_t id) {
  // A second release would lower the count twice and could make the list loop, so an id not in use
  // changes nothing.
  if (!isUsed(id)) return id;
  setSlotWord(id, free_head_);
  free_head_ = id;
  --used_;
  return id;
}

uint16_t RecordArray::nextUsedFrom(uint32_t slot) const {
  // The 32-bit index lets nextUsed(0xFFFF) start at 65536 and stop at once instead of wrapping to
  // slot 0.
  for (uint32_t n = slotCount(); slot < n; ++slot)
    if (slotWord(static_cast<uint16_t>(slot)) == slot) return static_cast<uint16_t>(slot);
  return kNone;
}

uint16_t RecordArray::usedLimit() const {
  for (uint32_t slot = slotCount(); slot > 0; --slot)
    if (isUsed(static_cast<uint16_t>(slot - 1))) return static_cast<uint16_t>(slot);
  return 0;
}

void RecordArray::reset(uint16_t n) {
  if (slotCount() < n) appendBlanks(static_cast<uint16_t>(n - slotCount()));
  // 0xFFFF cannot equal an index in range, so each slot reads as free, yet none is on the list
  // until rebuildFreeList() runs.
  for (uint16_t slot = 0, count = slotCount(); slot < count; ++slot) setSlotWord(slot, kNone);
  free_head_ = kNone;
  used_ = 0;
}

void RecordArray::markUsed(uint16_t id) {
  if (id < slotCount()) setSlotWord(id, id);
}

void RecordArray::rebuildFreeList() {
  used_ = 0;
  free_head_ = kNone;
  uint16_t tail = kNone;
  for (uint16_t slot = 0, count = slotCount(); slot < count; ++slot) {
    if (slotWord(slot) == slot) {
      ++used_;
      continue;
    }
    setSlotWord(slot, kNone);
    // Appending at the tail keeps the list ascending: with only slot 0 of three used, the head is
    // 1, slot 1 links to 2 and slot 2 ends the list.
    if (tail == kNone)
      free_head_ = slot;
    else
      setSlotWord(tail, slot);
    tail = slot;
  }
}

void RecordArray::compact() {
  uint32_t count = slotCount();
  if (count == 0) return;
  uint32_t i = 0;
  uint32_t j = count - 1;
  // With slots 0 and 3 of four used, i stops at 1 and j at 3: the record moves to slot 1 and word
  // 3 becomes 1. used_ stays, since records only move.
  while (i < j) {
    while (i < j && isUsed(static_cast<uint16_t>(i))) ++i;
    while (j > i && !isUsed(static_cast<uint16_t>(j))) --j;
    if (i >= j) break;
    std::memcpy(data() + offsetOf(static_cast<uint16_t>(i)) + 2,
                data() + offsetOf(static_cast<uint16_t>(j)) + 2, payloadSize());
    setSlotWord(static_cast<uint16_t>(i), static_cast<uint16_t>(i));
    setSlotWord(static_cast<uint16_t>(j), static_cast<uint16_t>(i));
  }
  // Moved-from words are now new indexes, not links, so the list is dropped; rebuildFreeList()
  // makes the free slots available again.
  free_head_ = kNone;
}

ObjectStream& RecordArray::write(ObjectStream& stream) {
  stream.put(free_head_).put(used_);
  return FixedArray::write(stream);
}

// A read that fails part way leaves the array empty; the failure goes on.
ObjectStream& RecordArray::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        unsigned short head = kNone;
        unsigned short used = 0;
        stream.get(&head).get(&used);
        free_head_ = kNone;
        used_ = 0;
        FixedArray::read(stream);
        free_head_ = head;
        used_ = used;
        if (!isConsistent()) raise_damaged_data(stream);
      },
      [&] {
        setLength(0);
        free_head_ = kNone;
        used_ = 0;
      });
  return stream;
}

uint32_t RecordArray::streamSize(ObjectStream& stream) { return 2 + 2 + FixedArray::streamSize(stream); }

bool RecordArray::isConsistent() const {
  uint32_t count = slotCount();
  uint32_t in_use = 0;
  for (uint32_t slot = 0; slot < count; ++slot)
    if (slotWord(static_cast<uint16_t>(slot)) == slot) ++in_use;
  if (in_use != used_) return false;
  // The free list visits free slots only, each at most once, and ends.
  std::vector<bool> seen(count, false);
  // The seen bits stop a list that loops. Free slots missing from the list are accepted, which is
  // the state compact() leaves.
  for (uint16_t slot = free_head_; slot != kNone; slot = slotWord(slot)) {
    if (slot >= count || seen[slot] || slotWord(slot) == slot) return false;
    seen[slot] = true;
  }
  return true;
}
