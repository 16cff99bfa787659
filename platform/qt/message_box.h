// Message boxes: a Qt message box run modally over its owner, answering
// the id of the button chosen.  Escape and closing the box answer IDCANCEL
// where there is a Cancel button, else IDNO for Yes/No, else IDOK.
#pragma once

#include "platform/qt/dialog_ids.h"
#include "platform/qt/messages.h"
#include "platform/qt/win_types.h"

namespace win {

// MB_OK and MB_ICONQUESTION come with message_beep (messages.h).
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_TASKMODAL = 0x2000;

// Text and caption are code page 1252; a null caption shows "Error".
int message_box(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace win
