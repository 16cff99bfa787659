/*
 * Builds, lays out and runs a toolbar that can exist as two twins, one docked in the frame and one
 * floating as a palette. Each twin has its own window and items, but both share one position
 * record, whose kind decides which of them is on screen and whose text form is saved when a twin
 * is destroyed. Items are added first, layout then gives them their places, and build creates
 * their windows the first time the toolbar is shown. A click on an item becomes a command request
 * sent to the dispatcher; a press on free space starts a drag that ends docked or floating.
 */
#include "app/windows/palette_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "gui/toolkit/control_text.h"
#include "app/windows/formatting_combos.h"
#include "app/windows/rect_tracker.h"
#include "app/windows/toolbar_icons.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/popup_button_item.h"
#include "gui/toolkit/popup_choice_item.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/toolbar_window.h"
#include "gui/toolkit/ui_drawing.h"
#include "h/input_event_kinds.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/theme_icons.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/html/html_view.h"

namespace {

// The grip's bars cover columns 4 to 9, so the first docked item starts at 11, clear of them.
constexpr int kGripEnd = 11;
constexpr int kGroupGap = 6;
constexpr int kPaletteLeft = 8;
constexpr int kPaletteTop = 7;
constexpr int kComboRowExtra = 4;

std::string setting_value(const std::string& setting) {
  if (setting.empty()) return {};
  return getrc_string(setting.c_str(), nullptr).value_or(std::string());
}

}  // namespace

// The name is formatted on the first call and kept in a static buffer, so the pointer stays valid
// for as long as the program runs.
const char* toolbar_class_name() {
  static char name[32];
  if (!name[0]) std::snprintf(name, sizeof name, "NVToolbar%d", static_cast<int>(win::kInstance));
  return name;
}

// The saved position is parsed into a record of this object's own; joinTwin later makes both twins
// use one record. A null or empty setting gives an empty text to parse, and the destructor then
// saves nothing.
PaletteFrame::PaletteFrame(const char* title, const char* setting, ToolbarWindow* frame, int32_t typeCode)
    : DialogBase(title, win::HWND(), nullptr, nullptr, -1, false, false, nullptr, -1, typeCode),
      position_(std::make_shared<ToolbarPosition>()),
      frame_(frame),
      setting_(setting ? setting : "") {
  std::string value = setting_value(setting_);
  parse_toolbar_position(value.c_str(), *position_);
  WindowBase::setText(title);
}

PaletteFrame::PaletteFrame(const char* title, const char* setting, win::HWND dock, ToolbarWindow* frame)
    : PaletteFrame(title, setting, frame, kToolbarTypeB) {
  // The dock window is known only after the other constructor has finished, so no window may be
  // created there; the first added item does it.
  dockWindow_ = dock;
}

PaletteFrame::~PaletteFrame() {
  // Both twins write the same value; the docked one is enough when the
  // palette went first, and either is when it did not.
  if (!setting_.empty()) setrc(setting_.c_str(), format_toolbar_position(*position_).c_str());
  // The surviving twin must forget this object, as nearly every method here follows twin_ when it
  // is set.
  if (twin_) twin_->twin_ = nullptr;
  // Clearing the window's pointer makes ofWindow answer null for messages that still arrive. The
  // window may already be gone, hence the test.
  if (handle() && win::is_window(handle())) win::set_window_long(handle(), 0, 0);
}

ToolbarWindow* PaletteFrame::frame() const {
  if (frame_) return frame_;
  // Without a frame given at construction, it is found from the dock: the dock window's parent is
  // the frame.
  return ToolbarWindow::ofWindow(win::get_parent(dockWindow_));
}

// The pointer is stored in the window's extra bytes only after create_window returns, so messages
// sent during creation find no toolbar. The handle is compared as well, so that an object is
// answered only for the window it holds now.
PaletteFrame* PaletteFrame::ofWindow(win::HWND window) {
  auto* toolbar = reinterpret_cast<PaletteFrame*>(win::get_window_long(window, 0));
  if (!toolbar || toolbar->handle() != window) return nullptr;
  return toolbar;
}

// Called on the docked twin with its palette. The palette drops the record it parsed itself and
// shares this one, so a move or a change of kind made through either twin is seen by both.
void PaletteFrame::joinTwin(PaletteFrame* palette) {
  twin_ = palette;
  palette->twin_ = this;
  palette->position_ = position_;
}

