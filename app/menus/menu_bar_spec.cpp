/*
 * Keeps menu columns and their entries in vectors, with a room figure counted beside them that
 * does not limit the appends.
 */
#include "app/menus/menu_bar_spec.h"

namespace {

constexpr int kInitialRoom = 10;
constexpr int kGrowth = 5;

// The room after appending to `count` items: grown whenever the append
// would leave no free slot.
int room_after_append(int count, int room) { return count + 1 >= room ? room + kGrowth : room; }

}  // namespace

MenuSpec::MenuSpec(const char* title) : title_(title ? title : ""), room_(kInitialRoom) {}

void MenuSpec::addEntry(int16_t command, const char* label) {
  // With 9 entries and room 10, 9 + 1 reaches 10, so room becomes 15.
  room_ = room_after_append(count(), room_);
  entries_.push_back({command, label ? label : ""});
}

MenuBarSpec::MenuBarSpec() : room_(kInitialRoom) {}

MenuBarSpec::~MenuBarSpec() { clear(); }

MenuSpec* MenuBarSpec::addColumn(const char* title) {
  room_ = room_after_append(count(), room_);
  columns_.push_back(new MenuSpec(title));
  return columns_.back();
}

void MenuBarSpec::clear() {
  // Pointers handed out by addColumn and column end here.
  for (MenuSpec* column : columns_) delete column;
  columns_.clear();
  room_ = kInitialRoom;
}
