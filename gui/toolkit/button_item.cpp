/*
 * Implements a push button in two forms: an entry of a dialog template, or a child window of its
 * own. Giving it a face bitmap switches it to owner drawing and sizes it to the bitmap plus a
 * border. The draw methods then choose a bitmap and a look number, and drawLook turns the look
 * into edges and image offsets. The 32-bit state chooses between raised and sunk looks, and the
 * 16-bit state chooses the cell of the bitmap. A click ends in activate, which dismisses the
 * dialog or hands the command to DialogItem.
 */
#include "gui/toolkit/button_item.h"

#include <cstring>

#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/drawing.h"
#include "platform/qt/messages.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kButtonStyle = 0x30000;
// The plain style with the owner-draw type in its low bits: 0x30000 | 0x0B.
constexpr uint32_t kOwnerDrawnButtonStyle = 0x3000B;
constexpr win::DWORD kOwnerDraw = 0x0B;
constexpr int kCellWidth = 20;
// One flag for all buttons, so it must be cleared after a toolbar has drawn, or dialog buttons
// lose their focus frame too.
bool toolbar_drawing = false;

// A given size is taken as it is. Otherwise the width is estimated by character count: "Save" gets
// (4 + 4) base units. A null caption counts as empty.
win::SIZE fitted_size(const char* caption, const win::SIZE* given) {
  if (given) return *given;
  int chars = static_cast<int>(std::strlen(caption ? caption : ""));
  return {(chars + 4) * dialog_base_unit_x(), dialog_base_unit_y() + 4 + 6};
}

}  // namespace

// " Apply" becomes " &Apply"; a caption of blanks alone stays as it is. A second call changes
// nothing, because the first one left an "&" in the text.
std::string decorate_button_caption(const char* caption) {
  std::string text = caption ? caption : "";
  if (text.find('&') != std::string::npos || text == " OK " || text == "Cancel") return text;
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return text;
  text.insert(first, 1, '&');
  return text;
}

void set_toolbar_drawing(bool on) { toolbar_drawing = on; }

ButtonItem::ButtonItem(const char* caption, const win::POINT* position, const win::SIZE* size, int32_t id,
                       DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context,
                       int32_t typeCode)
    : DialogItem(caption, position, nullptr, typeCode, id, dialog, closesDialog, command, context) {
  // DialogItem was given no size, so the button stores its own here.
  win::SIZE fitted = fitted_size(caption, size);
  WindowBase::setSize(&fitted);
  setState32(1);
}

ButtonItem::~ButtonItem() = default;

void ButtonItem::setText(const char* caption) {
  WindowBase::setText(caption);
  if (dialogWindow() && handle() && win::is_window(handle())) win::set_window_text(handle(), text());
  // Measured after the new caption is stored, since text() must already answer it. The height
  // stays.
  win::SIZE size{text_width(text()) + 4 * dialog_base_unit_x(), height()};
  DialogItem::setSize(&size);
}

bool ButtonItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  std::string caption = decorate_button_caption(text());
  // The decorated caption replaces the stored one, so text() answers it with its "&" from here on.
  WindowBase::setText(caption.c_str());
  ItemTemplateRecord record;
  record.className = "BUTTON";
  record.style = hasBitmapFace() ? kOwnerDrawnButtonStyle : kButtonStyle;
  record.text = text();
  record.left = static_cast<int16_t>(left());
  // The template puts the button 3 units above its stored top, while createWindow uses the top
  // unchanged.
  record.top = static_cast<int16_t>(top() - 3);
  record.width = static_cast<int16_t>(WindowBase::width());
  record.height = static_cast<int16_t>(height());
  record.id = static_cast<uint16_t>(controlId());
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

// A button without a dialog counts as a dialog button, not a toolbar one.
bool ButtonItem::inToolbar() const {
  int32_t owner = dialog() ? dialog()->typeCode() : 0;
  return owner == kToolbarTypeA || owner == kToolbarTypeB;
}

void ButtonItem::drawLook(const win::DRAWITEMSTRUCT& record, win::HBITMAP bitmap, int look) {
  if (!bitmap) return;
  // Takes off the border that setFace added: a 20 by 16 image makes a 25 by 22 button, and 20 by
  // 16 is drawn again.
  int w = WindowBase::width() - 5;
  int h = height() - 6;
  // Image index 2 starts 40 pixels into the bitmap.
  int source_x = state16() * kCellWidth;
  const win::RECT& r = record.rcItem;
  if (!inToolbar()) {
    if (look == 2)
      draw_tool_button(record.hDC, r, bitmap, w, h, source_x, r.left + 3, r.top + 4, true, 4, 1, 3, 0);
    else
      draw_tool_button(record.hDC, r, bitmap, w, h, source_x, r.left + 3, r.top + 4, false, 1, 4, 0, 3);
    return;
  }
  int x = r.left + 2;
  int y = r.top + 3;
  switch (look) {
    case 0:
      draw_tool_button(record.hDC, r, bitmap, w, h, source_x, x, y, false, kRoleNoEdge, 0, kRoleNoEdge, 0);
      break;
    case 1:
      draw_tool_button(record.hDC, r, bitmap, w, h, source_x, x, y, false, 0, 3, kRoleNoEdge, 0);
      break;
    case 3:
      draw_tool_button(record.hDC, r, bitmap, w, h, source_x, x, y, false, 3, 0, kRoleNoEdge, 0);
      // The recolouring works on the device context, so it has to come after the face is drawn.
      recolor_bitmap_face(record.hDC, r.right - r.left, r.bottom - r.top);
      break;
    default:
      draw_tool_button(record.hDC, r, bitmap, w, h, source_x, x, y, true, 3, 0, kRoleNoEdge, 0);
      break;
  }
}

