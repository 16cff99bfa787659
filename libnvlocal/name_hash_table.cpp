/*
 * Lookups run in two hops: a name is searched in the name table and its payload gives the id,
 * while an id's record gives the position that leads back to the name. Mutations change the name
 * table first, then the ids where needed, and finish by renumbering the positions that shifted, so
 * id records are stale between those steps. Block allocation in both parts comes back here through
 * virtual hooks, which lets a derived table replace it.
 */
#include "libnvlocal/name_hash_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"

namespace name_hash_table_detail {

uint16_t Names::growthStep() { return owner_->growthStep(); }
uint32_t Names::recordsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  return owner_->nameRecordsRealloc(place, old_size, new_size);
}
void Names::recordsFree(unsigned char* block) { owner_->nameRecordsFree(block); }
uint32_t Names::stringsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  return owner_->stringsRealloc(place, old_size, new_size);
}
void Names::stringsFree(unsigned char* block) { owner_->stringsFree(block); }

uint16_t Ids::growthStep() { return owner_->growthStep(); }
uint32_t Ids::reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  return owner_->idsRealloc(place, old_size, new_size);
}
void Ids::freeBlock(unsigned char* block) { owner_->idsFree(block); }

}  // namespace name_hash_table_detail

namespace {
// Adds room for the leading id or position word. Sizes above 0xFFFD saturate at 0xFFFF, because
// 0xFFFE + 2 would wrap to 0 and give an empty payload.
uint16_t with_word(uint16_t size) { return static_cast<uint16_t>(size > 0xFFFD ? 0xFFFF : size + 2); }
}  // namespace

NameHashTable::NameHashTable(uint16_t name_entry_size, uint16_t id_record_size,
                             uint16_t initial_count)
    : names_(this, with_word(name_entry_size), initial_count),
      ids_(this, with_word(id_record_size), initial_count) {}

// Each part is copied with this table as its owner; keeping the other table's pointer would send
// later growth and frees to the wrong object.
NameHashTable::NameHashTable(const NameHashTable& other)
    : PersistentObject(other), names_(other.names_, this), ids_(other.ids_, this) {}

NameHashTable::~NameHashTable() {
  // The parts' hooks call this table's virtual operations: free the blocks
  // while it is still whole.
  names_.releaseBuffers();
  ids_.releaseStorage();
}

ObjectBase* NameHashTable::clone() { return new (std::nothrow) NameHashTable(*this); }

uint16_t NameHashTable::growthStep() { return 1; }

uint32_t NameHashTable::idsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) {
  // The qualified call is needed: an unqualified one would reach the Ids override, which calls
  // idsRealloc again and never ends. The other default hooks below are qualified for the same
  // reason.
  return ids_.RecordArray::reallocBlock(place, old_size, new_size);
}
void NameHashTable::idsFree(unsigned char* block) { ids_.RecordArray::freeBlock(block); }
uint32_t NameHashTable::nameRecordsRealloc(unsigned char** place, uint32_t old_size,
                                           uint32_t new_size) {
  return names_.NameTable::recordsRealloc(place, old_size, new_size);
}
void NameHashTable::nameRecordsFree(unsigned char* block) { names_.NameTable::recordsFree(block); }
uint32_t NameHashTable::stringsRealloc(unsigned char** place, uint32_t old_size,
                                       uint32_t new_size) {
  return names_.NameTable::stringsRealloc(place, old_size, new_size);
}
void NameHashTable::stringsFree(unsigned char* block) { names_.NameTable::stringsFree(block); }

uint16_t NameHashTable::idAtPosition(uint16_t position) const {
  return load_le16(names_.payloadAt(position));
}

void NameHashTable::setIdAtPosition(uint16_t position, uint16_t id) {
  store_le16(names_.payloadAt(position), id);
}

uint16_t NameHashTable::positionOf(uint16_t id) const {
  unsigned char* slot = ids_.get(id);
  return slot ? load_le16(slot) : kNone;
}

uint16_t NameHashTable::find(const char* name) const {
  uint16_t position;
  return names_.find(name, &position) ? idAtPosition(position) : kNone;
}

const char* NameHashTable::nameOf(uint16_t id) const {
  uint16_t position = positionOf(id);
  return position == kNone ? nullptr : names_.nameAt(position);
}

bool NameHashTable::isHidden(uint16_t id) const {
  uint16_t position = positionOf(id);
  return position != kNone && names_.isReservedSlot(position);
}

bool NameHashTable::isLive(uint16_t id) const {
  uint16_t position = positionOf(id);
  return position != kNone && names_.isValidIndex(position);
}

unsigned char* NameHashTable::record(uint16_t id) const {
  unsigned char* slot = ids_.get(id);
  // The first two bytes of the payload are the position word, so the owner's data starts after
  // them.
  return slot ? slot + 2 : nullptr;
}

