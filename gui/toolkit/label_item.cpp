/*
 * Shows a text or bitmap in a dialog in one of two ways: as a static control that displays its
 * text itself, or as an owner-drawn button painted by drawItem. setBox and setBitmap choose the
 * second way and have to run before appendTemplate, which picks the control class from those
 * flags. After the dialog opens, attach and setValueText keep the control's size and text in step
 * with the stored ones. The font for owner-drawn text is cached in the item and freed with it.
 */
#include "gui/toolkit/label_item.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kOwnerDrawButton = 11;
constexpr uint32_t kTextLabelStyle = 0x20080;

}  // namespace

// Splits at the first two semicolons and ignores what follows. "Hello;255 700 2 12 Arial;" gives
// the text Hello in red, weight 700, right-aligned, 12 points, in Arial. Without a semicolon the
// whole label is the text and the defaults stand.
LabelDescription parse_label_description(const char* label) {
  LabelDescription d;
  std::string all = label ? label : "";
  size_t first = all.find(';');
  d.text = all.substr(0, first);
  if (first == std::string::npos) return d;
  std::string rest = all.substr(first + 1);
  rest = rest.substr(0, rest.find(';'));
  // sscanf stops at the first field it cannot read, and its count tells how many to take over:
  // "255 bold" sets the colour alone and leaves the rest at the defaults.
  int values[4] = {d.colour, d.weight, d.alignment, d.points};
  char face[32] = {};
  int read = std::sscanf(rest.c_str(), "%d %d %d %d %31s", &values[0], &values[1], &values[2], &values[3], face);
  if (read >= 1) d.colour = values[0];
  if (read >= 2) d.weight = values[1];
  if (read >= 3) d.alignment = values[2];
  if (read >= 4) d.points = values[3];
  if (read >= 5) d.face = face;
  return d;
}

LabelItem::LabelItem(const char* text, const win::POINT* position, const win::SIZE* size, int32_t id,
                     DialogBase* dialog)
    : DialogItem(text, position, size, item_type::kLabel, id, dialog, false, 0, nullptr) {
  // Without a size the label fits its text on one line. The parameter hides the method text(),
  // hence this->text() for the stored text.
  if (!size) {
    win::SIZE fitted{text_width(this->text()), dialog_base_unit_y()};
    WindowBase::setSize(&fitted);
  }
}

LabelItem::~LabelItem() {
  if (font_) win::delete_object(font_);
}

win::HFONT LabelItem::labelFont(int height, int weight, const std::string& face) {
  // Painting happens often, so the font is made again only when one of the three values differs.
  // The old font is deleted first; drawItem must therefore have selected it out of its device
  // context.
  if (font_ && height == fontHeight_ && weight == fontWeight_ && face == fontFace_) return font_;
  if (font_) win::delete_object(font_);
  win::LOGFONT wanted;
  wanted.lfHeight = height;
  wanted.lfWeight = weight;
  std::snprintf(wanted.lfFaceName, sizeof wanted.lfFaceName, "%s", face.c_str());
  font_ = win::create_font_indirect(wanted);
  fontHeight_ = height;
  fontWeight_ = weight;
  fontFace_ = face;
  return font_;
}

