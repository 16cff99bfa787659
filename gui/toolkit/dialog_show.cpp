// DialogBase's template, showing and closing, and the toolkit dialog
// procedure that binds a dialog window to its object.
#include <algorithm>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

// The window property that leads from a window to its DialogBase. It is set in WM_INITDIALOG and
// removed in WM_DESTROY.
constexpr const char* kThisProperty = "THIS";
constexpr const char* kDialogFace = "MS Sans Serif";
constexpr uint16_t kDialogPointSize = 8;
constexpr int kOwnerTopDrop = 90;  // a first modeless dialog opens this far below its owner's top
// The row height answered to WM_MEASUREITEM when no item can be found for the control.
constexpr int kMeasureDefault = 18;

// Header offsets.
constexpr size_t kCountAt = 8;
// These are byte positions in the Win32 dialog template: position and size follow the item count
// as 16-bit words, and two words for menu and class, left zero here, come before the caption.
constexpr size_t kXAt = 10;
constexpr size_t kYAt = 12;
constexpr size_t kCxAt = 14;
constexpr size_t kCyAt = 16;
constexpr size_t kCaptionAt = 22;

// Lets messages that arrive before WM_INITDIALOG find their dialog, while the window has no
// property yet.
DialogBase* creating_dialog = nullptr;
// The high word of the latest WM_COMMAND, kept so that code run by an item's notification can ask
// what kind it was.
int last_notification = 0;
bool ignore_commands = false;

// A template that its 16-bit size cannot describe.
class TemplateTooLarge : public AppFail {
 public:
  TemplateTooLarge() : AppFail(Application) {}
  const char* actionText() override { return "show the dialog"; }
  const char* causeText() override { return "it has more items than a dialog template can hold"; }
  const char* adviceText() override { return "Build the dialog with fewer items."; }
};

// Reads the low byte first and keeps the sign, so bytes F6 FF give -10. The comparison with
// kUnplacedModeless needs the signed value.
int16_t template_word(const TemplateBuffer& t, size_t at) {
  return static_cast<int16_t>(t[at] | (t[at + 1] << 8));
}

