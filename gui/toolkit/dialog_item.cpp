/*
 * Gives dialog controls their shared behaviour: geometry, enabling, drawing, commands, layout
 * anchors and dialog template records. State is stored in the item first and passed on to the real
 * window when one exists, so most setters work before the dialog is created, and attach applies
 * the hidden and enabled state afterwards. A user action enters through notify, goes on to
 * activate, which asks the dialog for permission and dispatches the command, and ends in
 * afterActivate, which may close the dialog. Sub-items start in the dialog's chain and are moved
 * by placeLabel into their owner's private group, which the owner then moves, attaches and
 * deletes.
 */
#include "gui/toolkit/dialog_item.h"

#include <algorithm>
#include <cstring>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/run_command.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uint32_t kOwnerDrawButton = 11;
constexpr uint32_t kLabelStatic = 0x20000;

}  // namespace

DialogItem::DialogItem(const char* label, const win::POINT* position, const win::SIZE* size, int32_t typeCode,
                       int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context)
    : WindowBase(label, typeCode, id),
      dialog_(dialog),
      closes_(closesDialog ? 1 : 0),
      sized_(size ? 1 : 0),
      command_(command),
      context_(context) {
  // Both offsets start from the dialog's spacings; an item without a dialog gets 0.
  vOffset_ = static_cast<int16_t>(dialog ? dialog->verticalSpacing() : 0);
  hOffset_ = static_cast<int16_t>(dialog ? dialog->horizontalSpacing() : 0);
  // The base versions are named on purpose: they store the geometry, while this class's overrides
  // would also try to move the control and the group. The home position is read after this, so it
  // picks up the stored point.
  if (position) WindowBase::setPosition(position);
  if (size) WindowBase::setSize(size);
  home_ = {left(), top()};
  if (dialog) dialog->appendSibling(this);
}

DialogItem::~DialogItem() {
  if (pressed_) win::delete_object(pressed_);
  if (focus_) win::delete_object(focus_);
  // The group is not in the dialog's chain, so it is deleted here. The next link has to be read
  // before the delete because it lives in the object being destroyed.
  DialogItem* sub = group_;
  while (sub) {
    DialogItem* next = static_cast<DialogItem*>(sub->next());
    delete sub;
    sub = next;
  }
}

// Returns a null window when there is no dialog, when its window has not been created yet and when
// the stored handle no longer names a window. Callers take null to mean that there is no control
// to update.
win::HWND DialogItem::dialogWindow() const {
  if (!dialog_ || !dialog_->handle() || !win::is_window(dialog_->handle())) return win::HWND();
  return dialog_->handle();
}

win::HWND DialogItem::labelControl() const {
  win::HWND d = dialogWindow();
  return d ? win::get_dlg_item(d, labelId()) : win::HWND();
}

