// CheckBoxItem: one on/off box (type code 31).  The check state is kept
// while the dialog is closed; the box activates only when a click changed
// it, with value 1 for checked and 0 for clear.
#pragma once

#include "gui/toolkit/dialog_item.h"

class CheckBoxItem : public DialogItem {
 public:
  CheckBoxItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
               int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);
  ~CheckBoxItem() override;

  // Stores the label; size = (text width + base unit X + 16, base unit Y +
  // 4); the control shows it when open.
  void setText(const char* text) override;
  const char* valueText(int32_t id) override { return id == -1 ? nullptr : DialogItem::valueText(id); }
  const char* setValueText(const char* text, int32_t id) override;
  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  int labelWidth() override { return 0; }
  // Hides or shows the box's control only.
  void setHidden(bool hidden) override;
  void activate(int32_t value, int32_t extra) override;

  using DialogItem::setBitmapFace;
  // The box becomes (bitmap width + 19) by (bitmap height + 3).
  void setBitmapFace(win::HBITMAP bitmap);
  int32_t storedState() const { return state_; }

 protected:
  // For boxes with a type code of their own.
  CheckBoxItem(const char* label, const win::SIZE* size, int32_t typeCode, DialogBase* dialog);
  bool isOpen() const { return dialogWindow() && handle(); }

 private:
  int32_t readControl();

  int32_t state_ = 0;
};
