// ViewFrame: what a view asks of the frame that owns it: the frame's
// window (the parent of the view's outer window), its pane mode (0 or 1,
// which decides where the splitter box sits) and the width of its splitter
// bar.  The document frame answers these; tests use a plain host frame.
#pragma once

#include "platform/qt/win_types.h"

class ViewFrame {
 public:
  virtual ~ViewFrame();
  virtual win::HWND frameWindow() = 0;
  virtual int paneMode() = 0;
  virtual int splitterWidth() = 0;
};
