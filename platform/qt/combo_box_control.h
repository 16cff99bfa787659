// The "COMBOBOX" class: a Qt combo box, editable with CBS_DROPDOWN, a
// plain choice with CBS_DROPDOWNLIST.  The height it is given includes
// the dropped list: the window keeps only the closed part, one entry high,
// CB_GETDROPPEDCONTROLRECT answers the given height, and the list shows as
// many entries as fit in it below the closed part.  CBS_SORT makes CB_ADDSTRING insert in
// order without regard to case; CB_INSERTSTRING never sorts.  An
// owner-drawn combo box (CBS_OWNERDRAWFIXED) asks its parent for the
// entry height with WM_MEASUREITEM while it is created.  Only the user's
// choices send CBN_SELCHANGE; CB_SETCURSEL sends nothing.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

constexpr LRESULT CB_ERR = -1;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;

LRESULT combo_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// How high a drop-down combo box's closed part is in that font: the
// height its window keeps, for laying out a dialog before it exists.
int closed_combo_box_height(HFONT font);

}  // namespace win
