// FocusKeeper: keeps the keyboard focus across a modal run.
//
// Disabling a top-level window for a modal box or dialog takes the focus
// from the window inside it, and nothing gives it back: the keys typed
// after the run would reach no window until one is clicked.  A keeper
// remembers the focused window when it is made; when it goes, the focus
// returns there if nothing has it by then, the window still exists and is
// enabled again, and its top-level window is the active one (the focus
// never drags another window to the front).
#pragma once

#include "platform/qt/win_types.h"

namespace win {

class FocusKeeper {
 public:
  FocusKeeper();
  ~FocusKeeper();
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  HWND focused_;
};

}  // namespace win
