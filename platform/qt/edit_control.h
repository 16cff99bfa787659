// The "EDIT" class: a single-line text (a Qt line edit) or, with
// ES_MULTILINE, a multi-line one (a Qt plain text edit).
//
// Keys reach the control as WM_KEYDOWN and WM_CHAR like any window's, and
// the control's procedure hands them on to its widget, so a subclass sees
// them first.  Every change of the text, typed or set by WM_SETTEXT or
// EM_REPLACESEL, sends EN_UPDATE and then EN_CHANGE to the parent.  A
// typed character that would make the text longer than the limit
// (EM_LIMITTEXT; 32767 by default) is refused with a beep and EN_MAXTEXT.
// Ctrl+C, Ctrl+X and Ctrl+V go through the clipboard.  In a dialog a
// multi-line edit keeps its arrow keys, and with ES_WANTRETURN its Return
// (WM_GETDLGCODE), which then types a line end.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
// lParam: the hint (code page 1252) an empty single-line field shows in
// grey, which is no text of the field's; null clears it.
constexpr UINT EM_SETCUEBANNER = 0x1501;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;

// The longest text an edit control holds.
constexpr int kEditMaxText = 32767;

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
