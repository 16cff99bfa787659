// EditCanvas: the drag tracker chosen for a press, the right-button
// release with its context menu, mouse moves, and the popup menu.
//
// A press of button 1 counts as inside a range selection when the hit lies
// inside it, or exactly at its start right of the start's caret, or
// exactly at its end left of the end's caret; inside, moving the pointer
// past the drag distance starts a drag of the selection while a plain
// click places the caret; outside it starts a new selection (by words on a
// double click).  A press left of a line selects lines, one on a tag or
// reference marker selects the marked node, one on a table border resizes
// the column or row.
#include <string>

#include "h/command_numbers.h"
#include "views/docwindow/edit_canvas.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/command/input_event.h"
#include "document/tree/view_walker.h"
#include "document/writer/character_data.h"
#include "gui/toolkit/popup_menu.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/menus.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/doc_view.h"
#include "views/window/drag_tracker.h"
#include "views/window/press_trackers.h"
#include "views/window/selection_drag_tracker.h"
#include "views/layout/text_run.h"
#include "views/window/view_shell_hooks.h"

namespace {

bool marker_hit(int32_t code) { return code >= kHitElementStart && code <= kHitMarkedEnd; }

// The node a marker, reference or replaced element stands for: references
// answer themselves; a start marker or a replaced element stands before
// its node; an end marker stands at the end of its own node.
DocNode* marked_node(DocNode* node, int32_t offset, int32_t code) {
  if (!node || code == kHitEntityRef || code == kHitCharRef) return node;
  const bool before = code == kHitElementStart || code == kHitCommentStart || code == kHitPiStart ||
                      code == kHitMarkedStart || code == kHitReplaced;
  if (before)
    if (DocNode* child = node->childAt(static_cast<uint32_t>(offset))) return child;
  return node;
}

// The tracker of the kind chosen for the press: the shell's when it makes
// the trackers (tests record the choice that way), else the views' own.
DragTracker* tracker_for(TrackerKind kind, ViewWindow* view, RulesCheckedView* window, InputEvent* event) {
  if (view_shell_hooks().makeTracker) return view_make_tracker(kind, view, window);
  return tracker_of_kind(kind, view, window, event);
}

// Places `walker` at the caret place under the pointer; false off the text.
bool place_at_pointer(EditCanvas& canvas, InputEvent* event, ViewWalker& walker) {
  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  canvas.hitTestAt(event->x(), event->y(), node, offset, atLineStart);
  if (!node) return false;
  walker.set(static_cast<uint32_t>(offset), static_cast<uint32_t>(offset), node);
  return true;
}

}  // namespace

DragTracker* EditCanvas::mouseDown(InputEvent* event) {
  RulesCheckedView* window = document();
  if (!event->buttonDown()) return nullptr;
  reportPointer(DocView::kMousePress, event);
  if (event->kind() == event_kind::kAdjustSelection) return tracker_for(TrackerKind::kShiftSelect, this, window, event);
  if (event->kind() != event_kind::kMouseButton1 || !docView_ || !docView_->document())
    return new DragTracker(this, window);

  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  const LayoutHit hit = hitTestAt(event->x(), event->y(), node, offset, atLineStart);
  if (hit.code == kHitBeforeLine) return tracker_for(TrackerKind::kLineSelect, this, window, event);

  const bool single = event->clickCount() <= 1;
  const DocLocation& selection = docView_->selection();
  bool inside = false;
  if (!selection.isCaret() && node) {
    const DocLocation at(node, static_cast<uint32_t>(offset), static_cast<uint32_t>(offset));
    int32_t x = 0;
    int32_t y = 0;
    int32_t h = 0;
    inside = at.isInside(selection);
    if (!inside && node == selection.node() && static_cast<uint32_t>(offset) == selection.start() &&
        positionToView(node, offset, true, x, y, h))
      inside = event->x() > x;
    if (!inside && node == selection.node() && static_cast<uint32_t>(offset) == selection.end() &&
        positionToView(node, offset, false, x, y, h))
      inside = event->x() < x;
  }

  DocNode* marked = marked_node(node, offset, hit.code);
  bool selectedNow = false;
  auto selectMarked = [&](bool compare) {
    DocLocation chosen(marked, 0, 0);
    chosen.selectNode();
    if (compare && chosen.equals(docView_->selection())) return;
    docView_->setSelectionAt(chosen.node(), chosen.start(), chosen.end());
    docView_->setMenuNeedsSetup(true);
    docView_->busyEnded();
    selectedNow = true;
  };
  if (!inside) {
    if (marked && (marker_hit(hit.code) || (hit.code == kHitReplaced && single))) {
      selectMarked(true);
      if (docView_->selection().isCaret()) return nullptr;
      inside = true;
    } else if (hit.code == kHitColumnBorder || hit.code == kHitRowBorder) {
      const bool column = hit.code == kHitColumnBorder;
      if (!view_shell_hooks().makeTracker) {
        run_border_tracker(this, {event->x() + originX_, event->y() + originY_}, column);
        return nullptr;
      }
      DragTracker* resizer = view_make_tracker(column ? TrackerKind::kTableResize : TrackerKind::kTableRowResize, this,
                                               window, node, column ? event->x() + originX_ : event->y() + originY_);
      view_run_capture_tracker(resizer);
      delete resizer;
      return nullptr;
    }
  }
  if (inside || single) {
    // A press on the selection may become a drag of it; a press on a
    // marker keeps the node it selected when no drag follows.
    if (inside && view_shell_hooks().startDragFromView) {
      SelectionDragTracker::Fallback fallback;
      if (!marker_hit(hit.code)) {
        InputEvent press(*event);
        fallback = [this, window, press]() mutable {
          return tracker_for(TrackerKind::kSelection, this, window, &press);
        };
      }
      return new SelectionDragTracker(this, window, std::move(fallback));
    }
    if (marker_hit(hit.code)) {
      if (!selectedNow && marked) selectMarked(false);
      return nullptr;
    }
    return tracker_for(TrackerKind::kSelection, this, window, event);
  }
  return tracker_for(TrackerKind::kWordSelect, this, window, event);
}

