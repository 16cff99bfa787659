/*
 * Keeps a drop-down list's entries and selection and copies them to a combo box while the dialog
 * is open. attach fills the control from entries_, addEntryRecord and clearEntries work on the
 * stored list and the open control, and value brings the user's selection back into current_. The
 * first bitmap entry makes the choice owner-drawn, and measureItem and drawItem then supply its
 * heights and pictures. As in the other items, an id of -1 addresses the choice itself.
 */
#include "gui/toolkit/choice_item.h"

#include <algorithm>

#include "gui/toolkit/control_text.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/text_output.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"

namespace {

constexpr uint32_t kChoiceStyle = 0x230203;
constexpr uint32_t kOwnerDrawnChoiceStyle = 0x230213;
constexpr int kGrowingEntries = 10;
// Entries this long are answered as the empty string.
constexpr size_t kEntryTextLimit = 256;

}  // namespace

ChoiceItem::ChoiceItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
                       int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context)
    : DialogItem(label, position, nullptr, item_type::kChoice, id, dialog, closesDialog, command, context),
      entryHeight_(dialog_base_unit_y()) {
  // Here cx counts characters, not pixels, and is kept for the template and for later growth. cy
  // only has to be non-zero, as the standard drop-down height replaces it.
  if (size && size->cx && size->cy) {
    widthChars_ = size->cx;
    win::SIZE fitted{labelWidth() + average_char_width(widthChars_), drop_down_item_height()};
    WindowBase::setSize(&fitted);
  } else if (size) {
    // A size with a zero in it is stored unchanged, and widthChars_ stays 0.
    WindowBase::setSize(size);
  }
  if (home) setHomePosition(home);
}

ChoiceItem::~ChoiceItem() = default;

// Searches by the entry's own index, not its place in the vector, because indexes may have gaps:
// entries 0 and 5 sit at places 0 and 1.
const ChoiceItem::Entry* ChoiceItem::storedEntry(int index) const {
  for (const Entry& e : entries_)
    if (e.index == index) return &e;
  return nullptr;
}

const char* ChoiceItem::valueText(int32_t id) {
  if (id != -1) return DialogItem::valueText(id);
  return entryText(value(-1));
}

const char* ChoiceItem::setValueText(const char* text, int32_t id) {
  if (id != -1) return DialogItem::setValueText(text, id);
  if (!text) return nullptr;
  if (isOpen()) {
    // The -1 starts the search at the first entry.
    auto found = win::send_message(handle(), win::CB_SELECTSTRING, static_cast<win::WPARAM>(-1),
                                   reinterpret_cast<win::LPARAM>(text));
    if (found == win::CB_ERR) return nullptr;
    current_ = static_cast<int32_t>(found);
    return text;
  }
  // While closed the text must equal an entry exactly. Without a match the selection stays and
  // null is answered.
  for (const Entry& e : entries_) {
    if (e.text != text) continue;
    current_ = e.index;
    return text;
  }
  return nullptr;
}

int32_t ChoiceItem::value(int32_t id) {
  if (id != -1) return DialogItem::value(id);
  if (isOpen()) {
    auto selected = win::send_message(handle(), win::CB_GETCURSEL, 0, 0);
    // CB_ERR means that nothing is selected in the control; the last known index is then kept.
    if (selected != win::CB_ERR) current_ = static_cast<int32_t>(selected);
  }
  return current_;
}

int32_t ChoiceItem::setValue(int32_t value, int32_t id) {
  if (id != -1) return DialogItem::setValue(value, id);
  // The index is not checked against the entries here.
  current_ = value;
  if (isOpen()) win::send_message(handle(), win::CB_SETCURSEL, static_cast<win::WPARAM>(value), 0);
  return value;
}

bool ChoiceItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  // The style is settled when the template is written, so a bitmap entry must be added before that
  // for the control to be owner-drawn.
  uint32_t style = ownerDrawn() ? kOwnerDrawnChoiceStyle : kChoiceStyle;
  return appendLabelledControlTemplate(buffer, extent, itemCount, "COMBOBOX", style, text(),
                                       average_char_width(widthChars_));
}

