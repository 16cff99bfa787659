/*
 * Subclasses a push button so that holding it down opens a menu and a plain click issues the
 * current entry. The window property leads from the control back to its item, and the button
 * procedure hands each press to track once the control's own procedure has run. Track pumps
 * messages until release or timeout, runs the menu and posts the button's own id. The choice has
 * two parts, index_ and current_: selectById with the button's id copies the indexed entry's text
 * into current_, which fillRequest then sends.
 */
#include "gui/toolkit/popup_button_item.h"

#include "document/command/command_request.h"
#include "gui/toolkit/dialog_base.h"
#include "platform/qt/clock.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/input.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"

namespace {

constexpr const char* kItemProperty = "PopupButtonItem";
bool menu_open = false;

win::LRESULT popup_button_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  auto* item = static_cast<PopupButtonItem*>(win::get_prop(hwnd, kItemProperty));
  // The item puts the control's own procedure back when it goes first.
  win::WNDPROC own = item ? item->controlProc() : nullptr;
  if (!own) return win::def_window_proc(hwnd, message, wparam, lparam);
  if (message == win::WM_NCDESTROY) win::remove_prop(hwnd, kItemProperty);
  // The control's own procedure must see the press first, because track gives up unless the button
  // already holds the capture. That call may destroy the window or the item, hence the window test
  // and the second property lookup below.
  win::LRESULT answer = win::call_window_proc(own, hwnd, message, wparam, lparam);
  // A second press soon after the first comes as a double click.
  bool press = message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONDBLCLK;
  if (!press || !win::is_window(hwnd)) return answer;
  if (auto* still = static_cast<PopupButtonItem*>(win::get_prop(hwnd, kItemProperty))) still->track();
  return answer;
}

}  // namespace

bool popup_menu_open() { return menu_open; }

// Waiting messages are drained before either test, and the capture is tested before the time, so a
// release that arrives just as the time runs out still counts as a release.
int pump_messages_while_captured(win::DWORD ms) {
  win::DWORD start = win::get_tick_count();
  for (;;) {
    win::MSG msg;
    while (win::peek_message(&msg, win::HWND(), 0, 0, win::PM_REMOVE)) {
      if (msg.message == win::WM_QUIT) {
        // The quit message was taken off the queue here, so it is posted again for the outer
        // message loop; answering 1 makes track stop.
        win::post_quit_message(static_cast<int>(msg.wParam));
        return 1;
      }
      win::translate_message(&msg);
      win::dispatch_message(&msg);
    }
    if (!win::get_capture()) return 1;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x2C is
    // 0x12C, or 300 ms.
    if (win::get_tick_count() - start >= ms) return 0;
  }
}

PopupButtonItem::PopupButtonItem(const char* caption, const win::POINT* position, const win::SIZE* size, int32_t id,
                                 DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context)
    : ButtonItem(caption, position, size, id, dialog, closesDialog, command, context, kPopupButtonType) {
  // The menu must exist before entries are added, since append writes to the platform menu only
  // when there is one.
  menu_.create();
}

PopupButtonItem::~PopupButtonItem() {
  // The control is put back only while its property still names this item.
  if (!handle() || !win::is_window(handle()) || win::get_prop(handle(), kItemProperty) != this) return;
  win::remove_prop(handle(), kItemProperty);
  win::set_window_proc(handle(), controlProc_);
}

const char* PopupButtonItem::valueText(int32_t id) {
  return id == -1 ? current_.c_str() : ButtonItem::valueText(id);
}

// Only current_ changes. index_ stays, so a later selectById with the button's own id puts the
// indexed entry's text back if that entry exists.
const char* PopupButtonItem::setValueText(const char* text, int32_t id) {
  if (id != -1) return ButtonItem::setValueText(text, id);
  current_ = text ? text : "";
  return current_.c_str();
}

const char* PopupButtonItem::entryText(int n) {
  const PopupMenu::Entry* entry = menu_.entry(n);
  answer_ = entry ? entry->text : "";
  return answer_.c_str();
}

