// The dialog manager: dialogs made from in-memory templates (see
// dialog_template.h), their default handling and keyboard navigation.
//
// A dialog is a top-level window of the layer's dialog class whose
// controls are created by class name, in record order, at the pixel
// rectangles map_dialog_rect gives; that order is also the tab order.
// With DS_SETFONT each control gets WM_SETFONT.  Messages a control sends
// while it is created (WM_MEASUREITEM) reach the dialog procedure before
// WM_INITDIALOG, which carries the creation parameter; a nonzero answer
// focuses the first tab stop.
//
// The dialog procedure answers TRUE for a message it handled, FALSE to
// leave it to the default handling; the answer of a handled message is
// its DWLP_MSGRESULT word (WM_NOTIFY and the like).  Default handling:
// WM_CLOSE becomes WM_COMMAND IDCANCEL; DM_SETDEFID and DM_GETDEFID keep
// the default button's id.
//
// is_dialog_message: Enter sends WM_COMMAND with the default id (IDOK
// without one), Escape IDCANCEL, Tab and Shift+Tab move over WS_TABSTOP
// controls, arrows within a WS_GROUP group, and Alt with a mnemonic clicks
// a button or focuses the control after a static label.  Controls opt out
// of keys through their WM_GETDLGCODE answer.
//
// Templates come with their size: one whose records run past it is
// refused (a modeless create answers no window, a modal run -1).
#pragma once

#include <cstddef>

#include "platform/qt/dialog_ids.h"
#include "platform/qt/messages.h"
#include "platform/qt/win_types.h"

namespace win {

using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

// Window long offsets of a dialog (pointer-sized slots).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 30;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The class name of dialog windows.
constexpr const char* kDialogClassName = "#32770";

HWND create_dialog_indirect_param(uintptr_t instance, const void* dialog_template, size_t size, HWND owner,
                                  DLGPROC proc, LPARAM param);
// Runs the dialog modally: the mouse capture ends (the window holding it
// would take the dialog's clicks), the owner's top-level window is
// disabled and a nested loop runs until end_dialog; answers its value, -1
// when the dialog could not be made.
intptr_t dialog_box_indirect_param(uintptr_t instance, const void* dialog_template, size_t size, HWND owner,
                                   DLGPROC proc, LPARAM param);
bool end_dialog(HWND dialog, intptr_t result);
LRESULT def_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

bool is_dialog_message(HWND dialog, MSG* msg);
// Lets is_dialog_message serve a window that is no dialog but holds
// controls (a property panel): Tab, the arrows, Enter (IDOK), Escape
// (IDCANCEL) and access keys work there as in a dialog.  Off again before
// the window goes.
void use_dialog_keys(HWND window, bool on);
// The focus moved as the dialog manager moves it (Tab, an access key, the
// first tab stop): a control that keeps a text has it all selected, so
// that typing replaces what the field held.
void focus_dialog_control(HWND control);

// The window procedure of dialog windows.  A dialog with a window class of
// its own (the template names it) registers the class with this procedure
// and DLGWINDOWEXTRA extra bytes; the class gives the dialog its icon,
// cursor and background.
LRESULT dialog_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Dialog units to pixels with the dialog's font: x * base X / 4,
// y * base Y / 8, rounded.
bool map_dialog_rect(HWND dialog, RECT* rect);
// The base units of the dialog font "MS Sans Serif" 8: makelong(X, Y).
long get_dialog_base_units();

HWND get_next_dlg_tab_item(HWND dialog, HWND control, bool previous);
HWND get_next_dlg_group_item(HWND dialog, HWND control, bool previous);
bool set_dlg_item_text(HWND dialog, int id, const char* text);
int get_dlg_item_text(HWND dialog, int id, char* buffer, int size);
bool set_dlg_item_int(HWND dialog, int id, UINT value, bool is_signed);
UINT get_dlg_item_int(HWND dialog, int id, bool* translated, bool is_signed);
bool check_dlg_button(HWND dialog, int id, UINT check);
UINT is_dlg_button_checked(HWND dialog, int id);
LRESULT send_dlg_item_message(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
