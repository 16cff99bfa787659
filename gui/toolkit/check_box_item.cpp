/*
 * Keeps the check state in state_ and mirrors it in a button control while the dialog is open.
 * attach pushes the stored state into the new control, setValue writes both, and value and
 * activate read the control back. In the value methods an id of -1 means this box, and other ids
 * are passed to DialogItem.
 */
#include "gui/toolkit/check_box_item.h"

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "platform/qt/button_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kCheckBoxStyle = 0x30003;

}  // namespace

CheckBoxItem::CheckBoxItem(const char* label, const win::POINT* home, const win::POINT* position,
                           const win::SIZE* size, int32_t id, DialogBase* dialog, bool closesDialog, int16_t command,
                           CommandContext* context)
    : DialogItem(label, position, size, item_type::kCheckBox, id, dialog, closesDialog, command, context) {
  // Inside a constructor this virtual call runs CheckBoxItem::setText, even for a derived class.
  if (!size) setText(label);
  if (home) setHomePosition(home);
}

CheckBoxItem::CheckBoxItem(const char* label, const win::SIZE* size, int32_t typeCode, DialogBase* dialog)
    : DialogItem(label, nullptr, size, typeCode, -1, dialog, false, 0, nullptr) {
  if (!size) setText(label);
}

CheckBoxItem::~CheckBoxItem() = default;

void CheckBoxItem::setText(const char* text) {
  WindowBase::setText(text);
  win::SIZE size{text_width(this->text()) + dialog_base_unit_x() + 16, dialog_base_unit_y() + 4};
  DialogItem::setSize(&size);
  if (isOpen()) win::set_window_text(handle(), this->text());
}

const char* CheckBoxItem::setValueText(const char* text, int32_t id) {
  return id == -1 ? nullptr : DialogItem::setValueText(text, id);
}

int32_t CheckBoxItem::readControl() {
  // Everything but BST_CHECKED, the indeterminate state included, reads as 0.
  return win::send_message(handle(), win::BM_GETCHECK, 0, 0) == static_cast<win::LRESULT>(win::BST_CHECKED) ? 1 : 0;
}

int32_t CheckBoxItem::value(int32_t id) {
  if (id != -1) return DialogItem::value(id);
  // The user may have clicked since the last read, so an open control is asked first and its
  // answer kept for when the dialog is closed.
  if (isOpen()) state_ = readControl();
  return state_;
}

int32_t CheckBoxItem::setValue(int32_t value, int32_t id) {
  if (id != -1) return DialogItem::setValue(value, id);
  // Non-zero checks the box. state_ holds the number as given, say 5, until a read from the open
  // control turns it into 1.
  state_ = value;
  if (isOpen()) win::send_message(handle(), win::BM_SETCHECK, value ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  return value;
}

bool CheckBoxItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  ItemTemplateRecord record;
  record.className = "BUTTON";
  record.style = kCheckBoxStyle;
  record.text = text();
  record.left = static_cast<int16_t>(left());
  record.top = static_cast<int16_t>(top());
  record.width = static_cast<int16_t>(WindowBase::width());
  record.height = static_cast<int16_t>(height());
  record.id = static_cast<uint16_t>(controlId());
  // The count goes up only once the record has been written.
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

void CheckBoxItem::attach() {
  // The control is looked up by id, so this step does not depend on handle() being set yet.
  if (win::HWND d = dialogWindow()) {
    if (win::HWND box = win::get_dlg_item(d, controlId()))
      win::send_message(box, win::BM_SETCHECK, state_ ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
  DialogItem::attach();
}

void CheckBoxItem::setHidden(bool hidden) {
  if (isOpen()) win::show_window(handle(), hidden ? win::SW_HIDE : win::SW_SHOW);
}

void CheckBoxItem::activate(int32_t value, int32_t extra) {
  (void)value;
  (void)extra;
  // state_ must still hold the state from before the click. A value() call in between would
  // already have stored the new state, and the click would pass as no change.
  int32_t old = state_;
  if (isOpen()) state_ = readControl();
  if (state_ == old) return;
  DialogItem::activate(state_ ? 1 : 0, -1);
}

void CheckBoxItem::setBitmapFace(win::HBITMAP bitmap) {
  setFaceBitmap(bitmap);
  DialogItem::setBitmapFace(bitmap ? true : false);
  // A null bitmap takes the face away but leaves the size as it was.
  if (!bitmap) return;
  win::SIZE size{bitmap_width(bitmap) + 19, bitmap_height(bitmap) + 3};
  DialogItem::setSize(&size);
}
