// The "STATIC" class: a text label (left, centred or right; "&" marks the
// mnemonic unless SS_NOPREFIX), a grey rectangle, or an icon holder.
#pragma once

#include <string>

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The label as shown: "&&" becomes "&", a single "&" goes.
std::string without_prefix(const std::string& text);

}  // namespace win
