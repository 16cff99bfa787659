/*
 * Keeps spacing records as bytes in the slots of a record array and copies them in and out, so no
 * caller holds a pointer into a slot through add or record. Reading rebuilds the slots under their
 * stored RefIDs, because block styles refer to records by these numbers.
 */
#include "styles/spacing_store.h"

#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"

namespace {
constexpr uint16_t kGrowthCount = 4;
}  // namespace

SpacingStore::SpacingStore() : slots_(SpacingRecord::kStoredSize, kGrowthCount) {}

SpacingStore::SpacingStore(const SpacingStore& other) : PersistentObject(other), slots_(other.slots_) {
  // A length different from the source's means the slots could not be copied; the copy is emptied
  // before the held failure is raised again.
  if (slots_.length() == other.slots_.length()) return;
  slots_.truncate(0);
  slots_.reset(0);
  reraise_held_failure();
}

ObjectBase* SpacingStore::clone() { return new (std::nothrow) SpacingStore(*this); }

uint16_t SpacingStore::add(const SpacingRecord& record) {
  uint16_t refid = slots_.allocate();
  if (refid != kNone) record.store(slots_.get(refid));
  return refid;
}

std::optional<SpacingRecord> SpacingStore::record(uint16_t refid) const {
  const unsigned char* payload = slots_.get(refid);
  // A null payload is how a RefID that is not live shows itself.
  if (!payload) return std::nullopt;
  return SpacingRecord::load(payload);
}

void SpacingStore::clear() {
  slots_.truncate(0);
  slots_.reset(0);
}

ObjectStream& SpacingStore::write(ObjectStream& stream) {
  // The slot count is written as well as the live count, so that gaps between live RefIDs survive.
  stream.put(static_cast<uint16_t>(slots_.usedLimit())).put(static_cast<uint32_t>(liveCount()));
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id)) {
    stream.put(id);
    SpacingRecord::load(slots_.get(id)).write(stream);
  }
  return stream;
}

uint32_t SpacingStore::streamSize(ObjectStream&) {
  // Two live records take 6 + 2 * 8 = 22 bytes.
  return 2 + 4 + static_cast<uint32_t>(liveCount()) * (2 + SpacingRecord::kStoredSize);
}

ObjectStream& SpacingStore::read(ObjectStream& stream) {
  clear();
  // The store ends up with the whole form or empty, never with part of the records.
  catch_frame([&] { readBody(stream); }, [&] { clear(); });
  return stream;
}

void SpacingStore::readBody(ObjectStream& stream) {
  if (!stored_bytes_left(stream, 2 + 4)) return;
  uint16_t slot_count = 0;
  uint32_t live_count = 0;
  stream.get(&slot_count).get(&live_count);
  if (live_count > slot_count) raise_damaged_data(stream);
  // Checked before the slots are made, so a false count cannot cause an allocation the stream does
  // not back.
  if (!stored_bytes_left(stream, uint64_t{live_count} * (2 + SpacingRecord::kStoredSize))) return;
  slots_.reset(slot_count);
  for (uint32_t n = 0; n < live_count; ++n) {
    uint16_t refid = kNone;
    stream.get(&refid);
    // Refuses a RefID beyond the slots or given twice, which would overwrite a record. 0xFFFF
    // never passes, since a 16-bit slot count cannot exceed it.
    if (refid >= slot_count || slots_.isUsed(refid)) raise_damaged_data(stream);
    SpacingRecord record;
    record.read(stream);
    slots_.markUsed(refid);
    record.store(slots_.get(refid));
  }
  // The loop marked slots directly instead of allocating them, so the free list is made anew for
  // later adds.
  slots_.rebuildFreeList();
}
