/*
 * Keeps a chain of check boxes and an integer of bits in step. A box's place in the chain from
 * labelGroup(), counted from 0, is its bit number. Reading polls the boxes into value_, setting
 * pushes bits out to them, and activate compares the stored value with a fresh reading to find the
 * box that changed. In value and setValue, id -1 means the whole group and other ids go to
 * DialogItem.
 */
#include "gui/toolkit/toggle_item.h"

#include <bit>

#include "gui/toolkit/check_box_item.h"
#include "gui/toolkit/dialog_base.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kBoxStyle = 3;
constexpr uint32_t kTabStop = 0x10000;

}  // namespace

ToggleItem::ToggleItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
                       int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context)
    : ToggleItem(label, home, position, size, id, dialog, closesDialog, command, context, item_type::kToggle) {}

ToggleItem::ToggleItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
                       int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context,
                       int32_t typeCode)
    : DialogItem(label, position, size, typeCode, id, dialog, closesDialog, command, context) {
  if (home) setHomePosition(home);
}

ToggleItem::~ToggleItem() = default;

// Null for a negative index or one past the end. The cast is unchecked, so the chain must hold
// nothing but CheckBoxItem objects, as addBox makes them.
CheckBoxItem* ToggleItem::box(int index) const {
  int i = 0;
  for (DialogItem* sub = labelGroup(); sub; sub = static_cast<DialogItem*>(sub->next()), ++i)
    if (i == index) return static_cast<CheckBoxItem*>(sub);
  return nullptr;
}

void ToggleItem::disable(int32_t id) {
  // The handle checks skip boxes that have no window at the moment; the base class is called for
  // each id, -1 included.
  if (id == -1)
    for (DialogItem* sub = labelGroup(); sub; sub = static_cast<DialogItem*>(sub->next()))
      if (sub->handle() && win::is_window(sub->handle())) win::enable_window(sub->handle(), false);
  DialogItem::disable(id);
}

void ToggleItem::enable(int32_t id) {
  if (id == -1)
    for (DialogItem* sub = labelGroup(); sub; sub = static_cast<DialogItem*>(sub->next()))
      if (sub->handle() && win::is_window(sub->handle())) win::enable_window(sub->handle(), true);
  DialogItem::enable(id);
}

int32_t ToggleItem::readBoxes() {
  uint32_t bits = 0;
  int i = 0;
  // Stops after 32 boxes, since a shift by 32 or more is undefined for a 32-bit value. Boxes 0 and
  // 2 checked give 1 | 4 = 5.
  for (DialogItem* sub = labelGroup(); sub && i < 32; sub = static_cast<DialogItem*>(sub->next()), ++i)
    if (sub->value(-1)) bits |= uint32_t{1} << i;
  return static_cast<int32_t>(bits);
}

int32_t ToggleItem::value(int32_t id) {
  if (id != -1) return DialogItem::value(id);
  // The reading also replaces the old state that activate compares with.
  value_ = readBoxes();
  return value_;
}

int32_t ToggleItem::setValue(int32_t value, int32_t id) {
  if (id != -1) return DialogItem::setValue(value, id);
  int i = 0;
  for (DialogItem* sub = labelGroup(); sub && i < 32; sub = static_cast<DialogItem*>(sub->next()), ++i)
    sub->setValue((static_cast<uint32_t>(value) >> i) & 1, -1);
  // Stored whole: bits without a box stay in value_ until the next reading of the boxes.
  value_ = value;
  return value;
}

bool ToggleItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  if (!appendLabelTemplate(buffer, extent, itemCount)) return false;
  bool first = true;
  for (DialogItem* sub = labelGroup(); sub; sub = static_cast<DialogItem*>(sub->next())) {
    // The first box alone gets the tab stop bit: its style is 0x10003, that of the others 3.
    if (!sub->appendBitmapButtonTemplate(buffer, extent, itemCount, kBoxStyle | (first ? kTabStop : 0)))
      return false;
    first = false;
  }
  return true;
}

void ToggleItem::attach() {
  DialogItem::attach();  // attaches the boxes too
  // Comes after the attach, because the kept value is written into the boxes that it attaches.
  setValue(value_, -1);
}

void ToggleItem::activate(int32_t value, int32_t extra) {
  (void)value;
  (void)extra;
  auto old = static_cast<uint32_t>(value_);
  auto now = static_cast<uint32_t>(readBoxes());
  value_ = static_cast<int32_t>(now);
  // Needed before the index is taken: with no difference the bit width is 0 and the index would be
  // -1.
  if (old == now) return;
  // Old 5 (101) and now 1 (001) differ by 4, whose bit width is 3, so the index is 2; bit 2 of now
  // is 0, and the base gets value 0 and extra 2.
  int index = std::bit_width(old ^ now) - 1;
  DialogItem::activate((now >> index) & 1 ? 1 : 0, index);
}

void ToggleItem::addBox(const char* text, int index, win::HBITMAP bitmap) {
  auto* box = new CheckBoxItem(text, nullptr, nullptr, nullptr, -1, dialog(), false, 0, nullptr);
  if (bitmap) box->setBitmapFace(bitmap);
  placeLabel(box, index);
}

WindowBase* ToggleItem::findBoxById(int32_t id) {
  for (DialogItem* sub = labelGroup(); sub; sub = static_cast<DialogItem*>(sub->next()))
    if (sub->controlId() == id) return this;
  return WindowBase::findById(id);
}
