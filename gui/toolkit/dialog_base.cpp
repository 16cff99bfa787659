/*
 * Implements the part of a dialog that works on its item chain, its window and the resources it
 * owns. Operations by id go through findItem, which searches the chain, and do nothing or give a
 * neutral answer when no item matches. Text and state are stored first and passed to the window
 * only while it lives, so a dialog can be prepared before it is shown. Dialogs are also linked to
 * each other through nextDialog_, and operations on several dialogs walk that link from the object
 * they are called on.
 */
#include "gui/toolkit/dialog_base.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/label_item.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/global_memory.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

DialogBase::DialogBase(const char* title, win::HWND owner, const win::POINT* position, const win::SIZE* size,
                       int32_t id, bool modal, bool statusLabel, const char* resourceTemplate, int32_t focusItemId,
                       int32_t typeCode)
    : ControlWindow(title, typeCode, id),
      owner_(owner),
      modal_(modal ? 1 : 0),
      focusId_(focusItemId),
      wantsStatus_(statusLabel ? 1 : 0) {
  // Spacing follows the dialog font. With base units of 8 by 16 pixels, the left margin and
  // horizontal spacing are 16, the top margin and vertical spacing 8.
  DialogBaseUnits units = dialog_base_units();
  leftMargin_ = static_cast<int16_t>(2 * units.x);
  topMargin_ = static_cast<int16_t>(units.y / 2);
  vSpacing_ = static_cast<int16_t>(units.y / 2);
  hSpacing_ = static_cast<int16_t>(2 * units.x);
  if (resourceTemplate) {
    resource_ = resourceTemplate;
    // A separate flag records that a template name was given, so an empty name still differs from
    // none.
    hasResource_ = true;
  }
  if (position) WindowBase::setPosition(position);
  if (size) WindowBase::setSize(size);
}

DialogBase::~DialogBase() {
  while (next()) deleteFromChain(next());
  // The items go first, so none of them outlives the bitmaps and other objects registered for it.
  for (win::HGDIOBJ object : gdiObjects_) win::delete_object(object);
  if (hasLiveWindow()) {
    // The window no longer reaches this object, and the shell forgets it.
    win::remove_prop(handle(), "THIS");
    // Only a modeless dialog is taken off the shell's list, and this happens while its handle is
    // still valid.
    if (!modal_) remove_modeless_dialog(handle());
    win::destroy_window(handle());
  }
  dropSystemMenu();
  if (global_) win::global_free(global_);
}

void DialogBase::setTitle(const char* title) {
  WindowBase::setText(title);
  if (hasLiveWindow()) win::set_window_text(handle(), decorateTitle(text()).c_str());
}

void DialogBase::close() {
  // The pin and the missing window stop only a modeless dialog; a modal one is always dismissed.
  if (!modal_) {
    if (!hasLiveWindow()) return;
    if (pinned_) return;
  }
  dismiss();
}

void DialogBase::dismiss() {
  if (modal_) {
    if (hasLiveWindow()) win::end_dialog(handle(), win::IDOK);
    // With the handle cleared, hasLiveWindow is false from here on, so later calls use stored
    // state and the destructor does not destroy the window a second time.
    setHandle(win::HWND());
    return;
  }
  if (hasLiveWindow()) show(false);
}

bool DialogBase::isVisible() const { return hasLiveWindow() && win::is_window_visible(handle()); }

void DialogBase::setDefaultButton(int32_t id) {
  // The id is kept even without a window; calling again with -1 once the window exists sends it.
  if (id != -1) defaultId_ = static_cast<int16_t>(id);
  if (hasLiveWindow()) win::send_message(handle(), win::DM_SETDEFID, static_cast<win::WPARAM>(defaultId_), 0);
}

// An unknown id reaches setCancelButton as null, so overrides must accept that.
void DialogBase::setCancelButtonById(int32_t id) { setCancelButton(findItem(id)); }

void DialogBase::setStatusText(const char* text) {
  if (statusLabel_) statusLabel_->setValueText(text ? text : "", -1);
}

void DialogBase::copyTemplateToGlobal() {
  // The previous block is released first, so the dialog owns at most one. If the allocation fails,
  // global_ is null and the destructor has nothing to free.
  if (global_) win::global_free(global_);
  global_ = win::global_alloc(win::GMEM_MOVEABLE, template_.size());
  if (!global_) raise_failure(&out_of_memory_failure());
  void* bytes = win::global_lock(global_);
  if (!template_.empty()) std::memcpy(bytes, template_.data(), template_.size());
  win::global_unlock(global_);
}

std::string DialogBase::decorateTitle(const char* text) {
  if (modal_) return text ? text : "";
  return make_window_title(text);
}

void DialogBase::updateAllItems() {
  // The cast relies on the chain below a dialog holding nothing but DialogItem objects.
  for (WindowBase* w = next(); w; w = w->next()) static_cast<DialogItem*>(w)->attach();
  if (hasLiveWindow()) win::set_window_text(handle(), decorateTitle(text()).c_str());
}

