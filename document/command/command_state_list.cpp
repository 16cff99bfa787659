/*
 * Keeps one entry for each command id by searching before appending, so setting an id again
 * overwrites its state in place.
 */
#include "document/command/command_state_list.h"

// Clearing would keep the capacity; swapping with an empty temporary gives it back.
void CommandStateList::free() { std::vector<Entry>().swap(entries_); }

int CommandStateList::find(int16_t id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return static_cast<int>(i);
  return -1;
}

void CommandStateList::set(int16_t id, uint8_t state) {
  int index = find(id);
  if (index >= 0) {
    entries_[static_cast<size_t>(index)].state = state;
    return;
  }
  // Reserving ahead of the push sets the growth step: a full list of 40 asks for 60.
  if (entries_.size() == entries_.capacity())
    entries_.reserve(entries_.capacity() == 0 ? kFirstCapacity : entries_.capacity() + kGrowth);
  entries_.push_back({id, state});
}

uint8_t CommandStateList::get(int16_t id) const {
  int index = find(id);
  return index < 0 ? 1 : entries_[static_cast<size_t>(index)].state;
}
