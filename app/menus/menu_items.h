// A frame's platform menu seen by command number: the item of a command
// is looked for in every popup of the bar, depth first.  Labels given
// here are in the toolkit's menu-label markup ("-" a separator) unless
// said otherwise; changing a label keeps the item's grayed and checked
// state.  Every operation does nothing on a menu without that item.
#pragma once

#include <functional>
#include <string>

#include "platform/qt/win_types.h"

// Ids from 8000 on are the platform's MDI window list, never commands.
inline constexpr int kFirstMdiListId = 8000;

// The popup (at any depth) whose items hold the command; none when none
// does.
win::HMENU menu_popup_with(win::HMENU menu, int command);
// The item's position in the popup; -1 when it holds no such item.
int menu_position_of(win::HMENU popup, int command);
bool menu_has_item(win::HMENU bar, int command);
void menu_enable(win::HMENU bar, int command, bool enable);
void menu_check(win::HMENU bar, int command, bool check);
bool menu_is_grayed(win::HMENU bar, int command);
bool menu_is_checked(win::HMENU bar, int command);
// Whether the popup's item at the position is a separator.
bool menu_is_separator_at(win::HMENU popup, int position);
void menu_set_label(win::HMENU bar, int command, const char* label);
// The same with the text shown as it stands (window titles).
void menu_set_text(win::HMENU popup, int position, int command, const char* text);
std::string menu_item_text(win::HMENU bar, int command);
// Inserts into the popup at the position (past the end: last).
void menu_insert_at(win::HMENU popup, int position, int command, const char* label);
void menu_insert_text_at(win::HMENU popup, int position, int command, const char* text);
// After the item of `after`; nothing when the bar has none.
void menu_insert_after(win::HMENU bar, int after, int command, const char* label);
// Deletes the item (its popup too, when it has one).
void menu_remove(win::HMENU bar, int command);
// Grays every command item (ids 1 to 7999) of the popup and of the popups
// one level below it.
void menu_gray_popup(win::HMENU popup);
// The same for every popup of the bar.
void menu_gray_commands(win::HMENU bar);
// The same for the command items the test picks.
void menu_gray_commands_where(win::HMENU bar, const std::function<bool(int command)>& picks);
