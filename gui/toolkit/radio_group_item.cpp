/*
 * Treats a chain of choice buttons as one value, the index of the checked button. The buttons
 * themselves hold the state: value(-1) reads it back from them, and setValue writes it to each of
 * them. chosen_ keeps the last known index, which attach applies to the controls and activate
 * compares with to detect a change.
 */
#include "gui/toolkit/radio_group_item.h"

#include "gui/toolkit/choice_button_item.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

DialogItem* next_entry(DialogItem* entry) { return static_cast<DialogItem*>(entry->next()); }

}  // namespace

RadioGroupItem::RadioGroupItem(const char* label, const win::POINT* home, const win::POINT* position,
                               const win::SIZE* size, int32_t id, DialogBase* dialog, bool closesDialog,
                               int16_t command, CommandContext* context)
    : ToggleItem(label, home, position, size, id, dialog, closesDialog, command, context, item_type::kRadioGroup) {}

int RadioGroupItem::entryCount() const {
  int count = 0;
  for (DialogItem* entry = labelGroup(); entry; entry = next_entry(entry)) ++count;
  return count;
}

// With nothing checked the walk ends at the entry count, so three unchecked entries answer 3, not
// -1.
int32_t RadioGroupItem::checkedEntry() {
  int32_t i = 0;
  for (DialogItem* entry = labelGroup(); entry; entry = next_entry(entry), ++i)
    if (entry->value(-1)) return i;
  return i;
}

int32_t RadioGroupItem::value(int32_t id) {
  if (id != -1) return ToggleItem::value(id);
  // The entries keep their state while the dialog is closed.
  chosen_ = checkedEntry();
  return chosen_;
}

int32_t RadioGroupItem::setValue(int32_t value, int32_t id) {
  if (id != -1) return ToggleItem::setValue(value, id);
  int32_t i = 0;
  // With three entries, value 1 sets 0, 1, 0. A value outside the entries, such as the initial -1,
  // leaves them all unchecked.
  for (DialogItem* entry = labelGroup(); entry; entry = next_entry(entry), ++i) entry->setValue(i == value ? 1 : 0, -1);
  chosen_ = value;
  return value;
}

ChoiceButtonItem* RadioGroupItem::addChoice(const char* text, win::HBITMAP picture) {
  auto* entry = new ChoiceButtonItem(text, picture, dialog());
  // Must come before placeLabel: only while the chain is still empty does the entry count as the
  // first and start the group. The entry count is also the position after the last entry.
  entry->setStartsGroup(!labelGroup());
  placeLabel(entry, entryCount());
  return entry;
}

bool RadioGroupItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  if (!appendLabelTemplate(buffer, extent, itemCount)) return false;
  for (DialogItem* entry = labelGroup(); entry; entry = next_entry(entry))
    if (!entry->appendTemplate(buffer, extent, itemCount)) return false;
  return true;
}

void RadioGroupItem::attach() {
  // The stored index is saved before the base class attaches and is written to the entries
  // afterwards.
  int32_t chosen = chosen_;
  ToggleItem::attach();
  setValue(chosen, -1);
  for (DialogItem* entry = labelGroup(); entry; entry = next_entry(entry))
    if (win::HWND picture = static_cast<ChoiceButtonItem*>(entry)->pictureControl())
      win::enable_window(picture, false);
}

void RadioGroupItem::activate(int32_t, int32_t) {
  int32_t old = chosen_;
  chosen_ = checkedEntry();
  // A click on the entry that is already checked leaves the index the same and issues nothing.
  if (chosen_ == old) return;
  DialogItem::activate(chosen_, 0);
}
