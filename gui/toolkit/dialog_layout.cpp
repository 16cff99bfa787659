// DialogBase's anchored layout, button rows and columns, labelled columns
// and the choice of the focus item.
#include <algorithm>

#include "gui/toolkit/dialog_base.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

// The extents of the layout under way: the right and bottom edges (plus
// margin) of what was placed so far, in chain order.
int horizontal_extent = 0;
int vertical_extent = 0;

// placeOnAxis returns at once for an item marked placed, so both marks must be reset between the
// two axis passes. Without that the vertical pass would leave every item where it is. The second
// reset lets the next layout start fresh.
void clear_marks(DialogBase& dialog) {
  for (WindowBase* w = dialog.next(); w; w = w->next()) {
    auto* item = static_cast<DialogItem*>(w);
    item->setPlaced(false);
    item->setBeingPlaced(false);
  }
}

}  // namespace

// Runs one whole pass per axis over the item chain. The horizontal pass settles x and keeps y as
// it stands, the vertical pass does the reverse.
void DialogBase::layoutItems() {
  // The extents are shared by the whole file, so they must start from zero or the edges of the
  // dialog laid out before would leak into this one.
  horizontal_extent = 0;
  vertical_extent = 0;
  for (WindowBase* w = next(); w; w = w->next()) placeItem(static_cast<DialogItem*>(w), true);
  clear_marks(*this);
  for (WindowBase* w = next(); w; w = w->next()) placeItem(static_cast<DialogItem*>(w), false);
  clear_marks(*this);
}

void DialogBase::placeItem(DialogItem* item, bool horizontal) { placeOnAxis(item, horizontal); }

// Answers the item that closed a cycle of anchors while the cycle unwinds
// (none otherwise).  Every item of a cycle keeps its coordinate on the
// axis; items anchored to the cycle from outside are placed after it.
DialogItem* DialogBase::placeOnAxis(DialogItem* item, bool horizontal) {
  // An item may be reached twice: in chain order, and earlier as the anchor of another item. The
  // second visit must not move it or count it again.
  if (item->placed()) return nullptr;
  // Meeting an item whose placing is still under way means the recursion has come round to it.
  if (item->beingPlaced()) return item;
  WindowBase* anchor = horizontal ? item->horizontalAnchor() : item->verticalAnchor();
  // An unanchored item keeps its coordinate and is only marked. This branch does not touch the
  // extents.
  if (!anchor) {
    item->setPlaced(true);
    return nullptr;
  }
  item->setBeingPlaced(true);
  int x = item->left();
  int y = item->top();
  DialogItem* cycle = nullptr;
  // Anchored to the dialog itself: the offset counts from the origin, or from the far edge of what
  // was placed so far when the align flag is set.
  if (anchor == this) {
    if (horizontal) {
      x = item->horizontalOffset();
      // The smaller value wins, so the item stays within the current extent. With extent 200,
      // offset 0, width 50 and margin 10 the choices are 200 and 140: x becomes 140, the right
      // edge 190, and the extent stays at 200.
      if (item->alignLeft())
        x = std::min(horizontal_extent + item->horizontalOffset(),
                     horizontal_extent - item->width() - leftMargin());
    } else {
      y = item->verticalOffset();
      if (item->alignTop())
        y = std::min(vertical_extent + item->verticalOffset(), vertical_extent - item->height() - topMargin());
    }
  } else {
    auto* other = static_cast<DialogItem*>(anchor);
    // The anchor has to be settled first, because its edges are read just below.
    cycle = placeOnAxis(other, horizontal);
    if (horizontal)
      x = (item->alignLeft() ? other->left() : other->right()) + item->horizontalOffset();
    else
      y = (item->alignTop() ? other->top() : other->bottom()) + item->verticalOffset();
  }
  item->setBeingPlaced(false);
  item->setPlaced(true);
  // Items of a cycle return before setPosition. For A anchored to B, B to C and C to B, the call
  // for C gets B back and passes it on. The call for B recognises itself and answers null, so A is
  // then placed normally.
  if (cycle) return cycle == item ? nullptr : cycle;
  if (horizontal)
    x = std::max(x, leftMargin());
  else
    y = std::max(y, topMargin());
  win::POINT p{x, y};
  item->setPosition(&p);
  horizontal_extent = std::max(horizontal_extent, item->right() + leftMargin());
  vertical_extent = std::max(vertical_extent, item->bottom() + topMargin());
  return nullptr;
}

