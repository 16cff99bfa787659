// RadioGroupItem: a toggle whose boxes are automatic radio buttons, one
// group of its own (the first button starts a WS_GROUP group), so exactly
// one entry is chosen.  Its value is the index of the chosen entry (-1
// while none is); a click on another entry activates the item with the
// new index as value.
#pragma once

#include "gui/toolkit/toggle_item.h"

class RadioGroupItem : public ToggleItem {
 public:
  using ToggleItem::ToggleItem;

  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  void activate(int32_t value, int32_t extra) override;

 private:
  int32_t chosenBox();
  int32_t chosen_ = -1;
};
