// The record every WM_NOTIFY long parameter starts with.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

struct NMHDR {
  HWND hwndFrom;
  uintptr_t idFrom = 0;
  UINT code = 0;
};

}  // namespace win