void EditCanvas::rightButtonUp(InputEvent* event) {
  view_end_typing();
  if (!docView_ || !docView_->document()) return;
  ViewWalker walker(docView_, 0);
  if (!place_at_pointer(*this, event, walker)) return;
  const DocLocation& selection = docView_->selection();
  if (!walker.equals(selection) && (selection.isCaret() || !walker.isInside(selection))) {
    CommandRequest request(cmd::kSetSelection, event);
    request.setPointerArg(&walker);
    view_offer_request(docView_, request);
  }
  if (PopupMenu* menu = docView_->fillContextMenu(walker)) trackPopupAt(menu, event->x(), event->y());
}

void EditCanvas::primaryPaste(InputEvent* event) {
  view_end_typing();
  if (!docView_ || !docView_->document()) return;
  std::string text;
  for (char c : win::primary_selection_text())
    if (c != '\n') text += c;  // a line end is one CR inside the program
  if (text.empty()) return;
  ViewWalker walker(docView_, 0);
  if (!place_at_pointer(*this, event, walker)) return;
  CommandRequest place(cmd::kSetSelection, event);
  place.setPointerArg(&walker);
  view_offer_request(docView_, place);
  const std::string markup = text_as_character_data(text);
  CommandRequest paste(cmd::kPasteString, event);
  paste.setStringArg(markup.c_str());
  view_offer_request(docView_, paste);
}

void EditCanvas::mouseMoved(InputEvent* event) { reportPointer(DocView::kMouseMove, event); }

void EditCanvas::mouseReleased(InputEvent* event) { reportPointer(DocView::kMouseRelease, event); }

void EditCanvas::reportPointer(int phase, InputEvent* event) {
  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  const LayoutHit hit = hitTestAt(event->x(), event->y(), node, offset, atLineStart);
  if (phase == DocView::kMouseMove) lastHit_ = hit;
  if (docView_) docView_->setCursorForMouseMove(this, hit, node, offset, phase, event);
}

// ---- the popup menu ----

void EditCanvas::trackPopupAt(PopupMenu* menu, int32_t x, int32_t y) {
  if (!menu || !drawWindow_) return;
  popup_ = menu;
  win::POINT at{x, y};
  win::client_to_screen(drawWindow_, &at);
  // The choice arrives as WM_COMMAND at the outer window.
  win::track_popup_menu(menu->menu(), win::TPM_RIGHTBUTTON, at.x, at.y, 0, handle(), nullptr);
}

void EditCanvas::showPopupMenu() {
  view_end_typing();
  if (!docView_ || !docView_->document()) return;
  const DocLocation& selection = docView_->selection();
  int32_t x = 0;
  int32_t y = 0;
  int32_t h = 0;
  positionToView(selection.node(), static_cast<int32_t>(selection.start()), true, x, y, h);
  if (PopupMenu* menu = docView_->fillContextMenu(selection)) trackPopupAt(menu, x, y);
}

void EditCanvas::selectPopupItem(int32_t menuId) {
  if (!popup_ || !docView_) return;
  const int index = popup_->findById(menuId, nullptr);
  if (index >= 0) docView_->runContextMenuEntry(popup_, index);
}