// The first non-null entry becomes the default button and carries the anchors given by the caller.
// The others hang on it: with sameSize as a column, each below the previous one, otherwise as a
// row, each to the right of the previous one.
void DialogBase::layoutButtons(DialogItem* const* items, int count, WindowBase* below, WindowBase* rightOf,
                               bool sameSize) {
  DialogItem* first = nullptr;
  for (int i = 0; i < count && !first; ++i) first = items[i];
  if (!first) return;
  setDefaultButton(first->controlId());
  // The largest width and height must be known before a size is set. Buttons of 60x20 and 80x18
  // both become 80x20.
  if (sameSize) {
    int w = 0;
    int h = 0;
    for (int i = 0; i < count; ++i)
      if (items[i]) {
        w = std::max(w, items[i]->width());
        h = std::max(h, items[i]->height());
      }
    win::SIZE size{w, h};
    for (int i = 0; i < count; ++i)
      if (items[i]) items[i]->setSize(&size);
  }
  first->placeBelow(below, false);
  first->placeRightOf(rightOf, false);
  DialogItem* previous = first;
  for (int i = 0; i < count; ++i) {
    DialogItem* item = items[i];
    if (!item || item == first) continue;
    if (sameSize) {
      item->placeBelow(previous, false);
      item->setVerticalOffset(verticalSpacing() / 2);
      item->placeRightOf(first, true);
    } else {
      item->placeBelow(first, true);
      item->placeRightOf(previous, false);
      item->setHorizontalOffset(horizontalSpacing());
    }
    // Null entries are skipped before this point, so the chain closes over them without a gap.
    previous = item;
  }
}

void DialogBase::layoutButtonsByIds(const int32_t* ids, int count, WindowBase* below, WindowBase* rightOf,
                                    bool sameSize) {
  // Ids past the 64th are ignored, and ids without a button leave no hole in the array.
  DialogItem* items[64] = {};
  int n = 0;
  for (int i = 0; i < count && i < 64; ++i)
    if (DialogItem* button = findButton(ids[i])) items[n++] = button;
  layoutButtons(items, n, below, rightOf, sameSize);
}

// Stacks the items and shifts each by the label width it lacks against the widest, so that the
// parts after the labels line up. With gap 10 and labels 30 and 50 wide the offsets are 30 and 10,
// and both labels end at 60.
void DialogBase::alignLabelledColumn(DialogItem* const* items, int count, WindowBase* below, WindowBase* rightOf) {
  int widest = 0;
  for (int i = 0; i < count; ++i)
    if (items[i]) widest = std::max(widest, items[i]->labelWidth());
  // A null rightOf counts as the dialog itself, which calls for the margin instead of the spacing
  // between items.
  bool fromDialog = !rightOf || rightOf == this;
  int gap = fromDialog ? leftMargin() : horizontalSpacing();
  WindowBase* above = below;
  for (int i = 0; i < count; ++i) {
    DialogItem* item = items[i];
    if (!item) continue;
    item->placeBelow(above, false);
    item->placeRightOf(rightOf, false);
    item->setHorizontalOffset(gap + widest - item->labelWidth());
    above = item;
  }
}

void DialogBase::alignColumn(DialogItem* const* items, int count, WindowBase* below, WindowBase* rightOf) {
  for (int i = 0; i < count; ++i)
    if (items[i]) items[i]->setLabelAbove(false);
  alignLabelledColumn(items, count, below, rightOf);
}

