/*
 * Finds menu items by command number and reads or changes them by position. Most operations take
 * the bar, let place_of or menu_popup_with search the popups, and then address the item inside the
 * popup found. Inserts meet in insert_raw, which settles the position, and the graying calls meet
 * in gray_popup, which walks the items with an optional test. Nothing is cached, so each call sees
 * the menu as it stands.
 */
#include "app/menus/menu_items.h"

#include <functional>

#include "gui/toolkit/menu_label.h"
#include "platform/qt/menus.h"

namespace {

// The id get_menu_item_id gives for an item that opens a popup, which therefore has no command
// number of its own.
constexpr win::UINT kPopupId = 0xFFFFFFFFu;
constexpr win::UINT kStateBits = win::MF_GRAYED | win::MF_DISABLED | win::MF_CHECKED;

win::UINT at(int position) { return static_cast<win::UINT>(position); }

// Grays the command items the test picks (every one without a test).
void gray_popup(win::HMENU popup, int depth, const std::function<bool(int)>* picks = nullptr) {
  int count = win::get_menu_item_count(popup);
  for (int i = 0; i < count; ++i) {
    win::UINT id = win::get_menu_item_id(popup, i);
    if (id == kPopupId) {
      // The popup passed in is depth 0 and its nested popups depth 1; anything deeper keeps its
      // state.
      if (depth < 1)
        if (win::HMENU nested = win::get_sub_menu(popup, i)) gray_popup(nested, depth + 1, picks);
      continue;
    }
    // Separators are inserted with id 0, and ids from kFirstMdiListId on belong to the window
    // list, so neither is offered to the test.
    if (id == 0 || id >= static_cast<win::UINT>(kFirstMdiListId)) continue;
    if (picks && !(*picks)(static_cast<int>(id))) continue;
    win::enable_menu_item(popup, at(i), win::MF_BYPOSITION | win::MF_DISABLED | win::MF_GRAYED);
  }
}

void insert_raw(win::HMENU popup, int position, int command, const char* text, bool separator) {
  if (!popup) return;
  int count = win::get_menu_item_count(popup);
  // With 5 items, -1 and 9 both become 5, which appends.
  if (position < 0 || position > count) position = count;
  if (separator) {
    win::insert_menu(popup, at(position), win::MF_BYPOSITION | win::MF_SEPARATOR, 0, nullptr);
    return;
  }
  win::insert_menu(popup, at(position), win::MF_BYPOSITION | win::MF_STRING, static_cast<uintptr_t>(command),
                   text ? text : "");
}

// The popup holding the command and the item's position there.
struct ItemPlace {
  win::HMENU popup;
  win::UINT position = 0;
  explicit operator bool() const { return popup != win::HMENU(); }
};

ItemPlace place_of(win::HMENU bar, int command) {
  win::HMENU popup = menu_popup_with(bar, command);
  if (!popup) return {};
  // The popup found holds the command directly, not in a nested popup, so the position lookup
  // succeeds and at() is not given -1.
  return {popup, at(menu_position_of(popup, command))};
}

win::UINT state_of(win::HMENU bar, int command) {
  ItemPlace item = place_of(bar, command);
  // A missing item reads as no flags, so it counts as neither grayed nor checked.
  return item ? win::get_menu_state(item.popup, item.position, win::MF_BYPOSITION) : 0;
}

}  // namespace

win::HMENU menu_popup_with(win::HMENU menu, int command) {
  if (!menu) return win::HMENU();
  int count = win::get_menu_item_count(menu);
  for (int i = 0; i < count; ++i) {
    // An item is compared before its own popup is entered, and the first match ends the search.
    // When a command appears twice, the operations here reach only the first.
    if (static_cast<int>(win::get_menu_item_id(menu, i)) == command) return menu;
    if (win::HMENU sub = win::get_sub_menu(menu, i))
      if (win::HMENU found = menu_popup_with(sub, command)) return found;
  }
  return win::HMENU();
}

int menu_position_of(win::HMENU popup, int command) {
  int count = popup ? win::get_menu_item_count(popup) : 0;
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(win::get_menu_item_id(popup, i)) == command) return i;
  return -1;
}

bool menu_has_item(win::HMENU bar, int command) { return menu_popup_with(bar, command) != win::HMENU(); }

