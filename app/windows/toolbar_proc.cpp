// ToolbarProc: the window procedure of the docked toolbars and palettes
// ("NVToolbar%d").  Messages reach the toolbar object in window long 0
// once it holds the window; before, the default procedure takes them.
#include "app/windows/palette_frame.h"

#include <cstring>
#include <string>

#include "gui/toolkit/control_text.h"
#include "app/windows/formatting_combos.h"
#include "app/windows/tooltips.h"
#include "app/windows/window_classes.h"
#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/popup_button_item.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/toolbar_window.h"
#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/painting.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/html/html_view.h"
#include "views/window/focus_keeping_controls.h"

namespace {

constexpr int kItemHeight = 18;
constexpr int kCloseButtonId = 0;
constexpr size_t kRememberedTextLimit = 39;

// The combo's text when it was dropped down (program-wide: one list is
// open at a time).
std::string& remembered_combo_text() {
  static std::string text;
  return text;
}

std::string combo_text(win::HWND combo) {
  if (!combo) return {};
  int current = static_cast<int>(win::send_message(combo, win::CB_GETCURSEL, 0, 0));
  return current < 0 ? std::string() : combo_entry_text(combo, current);
}

win::HBITMAP close_bitmap() {
  static win::HBITMAP bitmap = win::load_bitmap(win::kInstance, "palX");
  return bitmap;
}

void draw_close_button(const win::DRAWITEMSTRUCT& record) {
  const bool pressed = (record.itemState & win::ODS_SELECTED) != 0;
  draw_button_box(record.hDC, record.rcItem, pressed);
  if (win::HBITMAP x = close_bitmap()) {
    int shift = pressed ? 1 : 0;
    blit_bitmap(record.hDC, x, record.rcItem.left + 2 + shift, record.rcItem.top + 2 + shift, 0, 0, 9, 9);
  }
}

void combo_dropped(PaletteFrame& toolbar, int id, win::HWND combo) {
  add_modeless_dialog(combo);
  if (id == 1) remove_none_from_style_combos();
  if (id == 2) remove_blank_from_font_combos();
  (void)toolbar;
  std::string text = combo_text(combo);
  if (text.size() > kRememberedTextLimit) text.resize(kRememberedTextLimit);
  remembered_combo_text() = text;
  set_formatting_combo_dropped(combo, true);
}

void combo_closed(int id, win::HWND combo) {
  set_formatting_combo_dropped(combo, false);
  remove_modeless_dialog(combo);
  if (combo && !win::is_window_enabled(combo)) win::enable_window(combo, true);
  if (combo) win::send_message(combo, kFocusBackMessage, 0, 0);
  if (id == 1) {
    add_none_to_style_combos();
    update_active_style_combos();
  }
  if (id == 2) {
    add_blank_to_font_combos();
    update_font_combo();
  }
  refresh_formatting_combos();
}

win::HWND frame_window_of(PaletteFrame& toolbar) {
  ToolbarWindow* frame = toolbar.frame();
  return frame ? frame->window() : main_window();
}

}  // namespace

win::LRESULT PaletteFrame::command(int id, int notification, win::HWND control) {
  if (id == kCloseButtonId && isPalette()) {
    setShown(false);
    showOwnWindow(false);
    return 1;
  }
  // The dialog keys' commands come from no control.
  if (!control && notification == 0 && (id == win::IDOK || id == win::IDCANCEL) && dialogKeyCommand(id)) return 1;
  DialogItem* item = itemById(id);
  if (item && isCombo(item)) {
    switch (notification) {
      case win::CBN_DROPDOWN:
        combo_dropped(*this, id, control);
        return 0;
      case win::CBN_CLOSEUP:
        combo_closed(id, control);
        return 0;
      case win::CBN_SELENDOK: {
        std::string now = combo_text(control);
        if (now.size() > kRememberedTextLimit) now.resize(kRememberedTextLimit);
        if (now != remembered_combo_text()) {
          remembered_combo_text() = now;
          activateItem(item, win::CBN_SELCHANGE);
        }
        if (control) win::send_message(control, kFocusBackMessage, 0, 0);
        return 0;
      }
      default:
        return 0;
    }
  }
  // While a pop-up button's menu is open (and while it fakes the release
  // that ended the press) its button's clicks are not its command: the
  // chosen entry comes afterwards as a command of its own.
  if (popup_menu_open() || dialog_commands_ignored()) return 0;
  // A pop-up button's own id repeats its current entry; an entry's id
  // makes that entry the current one.
  if (DialogItem* popup = popupChoosing(id)) item = popup;
  if (item && notification == 0) activateItem(item, notification);
  return 0;
}

