// Notice boxes: the two modal question boxes with two or three buttons,
// from the dialog templates "NOTICE_DLG" and "NOTICE_3_DLG" (controls 1
// first button, 303 middle button, 2 last button, 302 text, 301 icon),
// which the toolkit registers with the platform's dialog table.  The box
// lays itself out in pixels around its text and shows the warning icon.
// Its owner is the window that has the focus.
//
// Also here: the 3-D control library calls, which do nothing (the
// platform answers Windows 4.0, whose dialogs have the 3-D look), and
// count_char.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

constexpr int kNoticeFirstButton = 1;
constexpr int kNoticeMiddleButton = 303;
constexpr int kNoticeLastButton = 2;
constexpr int kNoticeText = 302;
constexpr int kNoticeIcon = 301;

// Registers the two templates (once).
void register_notice_templates();

// 1 for the first button, 3 for the last; 0 when the box could not be
// shown.  Missing texts: "Notice", "OK", "Cancel", the empty text.
int show_notice(uintptr_t instance, const char* title, const char* text, const char* first, const char* last);
// With a middle text: 1, 2 or 3; without, as show_notice.
int show_notice3(uintptr_t instance, const char* title, const char* text, const char* first, const char* middle,
                 const char* last);

intptr_t NoticeDialogProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

void ctl3d_register();
void ctl3d_subclass_dialog(win::HWND dialog, unsigned flags);
void ctl3d_unregister();

// The number of times the character occurs in the text (0 for none).
int count_char(const char* text, char c);
