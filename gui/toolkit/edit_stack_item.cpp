/*
 * Runs a combo box whose text and entry list outlive its window. Setting the text, adding entries
 * and limiting the length update the item's own copy and, while the dialog is open, the control
 * too; attach copies the stored state into a newly created control. Typed or selected text is
 * copied back when the control notifies. The stored list and the control's list can differ,
 * because each filters duplicates by its own rule.
 */
#include "gui/toolkit/edit_stack_item.h"


#include "gui/toolkit/control_text.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kEditStackStyle = 0x230242;
constexpr int kGrowingEntries = 10;
constexpr size_t kEntryTextLimit = 256;

}  // namespace

EditStackItem::EditStackItem(const char* label, const win::POINT* home, const win::POINT* position,
                             const win::SIZE* size, int32_t id, DialogBase* dialog, bool closesDialog,
                             int16_t command, CommandContext* context)
    : DialogItem(label, position, nullptr, item_type::kEditStack, id, dialog, closesDialog, command, context),
      entryHeight_(dialog_base_unit_y()) {
  // Only a size with both extents nonzero is read in characters; any other is passed on unchanged
  // and widthChars_ stays 0. A width of 20 reserves average_char_width(23), the same control width
  // appendTemplate asks for.
  if (size && size->cx && size->cy) {
    widthChars_ = size->cx;
    win::SIZE fitted{labelWidth() + average_char_width(widthChars_ + 3), size->cy};
    WindowBase::setSize(&fitted);
  } else if (size) {
    WindowBase::setSize(size);
  }
  if (home) setHomePosition(home);
}

EditStackItem::~EditStackItem() = default;

void EditStackItem::setSize(const win::SIZE* size) { WindowBase::setSize(size); }

const char* EditStackItem::valueText(int32_t id) {
  if (id != -1) return DialogItem::valueText(id);
  if (isOpen()) {
    editText_ = control_text(handle());
  }
  return editText_.c_str();
}

const char* EditStackItem::setValueText(const char* text, int32_t id) {
  if (id != -1) return DialogItem::setValueText(text, id);
  editText_ = text ? text : "";
  if (isOpen()) {
    // CB_SELECTSTRING selects the first entry that begins with the text and puts that whole entry
    // in the edit field, so the exact text has to be written afterwards: setting "ab" may select
    // "abc", yet the field ends up showing "ab".
    if (!editText_.empty())
      win::send_message(handle(), win::CB_SELECTSTRING, static_cast<win::WPARAM>(-1),
                        reinterpret_cast<win::LPARAM>(editText_.c_str()));
    win::set_window_text(handle(), editText_.c_str());
  }
  return editText_.c_str();
}

int32_t EditStackItem::value(int32_t id) {
  if (id != -1) return DialogItem::value(id);
  return isOpen() ? static_cast<int32_t>(win::send_message(handle(), win::CB_GETCURSEL, 0, 0)) : -1;
}

bool EditStackItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  return appendLabelledControlTemplate(buffer, extent, itemCount, "COMBOBOX", kEditStackStyle, text(),
                                       average_char_width(widthChars_ + 3));
}

void EditStackItem::attach() {
  if (win::HWND d = dialogWindow()) {
    if (win::HWND combo = win::get_dlg_item(d, controlId())) {
      // The handle must be set before the entries are added, because addToControl does nothing
      // until isOpen() holds. entryHeight_ is measured before them as well, since addToControl
      // sizes the window with it.
      setHandle(combo);
      entryHeight_ = text_height_in_window(combo, "X");
      win::send_message(combo, win::CB_LIMITTEXT, static_cast<win::WPARAM>(limit_), 0);
      for (const Entry& e : entries_) addToControl(e.text.c_str());
      win::set_window_text(combo, editText_.c_str());
    }
  }
  DialogItem::attach();
}

