// CommandStateList: the enabled state of menu commands that a document
// window collects and applies to its menu (1 enabled, 0 greyed).
//
// Entries {command id, state} in the order they were first set; lookup is
// a linear search.  Storage grows by 40 entries at first and 20 more each
// time it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CommandStateList {
 public:
  struct Entry {
    int16_t id;
    uint8_t state;
  };
  static constexpr size_t kFirstCapacity = 40;
  static constexpr size_t kGrowth = 20;

  // Empties the list (init) or frees its storage too (free).
  void init() { entries_.clear(); }
  void free();
  // The index of the id, or -1.
  int find(int16_t id) const;
  // Changes an existing entry or appends one.
  void set(int16_t id, uint8_t state);
  // The state; 1 for an id that is not in the list.
  uint8_t get(int16_t id) const;

  size_t count() const { return entries_.size(); }
  size_t capacity() const { return entries_.capacity(); }
  const Entry& at(size_t index) const { return entries_[index]; }

 private:
  std::vector<Entry> entries_;
};