void PaletteFrame::setPalettePosition(int x, int y) {
  // The record holds 16-bit coordinates, so values are clamped rather than wrapped: 40000 is kept
  // as 32767. The window itself is not moved here.
  position_->paletteX = static_cast<int16_t>(std::clamp(x, -32768, 32767));
  position_->paletteY = static_cast<int16_t>(std::clamp(y, -32768, 32767));
}

void PaletteFrame::setPosition(int x, int y) {
  position_->dockX = static_cast<int16_t>(std::clamp(x, -32768, 32767));
  position_->dockY = static_cast<int16_t>(std::clamp(y, -32768, 32767));
  win::POINT at{x, y};
  WindowBase::setPosition(&at);
  if (handle()) win::move_window(handle(), x, y, width(), height(), true);
}

// ---- items ----

void PaletteFrame::createWindow() {
  // The window starts hidden and with width 0; layout gives it its real width once the items are
  // known.
  win::HWND window = win::create_window(0, toolbar_class_name(), text(), win::WS_CHILD | win::WS_CLIPSIBLINGS, 0, 0,
                                        0, kToolbarHeight, dockWindow_, win::HMENU(), win::kInstance, nullptr);
  setHandle(window);
  if (window) win::set_window_long(window, 0, reinterpret_cast<intptr_t>(this));
}

// Records the item with its group mark and uses the mark up, so it applies to one item only. The
// toolbar's window is created here if need be.
void PaletteFrame::noteItem(DialogItem* item, bool combo) {
  if (!handle()) createWindow();
  items_.push_back({item, groupNext_, combo});
  groupNext_ = false;
}

ButtonItem* PaletteFrame::addCommandButton(int32_t id, const char* label, const char* tip, int16_t command,
                                           const char* argument) {
  win::SIZE size{kToolButtonWidth, kToolButtonHeight};
  auto* button = new ButtonItem(label, nullptr, &size, id, this, false, command);
  button->setHelpText(tip);
  button->setArgument(argument);
  noteItem(button, false);
  return button;
}

DialogItem* PaletteFrame::addCombo(int32_t id, const char* tip, int16_t command, const char* argument,
                                   int widthUnits) {
  win::SIZE size{widthUnits, 9};
  auto* combo = new PopupChoiceItem(nullptr, &size, id, this, false, command, nullptr);
  combo->setHelpText(tip);
  combo->setArgument(argument);
  noteItem(combo, true);
  return combo;
}

PopupButtonItem* PaletteFrame::addPopupButton(int32_t id, const char* label, const char* tip) {
  win::SIZE size{kPopupToolButtonWidth, kToolButtonHeight};
  // The button is made with command 0, as its commands belong to the entries of its popup;
  // activateItem lets the button fill in the request itself.
  auto* button = new PopupButtonItem(label, nullptr, &size, id, this, false, 0);
  button->setHelpText(tip);
  noteItem(button, false);
  return button;
}

bool PaletteFrame::startsGroup(const DialogItem* item) const {
  for (const ItemInfo& info : items_)
    if (info.item == item) return info.group;
  return false;
}

bool PaletteFrame::isCombo(const DialogItem* item) const {
  for (const ItemInfo& info : items_)
    if (info.item == item) return info.combo;
  return false;
}

std::vector<DialogItem*> PaletteFrame::items() const {
  std::vector<DialogItem*> all;
  for (const ItemInfo& info : items_) all.push_back(info.item);
  return all;
}

// Ids are expected to be unique within a toolbar: with duplicates, the first added item is
// answered.
DialogItem* PaletteFrame::itemById(int32_t id) {
  for (const ItemInfo& info : items_)
    if (info.item->controlId() == id) return info.item;
  return nullptr;
}

DialogItem* PaletteFrame::popupChoosing(int32_t entryId) {
  for (const ItemInfo& info : items_) {
    if (info.item->typeCode() != kPopupButtonType) continue;
    auto* popup = static_cast<PopupButtonItem*>(info.item);
    // selectById goes on along the dialog's chain when the id is not one
    // of this button's: only this button's own answer counts.
    if (popup->selectById(entryId) == popup) return popup;
  }
  return nullptr;
}

// Must run before setButtonImages, which uses the strip when there is one. If the strip cannot be
// loaded, both handles are null and the buttons fall back to single pictures.
void PaletteFrame::loadStrip(const char* name) {
  strip_ = loadBitmap(name);
  greyStrip_ = strip_ ? addDisabledBitmap(strip_) : win::HBITMAP();
}