win::LRESULT ToolbarProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  PaletteFrame* toolbar = PaletteFrame::ofWindow(window);
  if (!toolbar) return win::def_window_proc(window, message, wparam, lparam);
  switch (message) {
    case win::WM_PAINT: {
      win::PAINTSTRUCT ps;
      win::HDC dc = win::begin_paint(window, &ps);
      if (dc) toolbar->paint(dc);
      win::end_paint(window, &ps);
      return 0;
    }
    case win::WM_SETCURSOR:
      relay_tooltip_message(window, message, wparam, lparam);
      return win::def_window_proc(window, message, wparam, lparam);
    case win::WM_TIMER:
    case win::WM_MOUSEMOVE:
      relay_tooltip_message(window, message, wparam, lparam);
      return 0;
    case win::WM_PARENTNOTIFY:
      if (win::loword(wparam) == win::WM_LBUTTONDOWN) relay_tooltip_message(window, message, wparam, lparam);
      return 0;
    case win::WM_MEASUREITEM:
      reinterpret_cast<win::MEASUREITEMSTRUCT*>(lparam)->itemHeight = kItemHeight;
      return 1;
    case win::WM_DRAWITEM: {
      const auto& record = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(lparam);
      if (record.CtlID == kCloseButtonId && toolbar->isPalette())
        draw_close_button(record);
      else
        toolbar->drawItem(record);
      return 1;
    }
    case win::WM_COMMAND:
      return toolbar->command(win::loword(wparam), win::hiword(wparam), win::HWND(static_cast<uint32_t>(lparam)));
    case win::WM_LBUTTONDOWN:
      relay_tooltip_message(window, message, wparam, lparam);
      toolbar->leftButtonDown(win::POINT{static_cast<int16_t>(win::loword(static_cast<uintptr_t>(lparam))),
                                         static_cast<int16_t>(win::hiword(static_cast<uintptr_t>(lparam)))});
      return 0;
    case win::WM_LBUTTONDBLCLK:
      if (toolbar->isPalette())
        toolbar->dockToolbar();
      else
        toolbar->leftDoubleClick();
      return 0;
    case win::WM_MOUSEACTIVATE: {
      if (!toolbar->isPalette()) return win::def_window_proc(window, message, wparam, lparam);
      set_palette_to_top(true);
      win::set_window_pos(window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
      if (win::HWND main = frame_window_of(*toolbar)) win::set_focus(main);
      set_palette_to_top(false);
      // The click that closes a combo's dropped list is not the palette's.
      return take_combo_was_dropped() ? win::MA_NOACTIVATEANDEAT : win::MA_NOACTIVATE;
    }
    case win::WM_ACTIVATE:
      // A palette never keeps the activation (a desktop may hand it over
      // when the palette shows): it goes back to the main window.
      if (toolbar->isPalette() && win::loword(wparam) != win::WA_INACTIVE)
        if (win::HWND main = frame_window_of(*toolbar)) {
          set_palette_to_top(true);
          win::set_active_window(main);
          // The palette stays above the window that owns it.
          win::set_window_pos(window, win::HWND_TOP, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
          set_palette_to_top(false);
        }
      return 0;
    case kToolHotMessage:
      if (DialogItem* item = toolbar->itemById(static_cast<int32_t>(lparam)))
        if (item->handle()) {
          item->setHighlighted(wparam != 0);
          win::invalidate_rect(item->handle(), nullptr, false);
        }
      return 0;
    case kTipTextQueryMessage: {
      DialogItem* item = toolbar->itemById(static_cast<int32_t>(lparam));
      const char* tip = item ? item->helpText() : nullptr;
      return reinterpret_cast<win::LRESULT>(tip);
    }
    default:
      return win::def_window_proc(window, message, wparam, lparam);
  }
}