const char* EditStackItem::entryText(int n) {
  if (n < 0 || n >= entryCount()) n = 0;
  answer_.clear();
  if (isOpen()) {
    answer_ = combo_entry_text(handle(), n);
  } else {
    for (const Entry& e : entries_)
      if (e.index == n) answer_ = e.text;
  }
  // A text of 256 characters or more is answered as empty, not cut short.
  if (answer_.size() >= kEntryTextLimit) answer_.clear();
  return answer_.c_str();
}

void EditStackItem::notify(int notification, int32_t value, int32_t extra) {
  DialogItem::notify(notification, value, extra);
  if (dialog()) dialog()->afterItemNotify(notification, controlId(), value, extra);
}

void EditStackItem::activate(int32_t value, int32_t extra) {
  (void)value;
  (void)extra;
  DialogBase* d = dialog();
  switch (last_command_notification()) {
    case win::CBN_SELCHANGE: {
      int selected = this->value(-1);
      // The entry is read by index because the edit field may still show the earlier text when
      // CBN_SELCHANGE arrives.
      if (selected >= 0 && isOpen()) editText_ = combo_entry_text(handle(), selected);
      DialogItem::activate(1, selected);
      return;
    }
    case win::CBN_DBLCLK:
      DialogItem::activate(1, this->value(-1));
      return;
    case win::CBN_EDITCHANGE:
      valueText(-1);  // kept for reading after the dialog closed
      if (d) d->afterCommand(controlId(), 1, -1);
      return;
    case win::CBN_EDITUPDATE:
      if (d) d->canClose(controlId(), 1, -1);
      return;
    default:
      return;
  }
}

void EditStackItem::addToControl(const char* text) {
  if (!isOpen()) return;
  // The search matches by prefix, so order matters: with "abc" in the control "ab" is not added,
  // but adding "ab" first and "abc" second keeps both.
  auto found = win::send_message(handle(), win::CB_FINDSTRING, static_cast<win::WPARAM>(-1),
                                 reinterpret_cast<win::LPARAM>(text));
  if (found != win::CB_ERR) return;
  win::send_message(handle(), win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(text));
  auto count = static_cast<int>(win::send_message(handle(), win::CB_GETCOUNT, 0, 0));
  // The count includes the entry just added. With an entryHeight_ of 16, the third entry makes the
  // window 16 * 5 = 80 high; from the tenth entry on the height is left alone.
  if (count >= kGrowingEntries) return;
  win::RECT r;
  win::get_window_rect(handle(), &r);
  win::set_window_pos(handle(), win::HWND(), 0, 0, r.right - r.left, entryHeight_ * (count + 2),
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void EditStackItem::addEntry(const char* text, int32_t, void*) {
  const char* t = text ? text : "";
  addToControl(t);
  for (const Entry& e : entries_)
    if (e.text == t) return;
  // Entries are only appended or cleared together, so numbering from the last index keeps each
  // index equal to its position.
  entries_.push_back(Entry{t, entries_.empty() ? 0 : entries_.back().index + 1});
}

void EditStackItem::clearEntries() {
  entries_.clear();
  if (isOpen()) win::send_message(handle(), win::CB_RESETCONTENT, 0, 0);
}

// A null array leaves the list empty.
void EditStackItem::setEntries(const char* const* texts) {
  clearEntries();
  for (int i = 0; texts && texts[i]; ++i) addEntry(texts[i], i, nullptr);
}

void EditStackItem::limitText(int limit) {
  limit_ = limit;
  if (isOpen()) win::send_message(handle(), win::CB_LIMITTEXT, static_cast<win::WPARAM>(limit), 0);
}

void EditStackItem::selectEntry(int n) {
  if (isOpen()) win::send_message(handle(), win::CB_SETCURSEL, static_cast<win::WPARAM>(n), 0);
}

// Answers 0 while closed, where value(-1) answers -1; an open control without a selection gives -1
// from both.
int EditStackItem::selectedEntry() {
  return isOpen() ? static_cast<int>(win::send_message(handle(), win::CB_GETCURSEL, 0, 0)) : 0;
}