unsigned char* NameHashTable::nameEntry(uint16_t id) const {
  uint16_t position = positionOf(id);
  return position == kNone ? nullptr : names_.payloadAt(position) + 2;
}

uint16_t NameHashTable::firstId() const { return names_.count() ? idAtPosition(0) : kNone; }

uint16_t NameHashTable::nextId(uint16_t id) const {
  uint16_t position = positionOf(id);
  // A hidden id also ends the walk here, since its position is not below the live count. The sum
  // is computed as int, so position 0xFFFF could not wrap to 0.
  if (position == kNone || position + 1 >= names_.count()) return kNone;
  return idAtPosition(static_cast<uint16_t>(position + 1));
}

uint16_t NameHashTable::firstHiddenId() const {
  // The reserved tail begins right behind the live names, so its first position equals the live
  // count.
  return names_.reservedCount() ? idAtPosition(names_.count()) : kNone;
}

uint16_t NameHashTable::nextHiddenId(uint16_t id) const {
  uint16_t position = positionOf(id);
  if (position == kNone || position < names_.count() || position + 1 >= names_.totalCount())
    return kNone;
  return idAtPosition(static_cast<uint16_t>(position + 1));
}

uint16_t NameHashTable::lastHiddenId() const {
  return names_.reservedCount() ? idAtPosition(names_.lastReserved()) : kNone;
}

// The hot loop of every insert and removal: walks the name records and the
// id slots directly.
void NameHashTable::renumber(uint16_t from, uint16_t to) {
  if (from >= to) return;
  const uint32_t name_stride = names_.elementSize();
  const uint32_t id_stride = ids_.recordSize();
  const uint32_t slots = ids_.slotCount();
  const unsigned char* name = names_.payloadAt(from);
  unsigned char* id_slots = ids_.records();
  for (uint32_t position = from; position < to; ++position, name += name_stride) {
    uint16_t id = load_le16(name);
    // The offset of 2 skips the slot's own word and lands on the position word of the payload. An
    // id outside the slots is passed over, which keeps the write within the block.
    if (id < slots) store_le16(id_slots + id * id_stride + 2, static_cast<uint16_t>(position));
  }
}

uint16_t NameHashTable::insert(const char* name) {
  uint16_t position = names_.add(name);
  if (position == kNone) return kNone;
  uint16_t id = kNone;
  // If allocating the id raises, the name just added is taken out again, so no name is left
  // without an id.
  catch_frame([&] { id = ids_.allocate(); }, [&] { names_.removeAt(position); });
  if (id == kNone) {
    // Control can also arrive here after the cleanup has already removed the name. Its old
    // position may then belong to the next name, so the removal runs only if the name is still
    // found there.
    if (names_.indexOf(name) == position) names_.removeAt(position);
    return kNone;
  }
  setIdAtPosition(position, id);
  // Covers the new name as well as those pushed back, including the hidden tail. With 3 live and 1
  // hidden name, an insert at 1 rewrites positions 1 to 4; the first of these fills the new id's
  // record.
  renumber(position, names_.totalCount());
  return id;
}

uint16_t NameHashTable::remove(const char* name) {
  uint16_t id = find(name);
  return id == kNone ? kNone : removeId(id);
}

uint16_t NameHashTable::removeId(uint16_t id) {
  uint16_t position = positionOf(id);
  if (position == kNone) return kNone;
  names_.removeAt(position);
  ids_.release(id);
  // After the removal, `position` holds the name that followed, and the total is already one
  // lower. Removing the last name leaves an empty range.
  renumber(position, names_.totalCount());
  return id;
}

bool NameHashTable::renameId(const char* new_name, uint16_t id) {
  uint16_t from = positionOf(id);
  if (from == kNone) return false;
  uint16_t to = names_.renameAt(new_name, from);
  if (to == kNone) return false;
  // Only names between the two places moved, each by one. A move from 5 to 2 renumbers 2 to 5,
  // passed as the half-open range 2 to 6.
  renumber(std::min(from, to), static_cast<uint16_t>(std::max(from, to) + 1));
  return true;
}

bool NameHashTable::rename(const char* new_name, const char* old_name) {
  uint16_t id = find(old_name);
  return id != kNone && renameId(new_name, id);
}

uint16_t NameHashTable::hide(uint16_t id) {
  if (!isLive(id)) return kNone;
  uint16_t from = positionOf(id);
  uint16_t to = names_.hideEntry(from);
  // Names behind the hidden one close up as it moves to the tail. If hideEntry answers 0xFFFF, `to
  // + 1` wraps to 0 and nothing is renumbered; the test below then reports the failure.
  renumber(from, static_cast<uint16_t>(to + 1));
  return isHidden(id) ? id : kNone;
}