// Picks the button's picture from the first source that has one: the theme, the toolbar's strip,
// the twin's button with the same text, then the named bitmap. With none, the button keeps the
// look it has. A theme picture ends the search at once, so the pressed bitmap is then not loaded.
void PaletteFrame::setButtonImages(ButtonItem* button, const char* bitmap, const char* pressedBitmap) {
  if (setThemeImages(button)) return;
  win::HBITMAP face;
  win::HBITMAP grey;
  if (strip_) {
    face = strip_;
    grey = greyStrip_;
  } else {
    // Sharing the twin's bitmaps saves loading and graying the picture twice. It works only once
    // the twins are joined and the other twin has its pictures. Missing text counts as empty, and
    // the last button that matches wins.
    DialogItem* same = nullptr;
    if (twin_)
      for (DialogItem* other : twin_->items())
        if (std::strcmp(other->text() ? other->text() : "", button->text() ? button->text() : "") == 0) same = other;
    if (same && same->faceBitmap()) {
      face = same->faceBitmap();
      grey = same->disabledBitmap();
    } else {
      face = loadBitmap(bitmap);
      grey = face ? addDisabledBitmap(face) : win::HBITMAP();
    }
  }
  if (!face) return;
  button->setFaceBitmap(face);
  button->setBitmapFace(true);
  // The qualified call runs DialogItem's own version even if a derived item overrides it.
  button->DialogItem::setDisabledBitmap(grey);
  // A strip has one picture per button for every look; single pictures
  // may have a pressed one, which the item owns (one copy per twin).
  if (!strip_ && pressedBitmap && *pressedBitmap)
    if (win::HBITMAP pressed = win::load_bitmap(win::kInstance, pressedBitmap)) button->setPressedBitmap(pressed);
  bool popup = button->typeCode() != item_type::kButton;
  win::SIZE size{popup ? kPopupToolButtonWidth : kToolButtonWidth, kToolButtonHeight};
  button->DialogItem::setSize(&size);
}

bool PaletteFrame::setThemeImages(ButtonItem* button) {
  const char* icon = toolbar_icon_name(button->command());
  if (!icon) return false;
  win::HBITMAP face = win::load_theme_bitmap(icon, kToolImageWidth, kToolImageHeight, win::ThemeLook::Normal);
  // No face means no theme picture: the caller goes on to the strip or the bitmaps, and the button
  // is still unchanged.
  if (!face) return false;
  registerGdiObject(face);
  win::HBITMAP grey = win::load_theme_bitmap(icon, kToolImageWidth, kToolImageHeight, win::ThemeLook::Greyed);
  registerGdiObject(grey);
  showOwnPicture(button, face, grey);
  return true;
}

void PaletteFrame::showOwnPicture(ButtonItem* button, win::HBITMAP face, win::HBITMAP grey) {
  button->setFaceBitmap(face);
  button->setBitmapFace(true);
  button->DialogItem::setDisabledBitmap(grey);
  // The picture's own bitmap starts at its first column.
  button->setState16(0);
  win::SIZE size{kToolButtonWidth, kToolButtonHeight};
  button->DialogItem::setSize(&size);
}

void PaletteFrame::setButtonBitmap(ButtonItem* button, win::HBITMAP face) {
  registerGdiObject(face);
  showOwnPicture(button, face, addDisabledBitmap(face));
}

// ---- layout ----

