// ChoiceButtonItem: one radio button of a RadioGroupItem (type code 32),
// with a text or a picture.  Its value is its check state (0 or 1), kept
// while the dialog is closed.  A picture entry is two controls: an
// owner-drawn face of the picture's size with the button's id + 1, 16
// pixels right of the button's left edge, and the radio button itself.
// The face shows the picture on white, inverted while its button is
// checked, with a black focus frame while focused.
#pragma once

#include "gui/toolkit/check_box_item.h"

class ChoiceButtonItem : public CheckBoxItem {
 public:
  // Sized for the text (text width + check-box width + 16 by character
  // height + 4), or for the picture (its width + 19 by its height + 3).
  ChoiceButtonItem(const char* text, win::HBITMAP picture, DialogBase* dialog);

  // The first button of a group starts the platform's radio group.
  void setStartsGroup(bool on) { startsGroup_ = on; }
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void drawItem(const win::DRAWITEMSTRUCT& record) override;
  bool hasPicture() const { return faceBitmap() != win::HBITMAP(); }
  // The face's control (id + 1) while the dialog is open.
  win::HWND pictureControl() const;

 private:
  bool startsGroup_ = false;
};
