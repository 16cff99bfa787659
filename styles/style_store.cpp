/*
 * Holds owned objects in numbered slots, each payload a raw pointer that passes to and from
 * unique_ptr in add and remove. The typed stores supply newObject, sharedDefault and
 * minimumStoredSize, which let reading and the fallback in get work without knowing the object
 * type. Copying and reading first null the payloads and then fill them one by one, so that clear
 * can run at any point after a failure.
 */
#include "styles/style_store.h"

#include <cstdio>
#include <cstring>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"

namespace {

constexpr uint16_t kPointerSize = sizeof(void*);
constexpr uint16_t kGrowthCount = 8;

}  // namespace

StyleStore::StyleStore() : slots_(kPointerSize, kGrowthCount) {}

StyleStore::StyleStore(const StyleStore& other) : PersistentObject(other), slots_(other.slots_) {
  // A length that differs from the source is the sign that copying the slots failed.
  if (slots_.length() != other.slots_.length()) {
    // The slots could not be copied: start empty and pass the failure on.
    slots_.truncate(0);
    slots_.reset(0);
    reraise_held_failure();
    return;
  }
  // The copied payloads still point at the other store's objects; left in place, a failed clone
  // would make clear delete them.
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id))
    store_pointer<PersistentObject>(slots_.get(id), nullptr);
  catch_frame([&] {
    for (uint16_t id = other.firstLive(); id != kNone; id = other.nextLive(id)) {
      AppFail* held_before = held_failure();
      ObjectBase* copy = other.lookup(id)->clone();
      raise_if_null(copy);
      // Stored before the failure check, so clear also deletes a clone that came out incomplete.
      store_pointer(slots_.get(id), static_cast<PersistentObject*>(copy));
      // Objects over byte buffers hold a failed copy's failure instead.
      if (held_failure() != held_before) reraise_held_failure();
    }
  }, [&] { clear(); });
}

StyleStore::~StyleStore() { clear(); }

// The slot is obtained before the object is released, so a failed allocation leaves the caller's
// pointer untouched.
uint16_t StyleStore::add(std::unique_ptr<PersistentObject>& object) {
  if (!object) return kNone;
  uint16_t refid = slots_.allocate();
  if (refid == kNone) return kNone;
  store_pointer(slots_.get(refid), object.release());
  return refid;
}

PersistentObject* StyleStore::lookup(uint16_t refid) const {
  const unsigned char* payload = slots_.get(refid);
  return payload ? load_pointer<PersistentObject>(payload) : nullptr;
}

PersistentObject* StyleStore::get(uint16_t refid) {
  if (PersistentObject* object = lookup(refid)) return object;
  char line[32];
  std::snprintf(line, sizeof line, "RefID = %d", static_cast<int>(refid));
  const char* lines[] = {"Accessing a StyleStore with an invalid RefID", line, nullptr};
  show_error_alert(lines);
  if (PersistentObject* object = lookup(0)) return object;
  return &sharedDefault();
}

// The payload is nulled before the slot is released, which keeps free slots null. A later add may
// reuse the RefID, so references to it must be dropped.
std::unique_ptr<PersistentObject> StyleStore::remove(uint16_t refid) {
  unsigned char* payload = slots_.get(refid);
  if (!payload) return nullptr;
  std::unique_ptr<PersistentObject> object(load_pointer<PersistentObject>(payload));
  store_pointer<PersistentObject>(payload, nullptr);
  slots_.release(refid);
  return object;
}

// Compares addresses, not contents, and walks the live slots one after another.
uint16_t StyleStore::find(const PersistentObject* object) const {
  for (uint16_t id = firstLive(); id != kNone; id = nextLive(id))
    if (lookup(id) == object) return id;
  return kNone;
}

void StyleStore::clear() {
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id)) {
    delete load_pointer<PersistentObject>(slots_.get(id));
    store_pointer<PersistentObject>(slots_.get(id), nullptr);
  }
  slots_.truncate(0);
  slots_.reset(0);
}

// With objects at RefIDs 0 and 3 this writes slot count 4 and live count 2, then 0 and its object,
// 3 and its object.
ObjectStream& StyleStore::write(ObjectStream& stream) {
  stream.put(static_cast<uint16_t>(slotLimit())).put(static_cast<uint32_t>(liveCount()));
  for (uint16_t id = firstLive(); id != kNone; id = nextLive(id)) {
    stream.put(id);
    lookup(id)->write(stream);
  }
  return stream;
}

uint32_t StyleStore::streamSize(ObjectStream& stream) {
  // The two counts take 6 bytes and each RefID 2: two objects of 10 bytes make 6 + 2 * 12 = 30.
  uint32_t size = 2 + 4;
  for (uint16_t id = firstLive(); id != kNone; id = nextLive(id)) size += 2 + lookup(id)->streamSize(stream);
  return size;
}

ObjectStream& StyleStore::read(ObjectStream& stream) {
  clear();
  catch_frame([&] { readBody(stream); }, [&] { clear(); });
  return stream;
}

void StyleStore::readBody(ObjectStream& stream) {
  if (!stored_bytes_left(stream, 2 + 4)) return;
  uint16_t slot_count = 0;
  uint32_t live_count = 0;
  stream.get(&slot_count).get(&live_count);
  if (live_count > slot_count) raise_damaged_data(stream);
  // Checked before the slots are made: three rulers need at least 3 * (2 + 10) = 36 bytes.
  if (!stored_bytes_left(stream, uint64_t{live_count} * (2 + minimumStoredSize()))) return;
  slots_.reset(slot_count);
  // These slots are not yet in use, so get would not reach them; at plus 2 steps over the 16-bit
  // id word to the payload.
  for (uint16_t slot = 0; slot < slot_count; ++slot) store_pointer<PersistentObject>(slots_.at(slot) + 2, nullptr);
  for (uint32_t n = 0; n < live_count; ++n) {
    if (!stored_bytes_left(stream, 2 + minimumStoredSize())) return;
    uint16_t refid = kNone;
    stream.get(&refid);
    // The slot count is at most 65535, so a stored kNone is refused here too.
    if (refid >= slot_count || slots_.isUsed(refid)) raise_damaged_data(stream);
    // Marked used and filled before its contents are read, so a failure in that read still lets
    // clear find and delete the object.
    slots_.markUsed(refid);
    store_pointer(slots_.get(refid), newObject().release());
    lookup(refid)->read(stream);
  }
  // Waits until all used slots are marked; the gaps between them then become available to add.
  slots_.rebuildFreeList();
}
