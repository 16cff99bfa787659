/*
 * Implements a text field over an edit control and keeps its text in text_, so it can be filled
 * before the window exists and read after it is gone. Reading refreshes text_ from an open
 * control, writing goes to both, and attach fills a new control from the copy. The numeric value
 * has no storage of its own: it is parsed from the text or printed into it on each call.
 */
#include "gui/toolkit/edit_text_item.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "gui/toolkit/control_text.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kEditStyle = 0x810080;
// WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
// ES_WANTRETURN: wrapped lines, scrolled up and down.
constexpr uint32_t kMultiLineEditStyle = 0xA10000 | win::ES_MULTILINE | win::ES_AUTOVSCROLL | win::ES_WANTRETURN;

}  // namespace

int32_t read_leading_number(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // The negative limit is one larger, 2147483648, so that the lowest 32-bit value parses exactly.
  // Because n is clamped after every digit, n * 10 + 9 stays far inside 64 bits.
  int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()} : std::numeric_limits<int32_t>::max();
  int64_t n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + (*text - '0');
    if (n > limit) n = limit;  // stays within range however many digits follow
  }
  return static_cast<int32_t>(negative ? -n : n);
}

EditTextItem::EditTextItem(const char* label, const win::POINT* home, const win::POINT* position,
                           const win::SIZE* size, int32_t id, DialogBase* dialog, bool closesDialog, int16_t command,
                           CommandContext* context)
    : DialogItem(label, position, nullptr, item_type::kEditText, id, dialog, closesDialog, command, context) {
  if (size) setSize(size);
  if (home) setHomePosition(home);
}

EditTextItem::~EditTextItem() = default;

// A null size keeps the stored width and only recomputes the fit, which setMultiLine relies on
// after changing lines_. With a base unit Y of 16, one line is 16 * 3 / 2 = 24 high and three
// lines are 16 * 3 + 8 = 56.
void EditTextItem::setSize(const win::SIZE* size) {
  if (size) widthChars_ = size->cx;
  int lineHeight = dialog_base_unit_y() * 3 / 2;
  if (lines_ > 1) lineHeight = dialog_base_unit_y() * lines_ + dialog_base_unit_y() / 2;
  win::SIZE fitted{labelWidth() + average_char_width(widthChars_), lineHeight};
  DialogItem::setSize(&fitted);
}

const char* EditTextItem::valueText(int32_t id) {
  if (id != -1) return DialogItem::valueText(id);
  if (isOpen()) {
    text_ = control_text(handle());
  }
  return text_.c_str();
}

const char* EditTextItem::setValueText(const char* text, int32_t id) {
  if (id != -1) return DialogItem::setValueText(text, id);
  text_ = text ? text : "";
  if (isOpen()) win::set_window_text(handle(), text_.c_str());
  return text_.c_str();
}

// The number follows the current text, typed or stored: "12 pt" answers 12 and an empty field 0.
int32_t EditTextItem::value(int32_t id) {
  if (id != -1) return DialogItem::value(id);
  return read_leading_number(valueText(-1));
}

int32_t EditTextItem::setValue(int32_t value, int32_t id) {
  if (id != -1) return DialogItem::setValue(value, id);
  // The longest result, -2147483648, takes 11 characters and the terminator, so 16 bytes hold any
  // value.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  setValueText(digits, -1);
  return value;
}

void EditTextItem::setMultiLine(int lines) {
  lines_ = std::max(lines, 2);
  setSize(nullptr);
}

bool EditTextItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  // attach() sets the text; a long one would outgrow the template.
  const char* text = text_.size() <= static_cast<size_t>(kEditTextLimit) ? text_.c_str() : "";
  return appendLabelledControlTemplate(buffer, extent, itemCount, "EDIT",
                                       lines_ > 1 ? kMultiLineEditStyle : kEditStyle, text,
                                       average_char_width(widthChars_));
}

void EditTextItem::attach() {
  if (win::HWND d = dialogWindow()) {
    if (win::HWND edit = win::get_dlg_item(d, controlId())) {
      win::set_window_text(edit, text_.c_str());
      // The limit bounds what the user can type, not text set by the program, so a longer stored
      // text is not cut here.
      win::send_message(edit, win::EM_LIMITTEXT, static_cast<win::WPARAM>(limit_), 0);
    }
  }
  DialogItem::attach();
}

void EditTextItem::notify(int notification, int32_t value, int32_t extra) {
  DialogBase* d = dialog();
  if (!d) return;
  auto code = static_cast<win::WORD>(last_command_notification());
  // Keep what the user typed, so the field answers it after closing.
  if (code == win::EN_CHANGE) valueText(-1);
  // A true answer from beforeItemNotify suppresses canClose and afterCommand, but afterItemNotify
  // still runs. text_ is refreshed ahead of these calls, so a handler that runs after a change
  // finds the new text stored.
  if (!d->beforeItemNotify(notification, controlId(), value, extra)) {
    if (code == win::EN_UPDATE) d->canClose(controlId(), value, extra);
    if (code == win::EN_CHANGE) d->afterCommand(controlId(), value, extra);
  }
  d->afterItemNotify(notification, controlId(), value, extra);
}

void EditTextItem::limitText(int limit) {
  limit_ = limit;
  if (isOpen()) win::send_message(handle(), win::EM_LIMITTEXT, static_cast<win::WPARAM>(limit), 0);
}

// Does nothing while closed, and the range is not remembered for the next opening. By the
// EM_SETSEL convention, 0 and -1 select the whole text.
void EditTextItem::selectText(int start, int end) {
  if (!isOpen()) return;
  win::set_focus(handle());
  win::send_message(handle(), win::EM_SETSEL, static_cast<win::WPARAM>(start), end);
}
