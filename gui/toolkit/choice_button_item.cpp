/*
 * Adds radio button templates and picture drawing to CheckBoxItem, which still keeps the state. A
 * picture entry uses two control ids, its own and the next, so the following entry must not take
 * that second id. The face has no check state, so drawItem asks the radio button for it.
 */
#include "gui/toolkit/choice_button_item.h"

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/item_template.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/window.h"

namespace {

constexpr uint32_t kAutoRadio = 9;  // BS_AUTORADIOBUTTON
constexpr uint32_t kOwnerDraw = 0xB;
constexpr uint32_t kGroup = 0x20000;
constexpr uint32_t kTabStop = 0x10000;
constexpr int kPictureOffset = 16;

}  // namespace

ChoiceButtonItem::ChoiceButtonItem(const char* text, win::HBITMAP picture, DialogBase* dialog)
    : CheckBoxItem(text, nullptr, item_type::kChoiceButton, dialog) {
  // The base class has already sized the item for its text; a picture replaces that size.
  if (picture) setBitmapFace(picture);
}

// Answers an empty handle for a text entry or a closed dialog.
win::HWND ChoiceButtonItem::pictureControl() const {
  win::HWND d = dialogWindow();
  return d && hasPicture() ? win::get_dlg_item(d, controlId() + 1) : win::HWND();
}

bool ChoiceButtonItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  if (hasPicture()) {
    ItemTemplateRecord face;
    face.className = "BUTTON";
    face.style = kOwnerDraw;
    face.text = "";
    face.left = static_cast<int16_t>(left() + kPictureOffset);
    face.top = static_cast<int16_t>(top());
    face.width = static_cast<int16_t>(bitmap_width(faceBitmap()));
    face.height = static_cast<int16_t>(bitmap_height(faceBitmap()));
    face.id = static_cast<uint16_t>(controlId() + 1);
    if (!append_item_template(buffer, extent, face)) return false;
    // Each record is counted by itself, so a picture entry adds 2 to the count.
    ++itemCount;
  }
  ItemTemplateRecord button;
  button.className = "BUTTON";
  button.style = kAutoRadio | kTabStop | (startsGroup_ ? kGroup : 0);
  button.text = hasPicture() ? "" : text();
  button.left = static_cast<int16_t>(left());
  button.top = static_cast<int16_t>(top());
  // Beside a picture the radio control keeps only the 16 units left of the face. With a picture 20
  // wide, the button covers 0 to 16 and the face 16 to 36, counted from the left edge.
  button.width = static_cast<int16_t>(hasPicture() ? kPictureOffset : WindowBase::width());
  button.height = static_cast<int16_t>(height());
  button.id = static_cast<uint16_t>(controlId());
  if (!append_item_template(buffer, extent, button)) return false;
  ++itemCount;
  return true;
}

void ChoiceButtonItem::drawItem(const win::DRAWITEMSTRUCT& record) {
  // The margin of 2 keeps the picture and its inversion off the frame drawn last.
  win::RECT inner = record.rcItem;
  inner.left += 2;
  inner.top += 2;
  inner.right -= 2;
  inner.bottom -= 2;
  // drawBitmapCentred fills the rectangle white first.
  drawBitmapCentred(record.hDC, inner, faceBitmap());
  // value() is not const because it refreshes the stored state from the control, hence the cast.
  if (const_cast<ChoiceButtonItem*>(this)->value(-1)) win::invert_rect(record.hDC, inner);
  bool focused = (record.itemState & win::ODS_FOCUS) != 0;
  // The white frame wipes out the black one left from an earlier focus.
  win::frame_rect(record.hDC, record.rcItem,
                  win::HBRUSH(win::get_stock_object(focused ? win::BLACK_BRUSH : win::WHITE_BRUSH)));
}
