// LabelItem: a static text or bitmap (type code 33).  Its text is its
// value; a text label in an open dialog is resized to its text at once
// when the text changes.
//
// An owner-drawn text label carries "text;description;": the text to show
// and "colour weight alignment points face" (read with "%d %d %d %d %s").
// Scripts build such labels, so the description is outside input: a face
// keeps at most 31 characters and missing numbers keep their defaults.
// Such a label is shown in a dialog once it is given its box (setBox with
// ownerDrawn), as a disabled owner-drawn button that takes no clicks; a
// plain text given a box keeps that size and wraps its text in it.
#pragma once

#include <string>

#include "gui/toolkit/dialog_item.h"
#include "platform/qt/win_types.h"

struct LabelDescription {
  std::string text;
  int colour = 0;        // 0x00BBGGRR
  int weight = 400;      // FW_NORMAL
  int alignment = 0;     // TA_LEFT, TA_RIGHT (2) or TA_CENTER (6)
  int points = 8;
  std::string face = "MS Sans Serif";
};

// Reads "text;colour weight alignment points face;" (the second part and
// any of its fields may be missing).
LabelDescription parse_label_description(const char* label);

class LabelItem : public DialogItem {
 public:
  LabelItem(const char* text, const win::POINT* position, const win::SIZE* size, int32_t id, DialogBase* dialog);
  ~LabelItem() override;

  void setText(const char* text) override { setValueText(text, -1); }
  void disable(int32_t id) override { DialogItem::disable(id); }
  void enable(int32_t id) override { DialogItem::enable(id); }
  void attach() override;
  const char* valueText(int32_t id) override;
  // Stores the text; size = (text width, base unit Y); in an open dialog
  // the control is resized to the text measured on the dialog and shows
  // it.
  const char* setValueText(const char* text, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void setBitmapLabel(win::HBITMAP bitmap) override { setBitmap(bitmap); }
  void drawItem(const win::DRAWITEMSTRUCT& record) override;
  void createWindow() override {}

  void setBitmap(win::HBITMAP bitmap);
  // The label keeps this size from now on: a text wraps in it; an
  // owner-drawn one is drawn in it from its description.
  void setBox(const win::SIZE& size, bool ownerDrawn);
  bool ownerDrawn() const { return ownerDrawn_; }

 private:
  // The font of an owner-drawn label, kept between paints while its
  // height, weight and face stay the same.
  win::HFONT labelFont(int height, int weight, const std::string& face);

  win::HFONT font_;
  int fontHeight_ = 0;
  int fontWeight_ = 0;
  std::string fontFace_;
  bool boxed_ = false;
  bool ownerDrawn_ = false;
};
