/*
 * Turns a Shift press into an extension of the current selection, or an ordinary start when there
 * is none.
 */
#include "views/window/shift_select_tracker.h"

#include "document/editing/rules_checked_view.h"

void ShiftSelectTracker::startAt(const CanvasHit& hit, const win::POINT& point) {
  RulesCheckedView* window = document();
  const DocLocation* selection = window ? &window->selection() : nullptr;
  if (!selection || !selection->node()) {
    SelectionTracker::startAt(hit, point);
    return;
  }
  // With activeEnd() true a selection from 4 to 9 anchors at 4, otherwise at 9.
  setAnchor(selection->node(), selection->activeEnd() ? selection->start() : selection->end());
  showTo(anchoredTo(hit.node, hit.offset), hit.node, hit.offset);
}
