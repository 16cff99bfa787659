/*
 * Keeps a vector of records in step with a platform popup menu. Append adds to both, clear empties
 * both, and the position of a record is used directly as the menu position. Values need not be
 * unique, so the calls by value go through every record, while findById stops at the first match.
 */
#include "gui/toolkit/popup_menu.h"

#include <cstring>

#include "platform/qt/menus.h"

namespace {

constexpr int32_t kPopupMenuType = 1;
constexpr int32_t kFirstDefaultId = 100;  // + the new entry count
constexpr size_t kGrowth = 6;             // records added when full

bool is_separator(const char* text) { return text && std::strcmp(text, "-") == 0; }

}  // namespace

PopupMenu::PopupMenu() : WindowBase(nullptr, kPopupMenuType, 0) {}

PopupMenu::~PopupMenu() {
  if (menu_) win::destroy_menu(menu_);
}

// A second call keeps the existing menu. Records appended before the first call are not added to
// the menu afterwards.
bool PopupMenu::create() {
  if (!menu_) menu_ = win::create_popup_menu();
  return static_cast<bool>(menu_);
}

void PopupMenu::append(const char* text, int16_t value, int32_t menuId) {
  // Growing moves the records, so pointers from entry or findById must not be kept across append
  // or clear.
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowth);
  // The count is taken before the new record is stored: the third entry gets 2 + 1 + 100 = 103.
  if (menuId == 0) menuId = static_cast<int32_t>(entries_.size()) + 1 + kFirstDefaultId;
  Entry e;
  e.value = value;
  e.hasText = text != nullptr;
  e.text = text ? text : "";
  e.menuId = menuId;
  entries_.push_back(std::move(e));
  if (!menu_) return;
  win::UINT flags = is_separator(text) ? win::MF_SEPARATOR : win::MF_STRING;
  win::append_menu(menu_, flags, static_cast<uintptr_t>(menuId), text ? text : "");
}

const PopupMenu::Entry* PopupMenu::entry(int n) const {
  if (n < 0 || n >= count()) return nullptr;
  return &entries_[static_cast<size_t>(n)];
}

void PopupMenu::enableByPosition(int n, bool enable) {
  if (n < 0 || n >= count() || !menu_) return;
  win::enable_menu_item(menu_, static_cast<win::UINT>(n),
                        win::MF_BYPOSITION | (enable ? win::MF_ENABLED : win::MF_GRAYED));
}

void PopupMenu::enableByValue(int16_t value, bool enable) {
  for (int n = 0; n < count(); ++n)
    if (entries_[static_cast<size_t>(n)].value == value) enableByPosition(n, enable);
}

void PopupMenu::setEntryText(int16_t value, const char* text) {
  for (Entry& e : entries_) {
    if (e.value != value) continue;
    e.hasText = text != nullptr;
    e.text = text ? text : "";
    if (!menu_) continue;
    auto id = static_cast<win::UINT>(e.menuId);
    win::UINT state = win::get_menu_state(menu_, id, win::MF_BYCOMMAND);
    // All bits set means that the menu has no entry with this id; the record keeps the new text
    // all the same.
    if (state == 0xFFFFFFFF) continue;
    // modify_menu replaces the entry's flags as a whole, so the greyed and disabled bits are
    // carried over.
    state &= win::MF_GRAYED | win::MF_DISABLED;
    win::modify_menu(menu_, id, win::MF_BYCOMMAND | win::MF_STRING | state, id, e.text.c_str());
  }
}

int PopupMenu::findById(int32_t menuId, const Entry** found) const {
  for (int n = 0; n < count(); ++n) {
    if (entries_[static_cast<size_t>(n)].menuId != menuId) continue;
    if (found) *found = &entries_[static_cast<size_t>(n)];
    return n;
  }
  return -1;
}

// By position from the end: separators have no id the menu can find them
// by.
void PopupMenu::clear() {
  // Going upwards would skip entries, because each deletion moves the later ones down by one
  // position.
  if (menu_)
    for (int n = count() - 1; n >= 0; --n) win::delete_menu(menu_, static_cast<win::UINT>(n), win::MF_BYPOSITION);
  entries_.clear();
}
