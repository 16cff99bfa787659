// The colour chooser: Qt's own colour dialog run modally over its owner.
// The 16 custom colours go in and come back out, changed ones even when
// the user cancels (callers keep them between runs).
#pragma once

#include <array>

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

struct CHOOSECOLOR {
  HWND owner;
  // In with CC_RGBINIT (else black), out when chosen.
  COLORREF rgb_result = 0;
  std::array<COLORREF, 16> custom_colors{};
  DWORD flags = 0;
};

// False on cancel.
bool choose_color(CHOOSECOLOR* cc);

}  // namespace win
