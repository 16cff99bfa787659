// ButtonItem: a push button that issues a command (type code 30).  Its text
// is its caption; it may carry bitmap faces (a 20-pixel-wide cell of the
// face bitmap per image index, the item's 16-bit state) and a drawn state
// (the 32-bit state: 1 raised, 0 sunk).  Toolbar buttons live outside
// templates as their own child windows (createWindow).
//
// Looks of a bitmap face: in a dialog, 2 is pressed (the image one pixel
// further right and down, sunk edges) and every other look is raised; in a
// toolbar (owner type 200 or 201) 0 is flat, 1 raised by one pixel, 2 and 4
// sunk with the image shifted, 3 sunk and checked.
#pragma once

#include <string>

#include "gui/toolkit/dialog_item.h"

constexpr int32_t kToolbarTypeA = 200;
constexpr int32_t kToolbarTypeB = 201;

// The caption with an accelerator: without an "&", and unless it is " OK "
// or "Cancel", an "&" goes before its first character that is not a blank.
std::string decorate_button_caption(const char* caption);

// While set (a toolbar drawing its buttons) no focus frame is drawn.
void set_toolbar_drawing(bool on);

class ButtonItem : public DialogItem {
 public:
  ButtonItem(const char* caption, const win::POINT* position, const win::SIZE* size, int32_t id, DialogBase* dialog,
             bool closesDialog, int16_t command, CommandContext* context = nullptr,
             int32_t typeCode = item_type::kButton);
  ~ButtonItem() override;

  // Stores the caption, shows it and fits the width: text width + 4 x
  // base unit X.
  void setText(const char* caption) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  int labelWidth() override { return 0; }
  void setBitmapLabel(win::HBITMAP bitmap) override { setFace(bitmap); }
  void drawNormal(const win::DRAWITEMSTRUCT& record) override;
  void drawSelected(const win::DRAWITEMSTRUCT& record) override;
  void drawDisabled(const win::DRAWITEMSTRUCT& record) override;
  void drawFocused(const win::DRAWITEMSTRUCT& record) override;
  void measureItem(win::MEASUREITEMSTRUCT& record) override;
  void setDisabledBitmap(win::HBITMAP bitmap) override { setDisabledFace(bitmap); }
  void createWindow() override;
  // Id 2 dismisses the dialog without a command.
  void activate(int32_t value, int32_t extra) override;

  void setFace(win::HBITMAP bitmap);
  void setDisabledFace(win::HBITMAP bitmap);
  // With neither pressed nor focus bitmap the same as setFace.
  virtual void setFaces(win::HBITMAP normal, win::HBITMAP pressed, win::HBITMAP focus);
  // Stores the drawn state and repaints when it changed.
  void setState(int32_t state);
  int32_t drawnState() const { return state32(); }

 private:
  void drawLook(const win::DRAWITEMSTRUCT& record, win::HBITMAP bitmap, int look);
  void drawFocusFrame(const win::DRAWITEMSTRUCT& record);
  bool inToolbar() const;
};
