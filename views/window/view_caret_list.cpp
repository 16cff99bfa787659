/*
 * Writes the insertion bar as a closed outline, its last point repeating the first.
 */
#include "views/window/view_caret_list.h"

void ViewCaretList::setInsertionBar(int32_t x, int32_t y, int32_t height) {
  const win::POINT bar[5] = {{x, y - height}, {x + 2, y - height}, {x + 2, y}, {x, y}, {x, y - height}};
  if (points_.size() != 5) points_.assign(5, win::POINT{});
  for (size_t i = 0; i < 5; ++i) points_[i] = bar[i];
}
