// FloatingPalette: the pop-up twin of a docked toolbar (see palette_frame.h).
#include "app/windows/palette_frame.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/toolbar_window.h"
#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/button_control.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/mdi.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/window/focus_keeping_controls.h"

namespace {

constexpr int kCaptionBottom = 19;
constexpr int kCloseButtonSize = 13;
constexpr int kBelowMainTop = 50;
constexpr int kScreenInset = 2;
// Shared by all palettes, so their captions change together; frame_nc_activate updates it when the
// frame gains or loses activation.
bool captions_active = true;
// While set, frame_nc_activate counts the frame as active and does not pass its deactivation on.
bool palette_to_top = false;

// One caption font for every palette, made on first use.
win::HFONT caption_font() {
  static win::HFONT font;
  // The font is kept for the life of the program, so painting code must deselect it but not delete
  // it.
  if (!font.value) {
    win::LOGFONT lf;
    lf.lfHeight = 9;
    lf.lfWeight = win::FW_NORMAL;
    lf.lfPitchAndFamily = win::VARIABLE_PITCH | win::FF_SWISS;
    std::strncpy(lf.lfFaceName, "Helv", sizeof lf.lfFaceName - 1);
    font = win::create_font_indirect(lf);
  }
  return font;
}

}  // namespace

bool palette_captions_active() { return captions_active; }
void set_palette_captions_active(bool active) { captions_active = active; }
void set_palette_to_top(bool on) { palette_to_top = on; }

// Decides how the frame's caption and the palettes' captions look when activation changes. The
// palettes are redrawn only when the active state really changes, which avoids flicker when focus
// moves between the program's own windows.
win::LRESULT frame_nc_activate(win::HWND frame, win::HWND client, win::WPARAM wparam, win::LPARAM lparam) {
  // The pane controls' requests last one caption message each.
  const bool paneAsked = take_control_keeps_caption();
  const bool comboAsked = take_combo_keeps_caption();
  const bool active = wparam != 0 || palette_to_top || paneAsked || comboAsked;
  if (active != captions_active) {
    captions_active = active;
    if (ToolbarWindow* owner = ToolbarWindow::ofWindow(frame)) owner->redrawPaletteCaptions();
  }
  if (wparam) return win::def_frame_proc(frame, client, win::WM_NCACTIVATE, wparam, lparam);
  // A deactivation caused by a palette or a toolbar control of this
  // program leaves the caption as it is; after a combo box's it is drawn
  // active.
  if (palette_to_top || paneAsked) return 0;
  if (comboAsked) return win::def_frame_proc(frame, client, win::WM_NCACTIVATE, 1, lparam);
  return win::def_frame_proc(frame, client, win::WM_NCACTIVATE, wparam, lparam);
}

FloatingPalette::FloatingPalette(const char* title, const char* setting, win::HWND mainWindow, ToolbarWindow* frame)
    : PaletteFrame(title, setting, frame, kToolbarTypeA), mainWindow_(mainWindow) {
  // Without a setting name there is no stored position, so the palette starts as floating and
  // unplaced. place() recognises the kUnplacedPalette mark and centres it over the main window.
  if (!setting || !*setting) {
    position_->kind = dock_state::kPalette;
    position_->paletteX = kUnplacedPalette;
    position_->paletteY = kUnplacedPalette;
  }
  if (frame) frame->addPalette(this);
}

// Leaves the frame's list, matching addPalette in the constructor, so the frame keeps no pointer
// to a deleted palette.
FloatingPalette::~FloatingPalette() {
  if (ToolbarWindow* owner = frame()) owner->removePalette(this);
}

// The 40 by 40 size and the close button's position at the left are provisional; place() sets the
// real ones once the items are known.
void FloatingPalette::createWindow() {
  // A palette never takes the keyboard from the main window (see WM_MOUSEACTIVATE).
  win::HWND window = win::create_window(win::WS_EX_NOACTIVATE, toolbar_class_name(), text(),
                                        win::WS_POPUP | win::WS_CLIPCHILDREN, 0, 0, 40, 40, mainWindow_, win::HMENU(),
                                        win::kInstance, nullptr);
  setHandle(window);
  if (!window) return;
  // The window finds its object through this stored pointer, which is set only after create_window
  // returns. Messages sent during creation therefore arrive before it is there.
  win::set_window_long(window, 0, reinterpret_cast<intptr_t>(this));
  closeButton_ = win::create_window(0, "BUTTON", "", win::WS_CHILD | win::WS_VISIBLE | win::BS_OWNERDRAW, 0, 5,
                                    kCloseButtonSize, kCloseButtonSize, window, win::HMENU(0), win::kInstance, nullptr);
  if (mainWindow_) win::set_focus(mainWindow_);
}

