// A table of objects named by handles (see win_types.h): a handle is the
// slot number in the low 20 bits and the slot's reuse count above it, so a
// handle to a removed object is recognised as stale even after its slot
// has been taken again.  Slot 0 is never used, so no handle is 0.
//
// The table owns its objects.  `get` answers null for a stale or foreign
// handle; nothing that a caller passes in can reach another object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace win {

template <class Object, class HandleType>
class HandleTable {
 public:
  static constexpr uint32_t kSlotBits = 20;
  static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  static constexpr uint32_t kCountLimit = 1u << (31 - kSlotBits);

  // Stores the object and answers its new handle.
  HandleType add(std::unique_ptr<Object> object) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.object = std::move(object);
    return HandleType(slot | (s.count << kSlotBits));
  }

  Object* get(HandleType handle) const {
    uint32_t slot = handle.value & kSlotMask;
    if (slot == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    if (s.count != handle.value >> kSlotBits) return nullptr;
    return s.object.get();
  }

  // Takes the object out of the table (null for a stale handle); the
  // handle is stale from now on.
  std::unique_ptr<Object> remove(HandleType handle) {
    if (!get(handle)) return nullptr;
    uint32_t slot = handle.value & kSlotMask;
    Slot& s = slots_[slot];
    std::unique_ptr<Object> object = std::move(s.object);
    s.count = (s.count + 1) % kCountLimit;
    free_.push_back(slot);
    return object;
  }

  // Calls f(handle, object) for every live object, in slot order.
  template <class F>
  void forEach(F&& f) const {
    for (uint32_t slot = 1; slot < slots_.size(); ++slot)
      if (slots_[slot].object) f(HandleType(slot | (slots_[slot].count << kSlotBits)), *slots_[slot].object);
  }

 private:
  struct Slot {
    std::unique_ptr<Object> object;
    uint32_t count = 0;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(1);
  std::vector<uint32_t> free_;
};

}  // namespace win
