// ToggleItem: a group of check boxes that together hold a bit set (type
// code 41).  Box i stands for bit i; the boxes are the toggle's label
// group, with the ids toggle id x 100 + 1000 + 2 x i.  The value is kept
// while the dialog is closed.  A click activates with the changed box's
// index as extra (the highest bit of old XOR new) and 1 or 0 for its new
// state.
#pragma once

#include "gui/toolkit/dialog_item.h"

class CheckBoxItem;

class ToggleItem : public DialogItem {
 public:
  ToggleItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
             int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);
  ~ToggleItem() override;

  void disable(int32_t id) override;
  void enable(int32_t id) override;
  const char* valueText(int32_t id) override { return id == -1 ? nullptr : DialogItem::valueText(id); }
  const char* setValueText(const char* text, int32_t id) override {
    return id == -1 ? nullptr : DialogItem::setValueText(text, id);
  }
  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  void activate(int32_t value, int32_t extra) override;
  // A box with the text, placed as entry `index` (addBox without a face).
  void addEntry(const char* text, int32_t index, void*) override { addBox(text, index, win::HBITMAP()); }

  // A check box (id -1, no command) with the bitmap as face when given,
  // placed with placeLabel (index).
  void addBox(const char* text, int index, win::HBITMAP bitmap);
  // The toggle when the id is one of its boxes', else the chain's window
  // with that id.
  WindowBase* findBoxById(int32_t id);
  CheckBoxItem* box(int index) const;

 protected:
  // For groups of boxes with a type code of their own.
  ToggleItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
             int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context,
             int32_t typeCode);

 private:
  int32_t readBoxes();

  int32_t value_ = 0;
};