win::SIZE DialogBase::charsToPixels(win::SIZE chars) const {
  // With base units of 8 by 16, 10 by 2 characters become 80 by 32 pixels.
  return {chars.cx * dialog_base_unit_x(), chars.cy * dialog_base_unit_y()};
}

DialogItem* DialogBase::findItem(int32_t id) {
  // The search starts at the first item, so the dialog's own id never matches. -1 is refused
  // because it is the default id of a control without one.
  if (id == -1 || !next()) return nullptr;
  return static_cast<DialogItem*>(next()->findById(id));
}

DialogItem* DialogBase::findButton(int32_t id) {
  DialogItem* item = findItem(id);
  return item && item->typeCode() == item_type::kButton ? item : nullptr;
}

const char* DialogBase::getItemText(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->valueText(-1) : nullptr;
}

void DialogBase::setItemText(int32_t id, const char* text) {
  if (DialogItem* item = findItem(id)) item->setValueText(text, -1);
}

int32_t DialogBase::getItemValue(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->value(-1) : -1;
}

void DialogBase::setItemValue(int32_t id, int32_t value) {
  if (DialogItem* item = findItem(id)) item->setValue(value, -1);
}

const char* DialogBase::getItemLabel(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->text() : nullptr;
}

void DialogBase::setItemLabel(int32_t id, const char* text) {
  if (DialogItem* item = findItem(id)) item->setLabel(text);
}

void DialogBase::setItemHidden(bool hidden, int32_t id) {
  if (DialogItem* item = findItem(id)) item->setHidden(hidden);
}

bool DialogBase::isItemHidden(int32_t id) {
  DialogItem* item = findItem(id);
  // An unknown id counts as hidden.
  return !item || item->isHidden();
}

int DialogBase::itemTop(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->top() : 0;
}

int DialogBase::itemLeft(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->left() : 0;
}

int DialogBase::itemHeight(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->height() : 0;
}

int DialogBase::itemWidth(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->width() : 0;
}

void DialogBase::setItemSize(int32_t id, int width, int height) {
  win::SIZE size{width, height};
  if (DialogItem* item = findItem(id)) item->setSize(&size);
}

int DialogBase::itemLabelHeight(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->labelHeight() : 0;
}

int DialogBase::itemLabelWidth(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->labelWidth() : 0;
}

void DialogBase::setItemHeight(int32_t id, int height) {
  if (DialogItem* item = findItem(id)) setItemSize(id, item->WindowBase::width(), height);
}

void DialogBase::setItemWidth(int32_t id, int width) {
  if (DialogItem* item = findItem(id)) setItemSize(id, width, item->height());
}

void DialogBase::setItemVerticalOffset(int offset, int32_t id) {
  if (DialogItem* item = findItem(id)) item->setVerticalOffset(offset);
}

int DialogBase::itemVerticalOffset(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->verticalOffset() : 0;
}

void DialogBase::setItemHorizontalOffset(int offset, int32_t id) {
  if (DialogItem* item = findItem(id)) item->setHorizontalOffset(offset);
}

int DialogBase::itemHorizontalOffset(int32_t id) {
  DialogItem* item = findItem(id);
  return item ? item->horizontalOffset() : 0;
}

void DialogBase::setItemTop(int value, int32_t id) {
  DialogItem* item = findItem(id);
  if (!item) return;
  win::POINT p{item->left(), value};
  item->setPosition(&p);
  // Dropping the vertical anchor keeps the next layout from moving the item away from this top.
  // The left coordinate was passed back unchanged and its anchor stays.
  item->clearVerticalAnchor();
}

void DialogBase::setItemLeft(int value, int32_t id) {
  DialogItem* item = findItem(id);
  if (!item) return;
  win::POINT p{value, item->top()};
  item->setPosition(&p);
  item->clearHorizontalAnchor();
}

DialogItem* DialogBase::findItemOfType(int32_t id, int32_t typeCode) {
  DialogItem* item = findItem(id);
  return item && item->typeCode() == typeCode ? item : nullptr;
}

const char* DialogBase::getItemEntryText(int32_t id, int n) {
  // One id may belong to a list or to a choice, so both types are tried; other types give null.
  DialogItem* item = findItemOfType(id, item_type::kList);
  if (!item) item = findItemOfType(id, item_type::kChoice);
  return item ? item->entryText(n) : nullptr;
}

void DialogBase::addChoiceEntry(int32_t id, const char* text, int32_t value) {
  if (DialogItem* item = choiceItemById(id)) item->addEntry(text, value, nullptr);
}

void DialogBase::addEditStackEntry(int32_t id, const char* text, int32_t value) {
  if (DialogItem* item = editStackById(id)) item->addEntry(text, value, nullptr);
}

void DialogBase::addToggleEntry(int32_t id, const char* text, int32_t value) {
  DialogItem* item = toggleById(id);
  // Radio groups are filled through the same call as toggles.
  if (!item) item = findItemOfType(id, item_type::kRadioGroup);
  if (item) item->addEntry(text, value, nullptr);
}

void DialogBase::setItemPosition(int32_t id, int x, int y) {
  if (DialogItem* item = findItem(id)) resetItemPosition(item, x, y);
}