// Centres the window over another (its owner, else the screen), never
// above or left of the screen's origin.
void center_over(win::HWND window, win::HWND other) {
  win::RECT w;
  win::get_window_rect(window, &w);
  win::RECT o{0, 0, win::get_system_metrics(win::SM_CXSCREEN), win::get_system_metrics(win::SM_CYSCREEN)};
  if (other) win::get_window_rect(other, &o);
  // A window 400 wide over an owner from 100 to 900 lands at 100 + (800 - 400) / 2 = 300. Over an
  // owner from 0 to 200 the result is -100, which is raised to 0 below.
  int x = o.left + ((o.right - o.left) - (w.right - w.left)) / 2;
  int y = o.top + ((o.bottom - o.top) - (w.bottom - w.top)) / 2;
  win::set_window_pos(window, win::HWND(), std::max(x, 0), std::max(y, 0), 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

// The window that had the keys before a modal dialog, when it can have them
// again: still there, shown, enabled and inside the main window.
bool can_take_focus_back(win::HWND focused, win::HWND main) {
  return focused && win::is_window(focused) && win::is_window_visible(focused) && win::is_window_enabled(focused) &&
         (focused == main || win::is_child(main, focused));
}

win::HWND top_level_of(win::HWND hwnd) {
  for (win::HWND up = win::get_parent(hwnd); up; up = win::get_parent(hwnd)) hwnd = up;
  return hwnd;
}

// After a modal run.  The dialog hid while the main window was still
// disabled, so the activation went to no window or to another one: the
// owner's window takes it back, or the keys typed next would reach no
// window until the page is clicked.  The keys then go where they went
// before the dialog (the page's pane), else to the owner, or for the main
// window to its active document.
void give_keys_back_after_modal(win::HWND owner, win::HWND focused) {
  win::HWND main = main_window();
  // Without an owner the main window is the one to activate. Only an enabled and visible window is
  // activated, so the caller must have enabled the windows again by now.
  win::HWND back = owner ? top_level_of(owner) : main;
  if (back && win::get_active_window() != back && win::is_window_enabled(back) && win::is_window_visible(back))
    win::set_active_window(back);
  // If the owner belongs to another top-level window, such as a dialog, activating it is enough
  // and the focus is left alone.
  if (!main || win::get_active_window() != main || !owner || !win::is_window_enabled(owner)) return;
  if (can_take_focus_back(focused, main)) {
    win::set_focus(focused);
    return;
  }
  win::set_focus(owner);
  if (owner == main) {
    win::HWND child = active_mdi_child();
    win::set_focus(child ? child : mdi_client());
  }
}

}  // namespace

DialogBase* DialogBase::beingCreated() { return creating_dialog; }

int last_command_notification() { return last_notification; }

void set_ignore_dialog_commands(bool on) { ignore_commands = on; }
bool dialog_commands_ignored() { return ignore_commands; }

void DialogBase::addStatusLabel() {
  DialogItem* lowest = nullptr;
  int32_t largest_id = 0;
  for (WindowBase* w = next(); w; w = w->next()) {
    if (!lowest || w->bottom() > lowest->bottom()) lowest = static_cast<DialogItem*>(w);
    largest_id = std::max(largest_id, w->controlId());
  }
  // Adding 10 to the largest id keeps the label clear of the existing ones; with a largest id of
  // 40 it gets 50.
  LabelItem* label = create_label(this, largest_id + 10, "");
  label->placeBelow(lowest, false);
  label->placeRightOf(nullptr, false);
  // Set by hand because buildTemplate has already run the layout, so the anchors alone would not
  // move the label in this build. In a dialog without items it sits one spacing below the top.
  win::POINT at{leftMargin(), (lowest ? lowest->bottom() : 0) + verticalSpacing()};
  label->setPosition(&at);
  statusLabel_ = label;
}

// Lays out the items, adds the status label and only then writes the template, since each item
// appends itself with the position it has at that moment.
bool DialogBase::buildTemplate() {
  built_ = 1;
  if (autoLayout_) layoutItems();
  if (wantsStatus_ && !statusLabel_) addStatusLabel();
  std::string caption = decorateTitle(text());

  // Two bytes per character of the caption and of the 13-letter face name, plus 28: the 22 header
  // bytes, two terminators and the point size. The sum is rounded up to a multiple of 4, where
  // Win32 expects the first item. A 10-letter caption gives 74, rounded to 76.
  TemplateBuffer t(((2 * caption.size() + 2 * 13 + 28) + 3) & ~size_t{3}, 0);
  uint32_t style = kDialogStyle | (modal_ ? 0 : kModelessStyleBit) | (resizable_ ? kResizableStyle : 0);
  put_template_u32(t, 0, style);
  // A modal dialog counts as placed even at 0,0, since WM_INITDIALOG centres it. A modeless one at
  // 0,0 gets a marker instead, which showModeless replaces with a real place.
  bool placed = modal_ || left() != 0 || top() != 0;
  int16_t x = placed ? pixels_to_dialog_x(static_cast<int16_t>(left())) : kUnplacedModeless;
  int16_t y = placed ? pixels_to_dialog_y(static_cast<int16_t>(top())) : kUnplacedModeless;
  put_template_u16(t, kXAt, static_cast<uint16_t>(x));
  put_template_u16(t, kYAt, static_cast<uint16_t>(y));
  size_t at = put_template_text(t, kCaptionAt, caption.c_str());
  put_template_u16(t, at, kDialogPointSize);
  put_template_text(t, at + 2, kDialogFace);

  Rect16 extent;
  // The items grow the buffer, the extent and the count as they are appended, so the count and
  // size words of the header can be filled in only after the loop.
  int count = 0;
  for (WindowBase* w = next(); w; w = w->next())
    if (!w->appendTemplate(t, extent, count)) return false;
  if (t.size() > kTemplateLimit) {
    // Cleared so that the next show builds the template again instead of using one that was not
    // stored.
    built_ = 0;
    raise_failure(new TemplateTooLarge);
    return false;
  }
  put_template_u16(t, kCountAt, static_cast<uint16_t>(count));
  // The far edge of the items gets the same margin as the near one: an extent of 290 with margin
  // 10 makes 300 pixels, then turned into dialog units.
  put_template_u16(t, kCxAt, static_cast<uint16_t>(pixels_to_dialog_x(static_cast<int16_t>(leftMargin() + extent.right))));
  put_template_u16(t, kCyAt, static_cast<uint16_t>(pixels_to_dialog_y(static_cast<int16_t>(topMargin() + extent.bottom))));
  template_ = std::move(t);
  return true;
}

void DialogBase::show(bool flag) {
  if (!flag) {
    closeWindow();
    return;
  }
  closing_ = 0;
  // A template is built once and reused by later shows. When building fails, nothing is shown.
  if (!built_ && !buildTemplate()) return;
  if (modal_)
    showModal();
  else
    showModeless();
}

void DialogBase::showModal() {
  creating_dialog = this;
  // Read before the windows are disabled, because disabling the window with the focus can take the
  // focus from it.
  win::HWND focused = win::get_focus();
  enable_toolbars(false);
  enable_modeless_dialogs(false);
  enable_main_window(false);
  auto param = reinterpret_cast<win::LPARAM>(this);
  if (hasResource_)
    win::dialog_box_param(win::kInstance, resource_.c_str(), owner_, ToolkitDialogProc, param);
  else
    win::dialog_box_indirect_param(win::kInstance, template_.data(), template_.size(), owner_, ToolkitDialogProc,
                                   param);
  // The dialog call returns only when the modal run is over and its window is gone, so the handle
  // must not be kept.
  setHandle(win::HWND());
  enable_toolbars(true);
  enable_modeless_dialogs(true);
  enable_main_window(true);
  // Has to follow the enabling above, since it passes over disabled windows.
  give_keys_back_after_modal(owner_, focused);
  creating_dialog = nullptr;
}

void DialogBase::showModeless() {
  // A window that still exists is listed, refreshed and shown again instead of being created a
  // second time.
  if (hasLiveWindow()) {
    add_modeless_dialog(handle());
    update(1);
    win::show_window(handle(), win::SW_SHOW);
    setFocusItem(-1);
    return;
  }
  if (!hasResource_) {
    int16_t x = template_word(template_, kXAt);
    int16_t y = template_word(template_, kYAt);
    // Never placed: centred across the owner, or the screen without one. The sum of left and right
    // is twice the middle, so taking off the width and halving gives the left edge: an owner from
    // 100 to 900 has its middle at 500.
    if (x == kUnplacedModeless && y == kUnplacedModeless) {
      win::RECT o{0, 0, win::get_system_metrics(win::SM_CXSCREEN), 0};
      if (owner_) win::get_window_rect(owner_, &o);
      x = static_cast<int16_t>((pixels_to_dialog_x(static_cast<int16_t>(o.left + o.right)) - template_word(template_, kCxAt)) / 2);
      y = pixels_to_dialog_y(static_cast<int16_t>(o.top + kOwnerTopDrop));
    } else if (left() != 0 || top() != 0) {
      // Where it was moved to.  Never moved, it opens again where it first
      // opened: the template keeps that place.
      x = pixels_to_dialog_x(static_cast<int16_t>(left()));
      y = pixels_to_dialog_y(static_cast<int16_t>(top()));
    }
    put_template_u16(template_, kXAt, static_cast<uint16_t>(x));
    put_template_u16(template_, kYAt, static_cast<uint16_t>(y));
  }
  creating_dialog = this;
  auto param = reinterpret_cast<win::LPARAM>(this);
  win::HWND window =
      hasResource_ ? win::create_dialog_param(win::kInstance, resource_.c_str(), owner_, ToolkitDialogProc, param)
                   : win::create_dialog_indirect_param(win::kInstance, template_.data(), template_.size(), owner_,
                                                       ToolkitDialogProc, param);
  // The creation call returns at once for a modeless dialog; from here on the property finds the
  // object.
  creating_dialog = nullptr;
  // When creation fails this stores a null handle, and the dialog is not added to the modeless
  // list.
  setHandle(window);
  if (!window) return;
  add_modeless_dialog(window);
  win::show_window(window, win::SW_SHOW);
}

// Closes only the window; the object and its template stay for another show. With no live window
// just the handle is dropped.
void DialogBase::closeWindow() {
  closing_ = 1;
  if (!hasLiveWindow()) {
    setHandle(win::HWND());
    return;
  }
  if (modal_) {
    // Ends the modal loop; showModal then goes on after its dialog call and enables the other
    // windows again.
    win::end_dialog(handle(), win::IDOK);
  } else {
    // The owner gets the focus before the window is destroyed, otherwise the system would choose
    // which window becomes active next.
    if (owner_ && win::is_window(owner_)) win::set_focus(owner_);
    remove_modeless_dialog(handle());
    win::destroy_window(handle());
  }
  setHandle(win::HWND());
}

namespace {

// Answers null before WM_INITDIALOG has set the property and after WM_DESTROY has removed it.
DialogBase* bound_dialog(win::HWND window) { return static_cast<DialogBase*>(win::get_prop(window, kThisProperty)); }

// Nonzero tells the dialog manager that the message was handled, zero leaves it to the default
// processing.
intptr_t handle_message(DialogBase* d, win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      // Binding comes first, because the calls below can send messages to this same window, and
      // those find the object through the property.
      win::set_prop(window, kThisProperty, d);
      d->setHandle(window);
      d->makeSystemMenu();
      d->setDefaultButton(-1);
      d->updateAllItems();
      d->update(1);
      if (d->isModal()) center_over(window, d->owner());
      win::show_window(window, win::SW_SHOW);
      d->setFocusItem(d->focusItemId());
      // For WM_INITDIALOG zero means that the focus was already set here; a nonzero answer would
      // let the system move it to its own choice.
      return 0;
    }
    case win::WM_COMMAND: {
      // While commands are ignored, cancel is swallowed too, and the last notification keeps its
      // former value.
      if (ignore_commands) return 1;
      last_notification = win::hiword(wparam);
      int id = win::loword(wparam);
      // Cancel is taken before the items are searched, so an item carrying that id is not
      // notified.
      if (id == win::IDCANCEL) {
        d->dismiss();
        return 1;
      }
      if (DialogItem* first = d->firstItem())
        if (DialogItem* item = first->findByIdOrLabel(id)) item->notify(0, 1, -1);
      return 1;
    }
    case win::WM_CONTEXTMENU: {
      // A right click on the background (not on a control) opens the
      // dialog's menu.
      win::POINT at{win::get_x_lparam(lparam), win::get_y_lparam(lparam)};
      // The hit test needs client coordinates, while the menu is opened at the original screen
      // point, hence the copy.
      win::POINT client = at;
      win::screen_to_client(window, &client);
      if (win::child_window_from_point(window, client) != window) return 0;
      d->openSystemMenu(at);
      return 1;
    }
    case win::WM_SYSCOMMAND:
      if (win::loword(wparam) != kPinMenuId) return 0;
      // The menu entry pins an unpinned dialog and dismisses one that is already pinned.
      if (d->pinned())
        d->dismiss();
      else
        d->setPinned(true);
      return 1;
    case win::WM_DRAWITEM: {
      win::DRAWITEMSTRUCT record = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(lparam);
      auto id = static_cast<int32_t>(record.CtlID);
      // The id is tried as an item, then as a command, then as the id of an item's label; the
      // first match draws.
      if (DialogItem* item = d->findItem(id))
        item->drawItem(record);
      else if (DialogItem* sub = DialogItem::findByCommand(d->firstItem(), id))
        sub->drawItem(record);
      else if (DialogItem* owner = DialogItem::findByLabelId(d->firstItem(), id))
        owner->drawLabel(record);
      return 1;
    }
    case win::WM_NOTIFY:
      if (lparam) d->notifyFromControl(*reinterpret_cast<const win::NMHDR*>(lparam));
      return 0;
    case win::WM_MOVE:
      d->noteMoved(win::get_x_lparam(lparam), win::get_y_lparam(lparam));
      return 0;
    case win::WM_DESTROY:
      // Win32 wants a window's properties removed before it is gone. Messages that still follow
      // find no object and get 0.
      win::remove_prop(window, kThisProperty);
      d->dropSystemMenu();
      return 0;
    default:
      return 0;
  }
}

}  // namespace

