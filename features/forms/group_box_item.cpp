/*
 * Sizes a frame around other items: enclose() takes the smallest rectangle holding the members,
 * widens it by margins in dialog units and applies it to this item.
 */
#include "features/forms/group_box_item.h"

#include <algorithm>
#include <climits>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"

GroupBoxItem::GroupBoxItem(const char* title, int32_t id, DialogBase* dialog)
    : DialogItem(title, nullptr, nullptr, item_type::kGroupBox, id, dialog, false, 0, nullptr) {}

void GroupBoxItem::enclose(std::initializer_list<int32_t> members) {
  DialogBase* d = dialog();
  // The limits start inside out, so the first member found sets all four sides. If none is found,
  // left stays greater than right and the box keeps its place.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int32_t id : members) {
    DialogItem* item = d->findItem(id);
    if (!item) continue;
    left = std::min(left, item->left());
    top = std::min(top, item->top());
    right = std::max(right, item->left() + item->width());
    bottom = std::max(bottom, item->top() + item->height());
  }
  if (left > right) return;
  // With units of 8 by 16, members spanning (20,40) to (120,80) get margins of 8 at the sides, 24
  // above and 8 below: the box stands at (12,16) and measures 116 by 72.
  int padX = dialog_base_unit_x();
  int padTop = dialog_base_unit_y() + dialog_base_unit_y() / 2;
  int padBottom = dialog_base_unit_y() / 2;
  win::POINT at{left - padX, top - padTop};
  win::SIZE size{right - left + 2 * padX, bottom - top + padTop + padBottom};
  WindowBase::setPosition(&at);
  WindowBase::setSize(&size);
}
