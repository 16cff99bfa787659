// What the caret, paging and mouse-tracking code asks of the editing
// canvas that lays a document out: the hit test at a point, the place of a
// document position, the remembered point for vertical moves, the first
// visible position and scrolling to a position.
//
// The canvas fills canvas_hooks() when it is made; tests install doubles.
// Every entry may stay null: the wrappers then answer as a view without a
// layout does (nothing hit, no place, no remembered point, nothing
// visible) and scrolling does nothing.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

class DocLocation;
class DocNode;
struct SpanEnds;
class ViewWindow;

// The answer of a hit test: the position under a point.
struct CanvasHit {
  DocNode* node = nullptr;
  uint32_t offset = 0;
  bool afterLineEnd = false;
  // The editing canvas answers its layout's hit codes (text_run.h: 1 to
  // 10 tag and reference markers, 15 left of a line's start, 16 after a
  // line's end); the structure pane 1 for its margin, 16 between nodes;
  // 0 text.
  int kind = 0;
};

// The place of a document position in view (document) coordinates: the
// caret point on the line's top, and the line's extent.
struct CanvasPlace {
  win::POINT point{};
  int32_t lineTop = 0;
  int32_t lineBottom = 0;
  int32_t lineLeft = 0;
  int32_t lineRight = 0;
};

struct CanvasHooks {
  // The position at a point in document coordinates; false: nothing there.
  bool (*hitTest)(ViewWindow* view, win::POINT point, CanvasHit* hit) = nullptr;
  bool (*positionToView)(ViewWindow* view, DocNode* node, uint32_t offset, bool afterLineEnd,
                         CanvasPlace* place) = nullptr;
  // The point kept for the next vertical move (null forgets it).
  void (*savePoint)(ViewWindow* view, const win::POINT* point) = nullptr;
  bool (*savedPoint)(ViewWindow* view, win::POINT* point) = nullptr;
  // The first caret position shown at the top of the view.
  bool (*firstVisiblePosition)(ViewWindow* view, DocNode** node, uint32_t* offset) = nullptr;
  void (*scrollToPosition)(ViewWindow* view, DocNode* node, uint32_t offset) = nullptr;
  // The pane shows `shown` as the selection where it showed `was` (the
  // difference is redrawn).
  void (*redrawSelection)(ViewWindow* view, const DocLocation* was, const DocLocation* shown) = nullptr;
  // The places the provisional selection of a drag goes between (null:
  // none), for the next redraw.
  void (*showSpan)(ViewWindow* view, const SpanEnds* span) = nullptr;
};

CanvasHooks& canvas_hooks();

bool canvas_hit_test(ViewWindow* view, win::POINT point, CanvasHit* hit);
bool canvas_position_to_view(ViewWindow* view, DocNode* node, uint32_t offset, bool afterLineEnd,
                             CanvasPlace* place);
void canvas_save_point(ViewWindow* view, const win::POINT* point);
bool canvas_saved_point(ViewWindow* view, win::POINT* point);
bool canvas_first_visible_position(ViewWindow* view, DocNode** node, uint32_t* offset);
void canvas_scroll_to_position(ViewWindow* view, DocNode* node, uint32_t offset);
void canvas_redraw_selection(ViewWindow* view, const DocLocation* was, const DocLocation* shown);
void canvas_show_span(ViewWindow* view, const SpanEnds* span);