// Showing works only while the position says the toolbar floats. For a docked one even a request
// to show hides this window, so the two twins do not appear together. SW_SHOWNA shows it without
// activating it.
void FloatingPalette::showOwnWindow(bool flag) {
  if (!handle()) return;
  if (flag && position_->kind == dock_state::kPalette) {
    win::show_window(handle(), win::SW_SHOWNA);
    return;
  }
  win::show_window(handle(), win::SW_HIDE);
}

void FloatingPalette::place() {
  int right = 40;
  int bottom = 19;
  for (DialogItem* item : items()) {
    // Items are moved below the caption once only, guarded by belowCaption_; without the guard
    // each further call would push them down by another caption height.
    if (!belowCaption_) {
      win::POINT at{item->left(), item->top() + kPaletteCaptionHeight};
      item->WindowBase::setPosition(&at);
    }
    right = std::max(right, item->left() + item->width());
    bottom = std::max(bottom, item->top() + item->height());
  }
  belowCaption_ = true;
  setItemWindowPositions();
  // The window is sized to its items plus a margin: 8 pixels beyond the rightmost edge and 5 below
  // the lowest. The starting values 40 and 19 give an empty palette 48 by 24, enough for its
  // caption.
  const int w = right + 8;
  const int h = bottom + 5;
  win::SIZE size{w, h};
  WindowBase::setSize(&size);
  int x = position().paletteX;
  int y = position().paletteY;
  // Centres an unplaced palette horizontally. With a main window from 100 to 900 and a palette 200
  // wide, x is 100 + (800 - 200) / 2 = 400. The result is not written back to the position, so the
  // palette is centred again until a real position is stored.
  if (x == kUnplacedPalette) {
    win::RECT main{};
    if (mainWindow_) win::get_window_rect(mainWindow_, &main);
    x = main.left + (main.right - main.left - w) / 2;
    y = main.top + kBelowMainTop;
  }
  const int screenW = win::get_system_metrics(win::SM_CXSCREEN);
  const int screenH = win::get_system_metrics(win::SM_CYSCREEN);
  // Pulls the palette back when it passes the right or bottom edge. On a screen 1920 wide, a
  // palette 200 wide at x 1800 would end at 2000, so x becomes 1920 - 200 - 2 = 1718.
  if (x + w > screenW) x = screenW - w - kScreenInset;
  if (y + h > screenH) y = screenH - h - kScreenInset;
  if (handle()) win::set_window_pos(handle(), win::HWND(), x, y, w, h, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  // The button is 13 wide and starts 18 from the right, which leaves a 5-pixel gap at the edge.
  if (closeButton_) win::move_window(closeButton_, w - 18, 5, kCloseButtonSize, kCloseButtonSize, true);
}

void FloatingPalette::paint(win::HDC dc) {
  const int w = width();
  const int h = height();
  // A raised two-pixel border.
  draw_role_line(dc, 0, 0, w, 0, 2);
  draw_role_line(dc, 0, 0, 0, h, 2);
  draw_role_line(dc, 1, 1, w - 1, 1, 0);
  draw_role_line(dc, 1, 1, 1, h - 1, 0);
  draw_role_line(dc, 0, h - 1, w, h - 1, 4);
  draw_role_line(dc, w - 1, 0, w - 1, h, 4);
  draw_role_line(dc, 1, h - 2, w - 1, h - 2, 3);
  draw_role_line(dc, w - 2, 1, w - 2, h - 1, 3);
  const bool active = palette_captions_active();
  win::RECT caption{4, 4, w - 4, kCaptionBottom};
  win::fill_rect(dc, caption, win::get_sys_color_brush(active ? win::COLOR_ACTIVECAPTION : win::COLOR_INACTIVECAPTION));
  win::HFONT old = win::select_object(dc, caption_font());
  win::set_bk_mode(dc, win::TRANSPARENT);
  win::set_text_color(dc, win::get_sys_color(active ? win::COLOR_CAPTIONTEXT : win::COLOR_INACTIVECAPTIONTEXT));
  const char* title = text() ? text() : "";
  win::text_out(dc, 5, 5, title, static_cast<int>(std::strlen(title)));
  // The caption font is shared, so the previous font goes back into the device context before
  // painting goes on.
  win::select_object(dc, old);
  // Separator positions are kept without the caption's height, unlike the items, which place()
  // moves for good, so the height is added at every paint.
  for (int16_t y : separators()) {
    draw_role_line(dc, 5, y + kPaletteCaptionHeight, w - 5, y + kPaletteCaptionHeight, 3);
    draw_role_line(dc, 5, y + kPaletteCaptionHeight + 1, w - 5, y + kPaletteCaptionHeight + 1, 0);
  }
}

// Only the strip down to the caption's bottom is invalidated, without erasing, and painted at
// once, so the buttons below do not flicker.
void FloatingPalette::redrawCaption() {
  if (!handle()) return;
  win::RECT strip{0, 0, width(), kCaptionBottom};
  win::invalidate_rect(handle(), &strip, false);
  win::update_window(handle());
}
