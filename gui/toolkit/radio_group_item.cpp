#include "gui/toolkit/radio_group_item.h"

#include "gui/toolkit/check_box_item.h"

namespace {

constexpr uint32_t kRadioStyle = 9;  // BS_AUTORADIOBUTTON
constexpr uint32_t kGroup = 0x20000;
constexpr uint32_t kTabStop = 0x10000;

DialogItem* next_box(DialogItem* box) { return static_cast<DialogItem*>(box->next()); }

}  // namespace

int32_t RadioGroupItem::chosenBox() {
  int32_t i = 0;
  for (DialogItem* box = labelGroup(); box; box = next_box(box), ++i)
    if (box->value(-1)) return i;
  return -1;
}

int32_t RadioGroupItem::value(int32_t id) {
  if (id != -1) return ToggleItem::value(id);
  // The boxes keep their state while the dialog is closed.
  chosen_ = chosenBox();
  return chosen_;
}

int32_t RadioGroupItem::setValue(int32_t value, int32_t id) {
  if (id != -1) return ToggleItem::setValue(value, id);
  int32_t i = 0;
  for (DialogItem* box = labelGroup(); box; box = next_box(box), ++i) box->setValue(i == value ? 1 : 0, -1);
  chosen_ = value;
  return value;
}

bool RadioGroupItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  if (!appendLabelTemplate(buffer, extent, itemCount)) return false;
  bool first = true;
  for (DialogItem* box = labelGroup(); box; box = next_box(box)) {
    if (!box->appendBitmapButtonTemplate(buffer, extent, itemCount, kRadioStyle | (first ? kGroup | kTabStop : 0)))
      return false;
    first = false;
  }
  return true;
}

void RadioGroupItem::attach() {
  int32_t chosen = chosen_;
  ToggleItem::attach();
  setValue(chosen, -1);
}

void RadioGroupItem::activate(int32_t, int32_t) {
  int32_t old = chosen_;
  chosen_ = chosenBox();
  if (chosen_ == old) return;
  DialogItem::activate(chosen_, 0);
}