void DialogItem::placeControl(bool move, bool size) {
  win::HWND d = dialogWindow();
  if (!d || !handle() || !win::is_window(handle())) return;
  // Uses the stored width rather than the virtual one, so a wide label above the item does not
  // stretch the control.
  win::RECT r{left(), top(), left() + WindowBase::width(), top() + height()};
  // In a real dialog the pixel edges are turned into dialog units and mapped back to pixels. That
  // round trip applies the same rounding a template would, so a moved control stays in line with
  // those the template placed.
  if (dialog_->typeCode() == kDialogType) {
    r = win::RECT{pixels_to_dialog_x(static_cast<int16_t>(r.left)), pixels_to_dialog_y(static_cast<int16_t>(r.top)),
                  pixels_to_dialog_x(static_cast<int16_t>(r.right)),
                  pixels_to_dialog_y(static_cast<int16_t>(r.bottom))};
    win::map_dialog_rect(d, &r);
  }
  win::UINT flags = win::SWP_NOZORDER | win::SWP_NOACTIVATE;
  if (!move) flags |= win::SWP_NOMOVE;
  if (!size) flags |= win::SWP_NOSIZE;
  win::set_window_pos(handle(), win::HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void DialogItem::setPosition(const win::POINT* point) {
  if (!point) return;
  // The shift has to be worked out before the new point is stored, or it would come out as 0 and
  // the group would stay behind. Moving from (10, 20) to (15, 20) gives (5, 0), so a sub-item at
  // (40, 20) goes to (45, 20).
  int dx = point->x - left();
  int dy = point->y - top();
  WindowBase::setPosition(point);
  home_ = *point;
  moveWithLabels(dx, dy);
  placeControl(true, false);
}

// The const_cast is needed because labelWidth is a non-const virtual. Code in this class that
// needs the item's own size calls WindowBase::width() instead.
int DialogItem::width() const {
  int own = WindowBase::width();
  if (!labelAbove_) return own;
  int label = const_cast<DialogItem*>(this)->labelWidth();
  return std::max(own, label);
}

void DialogItem::setSize(const win::SIZE* size) {
  WindowBase::setSize(size);
  if (size) placeControl(false, true);
}

void DialogItem::setLabel(const char* text) {
  WindowBase::setText(text);
  if (win::HWND label = labelControl()) win::set_window_text(label, this->text());
}

// An id of -1 means the item itself; other ids are handed to the base class. The same convention
// holds in enable and the value methods.
void DialogItem::disable(int32_t id) {
  if (id != -1) {
    WindowBase::disable(id);
    return;
  }
  // The focus moves on before the control is disabled, because a disabled window that keeps the
  // focus leaves the keyboard dead. The walk follows the tab order to the first enabled control
  // and gives up on null or on coming back to the start.
  win::HWND control = handle();
  win::HWND d = dialogWindow();
  if (d && control && win::get_focus() == control) {
    for (win::HWND next = win::get_next_dlg_tab_item(d, control, false); next && next != control;
         next = win::get_next_dlg_tab_item(d, next, false)) {
      if (win::is_window_enabled(next)) {
        win::set_focus(next);
        break;
      }
    }
  }
  if (control && win::is_window(control)) win::enable_window(control, false);
  if (win::HWND label = labelControl()) win::enable_window(label, false);
  WindowBase::disable(-1);
}

void DialogItem::enable(int32_t id) {
  if (id != -1) {
    WindowBase::enable(id);
    return;
  }
  if (handle() && win::is_window(handle())) win::enable_window(handle(), true);
  if (win::HWND label = labelControl()) win::enable_window(label, true);
  WindowBase::enable(-1);
}

const char* DialogItem::valueText(int32_t id) { return id == -1 ? nullptr : WindowBase::valueText(id); }

const char* DialogItem::setValueText(const char* text, int32_t id) {
  return id == -1 ? nullptr : WindowBase::setValueText(text, id);
}

int32_t DialogItem::value(int32_t id) { return id == -1 ? 0 : WindowBase::value(id); }

int32_t DialogItem::setValue(int32_t value, int32_t id) { return id == -1 ? value : WindowBase::setValue(value, id); }

// Needs the dialog window to exist; before that it returns without touching anything. The control
// is looked up first because the hiding step below uses the handle. Sub-items then attach
// themselves in the same way.
void DialogItem::attach() {
  win::HWND d = dialogWindow();
  if (!d) return;
  setHandle(win::get_dlg_item(d, controlId()));
  if (hidden_) {
    if (handle()) win::show_window(handle(), win::SW_HIDE);
    if (win::HWND label = labelControl()) win::show_window(label, win::SW_HIDE);
  }
  // A bitmap label is made as an owner-drawn button, so it is disabled to keep it from taking
  // clicks or the focus.
  if (bitmapLabel_) {
    if (win::HWND label = labelControl()) win::enable_window(label, false);
  }
  applyEnabledState();
  for (DialogItem* sub = group_; sub; sub = static_cast<DialogItem*>(sub->next())) sub->attach();
}

void DialogItem::setHomePosition(const win::POINT* point) { home_ = point ? *point : win::POINT{left(), top()}; }

int DialogItem::labelWidth() {
  if (bitmapLabel_) return bitmap_width(labelBitmap_) + 5;
  if (*text()) return text_width(text()) + 5;
  return 0;
}

int DialogItem::hitTest(int x, int y) { return point_in_rect16(storedRect(), x, y) ? 1 : -1; }

const char* DialogItem::entryText(int) { return shared_empty_text(); }

void DialogItem::setBitmapLabel(win::HBITMAP bitmap) {
  labelBitmap_ = bitmap;
  bitmapLabel_ = bitmap ? 1 : 0;
}

// The states are tested in order of precedence: an item both selected and focused is drawn as
// selected, and one both focused and disabled as focused.
void DialogItem::drawItem(const win::DRAWITEMSTRUCT& record) {
  if (record.itemState & win::ODS_SELECTED)
    drawSelected(record);
  else if (record.itemState & win::ODS_FOCUS)
    drawFocused(record);
  else if (record.itemState & win::ODS_DISABLED)
    drawDisabled(record);
  else
    drawNormal(record);
}

void DialogItem::drawLabel(const win::DRAWITEMSTRUCT& record) {
  drawBitmapCentred(record.hDC, record.rcItem, labelBitmap_);
}

void DialogItem::drawNormal(const win::DRAWITEMSTRUCT& record) {
  drawBitmapCentred(record.hDC, record.rcItem, face_);
}

// The item owns this bitmap, so the previous one is deleted. Setting the same handle again must
// not delete it, since it is about to be kept.
void DialogItem::setPressedBitmap(win::HBITMAP bitmap) {
  if (pressed_ && pressed_ != bitmap) win::delete_object(pressed_);
  pressed_ = bitmap;
}

void DialogItem::setFocusBitmap(win::HBITMAP bitmap) {
  if (focus_ && focus_ != bitmap) win::delete_object(focus_);
  focus_ = bitmap;
}

void DialogItem::setDisabledBitmap(win::HBITMAP bitmap) { disabled_ = bitmap; }

// The flag is kept even when no window exists yet; attach reads it later to hide the control and
// label.
void DialogItem::setHidden(bool hidden) {
  hidden_ = hidden ? 1 : 0;
  int show = hidden ? win::SW_HIDE : win::SW_SHOW;
  if (win::HWND label = labelControl()) win::show_window(label, show);
  if (handle() && win::is_window(handle())) win::show_window(handle(), show);
}

// The dialog is told before and after the action. Since activate catches failures itself, the
// second call is reached after a failed command as well.
void DialogItem::notify(int notification, int32_t value, int32_t extra) {
  if (dialog_) dialog_->beforeItemNotify(notification, controlId(), value, extra);
  activate(value, extra);
  if (dialog_) dialog_->afterItemNotify(notification, controlId(), value, extra);
}

void DialogItem::activate(int32_t value, int32_t extra) {
  catch_frame(
      [&] {
        // Permission is asked even when the item has no command, because afterActivate needs the
        // answer to decide whether to close.
        bool permitted = !dialog_ || dialog_->canClose(controlId(), value, extra);
        if (command_ != 0 && permitted) {
          CommandRequest request;
          fillRequest(request);
          // The closing mark is set before the dispatch, so it is already in place while the
          // command runs. Without a context of its own, the item uses the dispatcher's.
          if (dialog_) dialog_->setClosing(closes_ && permitted);
          dispatch_command(context_ ? context_ : dispatcher_context(), request);
        }
        // A failure in the dispatch leaves the frame before this point, so a closing item does not
        // close its dialog when its command fails.
        afterActivate(permitted);
        if (dialog_) dialog_->afterCommand(controlId(), value, extra);
      },
      [] {
        if (AppFail* failure = current_failure()) failure->report(false);
        set_pending_failure(nullptr);
      });
}

void DialogItem::afterActivate(bool permitted) {
  if (closes_ && permitted && dialog_) dialog_->close();
}

void DialogItem::fillRequest(CommandRequest& request) {
  request.setCommandNumber(command());
  if (hasArgument_)
    request.setStringArg(argument_.c_str());
  else
    request.setObjectArg(dialog_);
}

// Searches this item, then its group, then the rest of the chain by recursion. A match on a
// sub-item returns the item that owns the group, whereas findByCommand returns the sub-item.
DialogItem* DialogItem::findByIdOrLabel(int32_t id) {
  if (controlId() == id) return this;
  for (DialogItem* sub = group_; sub; sub = static_cast<DialogItem*>(sub->next()))
    if (sub->controlId() == id) return this;
  // Each item answers in turn, so an item with ids of its own (a popup
  // button's menu entries) can claim them.
  return next() ? static_cast<DialogItem*>(next())->findByIdOrLabel(id) : nullptr;
}

int16_t DialogItem::setCommand(int16_t command) {
  int16_t old = command_;
  command_ = command;
  return old;
}

// The flag keeps empty text apart from no text: "" is sent as a string argument, while null makes
// fillRequest pass the dialog instead.
void DialogItem::setArgument(const char* text) {
  hasArgument_ = text != nullptr;
  argument_ = text ? text : "";
}

void DialogItem::setHighlighted(bool on) {
  if ((highlighted_ != 0) == on) return;
  highlighted_ = on ? 1 : 0;
  if (typeCode() != item_type::kChoice && handle() && win::is_window(handle()))
    win::invalidate_rect(handle(), nullptr, false);
}

void DialogItem::setLabelAbove(bool above) {
  labelAbove_ = above ? 1 : 0;
  setHomePosition(nullptr);
}

// Null, or any window of dialog type, stands for the item's own dialog. With no dialog either, the
// anchor is null and equals dialog_, so the id becomes kAnchorDialog and controlId is not called
// on null. Aligning zeroes the offset, so a custom offset has to be set after this call.
void DialogItem::placeBelow(WindowBase* item, bool align) {
  vAnchor_ = item ? item : dialog_;
  if (vAnchor_ && vAnchor_->typeCode() == kDialogType) vAnchor_ = dialog_;
  vAnchorId_ = vAnchor_ == dialog_ ? kAnchorDialog : vAnchor_->controlId();
  vResolved_ = true;
  alignTop_ = align ? 1 : 0;
  if (align) vOffset_ = 0;
}

void DialogItem::placeRightOf(WindowBase* item, bool align) {
  hAnchor_ = item ? item : dialog_;
  if (hAnchor_ && hAnchor_->typeCode() == kDialogType) hAnchor_ = dialog_;
  hAnchorId_ = hAnchor_ == dialog_ ? kAnchorDialog : hAnchor_->controlId();
  hResolved_ = true;
  alignLeft_ = align ? 1 : 0;
  if (align) hOffset_ = 0;
}

// Stores just the id and leaves the lookup to verticalAnchor, so the item it names may be created
// later.
void DialogItem::setVerticalAnchorId(int32_t id, bool align) {
  vAnchorId_ = id;
  vAnchor_ = nullptr;
  vResolved_ = false;
  alignTop_ = align ? 1 : 0;
  if (align) vOffset_ = 0;
}

void DialogItem::setHorizontalAnchorId(int32_t id, bool align) {
  hAnchorId_ = id;
  hAnchor_ = nullptr;
  hResolved_ = false;
  alignLeft_ = align ? 1 : 0;
  if (align) hOffset_ = 0;
}

namespace {

// Either "none" id is accepted on both axes. The dialog id is tested first and yields null when
// the item has no dialog.
WindowBase* resolve_anchor(DialogBase* dialog, int32_t id) {
  if (id == kAnchorDialog) return dialog;
  if (id == kNoVerticalAnchor || id == kNoHorizontalAnchor || !dialog) return nullptr;
  return dialog->findItem(id);
}

}  // namespace

// The outcome is cached even when it is null, so asking before the named item exists fixes the
// anchor at none until it is set again.
WindowBase* DialogItem::verticalAnchor() {
  if (!vResolved_) {
    vAnchor_ = resolve_anchor(dialog_, vAnchorId_);
    vResolved_ = true;
  }
  return vAnchor_;
}

WindowBase* DialogItem::horizontalAnchor() {
  if (!hResolved_) {
    hAnchor_ = resolve_anchor(dialog_, hAnchorId_);
    hResolved_ = true;
  }
  return hAnchor_;
}

void DialogItem::clearAnchors() {
  vAnchor_ = hAnchor_ = nullptr;
  vAnchorId_ = kNoVerticalAnchor;
  hAnchorId_ = kNoHorizontalAnchor;
  vResolved_ = hResolved_ = true;
}

void DialogItem::clearVerticalAnchor() {
  vAnchor_ = nullptr;
  vAnchorId_ = kNoVerticalAnchor;
  vResolved_ = true;
}

void DialogItem::clearHorizontalAnchor() {
  hAnchor_ = nullptr;
  hAnchorId_ = kNoHorizontalAnchor;
  hResolved_ = true;
}

void DialogItem::moveWithLabels(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (DialogItem* sub = group_; sub; sub = static_cast<DialogItem*>(sub->next())) {
    win::POINT p{sub->left() + dx, sub->top() + dy};
    sub->setPosition(&p);
  }
}

// Gives the sub-item its id and position, grows this item to hold it and moves it into the group.
// Sub-items must come in display order, as each is placed after the last one in the group.
void DialogItem::placeLabel(DialogItem* sub, int index) {
  // For item 3 the sub-items get 1300, 1302 and so on. The step of 2 leaves the odd id free for a
  // sub-item's bitmap face.
  sub->setControlId(controlId() * 100 + 1000 + 2 * index);
  int textWidth = text_width(text());
  int baseY = dialog_base_unit_y();
  win::POINT at;
  int w = WindowBase::width();
  int h = height();
  DialogItem* last = group_ ? static_cast<DialogItem*>(group_->last()) : nullptr;
  if (!last) {
    if (labelAbove_) {
      // The first sub-item goes under the label text. With the item at (10, 10) and a base unit of
      // 16, it lands at (10, 30), and an unsized item becomes 20 taller than the sub-item.
      at = {left(), top() + baseY + 4};
      w = sub->WindowBase::width();
      if (!sized_) h = sub->height() + baseY + 4;
    } else {
      // The first sub-item goes right of the label text. With the item at x 10 and text 40 wide,
      // it starts at 55; if it is 60 wide, an unsized item becomes 105 wide.
      at = {left() + textWidth + 5, top() - 3};
      if (!sized_) w = sub->WindowBase::width() + textWidth + 5;
      h = sub->height();
    }
  } else if (labelAbove_) {
    at = {last->left(), last->top() + last->height()};
    // A sized item that runs out of height starts a new column at its right edge, and the width
    // grows to cover it. With left 0, right 100 and a sub-item 50 wide, the width becomes 150.
    if (sized_ && at.y + sub->height() > bottom()) at = {right(), top()};
    if (!sized_) h = at.y + sub->height() - top();
    if (at.x + sub->WindowBase::width() > right()) w = at.x + sub->WindowBase::width() - left();
  } else {
    int spacing = dialog_ ? dialog_->horizontalSpacing() : 0;
    at = {last->left() + last->WindowBase::width() + spacing, last->top()};
    // A sized item that runs out of width wraps to a new row. With left 0, right 200, spacing 10
    // and the last sub-item ending at 150, a 60 wide one would reach 220, so it moves back to x 0
    // one row down.
    if (sized_ && at.x + sub->WindowBase::width() > right()) at = {left(), last->top() + sub->height()};
    if (!sized_) w = at.x + sub->WindowBase::width() - left();
    if (at.y + sub->height() > bottom()) h = at.y + sub->height() - top();
  }
  sub->setPosition(&at);
  win::SIZE size{w, h};
  WindowBase::setSize(&size);
  // The dialog's chain and the group use the same sibling link, so the sub-item must leave the
  // first before joining the second. This also hands its deletion over to this item.
  if (dialog_) dialog_->unlinkSibling(sub);
  if (group_)
    group_->appendSibling(sub);
  else
    group_ = sub;
}

// Casts each window without checking, so the chain must hold nothing but dialog items.
DialogItem* DialogItem::findByLabelId(WindowBase* first, int32_t id) {
  for (WindowBase* w = first; w; w = w->next()) {
    auto* item = static_cast<DialogItem*>(w);
    if (item->labelId() == id) return item;
  }
  return nullptr;
}

// The key is compared with control ids, not command numbers. The id + 1 test catches the separate
// face button that appendBitmapButtonTemplate makes.
DialogItem* DialogItem::findByCommand(WindowBase* first, int32_t key) {
  for (WindowBase* w = first; w; w = w->next()) {
    for (DialogItem* sub = static_cast<DialogItem*>(w)->group_; sub; sub = static_cast<DialogItem*>(sub->next()))
      if (sub->controlId() == key || sub->controlId() + 1 == key) return sub;
  }
  return nullptr;
}

bool DialogItem::appendLabelTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  // Having no label counts as success: nothing is written and the item count stays as it was.
  if (!*text() && !bitmapLabel_) return true;
  ItemTemplateRecord record;
  int labelHeight = bitmapLabel_ ? bitmap_height(labelBitmap_) : dialog_base_unit_y();
  record.className = bitmapLabel_ ? "BUTTON" : "STATIC";
  record.style = bitmapLabel_ ? kOwnerDrawButton : kLabelStatic;
  record.text = text();
  record.left = static_cast<int16_t>(left());
  record.width = static_cast<int16_t>(labelWidth());
  record.height = static_cast<int16_t>(labelHeight);
  // A label beside the item sits a third of the way down the spare height: a height of 30 and a
  // label of 12 put it 6 below the top.
  record.top = static_cast<int16_t>(labelAbove_ ? top() : top() + (height() - labelHeight) / 3);
  // Template ids are cut to 16 bits. Label ids fit for item ids up to 645, which gives 65499.
  record.id = static_cast<uint16_t>(labelId());
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

bool DialogItem::appendLabelledControlTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount,
                                               const char* className, uint32_t style, const char* text,
                                               int width) {
  // On a later failure the count already includes the label, so callers should treat false as the
  // end of the whole template.
  if (!appendLabelTemplate(buffer, extent, itemCount)) return false;
  ItemTemplateRecord record;
  record.className = className;
  record.style = style;
  record.text = text;
  // Without a label the label width is 0 and the control starts at the item's left edge. With left
  // 10 and label text 40 wide, it starts at 55.
  record.left = static_cast<int16_t>(left() + labelWidth());
  record.top = static_cast<int16_t>(top() - 3);
  record.width = static_cast<int16_t>(width);
  record.height = static_cast<int16_t>(height());
  record.id = static_cast<uint16_t>(controlId());
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

bool DialogItem::appendBitmapButtonTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount, uint32_t style) {
  // A bitmap face becomes a second, owner-drawn button beside the real one, which shrinks to 20
  // wide and has its text left empty because the face record carries it. This adds two to the item
  // count instead of one.
  if (bitmapFace_) {
    ItemTemplateRecord face;
    face.className = "BUTTON";
    face.style = kOwnerDrawButton;
    face.text = text();
    face.left = static_cast<int16_t>(left() + 20);
    face.top = static_cast<int16_t>(top());
    face.width = static_cast<int16_t>(bitmap_width(face_) + 2);
    face.height = static_cast<int16_t>(bitmap_height(face_) + 2);
    face.id = static_cast<uint16_t>(controlId() + 1);
    if (!append_item_template(buffer, extent, face)) return false;
    ++itemCount;
  }
  ItemTemplateRecord control;
  control.className = "BUTTON";
  control.style = style;
  control.text = bitmapFace_ ? "" : text();
  control.left = static_cast<int16_t>(left());
  control.top = static_cast<int16_t>(top() + 2);
  control.width = static_cast<int16_t>(bitmapFace_ ? 20 : WindowBase::width());
  control.height = static_cast<int16_t>(height());
  control.id = static_cast<uint16_t>(controlId());
  if (!append_item_template(buffer, extent, control)) return false;
  ++itemCount;
  return true;
}

void DialogItem::drawBitmapCentred(win::HDC dc, const win::RECT& rect, win::HBITMAP bitmap) {
  // The background is filled before the null test, so a missing bitmap still leaves a clean white
  // area.
  win::fill_rect(dc, rect, win::HBRUSH(win::get_stock_object(win::WHITE_BRUSH)));
  if (!bitmap) return;
  // A bitmap 40 wide in a rectangle 100 wide starts 30 in. One larger than the rectangle is held
  // at offset 0, so it starts at the top left corner instead of outside it.
  int x = std::max(0, (rect.right - rect.left - bitmap_width(bitmap)) / 2);
  int y = std::max(0, (rect.bottom - rect.top - bitmap_height(bitmap)) / 2);
  draw_bitmap_at(dc, bitmap, rect.left + x, rect.top + y);
}