void LabelItem::attach() {
  DialogItem::attach();
  // Drawn labels keep the window the template gave them. A plain label gets its pixel size again,
  // since the template carried it in dialog units, and its stored text.
  if (hasBitmapFace() || ownerDrawn_ || !handle() || !dialog()) return;
  win::set_window_pos(handle(), win::HWND(), 0, 0, WindowBase::width(), height(),
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  win::set_window_text(handle(), text());
}

const char* LabelItem::valueText(int32_t id) { return id == -1 ? text() : DialogItem::valueText(id); }

const char* LabelItem::setValueText(const char* text, int32_t id) {
  if (id != -1) return DialogItem::setValueText(text, id);
  // The text is stored first, since the measuring and the window calls below read it back through
  // this->text().
  WindowBase::setText(text);
  // A boxed label keeps its size whatever the new text is. An owner-drawn one must also be
  // invalidated, because its text appears only when drawItem paints it.
  if (boxed_) {
    if (handle() && win::is_window(handle())) {
      win::set_window_text(handle(), this->text());
      if (ownerDrawn_) win::invalidate_rect(handle(), nullptr, true);
    }
    return this->text();
  }
  // The stored size is updated even when no dialog is open, so a later layout or template uses the
  // new width. The open control is sized separately, from the text measured on the dialog's own
  // device context.
  win::SIZE size{text_width(this->text()), dialog_base_unit_y()};
  WindowBase::setSize(&size);
  win::HWND d = dialogWindow();
  if (d && handle() && win::is_window(handle())) {
    win::SIZE measured = text_extent_in_window(d, this->text());
    win::set_window_pos(handle(), win::HWND(), 0, 0, measured.cx, measured.cy,
                        win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    win::set_window_text(handle(), this->text());
  }
  return this->text();
}

bool LabelItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  ItemTemplateRecord record;
  const bool drawn = hasBitmapFace() || ownerDrawn_;
  record.className = drawn ? "BUTTON" : "STATIC";
  record.style = drawn ? kOwnerDrawButton : kTextLabelStyle;
  record.text = text();
  record.left = static_cast<int16_t>(left());
  record.top = static_cast<int16_t>(top());
  // A drawn or boxed label uses its stored width; a plain one is measured again from its current
  // text.
  record.width = static_cast<int16_t>(drawn || boxed_ ? WindowBase::width() : text_width(text()));
  record.height = static_cast<int16_t>(height());
  record.id = static_cast<uint16_t>(controlId());
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

void LabelItem::drawItem(const win::DRAWITEMSTRUCT& record) {
  if (hasBitmapFace()) {
    drawBitmapCentred(record.hDC, record.rcItem, faceBitmap());
    return;
  }
  LabelDescription d = parse_label_description(text());
  win::fill_rect(record.hDC, record.rcItem, win::get_sys_color_brush(win::COLOR_BTNFACE));
  // The size comes from outside input: kept to what a font can be.
  int points = std::clamp(d.points, 1, 1000);
  // A negative height asks for the character height without internal leading. 12 points at 96
  // pixels per inch give -(12 * 96 / 72) = -16.
  win::HFONT font = labelFont(-(points * win::get_device_caps(record.hDC, win::LOGPIXELSY) / 72), d.weight, d.face);
  win::HFONT old = win::select_object(record.hDC, font);
  win::set_text_color(record.hDC, static_cast<win::COLORREF>(d.colour));
  win::set_bk_mode(record.hDC, win::TRANSPARENT);
  const win::RECT& r = record.rcItem;
  // text_out draws relative to a reference point, so x moves to the right edge or the middle to
  // match the alignment set below.
  int x = r.left;
  if (d.alignment == static_cast<int>(win::TA_RIGHT)) x = r.right;
  if (d.alignment == static_cast<int>(win::TA_CENTER)) x = (r.left + r.right) / 2;
  // The mask 6 lets only the horizontal alignment bits through, so a number from the label cannot
  // switch on baseline or current-position modes.
  win::UINT old_align = win::set_text_align(record.hDC, static_cast<win::UINT>(d.alignment) & win::TA_CENTER);
  win::text_out(record.hDC, x, r.top, d.text.c_str(), static_cast<int>(d.text.size()));
  win::set_text_align(record.hDC, old_align);
  // The cached font must leave the device context here, as labelFont may delete it at the next
  // paint.
  win::select_object(record.hDC, old);
}

void LabelItem::setBox(const win::SIZE& size, bool ownerDrawn) {
  boxed_ = true;
  ownerDrawn_ = ownerDrawn;
  // Drawn, not pressed: the button under it takes no clicks or focus.
  if (ownerDrawn) WindowBase::disable(-1);
  DialogItem::setSize(&size);
}

void LabelItem::setBitmap(win::HBITMAP bitmap) {
  setBitmapFace(true);
  setFaceBitmap(bitmap);
  WindowBase::disable(-1);
  // One pixel is added each way: a 32 by 16 bitmap gives a label of 33 by 17.
  win::SIZE size{bitmap_width(bitmap) + 1, bitmap_height(bitmap) + 1};
  DialogItem::setSize(&size);
}
