// RadioGroupItem: a label and a chain of ChoiceButtonItem entries (type
// code 42), one platform radio group of its own (the first button starts
// it), so at most one entry is checked.  Its value is the index of the
// checked entry, the number of entries while none is; setting it unchecks
// every entry, then checks entry n.  A click on another entry activates
// the item with the new index as value.  Enable and disable act on every
// entry; attaching sets the stored value, then disables the picture part
// of every picture entry, which only shows the choice.
#pragma once

#include "gui/toolkit/toggle_item.h"

class ChoiceButtonItem;

class RadioGroupItem : public ToggleItem {
 public:
  RadioGroupItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
                 int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);

  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  void activate(int32_t value, int32_t extra) override;
  void addEntry(const char* text, int32_t, void*) override { addChoice(text, win::HBITMAP()); }

  // A text or picture entry placed after the last one.
  ChoiceButtonItem* addChoice(const char* text, win::HBITMAP picture);
  int entryCount() const;

 private:
  int32_t checkedEntry();
  int32_t chosen_ = -1;
};