void ButtonItem::drawFocusFrame(const win::DRAWITEMSTRUCT& record) {
  if (toolbar_drawing) return;
  const win::RECT& r = record.rcItem;
  win::draw_focus_rect(record.hDC, win::RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
}

void ButtonItem::drawNormal(const win::DRAWITEMSTRUCT& record) {
  // Raised gives look 0, or 1 when highlighted; sunk gives 3, or 4 when highlighted. Only a
  // toolbar shows the difference, as drawLook treats these four alike in a dialog.
  int look = drawnState() ? (highlighted() ? 1 : 0) : (highlighted() ? 4 : 3);
  drawLook(record, faceBitmap(), look);
}

void ButtonItem::drawSelected(const win::DRAWITEMSTRUCT& record) {
  drawLook(record, pressedBitmap() ? pressedBitmap() : faceBitmap(), 2);
  drawFocusFrame(record);
}

// Without a disabled bitmap nothing is drawn at all. Highlighting has no effect on a disabled
// button.
void ButtonItem::drawDisabled(const win::DRAWITEMSTRUCT& record) {
  if (!disabledBitmap()) return;
  drawLook(record, disabledBitmap(), drawnState() ? 0 : 3);
}

void ButtonItem::drawFocused(const win::DRAWITEMSTRUCT& record) {
  drawLook(record, focusBitmap() ? focusBitmap() : faceBitmap(), 1);
  drawFocusFrame(record);
}

void ButtonItem::measureItem(win::MEASUREITEMSTRUCT& record) { record.itemHeight = static_cast<win::UINT>(height()); }

// The dialog's window must exist first, as it becomes the parent; without it the call does
// nothing.
void ButtonItem::createWindow() {
  win::HWND parent = dialogWindow();
  if (!parent) return;
  win::DWORD style = win::WS_CHILD | win::WS_VISIBLE | (hasBitmapFace() ? kOwnerDraw : 0);
  // For a child window the menu argument carries the control id.
  win::HWND window = win::create_window(0, "BUTTON", text(), style, left(), top(), WindowBase::width(), height(),
                                        parent, win::HMENU(static_cast<uint32_t>(controlId())), win::kInstance,
                                        nullptr);
  setHandle(window);
  if (!window) return;
  subclass_focus_keeping_control(window);
  // The button may have been disabled before it had a window, so that state is carried over now.
  if (!isEnabled()) win::enable_window(window, false);
}

void ButtonItem::activate(int32_t value, int32_t extra) {
  (void)value;
  (void)extra;
  if (controlId() == win::IDCANCEL) {
    if (dialog()) dialog()->dismiss();
    return;
  }
  DialogItem::activate(1, -1);
}

void ButtonItem::setFace(win::HBITMAP bitmap) {
  setBitmapFace(true);
  setFaceBitmap(bitmap);
  win::SIZE size{bitmap_width(bitmap) + 5, bitmap_height(bitmap) + 6};
  DialogItem::setSize(&size);
}

void ButtonItem::setDisabledFace(win::HBITMAP bitmap) {
  DialogItem::setDisabledBitmap(bitmap);
  setBitmapFace(true);
  // The size follows the bitmap set last, so a normal and a disabled face should have the same
  // dimensions.
  win::SIZE size{bitmap_width(bitmap) + 5, bitmap_height(bitmap) + 6};
  DialogItem::setSize(&size);
}

void ButtonItem::setFaces(win::HBITMAP normal, win::HBITMAP pressed, win::HBITMAP focus) {
  if (!pressed && !focus) {
    setFace(normal);
    return;
  }
  setFaceBitmap(normal);
  setPressedBitmap(pressed);
  setFocusBitmap(focus);
  setBitmapFace(true);
  // The normal bitmap alone sets the size, and drawLook draws the pressed and focus bitmaps at
  // that size too.
  win::SIZE size{bitmap_width(normal) + 5, bitmap_height(normal) + 6};
  DialogItem::setSize(&size);
}

void ButtonItem::setState(int32_t state) {
  if (state == state32()) return;
  setState32(state);
  // Only marks the window for repainting, without erasing its background. Before the window exists
  // the state is just stored.
  if (handle() && win::is_window(handle())) win::invalidate_rect(handle(), nullptr, false);
}