// Leaves room for two more rows than there are entries up to this index. With plain rows of 16,
// index 4 gives (4 + 3) * 16 = 112. An owner-drawn choice 23 high has rows of 20 and gets 7 * 20 +
// 3 = 143.
void ChoiceItem::growFor(int index) {
  if (index >= kGrowingEntries || !isOpen()) return;
  int h = ownerDrawn() ? (index + 3) * (height() - 3) + 3 : (index + 3) * entryHeight_;
  win::RECT r;
  win::get_window_rect(handle(), &r);
  // SWP_NOMOVE makes the two zero coordinates count for nothing; only the size changes.
  win::set_window_pos(handle(), win::HWND(), 0, 0, r.right - r.left, h,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void ChoiceItem::attach() {
  if (win::HWND d = dialogWindow()) {
    if (win::HWND combo = win::get_dlg_item(d, controlId())) {
      // growFor does nothing until isOpen() sees a handle, and it multiplies by entryHeight_, so
      // both are set before the entries go in.
      setHandle(combo);
      entryHeight_ = text_height_in_window(combo, "X");
      win::send_message(combo, win::CB_RESETCONTENT, 0, 0);
      for (const Entry& e : entries_) {
        auto at = win::send_message(combo, win::CB_INSERTSTRING, static_cast<win::WPARAM>(e.index),
                                    reinterpret_cast<win::LPARAM>(e.text.c_str()));
        if (at != win::CB_ERR) growFor(static_cast<int>(at));
      }
      // The selection comes last, since the entry must be in the list before it can be selected.
      win::send_message(combo, win::CB_SETCURSEL, static_cast<win::WPARAM>(current_), 0);
    }
  }
  DialogItem::attach();
}

const char* ChoiceItem::entryText(int n) {
  answer_.clear();
  bool found = false;
  // An open control is asked first. When the dialog is closed or the index is outside the
  // control's list, the stored entries answer, and null means that they lack it too.
  if (isOpen() && n >= 0 && n < win::send_message(handle(), win::CB_GETCOUNT, 0, 0)) {
    answer_ = combo_entry_text(handle(), n);
    found = true;
  }
  if (!found) {
    const Entry* e = storedEntry(n);
    if (!e) return nullptr;
    answer_ = e->text;
  }
  // A text of 255 characters is answered in full, one of 256 as empty.
  if (answer_.size() >= kEntryTextLimit) answer_.clear();
  return answer_.c_str();
}

void ChoiceItem::activate(int32_t value, int32_t extra) {
  (void)value;
  (void)extra;
  // The arguments are ignored: the notification code comes from the last command, and codes other
  // than these two have no effect.
  auto code = static_cast<win::WORD>(last_command_notification());
  if (code == win::CBN_SELCHANGE || code == win::CBN_DBLCLK) DialogItem::activate(1, this->value(-1));
}

void ChoiceItem::addEntry(const char* text, int32_t index, void*) { addEntryRecord(text, index, win::HBITMAP(), 0, 0); }

void ChoiceItem::addEntryRecord(const char* text, int32_t index, win::HBITMAP bitmap, int32_t value, intptr_t extra) {
  const char* t = text ? text : "";
  if (isOpen()) {
    win::send_message(handle(), win::CB_INSERTSTRING, static_cast<win::WPARAM>(index), reinterpret_cast<win::LPARAM>(t));
    growFor(index);
    // An entry put at the top of an open list becomes the selected one.
    if (index == 0) win::send_message(handle(), win::CB_SETCURSEL, 0, 0);
  }
  // Only an index above the last stored one is kept, so entries_ stays in ascending order without
  // duplicates, and storedEntry has at most one match.
  if (entries_.empty() || index > entries_.back().index) {
    // The first entry stored becomes the current one, whatever its index.
    if (entries_.empty()) current_ = index;
    entries_.push_back(Entry{t, index, bitmap, value, extra});
    if (bitmap) setBitmapFace(true);
  }
  // Tested after setBitmapFace, so the first bitmap already counts. A bitmap 30 high makes a
  // choice 20 high grow to 33.
  if (ownerDrawn() && bitmap && height() < bitmap_height(bitmap) + 3) {
    win::SIZE grown{labelWidth() + average_char_width(widthChars_), bitmap_height(bitmap) + 3};
    WindowBase::setSize(&grown);
  }
}

void ChoiceItem::clearEntries() {
  current_ = 0;
  if (isOpen()) {
    win::send_message(handle(), win::CB_RESETCONTENT, 0, 0);
    win::RECT r;
    win::get_window_rect(handle(), &r);
    // Three rows is the height that growFor gives for index 0, so the list can grow again from
    // there.
    int h = ownerDrawn() ? height() : 3 * entryHeight_;
    win::set_window_pos(handle(), win::HWND(), 0, 0, r.right - r.left, h,
                        win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  }
  entries_.clear();
}

void ChoiceItem::setEntries(const char* const* texts) {
  clearEntries();
  // A null array leaves the choice empty.
  for (int i = 0; texts && texts[i]; ++i) addEntry(texts[i], i, nullptr);
}

// A bitmap entry has its bitmap's height. Other rows, and an index with no entry, get the tallest
// need less the border of 3: a choice 23 high with a bitmap of 30 gives 33 - 3 = 30.
int ChoiceItem::itemHeight(int entry) {
  const Entry* e = storedEntry(entry);
  if (e && e->bitmap) return bitmap_height(e->bitmap);
  int tallest = height();
  for (const Entry& x : entries_)
    if (x.bitmap) tallest = std::max(tallest, bitmap_height(x.bitmap) + 3);
  return tallest - 3;
}

void ChoiceItem::measureItem(win::MEASUREITEMSTRUCT& record) {
  record.itemHeight = static_cast<win::UINT>(itemHeight(static_cast<int>(record.itemID)));
}

void ChoiceItem::drawItem(const win::DRAWITEMSTRUCT& record) {
  // An index without an entry still gets its white background and its selection and focus marks.
  const Entry* e = storedEntry(static_cast<int>(record.itemID));
  win::RECT r = record.rcItem;
  win::HDC dc = record.hDC;
  win::fill_rect(dc, r, win::HBRUSH(win::get_stock_object(win::WHITE_BRUSH)));
  if (e && e->bitmap) {
    drawBitmapCentred(dc, r, e->bitmap);
  } else if (e) {
    // The previous font is put back below, because the device context belongs to the caller.
    win::HFONT old = win::select_object(dc, toolkit_font());
    win::set_text_color(dc, win::rgb(0, 0, 0));
    win::set_bk_color(dc, win::rgb(255, 255, 255));
    win::draw_text(dc, e->text.c_str(), -1, r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
    win::select_object(dc, old);
  }
  // Inverting after the content is drawn turns black text on white into white on black, and
  // reverses a bitmap in the same way.
  if (record.itemState & win::ODS_SELECTED) win::invert_rect(dc, r);
  if (record.itemState & win::ODS_FOCUS) win::draw_focus_rect(dc, r);
}