void menu_enable(win::HMENU bar, int command, bool enable) {
  ItemPlace item = place_of(bar, command);
  if (!item) return;
  win::UINT state = enable ? win::MF_ENABLED : win::MF_DISABLED | win::MF_GRAYED;
  win::enable_menu_item(item.popup, item.position, win::MF_BYPOSITION | state);
}

void menu_check(win::HMENU bar, int command, bool check) {
  ItemPlace item = place_of(bar, command);
  if (!item) return;
  win::check_menu_item(item.popup, item.position, win::MF_BYPOSITION | (check ? win::MF_CHECKED : win::MF_UNCHECKED));
}

bool menu_is_grayed(win::HMENU bar, int command) { return (state_of(bar, command) & win::MF_GRAYED) != 0; }

bool menu_is_checked(win::HMENU bar, int command) { return (state_of(bar, command) & win::MF_CHECKED) != 0; }

bool menu_is_separator_at(win::HMENU popup, int position) {
  // The range is tested first, so the answer for a position without an item is not taken for state
  // flags.
  return popup && position >= 0 && position < win::get_menu_item_count(popup) &&
         (win::get_menu_state(popup, at(position), win::MF_BYPOSITION) & win::MF_SEPARATOR) != 0;
}

void menu_set_text(win::HMENU popup, int position, int command, const char* text) {
  if (!popup || position < 0) return;
  // modify_menu sets text and flags together, so the grayed and checked bits are read first and
  // passed back; otherwise a new label would enable and uncheck the item.
  win::UINT state = win::get_menu_state(popup, at(position), win::MF_BYPOSITION) & kStateBits;
  win::modify_menu(popup, at(position), win::MF_BYPOSITION | win::MF_STRING | state, static_cast<uintptr_t>(command),
                   text ? text : "");
}

void menu_set_label(win::HMENU bar, int command, const char* label) {
  win::HMENU popup = menu_popup_with(bar, command);
  if (!popup) return;
  std::string text = menu_label_markup(label);
  menu_set_text(popup, menu_position_of(popup, command), command, text.c_str());
}

std::string menu_item_text(win::HMENU bar, int command) {
  ItemPlace item = place_of(bar, command);
  if (!item) return std::string();
  char text[256] = {};
  win::get_menu_string(item.popup, item.position, text, sizeof text, win::MF_BYPOSITION);
  return text;
}

void menu_insert_at(win::HMENU popup, int position, int command, const char* label) {
  // A separator drops the command given with it, so it cannot be found by that number later.
  if (label && label[0] == '-') {
    insert_raw(popup, position, 0, nullptr, true);
    return;
  }
  std::string text = menu_label_markup(label);
  insert_raw(popup, position, command, text.c_str(), false);
}

void menu_insert_text_at(win::HMENU popup, int position, int command, const char* text) {
  // No test for "-" here: a window title that begins with a dash stays an ordinary item.
  insert_raw(popup, position, command, text, false);
}

void menu_insert_after(win::HMENU bar, int after, int command, const char* label) {
  win::HMENU popup = menu_popup_with(bar, after);
  // If `after` is the last of 4 items, at position 3, the new one goes to 4, the end.
  if (popup) menu_insert_at(popup, menu_position_of(popup, after) + 1, command, label);
}

void menu_remove(win::HMENU bar, int command) {
  if (ItemPlace item = place_of(bar, command)) win::delete_menu(item.popup, item.position, win::MF_BYPOSITION);
}

void menu_gray_popup(win::HMENU popup) {
  if (popup) gray_popup(popup, 0);
}

void menu_gray_commands(win::HMENU bar) {
  int count = bar ? win::get_menu_item_count(bar) : 0;
  // A bar item without a popup gives a null handle, which menu_gray_popup ignores.
  for (int i = 0; i < count; ++i) menu_gray_popup(win::get_sub_menu(bar, i));
}

// The test must hold a callable: its address is passed on and is never null, so an empty function
// would still be called rather than taken as "gray all".
void menu_gray_commands_where(win::HMENU bar, const std::function<bool(int command)>& picks) {
  int count = bar ? win::get_menu_item_count(bar) : 0;
  for (int i = 0; i < count; ++i)
    if (win::HMENU popup = win::get_sub_menu(bar, i)) gray_popup(popup, 0, &picks);
}
