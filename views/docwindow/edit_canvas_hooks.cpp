// The canvas's answers to what the caret, paging and tracking code asks of
// the pane that shows a document (canvas_hooks.h): hits and places in
// document coordinates (window point plus scroll origin), the remembered
// point of vertical moves, the first visible position, scrolling to a
// position and the provisional selection of a drag.  The structure pane
// answers the hits, scrolling and redrawing its trackers ask for; other
// views answer as a view without a layout does.
#include "views/docwindow/edit_canvas.h"

#include <algorithm>

#include "document/tree/doc_location.h"
#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "views/window/canvas_hooks.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/structure_view.h"
#include "views/layout/text_run.h"

namespace {

EditCanvas* canvas_of(ViewWindow* view) { return dynamic_cast<EditCanvas*>(view); }
StructureView* pane_of(ViewWindow* view) { return dynamic_cast<StructureView*>(view); }

// The structure pane's rows: left of a row's indentation its margin (1),
// on its tag the place before the node (16, between nodes), right of it
// the node itself.
bool pane_hit_test(StructureView* pane, win::POINT point, CanvasHit* hit) {
  const win::POINT at{point.x - pane->originX(), point.y - pane->originY()};
  int part = 0;
  DocNode* row = pane->rowAtY(at.y, at.x, part);
  if (!row) return false;
  if (part == 0) {
    hit->node = row;
    hit->offset = 0;
    hit->kind = 1;
    return true;
  }
  const StructureView::Hit answer = pane->hitTestAt(at);
  if (!answer.node) return false;
  hit->node = answer.node;
  hit->offset = answer.offset;
  hit->kind = answer.hasOffset ? 16 : 0;
  return true;
}

bool hit_test(ViewWindow* view, win::POINT point, CanvasHit* hit) {
  if (StructureView* pane = pane_of(view)) return pane_hit_test(pane, point, hit);
  EditCanvas* canvas = canvas_of(view);
  if (!canvas || !canvas->layout()) return false;
  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  const LayoutHit answer =
      canvas->hitTestAt(point.x - canvas->originX(), point.y - canvas->originY(), node, offset, atLineStart);
  if (!node) return false;
  hit->node = node;
  hit->offset = static_cast<uint32_t>(offset < 0 ? 0 : offset);
  hit->afterLineEnd = answer.code == kHitAfterLine && !atLineStart;
  hit->kind = answer.code;
  return true;
}

bool position_to_view(ViewWindow* view, DocNode* node, uint32_t offset, bool afterLineEnd, CanvasPlace* place) {
  EditCanvas* canvas = canvas_of(view);
  if (!canvas) return false;
  // A position on a line boundary belongs to the later line unless it
  // was hit after the end of the earlier one.
  const bool bias = !afterLineEnd;
  const auto at = static_cast<int32_t>(offset);
  int32_t x = 0;
  int32_t y = 0;
  int32_t h = 0;
  if (!canvas->positionToView(node, at, bias, x, y, h)) return false;
  int32_t lineX = 0;
  int32_t top = y - h;
  int32_t bottom = y;
  if (canvas->positionToViewClamped(node, at, bias, lineX, top)) top = std::min(top, y - h);
  if (canvas->positionToViewTop(node, at, bias, lineX, bottom)) bottom = std::max(bottom, y);
  const int32_t dx = canvas->originX();
  const int32_t dy = canvas->originY();
  place->point = {x + dx, top + dy};
  place->lineTop = top + dy;
  place->lineBottom = bottom + dy;
  // The line runs between the edges of its element's format; without
  // formats, across the visible width.
  place->lineLeft = dx;
  place->lineRight = dx + canvas->width();
  if (FormatStack* formats = canvas->formatStack())
    if (const FormatState* format = formats->rebuild(node); format && format->rightEdge() > format->leftEdge()) {
      place->lineLeft = static_cast<int16_t>(format->leftEdge());
      place->lineRight = static_cast<int16_t>(format->rightEdge());
    }
  return true;
}

void save_point(ViewWindow* view, const win::POINT* point) {
  EditCanvas* canvas = canvas_of(view);
  if (!canvas) return;
  if (point)
    canvas->savePoint(point->x, point->y);
  else
    canvas->clearSavedPoint();
}

bool saved_point(ViewWindow* view, win::POINT* point) {
  EditCanvas* canvas = canvas_of(view);
  if (!canvas || !canvas->hasSavedPoint()) return false;
  *point = canvas->savedPoint();
  return true;
}

bool first_visible_position(ViewWindow* view, DocNode** node, uint32_t* offset) {
  EditCanvas* canvas = canvas_of(view);
  if (!canvas || !canvas->layout()) return false;
  DocNode* hitNode = nullptr;
  int32_t hitOffset = 0;
  bool atLineStart = false;
  // Left of the top visible line: its first position.
  canvas->hitTestAt(-canvas->originX() - 1, 0, hitNode, hitOffset, atLineStart);
  if (!hitNode) return false;
  *node = hitNode;
  *offset = static_cast<uint32_t>(hitOffset < 0 ? 0 : hitOffset);
  return true;
}

void scroll_to_position(ViewWindow* view, DocNode* node, uint32_t offset) {
  if (EditCanvas* canvas = canvas_of(view)) canvas->scrollToPosition(node, static_cast<int32_t>(offset), true);
  // The structure pane brings the node's row to its top.
  if (StructureView* pane = pane_of(view))
    if (const int32_t row = pane->rowOf(pane->rowNodeFor(node)); row > 0)
      pane->scrollByY((row - 1) * StructureView::kRowHeight - pane->originY());
}

void redraw_selection(ViewWindow* view, const DocLocation*, const DocLocation* shown) {
  if (StructureView* pane = pane_of(view)) {
    pane->changeShape(pane->selectionShape(), shown);
    return;
  }
  EditCanvas* canvas = canvas_of(view);
  if (!canvas) return;
  DocView* window = canvas->docView();
  if (!shown || (window && window->document() && shown == &window->selection())) {
    canvas->showProvisional(nullptr);
    return;
  }
  canvas->showProvisional(shown);
}

}  // namespace

void EditCanvas::installCanvasHooks() {
  CanvasHooks& hooks = canvas_hooks();
  if (!hooks.hitTest) hooks.hitTest = hit_test;
  if (!hooks.positionToView) hooks.positionToView = position_to_view;
  if (!hooks.savePoint) hooks.savePoint = save_point;
  if (!hooks.savedPoint) hooks.savedPoint = saved_point;
  if (!hooks.firstVisiblePosition) hooks.firstVisiblePosition = first_visible_position;
  if (!hooks.scrollToPosition) hooks.scrollToPosition = scroll_to_position;
  if (!hooks.redrawSelection) hooks.redrawSelection = redraw_selection;
  if (!hooks.showSpan)
    hooks.showSpan = [](ViewWindow* view, const SpanEnds* span) {
      if (EditCanvas* canvas = canvas_of(view)) canvas->setDisplaySpan(span);
    };
}

void EditCanvas::showProvisional(const DocLocation* location) {
  if (location)
    setDisplayLocation(*location);
  else
    clearDisplayLocation();
  refreshShownCaret();
}
