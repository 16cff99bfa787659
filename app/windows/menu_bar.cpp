/*
 * Changes a window's platform menu by command number, going through the whole bar when the command
 * is enough and to the popup holding the item when its position matters. build fills the bar from
 * a description; the other methods then insert, delete, relabel, check or gray single items.
 * Inserting and deleting end with a redraw of the owner's bar, while changes of text, check marks
 * and graying do not. Nothing about the items is cached here, so each answer is read from the
 * platform menu.
 */
#include "app/windows/menu_bar.h"

#include "app/menus/menu_bar_spec.h"
#include "app/menus/menu_items.h"
#include "gui/toolkit/menu_label.h"
#include "platform/qt/mdi.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"

// The frame's menu is read once, here, so it must be set on the window before this object is made;
// one set later is not picked up.
MenuBar::MenuBar(win::HWND owner, bool frame)
    : owner_(owner), menu_(frame ? win::get_menu(owner) : win::create_menu()), ownsMenu_(!frame) {}

MenuBar::~MenuBar() {
  if (ownsMenu_ && menu_) win::destroy_menu(menu_);
}

void MenuBar::redraw() {
  if (owner_) win::draw_menu_bar(owner_);
}

void MenuBar::deleteItem(int id) {
  if (!menu_) return;
  win::delete_menu(menu_, static_cast<win::UINT>(id), win::MF_BYCOMMAND);
  redraw();
}

// The neighbour is reached by position: with `id` at 2, the item at 1 or at 3 goes. When `id` is
// the first item, `before` gives 0 - 1 = -1 and nothing is deleted.
void MenuBar::deleteItemNear(int id, bool before) {
  win::HMENU popup = menu_popup_with(menu_, id);
  if (!popup) return;
  int at = menu_position_of(popup, id) + (before ? -1 : 1);
  if (at < 0) return;
  win::delete_menu(popup, static_cast<win::UINT>(at), win::MF_BYPOSITION);
  redraw();
}

void MenuBar::setItemText(int command, const char* label) {
  if (!menu_) return;
  // modify_menu replaces the item's flags along with its text, so the grayed state is read first
  // and passed back in. 0xFFFFFFFF is the answer for a command the menu lacks; it has the gray bit
  // set too, hence the separate test.
  win::UINT state = win::get_menu_state(menu_, static_cast<win::UINT>(command), win::MF_BYCOMMAND);
  win::UINT grayed = state != 0xFFFFFFFFu && (state & win::MF_GRAYED) ? win::MF_GRAYED | win::MF_DISABLED : 0;
  std::string text = menu_label_markup(label ? label : "");
  win::modify_menu(menu_, static_cast<win::UINT>(command), win::MF_BYCOMMAND | win::MF_STRING | grayed,
                   static_cast<uintptr_t>(command), text.c_str());
}

std::string MenuBar::itemText(int command) const {
  if (!menu_) return std::string();
  char buffer[256] = {};
  int n = win::get_menu_string(menu_, static_cast<win::UINT>(command), buffer, sizeof buffer, win::MF_BYCOMMAND);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// A command may stand in more than one column (Insert > Table and Table >
// Insert Table): a look-up by command finds only its first item, so each
// column is asked in turn.
void MenuBar::enableItem(int id, bool disable) {
  if (!menu_) return;
  for (int i = 0; i < win::get_menu_item_count(menu_); ++i)
    if (win::HMENU column = win::get_sub_menu(menu_, i))
      win::enable_menu_item(column, static_cast<win::UINT>(id),
                            win::MF_BYCOMMAND | (disable ? win::MF_DISABLED | win::MF_GRAYED : win::MF_ENABLED));
}

void MenuBar::checkItem(int id, bool check) {
  if (!menu_) return;
  for (int i = 0; i < win::get_menu_item_count(menu_); ++i)
    if (win::HMENU column = win::get_sub_menu(menu_, i))
      win::check_menu_item(column, static_cast<win::UINT>(id),
                           win::MF_BYCOMMAND | (check ? win::MF_CHECKED : win::MF_UNCHECKED));
}

void MenuBar::insertItemBefore(int id, const char* label, int newId) {
  win::HMENU popup = menu_popup_with(menu_, id);
  if (!popup) return;
  // The new item takes the position of `id` and pushes it down: with `id` at 3, the new item
  // stands at 3 and `id` at 4.
  menu_insert_at(popup, menu_position_of(popup, id), newId, label);
  redraw();
}

void MenuBar::insertItemAfter(int id, const char* label, int newId) {
  win::HMENU popup = menu_popup_with(menu_, id);
  if (!popup) return;
  menu_insert_at(popup, menu_position_of(popup, id) + 1, newId, label);
  redraw();
}

void MenuBar::appendItemTo(int id, const char* label, int newId) {
  win::HMENU popup = menu_popup_with(menu_, id);
  if (!popup) return;
  menu_insert_at(popup, win::get_menu_item_count(popup), newId, label);
  redraw();
}

bool MenuBar::hasItem(int id) const { return menu_has_item(menu_, id); }

void MenuBar::grayDocumentCommands(win::HWND mdiClient) {
  if (!menu_) return;
  win::BOOL maximized = 0;
  // The client writes through the pointer whether its active child is maximised; without a client
  // the flag stays 0 and no column is skipped.
  if (mdiClient) win::send_message(mdiClient, win::WM_MDIGETACTIVE, 0, reinterpret_cast<win::LPARAM>(&maximized));
  // A maximised child's system menu, where the bar shows one, is its
  // first item, drawn as a picture; this platform's bars never hold one,
  // so the first column is skipped only when it really is that menu.
  bool systemMenuFirst =
      maximized && (win::get_menu_state(menu_, 0, win::MF_BYPOSITION) & win::MF_BITMAP) != 0;
  int count = win::get_menu_item_count(menu_);
  for (int i = systemMenuFirst ? 1 : 0; i < count; ++i)
    menu_gray_popup(win::get_sub_menu(menu_, i));
}

void MenuBar::build(const MenuBarSpec& spec) {
  if (!menu_) return;
  while (win::get_menu_item_count(menu_) > 0) win::delete_menu(menu_, 0, win::MF_BYPOSITION);
  for (int c = 0; c < spec.count(); ++c) {
    const MenuSpec* column = spec.column(c);
    win::HMENU popup = win::create_popup_menu();
    for (int e = 0; e < column->count(); ++e) {
      const MenuSpec::Entry& entry = column->entry(e);
      menu_insert_at(popup, e, entry.command, entry.label.c_str());
    }
    std::string title = menu_label_markup(column->title().c_str());
    // The bar takes the popup over here: deleting a column, as the loop above does, destroys its
    // popup too, so no handle is kept.
    win::append_menu(menu_, win::MF_POPUP | win::MF_STRING, static_cast<uintptr_t>(popup.value), title.c_str());
  }
  redraw();
}