intptr_t ToolkitDialogProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  // WM_INITDIALOG carries the object in its parameter, as passed to the creating call; the other
  // messages rely on the property.
  DialogBase* d = message == win::WM_INITDIALOG ? reinterpret_cast<DialogBase*>(lparam) : bound_dialog(window);
  // An owner-drawn control can ask for its row height while it is being created, before
  // WM_INITDIALOG, so the dialog under construction stands in.
  if (message == win::WM_MEASUREITEM) {
    if (!d) d = DialogBase::beingCreated();
    auto* record = reinterpret_cast<win::MEASUREITEMSTRUCT*>(lparam);
    DialogItem* item = d ? d->findItem(static_cast<int32_t>(record->CtlID)) : nullptr;
    record->itemHeight = item ? static_cast<win::UINT>(item->itemHeight(static_cast<int>(record->itemID)))
                              : kMeasureDefault;
    return 1;
  }
  if (!d) return 0;
  // The caller's pending failure waits outside; one raised here is
  // reported and cleared.
  AppFail* saved = detach_pending_failure();
  // Stays zero when the handler fails, so the message then counts as not handled.
  intptr_t answer = 0;
  catch_frame([&] { answer = handle_message(d, window, message, wparam, lparam); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
  restore_pending_failure(saved);
  return answer;
}