void PaletteFrame::layout(bool horizontal, int /*runLength*/) {
  // Docked items stand in one row. With items 24 wide, the first is at 11 and the second at 35,
  // which makes running 59; a third that starts a group gets a separator at 61 and stands at 65.
  // In a palette each group starts a new row, and the separators hold heights instead.
  separators_.clear();
  int running = 0;      // width (horizontal) or height (vertical) so far
  int rowLeft = 0;      // vertical: the x where the next item of the row goes
  int rowTop = 0;       // vertical: the top of the current row
  int rowFirstHeight = 0;
  bool rowStartsWithCombo = false;
  int widest = 0;
  int count = 0;
  for (const ItemInfo& info : items_) {
    // count holds placed items only, so hidden ones do not use up the limit. The first shown item
    // also takes the start position without a separator, even if it is marked as starting a group.
    if (count == kMaxToolbarItems) break;
    DialogItem* item = info.item;
    // A hidden item takes no place (a Browsers button without a browser).
    if (item->isHidden()) continue;
    win::POINT at;
    if (horizontal) {
      if (count == 0) {
        at = {kGripEnd, 2};
      } else if (info.group) {
        separators_.push_back(static_cast<int16_t>(running + 2));
        at = {running + kGroupGap, 2};
      } else {
        at = {running, 2};
      }
      running = at.x + item->width();
    } else {
      if (count == 0) {
        at = {kPaletteLeft, kPaletteTop};
        rowTop = at.y;
        rowFirstHeight = item->height();
        rowStartsWithCombo = info.combo;
      } else if (info.group) {
        separators_.push_back(static_cast<int16_t>(running + 2));
        // The next row is measured from the height of the row's first item. One 22 high at top 7
        // puts the next row at 7 + 22 + 6 = 35, or at 39 when the row starts with a combo.
        at = {kPaletteLeft, rowTop + rowFirstHeight + kGroupGap + (rowStartsWithCombo ? kComboRowExtra : 0)};
        rowTop = at.y;
        rowFirstHeight = item->height();
        rowStartsWithCombo = info.combo;
      } else {
        at = {rowLeft, rowTop};
      }
      rowLeft = at.x + item->width();
      running = std::max(running, at.y + item->height());
      widest = std::max(widest, rowLeft);
    }
    item->WindowBase::setPosition(&at);
    ++count;
  }
  // A docked toolbar keeps its grip even with every item hidden.
  running = horizontal ? std::max(running, kGripEnd) : widest;
  // With every item hidden, a docked toolbar is 11 + 2 = 13 pixels wide.
  win::SIZE size{running + 2, kToolbarHeight};
  WindowBase::setSize(&size);
  if (handle()) win::set_window_pos(handle(), win::HWND(), 0, 0, size.cx, size.cy, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

// Moves the item windows to the places layout has computed, so it must run after layout. Items
// without a window are passed over.
void PaletteFrame::setItemWindowPositions() {
  for (const ItemInfo& info : items_) {
    DialogItem* item = info.item;
    if (!item->handle() || !win::is_window(item->handle())) continue;
    // The combo's window sits 2 right and 3 up of its item rectangle.
    int dx = info.combo ? 2 : 0;
    int dy = info.combo ? -3 : 0;
    win::set_window_pos(item->handle(), win::HWND(), item->left() + dx, item->top() + dy, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  }
}

void PaletteFrame::build() {
  if (built_) return;
  // Set before the work, so that a call coming back in while the windows are being created returns
  // at once.
  built_ = true;
  if (!handle()) createWindow();
  place();
  for (const ItemInfo& info : items_) {
    info.item->createWindow();
    // An item may have been disabled or hidden before it had a window, so its state is carried
    // over to the new window here.
    if (!info.item->isEnabled() && info.item->handle()) win::enable_window(info.item->handle(), false);
    if (info.item->isHidden() && info.item->handle()) win::show_window(info.item->handle(), win::SW_HIDE);
  }
  setItemWindowPositions();
}

// Before build only the places are computed, as there are no item windows to move. A docked
// toolbar also has the frame laid out again, since its width may have changed; a palette takes no
// room there.
void PaletteFrame::relayout() {
  layout(!isPalette(), isPalette() ? 0 : 1);
  if (!built_) return;
  place();
  setItemWindowPositions();
  if (handle()) win::invalidate_rect(handle(), nullptr, true);
  if (isPalette()) return;
  if (ToolbarWindow* owner = frame()) owner->relayout();
}

// ---- showing ----

bool PaletteFrame::isVisible() const { return handle() && win::is_window_visible(handle()); }

void PaletteFrame::showOwnWindow(bool flag) {
  if (!handle()) return;
  // While the shared record says palette, this window stays hidden even when asked to show. Code
  // that docks a toolbar must therefore set the kind before calling this.
  if (!flag || position_->kind == dock_state::kPalette) {
    win::show_window(handle(), win::SW_HIDE);
    return;
  }
  // Shown without activation, so the window being worked in stays active.
  win::show_window(handle(), win::SW_SHOWNA);
}

// Both twins are built and both get the flag, whichever one the call is made on; the shared kind
// then decides which window appears.
void PaletteFrame::show(bool flag) {
  if (flag) {
    build();
    if (twin_) twin_->build();
  }
  showOwnWindow(flag);
  if (twin_) twin_->showOwnWindow(flag);
  if (isPalette()) return;
  if (ToolbarWindow* owner = frame()) owner->relayout();
}

// ---- running items ----

bool PaletteFrame::activateItem(DialogItem* item, int notification) {
  // Command 0 means that there is nothing to run; the click still counts as handled.
  int16_t number = item->command();
  if (number == 0) return true;
  InputEvent event(event_kind::kToolbar);
  CommandRequest request(number, &event);
  // Declared outside the branches, so the text is still there when the request is dispatched
  // below.
  std::optional<std::string> chosen;
  const bool combo = isCombo(item);
  if (combo) {
    win::HWND box = item->handle();
    int current = box ? static_cast<int>(win::send_message(box, win::CB_GETCURSEL, 0, 0)) : -1;
    chosen = current >= 0 ? formatting_combo_argument(item->controlId(), combo_entry_text(box, current)) : "";
    // With no entry selected, the number 0 keeps the request from being sent. A double click is
    // the exception: it goes out with an empty argument.
    if (current < 0 && notification != win::CBN_DBLCLK) request.setCommandNumber(0);
    if (chosen) request.setStringArg(chosen->c_str());
  } else if (item->typeCode() == kPopupButtonType) {
    static_cast<PopupButtonItem*>(item)->fillRequest(request);
  } else if (item->argument() && *item->argument()) {
    request.setStringArg(item->argument());
  }
  if (request.commandNumber() != 0)
    catch_frame([&] { dispatch_command(dispatcher_context(), request); }, [] { set_pending_failure(nullptr); });
  // The combos are brought up to date after the dispatch, and also when no command was sent.
  if (combo) {
    update_active_style_combos();
    refresh_formatting_combos();
  }
  return true;
}

// ---- enabling ----

namespace {

void set_item_enabled(DialogItem* item, bool enable) {
  if (enable)
    item->enable(-1);
  else
    item->disable(-1);
}

}  // namespace

void PaletteFrame::enableCommandButtons(bool enable, int command) {
  for (PaletteFrame* t : {this, twin_})
    if (t)
      for (const ItemInfo& info : t->items_)
        if (info.item->command() == command) set_item_enabled(info.item, enable);
}

void PaletteFrame::enableByArgument(bool enable, int command, const char* argument) {
  for (PaletteFrame* t : {this, twin_})
    if (t)
      for (const ItemInfo& info : t->items_) {
        if (info.item->command() != command) continue;
        const char* own = info.item->argument();
        // A null argument matches only items that have none; an empty text is not the same as
        // null. Otherwise the texts must be equal, case included.
        bool same = argument ? (own && std::strcmp(own, argument) == 0) : own == nullptr;
        if (same) set_item_enabled(info.item, enable);
      }
}

void PaletteFrame::enableItemsById(bool enable, int32_t id) {
  for (PaletteFrame* t : {this, twin_})
    if (t)
      for (const ItemInfo& info : t->items_)
        if (info.item->controlId() == id) set_item_enabled(info.item, enable);
}

// The list is complete: an item whose command is not in it is disabled, so a count of 0 disables
// every item of both twins.
void PaletteFrame::setEnabledCommands(const int16_t* commands, int count) {
  for (PaletteFrame* t : {this, twin_})
    if (t)
      for (const ItemInfo& info : t->items_) {
        bool listed = std::find(commands, commands + count, info.item->command()) != commands + count;
        // An item is redrawn only when its state changes.
        if (listed != info.item->isEnabled() || (info.item->handle() && listed != win::is_window_enabled(info.item->handle())))
          set_item_enabled(info.item, listed);
      }
}

// ---- painting ----

void PaletteFrame::paint(win::HDC dc) {
  const int w = width();
  const int h = height();
  draw_role_line(dc, 0, 0, w, 0, 0);
  draw_role_line(dc, 0, 0, 0, h, 0);
  draw_role_line(dc, 0, h - 1, w, h - 1, 3);
  draw_role_line(dc, w - 1, 0, w - 1, h, 3);
  // The grip: two raised bars.
  for (int bar : {4, 7}) {
    // The bars cover columns 4 to 6 and 7 to 9, each with a line on its left and right column.
    draw_role_line(dc, bar, 2, bar, h - 2, 0);
    draw_role_line(dc, bar + 2, 2, bar + 2, h - 2, 3);
  }
  for (int16_t x : separators_) {
    // The two roles stand in the opposite order to the grip's, which makes a groove. It fills the
    // middle 2 of the 6 pixels between groups, leaving 2 free on either side.
    draw_role_line(dc, x, 2, x, h - 2, 3);
    draw_role_line(dc, x + 1, 2, x + 1, h - 2, 0);
  }
}

void PaletteFrame::drawItem(const win::DRAWITEMSTRUCT& record) {
  DialogItem* item = itemById(static_cast<int32_t>(record.CtlID));
  if (!item) return;
  // The flag is shared drawing state, so it is set only around this one item and must be cleared
  // again, or later drawing elsewhere would still see it.
  set_toolbar_drawing(true);
  item->drawItem(record);
  set_toolbar_drawing(false);
}

// ---- floating and docking ----

void PaletteFrame::floatToolbar() {
  PaletteFrame* docked = isPalette() ? twin_ : this;
  PaletteFrame* palette = isPalette() ? this : twin_;
  if (!docked || !palette) return;
  // The kind is changed first, because the calls that show and hide the windows go by it.
  setKind(dock_state::kPalette);
  docked->showOwnWindow(false);
  palette->build();
  palette->place();
  palette->showOwnWindow(true);
  win::set_window_pos(palette->handle(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  if (ToolbarWindow* owner = docked->frame())
    if (owner->dock()) owner->dock()->undockToolbar(docked);
}

void PaletteFrame::dockToolbar() {
  PaletteFrame* docked = isPalette() ? twin_ : this;
  PaletteFrame* palette = isPalette() ? this : twin_;
  if (!docked || !palette) return;
  // The palette is hidden while the record still says that it floats; the docked twin is shown
  // only after the kind is kTop, as showOwnWindow would hide it otherwise. Without a dock the
  // window is shown directly.
  palette->showOwnWindow(false);
  setKind(dock_state::kTop);
  ToolbarWindow* owner = docked->frame();
  if (owner && owner->dock())
    owner->dock()->showToolbar(docked);
  else
    docked->showOwnWindow(true);
  if (owner && owner->dock()) owner->dock()->relayout();
}

void PaletteFrame::leftDoubleClick() {
  if (twin_) floatToolbar();
}

void PaletteFrame::dragToolbar() {
  ToolbarWindow* owner = frame();
  if (!owner || !owner->dock() || !twin_) return;
  PaletteFrame* docked = isPalette() ? twin_ : this;
  PaletteFrame* palette = isPalette() ? this : twin_;
  // The palette may never have been shown; it is built and placed first, so that its window has
  // the size the outline is to take.
  palette->build();
  palette->place();
  win::RECT dockedRect;
  win::RECT paletteRect;
  win::get_window_rect(docked->handle(), &dockedRect);
  win::get_window_rect(palette->handle(), &paletteRect);
  win::RECT own;
  win::get_window_rect(handle(), &own);
  // Each shape starts where this window is.
  auto moved = [&](win::RECT r) {
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // Only the corner is replaced. With this window at 300, 200, a palette of 120 x 90 gives 300,
    // 200, 420, 290, so both outlines start under the window being dragged.
    return win::RECT{own.left, own.top, own.left + w, own.top + h};
  };
  dockedRect = moved(dockedRect);
  paletteRect = moved(paletteRect);
  win::RECT dockArea = owner->dock()->frameRect();
  RectTracker tracker(paletteRect, &dockArea, dockedRect, !isPalette());
  tracker.run();
  win::RECT outline = tracker.outline();
  if (tracker.docked()) {
    palette->showOwnWindow(false);
    // The kind comes before showing the docked twin, and the frame is laid out last, when the dock
    // already has the toolbar at its new place.
    setKind(dock_state::kTop);
    owner->dock()->dropToolbarAt(docked, outline);
    setShown(true);
    docked->showOwnWindow(true);
    owner->relayout();
    return;
  }
  setKind(dock_state::kPalette);
  docked->showOwnWindow(false);
  owner->dock()->undockToolbar(docked);
  // The drop point goes into the shared record, from which the destructor saves it, and the window
  // is then moved there while still hidden, so it does not appear at its old place first.
  palette->setPalettePosition(outline.left, outline.top);
  win::set_window_pos(palette->handle(), win::HWND_TOP, outline.left, outline.top, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  palette->showOwnWindow(true);
}

void PaletteFrame::leftButtonDown(win::POINT at) {
  for (const ItemInfo& info : items_) {
    DialogItem* item = info.item;
    // The left and top edges belong to the item, the right and bottom ones do not, so touching
    // items never both claim a point.
    if (at.x >= item->left() && at.x < item->left() + item->width() && at.y >= item->top() &&
        at.y < item->top() + item->height()) {
      // Enabled items take their own clicks: this one is disabled.
      win::message_beep(0);
      return;
    }
  }
  dragToolbar();
}
