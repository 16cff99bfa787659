// ViewUserData: the word of data a view keeps for command code (an
// optional point).  A document window keeps one of its own and lends it to
// its main view while it is the active window (ViewWindow::swapUserData),
// so that each window finds its own word again when it comes back.
#pragma once

#include <cstdint>

struct ViewUserData {
  bool set = false;
  int32_t x = 0;
  int32_t y = 0;
};
