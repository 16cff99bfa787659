// StyleStore: owned objects under stable 16-bit RefIDs, and the typed
// stores of rulers, tab lists, affix records and numbered items.
//
// The slots are a RecordArray whose payload is one owned object pointer:
// a slot is live when its id word equals its index, and a removed slot
// goes on the free list, so the next add reuses it.  A live slot always
// holds its object; a free slot holds null.  Lookups are constant time.
//
// Ownership: add takes the object only when it stores it (the caller keeps
// it when the add fails); remove hands it back; clear and the destructor
// delete every object.  A copy clones every object, so it shares nothing.
//
// get is for callers that trust their RefID: an invalid one is reported
// with the alert "Accessing a StyleStore with an invalid RefID" /
// "RefID = %d" and answers the object of RefID 0, or when that is not
// live the store's shared default object (which callers must not change).
//
// Stored form (little-endian): the slot count (16-bit, one more than the
// highest live RefID), the live count (32-bit), then for each live RefID
// in ascending order the RefID (16-bit) and the object's stored form.
// Reading checks the counts against each other and the bytes left, every
// RefID against the slot count and against being given twice; a damaged
// form raises its failure and leaves the store empty.
#pragma once

#include <cstdint>
#include <memory>

#include "libnvlocal/kind_string_item.h"
#include "libnvlocal/persistent_object.h"
#include "libnvlocal/record_array.h"
#include "styles/stored_form.h"

class AffixRecord;
class RulerRecord;
class TabStopList;

// The fewest bytes an object's stored form takes, checked before each
// object is read.
template <class T> inline constexpr uint32_t kMinimumStoredSize = 0;
template <> inline constexpr uint32_t kMinimumStoredSize<RulerRecord> = 10;
template <> inline constexpr uint32_t kMinimumStoredSize<AffixRecord> = 12;
template <> inline constexpr uint32_t kMinimumStoredSize<TabStopList> = 4;
template <> inline constexpr uint32_t kMinimumStoredSize<KindStringItem> = 10;

class StyleStore : public PersistentObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  StyleStore();
  // Clones every object; a clone that fails leaves the copy empty and
  // raises the out-of-memory failure.
  StyleStore(const StyleStore& other);
  StyleStore& operator=(const StyleStore&) = delete;
  ~StyleStore() override;

  // The RefID; kNone for no object, or when no slot can be had (after the
  // out-of-memory failure), the store then as it was and the object still
  // the caller's.
  uint16_t add(std::unique_ptr<PersistentObject>& object);
  PersistentObject* get(uint16_t refid);
  // Null when the RefID is not live (no alert).
  PersistentObject* lookup(uint16_t refid) const;
  // Null when the RefID is not live.
  std::unique_ptr<PersistentObject> remove(uint16_t refid);
  // The first RefID holding the object; kNone when none.
  uint16_t find(const PersistentObject* object) const;
  void clear();

  bool isLive(uint16_t refid) const { return slots_.isUsed(refid); }
  uint16_t liveCount() const { return slots_.usedCount(); }
  uint16_t slotLimit() const { return slots_.usedLimit(); }
  uint16_t firstLive() const { return slots_.firstUsed(); }
  uint16_t nextLive(uint16_t refid) const { return slots_.nextUsed(refid); }
  const RecordArray& slots() const { return slots_; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 protected:
  // A new object of the store's type, to read into.
  virtual std::unique_ptr<PersistentObject> newObject() const = 0;
  virtual PersistentObject& sharedDefault() const = 0;
  virtual uint32_t minimumStoredSize() const = 0;

 private:
  void readBody(ObjectStream& stream);

  StoreSlots slots_;
};

// A store of one object type.
template <class T>
class TypedStyleStore final : public StyleStore {
 public:
  TypedStyleStore() = default;
  TypedStyleStore(const TypedStyleStore& other) = default;
  ObjectBase* clone() override;

  uint16_t add(std::unique_ptr<T>& object) {
    std::unique_ptr<PersistentObject> held(object.release());
    uint16_t refid = StyleStore::add(held);
    object.reset(static_cast<T*>(held.release()));
    return refid;
  }
  T* get(uint16_t refid) { return static_cast<T*>(StyleStore::get(refid)); }
  T* lookup(uint16_t refid) const { return static_cast<T*>(StyleStore::lookup(refid)); }
  std::unique_ptr<T> remove(uint16_t refid) {
    return std::unique_ptr<T>(static_cast<T*>(StyleStore::remove(refid).release()));
  }

 protected:
  std::unique_ptr<PersistentObject> newObject() const override { return std::make_unique<T>(); }
  PersistentObject& sharedDefault() const override {
    static T shared;
    return shared;
  }
  uint32_t minimumStoredSize() const override { return kMinimumStoredSize<T>; }
};

template <class T>
ObjectBase* TypedStyleStore<T>::clone() {
  return new (std::nothrow) TypedStyleStore(*this);
}

using RulerStore = TypedStyleStore<RulerRecord>;
using TabListStore = TypedStyleStore<TabStopList>;
using AffixStore = TypedStyleStore<AffixRecord>;
using ItemStore = TypedStyleStore<KindStringItem>;