// Called after both attach and createWindow. The property test stops a second subclassing, which
// would store popup_button_proc as the control's own procedure and make it call itself without
// end.
void PopupButtonItem::subclassControl() {
  if (!handle() || win::get_prop(handle(), kItemProperty)) return;
  controlProc_ = win::set_window_proc(handle(), popup_button_proc);
  win::set_prop(handle(), kItemProperty, this);
}

void PopupButtonItem::attach() {
  ButtonItem::attach();
  subclassControl();
}

void PopupButtonItem::createWindow() {
  ButtonItem::createWindow();
  subclassControl();
}

void PopupButtonItem::fillRequest(CommandRequest& request) {
  request.setCommandNumber(command());
  request.setStringArg(current_.c_str());
}

void PopupButtonItem::addEntry(const char* text, int32_t index, void*) {
  int32_t at = index < 0 ? entryCount() : index;
  // The entry goes to the end of the menu whatever the index; the index sets its value and id.
  // Item 7 with index 2 gets 7 x 100 + 1000 + 2 = 1702. Ids of neighbouring items stay apart while
  // indexes are below 100.
  menu_.append(text, static_cast<int16_t>(at), controlId() * 100 + 1000 + at);
}

int PopupButtonItem::entryState(int n) {
  if (!menu_.entry(n)) return -1;
  return static_cast<int>(win::get_menu_state(menu_.menu(), static_cast<win::UINT>(n), win::MF_BYPOSITION));
}

void PopupButtonItem::setEntries(const char* const* texts) {
  menu_.clear();
  for (int i = 0; texts && texts[i]; ++i) addEntry(texts[i], i, nullptr);
}

// current_ keeps its text, so valueText(-1) still answers the last choice after the entries are
// gone.
void PopupButtonItem::clearEntries() {
  index_ = 0;
  menu_.clear();
}

DialogItem* PopupButtonItem::selectById(int32_t id) {
  if (id == controlId()) {
    // With no entry at index_, as in an empty menu, current_ keeps its text.
    const PopupMenu::Entry* entry = menu_.entry(index_);
    if (entry) current_ = entry->text;
    return this;
  }
  const PopupMenu::Entry* found = nullptr;
  int at = menu_.findById(id, &found);
  if (at >= 0 && found) {
    index_ = static_cast<int16_t>(at);
    current_ = found->text;
    return this;
  }
  return next() ? static_cast<DialogItem*>(next())->findByIdOrLabel(id) : nullptr;
}

void PopupButtonItem::track() {
  win::HWND button = handle();
  if (!button || win::get_capture() != button) return;
  win::RECT r;
  win::get_window_rect(button, &r);
  win::POINT at{};
  for (;;) {
    if (pump_messages_while_captured(kPopupHoldTime)) return;  // released: a plain click
    if (!win::is_window(button)) return;
    win::get_cursor_pos(&at);
    // Both the rectangle and the pointer are in screen coordinates, and the right and bottom edges
    // lie outside. With the pointer elsewhere the loop waits another hold time.
    if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) break;
  }
  menu_open = true;
  int chosen = win::track_popup_menu(menu_.menu(), win::TPM_LEFTBUTTON | win::TPM_RETURNCMD, at.x + 2, at.y + 2, 0,
                                     dialogWindow(), nullptr);
  menu_open = false;
  // The menu runs its own message loop, during which the button may have been destroyed.
  if (!win::is_window(button)) return;
  // The release that ends the press must not click the button.
  win::set_capture(button);
  set_ignore_dialog_commands(true);
  win::send_message(button, win::WM_LBUTTONUP, 0, 0);
  set_ignore_dialog_commands(false);
  win::release_capture();
  // An entry's menu id (item id x 100 + 1000 + index) outgrows the 16 bits
  // a command message carries once the item id passes 645, so the choice
  // is taken here and arrives as the button's own command, which issues
  // the current entry.
  int at_index = chosen ? menu_.findById(chosen, nullptr) : -1;
  // A menu closed without a choice answers 0, so nothing is posted and the current entry stays.
  if (at_index < 0) return;
  index_ = static_cast<int16_t>(at_index);
  // Posted rather than sent, so the command runs after this press has been handled. Only index_ is
  // set here; current_ follows when selectById receives the button's id.
  win::post_message(dialogWindow(), win::WM_COMMAND, static_cast<win::WPARAM>(controlId()), 0);
}