uint16_t NameHashTable::unhide(uint16_t id) {
  if (!isHidden(id)) return kNone;
  uint16_t from = positionOf(id);
  uint16_t to = names_.restoreEntry(from);
  // restoreEntry refuses when a live name equal to this one exists; the entry then stays hidden
  // and keeps its id.
  if (to == kNone) return kNone;
  // The tail lies behind the live names, so `to` is never greater than `from` and the range runs
  // upwards from the new place.
  renumber(to, static_cast<uint16_t>(from + 1));
  return id;
}

uint32_t NameHashTable::unusedBytes() const {
  uint32_t free_slots = static_cast<uint32_t>(ids_.slotCount() - ids_.usedCount());
  // Free id slots count as unused although they lie inside the array and shrink does not remove
  // them; compact is what closes such gaps.
  return names_.unusedBytes() + ids_.spare() + free_slots * ids_.recordSize();
}

uint32_t NameHashTable::shrink() { return names_.releaseSpare() + ids_.releaseSpare(); }

void NameHashTable::compact() {
  shrink();
  // Positions do not change here, only ids. The old-to-new mapping is read from the slot words
  // right afterwards, so nothing may allocate or release an id before the loop has translated the
  // name entries, hidden ones included.
  ids_.compact();
  for (uint16_t position = 0, n = names_.totalCount(); position < n; ++position) {
    uint16_t id = idAtPosition(position);
    translateId(&id);
    setIdAtPosition(position, id);
  }
}

void NameHashTable::translateId(uint16_t* id) const {
  // The slot word of an old id holds its new id at this point. An id beyond the slots is left
  // unchanged.
  if (*id < ids_.slotCount()) *id = ids_.slotWord(*id);
}

ObjectStream& NameHashTable::write(ObjectStream& stream) {
  names_.write(stream);
  // Reading refuses an id at or above this limit, so the limit has to travel with the names.
  return stream.put(static_cast<unsigned short>(ids_.usedLimit()));
}

// A read that fails part way leaves the table empty; the failure goes on.
ObjectStream& NameHashTable::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        names_.read(stream);
        // Names written while hidden come back live, behind the others.
        names_.restoreOrder();
        unsigned short limit = 0;
        stream.get(&limit);
        // Raised inside the frame, so a bad id list also runs the cleanup that empties both parts.
        if (!rebuildIds(limit)) raise_damaged_data(stream);
      },
      [&] {
        names_.clear();
        ids_.truncate(0);
        ids_.reset(0);
      });
  return stream;
}

// Rebuilds the ids from the names: false when a stored id is out of range
// or given twice.
bool NameHashTable::rebuildIds(uint16_t limit) {
  ids_.truncate(0);
  ids_.reset(limit);
  // Fewer slots than asked for means that the reset could not get its memory.
  if (ids_.slotCount() < limit) return false;
  if (ids_.payloadSize() > 0)
    for (uint16_t slot = 0; slot < limit; ++slot)
      std::memset(ids_.at(slot) + 2, 0, ids_.payloadSize());
  for (uint16_t position = 0, n = names_.count(); position < n; ++position) {
    uint16_t id = idAtPosition(position);
    // Marking ids as they are met is what exposes a duplicate. With limit 4 and names holding ids
    // 2, 0 and 3, records 2, 0 and 3 receive positions 0, 1 and 2, and id 1 stays unused for the
    // free list.
    if (id >= limit || ids_.isUsed(id)) return false;
    ids_.markUsed(id);
    store_le16(ids_.get(id), position);
  }
  ids_.rebuildFreeList();
  return true;
}

uint32_t NameHashTable::streamSize(ObjectStream& stream) { return names_.streamSize(stream) + 2; }

ObjectStream& NameHashTable::writeIdRecords(ObjectStream& stream) {
  // The position word is left out, since reading derives it again from the names.
  uint16_t size = static_cast<uint16_t>(ids_.payloadSize() - 2);
  for (uint16_t id = ids_.firstUsed(); id != kNone; id = ids_.nextUsed(id))
    stream.putArray(reinterpret_cast<const char*>(record(id)), size);
  return stream;
}

// The ids must already be rebuilt by read: the loop visits the used ids in the order
// writeIdRecords did, and no id is stored beside its record.
ObjectStream& NameHashTable::readIdRecords(ObjectStream& stream) {
  uint16_t size = static_cast<uint16_t>(ids_.payloadSize() - 2);
  for (uint16_t id = ids_.firstUsed(); id != kNone; id = ids_.nextUsed(id))
    stream.getArray(reinterpret_cast<char*>(record(id)), size);
  return stream;
}

uint32_t NameHashTable::idRecordsStreamSize() const {
  return static_cast<uint32_t>(ids_.usedCount()) * (ids_.payloadSize() - 2u);
}
