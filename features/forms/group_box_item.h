// GroupBoxItem: a framed group with a title (type code 32).  It takes no
// part in the layout: its owner places and sizes it around its members
// once they are laid out (enclose).  Made after its members, so that
// they stand in front of it.
#pragma once

#include <initializer_list>

#include "gui/toolkit/dialog_item.h"

class GroupBoxItem : public DialogItem {
 public:
  GroupBoxItem(const char* title, int32_t id, DialogBase* dialog);
  void activate(int32_t, int32_t) override {}
  // The rectangle of the members' items with room for the frame and title.
  void enclose(std::initializer_list<int32_t> members);
};