void DialogBase::resetItemPosition(DialogItem* item, int x, int y) {
  win::POINT p{x, y};
  item->setPosition(&p);
  // Both axes are fixed here, unlike setItemTop and setItemLeft, which release one.
  item->clearAnchors();
}

DialogItem* DialogBase::findChildAt(win::POINT point) {
  // Tests the stored rectangles, not the real controls. Where items overlap, the first in chain
  // order wins.
  for (WindowBase* w = next(); w; w = w->next())
    if (point_in_rect16(w->storedRect(), point.x, point.y)) return static_cast<DialogItem*>(w);
  return nullptr;
}

DialogItem* DialogBase::defaultItem() { return findItem(defaultId_); }

const char* DialogBase::statusText() {
  const char* text = statusLabel_ ? statusLabel_->valueText(-1) : nullptr;
  // Covers both a dialog without a status label and a label without text.
  return text ? text : shared_empty_text();
}

void DialogBase::registerGdiObject(win::HGDIOBJ object) {
  // Registering hands over ownership: the destructor deletes the object, so the caller must not. A
  // null from a failed load is ignored.
  if (object) gdiObjects_.push_back(object);
}

win::HBITMAP DialogBase::loadBitmap(const char* name) {
  win::HBITMAP bitmap = win::load_bitmap(win::kInstance, name);
  registerGdiObject(bitmap);
  return bitmap;
}

win::HBITMAP DialogBase::addDisabledBitmap(win::HBITMAP bitmap) {
  win::HBITMAP disabled = make_disabled_bitmap(bitmap);
  // The greyed copy is owned by the dialog as well, separately from the bitmap it was made from.
  registerGdiObject(disabled);
  return disabled;
}

DialogBase* DialogBase::lastDialog() {
  DialogBase* d = this;
  while (d->nextDialog_) d = d->nextDialog_;
  return d;
}

void DialogBase::appendDialog(DialogBase* dialog) {
  // The new dialog goes after the last one reachable from here, so any member of the chain will do
  // as the starting point.
  if (dialog) lastDialog()->nextDialog_ = dialog;
}

DialogBase* DialogBase::findDialog(int32_t id) {
  // Only this dialog and those after it are searched; call it on the head to cover the whole
  // chain.
  for (DialogBase* d = this; d; d = d->nextDialog_)
    if (d->controlId() == id) return d;
  return nullptr;
}

void DialogBase::updateVisibleDialogs() {
  for (DialogBase* d = this; d; d = d->nextDialog_)
    if (d->isVisible()) d->update(0);
}

void DialogBase::disableCommandItems(int16_t command, bool disable) {
  // Visits hidden dialogs too, so their items already have the right state when they are shown.
  for (DialogBase* d = this; d; d = d->nextDialog_)
    for (WindowBase* w = d->next(); w; w = w->next()) {
      auto* item = static_cast<DialogItem*>(w);
      if (item->command() != command) continue;
      if (disable)
        item->disable(-1);
      else
        item->enable(-1);
    }
}

void DialogBase::noteMoved(int x, int y) {
  win::POINT p{x, y};
  // Only the stored position changes. The window has already moved, so nothing is sent back to it.
  WindowBase::setPosition(&p);
}

void DialogBase::setPinned(bool pinned) {
  // The flag is kept even without a menu; makeSystemMenu reads it when it sets the initial check
  // mark.
  pinned_ = pinned ? 1 : 0;
  if (systemMenu_)
    win::check_menu_item(systemMenu_, kPinMenuId, win::MF_BYCOMMAND | (pinned ? win::MF_CHECKED : win::MF_UNCHECKED));
}

void DialogBase::makeSystemMenu() {
  // Any earlier menu is destroyed first, so calling this again does not leak one.
  dropSystemMenu();
  systemMenu_ = win::create_popup_menu();
  win::append_menu(systemMenu_, win::MF_STRING, win::SC_CLOSE, "&Close");
  if (modal_) return;
  // With "&Close" alone the count is 1, so the position is 0 and "&Pin" lands in front of it.
  int last = win::get_menu_item_count(systemMenu_) - 1;
  win::insert_menu(systemMenu_, static_cast<win::UINT>(last),
                   win::MF_BYPOSITION | win::MF_STRING | (pinned_ ? win::MF_CHECKED : win::MF_UNCHECKED), kPinMenuId,
                   "&Pin");
}

void DialogBase::dropSystemMenu() {
  if (systemMenu_) win::destroy_menu(systemMenu_);
  // Clearing the handle keeps a second call, such as the destructor's, from destroying the same
  // menu twice.
  systemMenu_ = win::HMENU();
}

void DialogBase::openSystemMenu(win::POINT screen) {
  if (!systemMenu_ || !hasLiveWindow()) return;
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command; 0 means
  // nothing was chosen. The id is then sent as WM_SYSCOMMAND, so the dialog procedure receives it
  // like a choice from a real system menu.
  int chosen = win::track_popup_menu(systemMenu_, win::TPM_RETURNCMD | win::TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                     handle(), nullptr);
  if (chosen) win::send_message(handle(), win::WM_SYSCOMMAND, static_cast<win::WPARAM>(chosen), 0);
}
