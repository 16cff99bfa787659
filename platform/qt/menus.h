// Menus: the model of menu bars and pop-up menus (entries with command
// ids, labels, states and sub-menus), a window's menu bar, and tracked
// pop-up menus.
//
// Entries are found by position or by command id; a search by command
// looks into sub-menus too, depth first.  Labels are code page 1252; "&"
// marks the mnemonic and the text after a tab is the key hint, shown
// right-aligned.  The hint never becomes a Qt shortcut: the key reaches
// the window as an ordinary key message, and the program's accelerator
// tables decide what it does.
//
// A menu bar shows as a Qt menu bar above the client area, rebuilt from
// the model by draw_menu_bar.  WM_INITMENU (the bar's handle) reaches the
// window before a menu of the bar opens, and WM_INITMENUPOPUP (the pop-up,
// its position, 0) before each pop-up opens, so the window can set its
// entries first; choosing an entry posts WM_COMMAND (id, 0).  The bar's
// titles show without their mnemonic mark, since Qt's bar would take Alt
// and the letter for itself; Alt and the letter reach the window as keys,
// and a key nobody takes (WM_SYSCHAR) opens the bar's menu of that letter
// (def_window_proc, by WM_SYSCOMMAND SC_KEYMENU to the top-level window).
#pragma once

#include <string>

#include "platform/qt/win_types.h"

namespace win {

// Flags of append_menu, insert_menu and modify_menu, and states.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

// track_popup_menu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU create_menu();
HMENU create_popup_menu();
// Destroys the menu and its sub-menus.
bool destroy_menu(HMENU menu);
bool is_menu(HMENU menu);

// `id` is the command id, or the sub-menu's handle value with MF_POPUP;
// `text` is the label (unused for a separator).
bool append_menu(HMENU menu, UINT flags, uintptr_t id, const char* text);
// Inserts before the entry `item` (by position or command); position -1
// (or one past the end) appends.
bool insert_menu(HMENU menu, UINT item, UINT flags, uintptr_t id, const char* text);
bool modify_menu(HMENU menu, UINT item, UINT flags, uintptr_t id, const char* text);
// delete_menu destroys an entry's sub-menu, remove_menu keeps it.
bool delete_menu(HMENU menu, UINT item, UINT flags);
bool remove_menu(HMENU menu, UINT item, UINT flags);

// Answer the previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED) or -1
// when there is no such entry.
int enable_menu_item(HMENU menu, UINT item, UINT flags);
DWORD check_menu_item(HMENU menu, UINT item, UINT flags);
// The entry's flags; for a sub-menu the entry count in the high byte.
// 0xFFFFFFFF when there is no such entry.
UINT get_menu_state(HMENU menu, UINT item, UINT flags);
// Copies at most size - 1 characters and a NUL; answers the characters
// copied (the label's length with a null buffer).
int get_menu_string(HMENU menu, UINT item, char* buffer, int size, UINT flags);
int get_menu_item_count(HMENU menu);  // -1 for no menu
// The command id at a position; -1 for a sub-menu or no entry.
UINT get_menu_item_id(HMENU menu, int position);
HMENU get_sub_menu(HMENU menu, int position);
// The picture shown in place of the check mark (checked and unchecked).
bool set_menu_item_bitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);

// A top-level window's menu bar.
bool set_menu(HWND hwnd, HMENU menu);
HMENU get_menu(HWND hwnd);
bool draw_menu_bar(HWND hwnd);

// Shows the pop-up at a screen point and waits for a choice; the chosen
// id reaches `owner` as WM_COMMAND (id, 0), or with TPM_RETURNCMD is the
// answer.  Answers nonzero when an entry was chosen.
int track_popup_menu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace detail {
struct Window;
// The height of every menu bar.
int menu_bar_height();
// Shows the window's menu (its id) as its Qt menu bar; the window's
// menu_height is set by the caller.
void attach_menu_bar(Window& w);
// Opens the menu of the window's bar whose mnemonic is the character (code
// page 1252, either case); false when there is none.
bool open_bar_menu(HWND hwnd, int character);
}  // namespace detail


}  // namespace win
