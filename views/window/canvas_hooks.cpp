/*
 * Forwards each question about the canvas to an entry of the canvas_hooks() table, looked up again
 * at every call, so an entry installed later takes effect at once.
 */
#include "views/window/canvas_hooks.h"

// With no entry installed hit is left untouched, so test the answer before reading it.
bool canvas_hit_test(ViewWindow* view, win::POINT point, CanvasHit* hit) {
  auto f = canvas_hooks().hitTest;
  return f && f(view, point, hit);
}

bool canvas_position_to_view(ViewWindow* view, DocNode* node, uint32_t offset, bool afterLineEnd,
                             CanvasPlace* place) {
  auto f = canvas_hooks().positionToView;
  // A null node is refused here and never reaches the hook.
  return node && f && f(view, node, offset, afterLineEnd, place);
}

void canvas_save_point(ViewWindow* view, const win::POINT* point) {
  if (auto f = canvas_hooks().savePoint; f) f(view, point);
}

bool canvas_saved_point(ViewWindow* view, win::POINT* point) {
  auto f = canvas_hooks().savedPoint;
  return f && f(view, point);
}

bool canvas_first_visible_position(ViewWindow* view, DocNode** node, uint32_t* offset) {
  auto f = canvas_hooks().firstVisiblePosition;
  return f && f(view, node, offset);
}

void canvas_scroll_to_position(ViewWindow* view, DocNode* node, uint32_t offset) {
  // As above, a null node ends the call quietly.
  if (auto f = canvas_hooks().scrollToPosition; node && f) f(view, node, offset);
}

void canvas_redraw_selection(ViewWindow* view, const DocLocation* was, const DocLocation* shown) {
  if (auto f = canvas_hooks().redrawSelection; f) f(view, was, shown);
}

void canvas_show_span(ViewWindow* view, const SpanEnds* span) {
  if (auto f = canvas_hooks().showSpan; f) f(view, span);
}
