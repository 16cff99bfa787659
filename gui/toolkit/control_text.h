// Reading texts back from controls: a window's whole text and an entry of
// a combo box's list, each as one string of the length the control
// reports.  Dialog items and the builder's panels share these.
#pragma once

#include <string>

#include "platform/qt/win_types.h"

// The control's whole text.
std::string control_text(win::HWND control);
// Entry n of a combo box's list; empty when there is no such entry.
std::string combo_entry_text(win::HWND combo, int n);