// The order of choice is the requested item, the first list, the first edit field, the default
// button, then the first item of the chain, each only if enabled. Answers the chosen id, or -1
// when nothing is enabled.
int32_t DialogBase::setFocusItem(int32_t id) {
  DialogItem* chosen = id != -1 ? findItem(id) : nullptr;
  if (chosen && !chosen->isEnabled()) chosen = nullptr;
  if (!chosen) {
    DialogItem* edit = nullptr;
    for (WindowBase* w = next(); w; w = w->next()) {
      auto* item = static_cast<DialogItem*>(w);
      if (!item->isEnabled()) continue;
      // A list ends the search even when an edit field was met before it; the edit field is only
      // remembered as the second choice.
      if (item->typeCode() == item_type::kList) {
        chosen = item;
        break;
      }
      if (!edit && (item->typeCode() == item_type::kEditStack || item->typeCode() == item_type::kEditText))
        edit = item;
    }
    if (!chosen) chosen = edit;
  }
  if (!chosen) {
    DialogItem* button = defaultItem();
    if (button && button->isEnabled()) chosen = button;
  }
  if (!chosen)
    for (WindowBase* w = next(); w && !chosen; w = w->next())
      if (w->isEnabled()) chosen = static_cast<DialogItem*>(w);
  if (!chosen) return -1;
  // The focus moves only if the window and the control exist. The id is answered either way.
  if (hasLiveWindow())
    if (win::HWND control = win::get_dlg_item(handle(), chosen->controlId())) win::set_focus(control);
  return chosen->controlId();
}

namespace {

// The limit of 64 matches the arrays of the callers; a larger out array gains nothing, a smaller
// one could be overrun.
int collect_by_ids(DialogBase& d, const int32_t* ids, int count, bool editOnly, DialogItem** out) {
  int n = 0;
  for (int i = 0; i < count && i < 64; ++i) {
    DialogItem* item = editOnly ? d.editItemById(ids[i]) : d.findItem(ids[i]);
    if (item) out[n++] = item;
  }
  return n;
}

}  // namespace

void DialogBase::alignEditColumnByIds(const int32_t* ids, int count, WindowBase* below, WindowBase* rightOf) {
  DialogItem* items[64] = {};
  int n = collect_by_ids(*this, ids, count, true, items);
  alignLabelledColumn(items, n, below, rightOf);
}

void DialogBase::alignColumnByIds(const int32_t* ids, int count, WindowBase* below, WindowBase* rightOf) {
  DialogItem* items[64] = {};
  int n = collect_by_ids(*this, ids, count, false, items);
  alignColumn(items, n, below, rightOf);
}

// Direction 0 sets the items in a row below the rectangle, any other value in a column to its
// right. Entries must not be null, since they are used unchecked.
void DialogBase::distributeItems(int direction, int mode, const Rect16& rect, int count, DialogItem* const* items) {
  if (count <= 0) return;
  bool row = direction == 0;
  // A column first gets one common size, because the heights summed below must be the final ones.
  if (!row) {
    int w = 0;
    int h = 0;
    for (int i = 0; i < count; ++i) {
      w = std::max(w, items[i]->WindowBase::width());
      h = std::max(h, items[i]->height());
    }
    win::SIZE size{w, h};
    for (int i = 0; i < count; ++i) items[i]->setSize(&size);
  }
  int room = row ? rect.right - rect.left : rect.bottom - rect.top;
  int spacing = row ? horizontalSpacing() : verticalSpacing();
  // Counts a gap before, between and after the items. Three items 50 wide with spacing 10 in a
  // room of 300 use 190 and leave 110 free. Relative to the rectangle the first then starts at 10
  // by default, at 120 in mode 1 and at 65 in mode 2.
  int used = spacing * (count + 1);
  for (int i = 0; i < count; ++i) used += row ? items[i]->WindowBase::width() : items[i]->height();
  // When the items do not fit, the free room is zero and modes 1 and 2 start like the default,
  // running over the far end.
  int free_room = std::max(0, room - used);
  int start = (row ? rect.left : rect.top) + spacing;
  if (mode == 1) start += free_room;
  if (mode == 2) start += free_room / 2;
  // Mode 3 drops the dialog's spacing and shares the room equally: (300 - 150) / 4 gives gaps of
  // 37.
  if (mode == 3) {
    int sizes = 0;
    for (int i = 0; i < count; ++i) sizes += row ? items[i]->WindowBase::width() : items[i]->height();
    spacing = std::max(0, room - sizes) / (count + 1);
    start = (row ? rect.left : rect.top) + spacing;
  }
  int at = start;
  for (int i = 0; i < count; ++i) {
    win::POINT p = row ? win::POINT{at, rect.bottom + verticalSpacing()}
                       : win::POINT{rect.right + verticalSpacing(), at};
    items[i]->setPosition(&p);
    at += (row ? items[i]->WindowBase::width() : items[i]->height()) + spacing;
  }
}
