// The "BUTTON" class: push buttons (the default one drawn as such), check
// boxes and radio buttons (manual or automatic), group boxes and
// owner-drawn buttons.
//
// A press of the left button (or Space) pushes the button and takes the
// capture; releasing inside it clicks: an automatic check box toggles, an
// automatic radio button checks itself and unchecks the other automatic
// radio buttons of its WS_GROUP group, and the parent gets BN_CLICKED.
// An owner-drawn button is drawn by its parent (WM_DRAWITEM with
// ODS_SELECTED while pushed, ODS_FOCUS, ODS_DISABLED) into the button's
// own picture, at once when its state changes and on WM_PAINT.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;

constexpr WPARAM BST_UNCHECKED = 0x0;
constexpr WPARAM BST_CHECKED = 0x1;
constexpr WPARAM BST_PUSHED = 0x4;
constexpr WPARAM BST_FOCUS = 0x8;

constexpr WORD BN_CLICKED = 0;

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
