// Tag markers: the program-wide state behind the start-tag, end-tag and
// entity markers that the document panes draw into the text, and the
// marker shapes.
//
// Invariants: the tag device context (a memory DC) and the tag font exist
// exactly while at least one document pane exists; the first pane makes
// them (select_tag_font), the last one deletes them.  The tag font is the
// font of `tag_font_name` at `tag_font_size` (4 to 200 points) as the font
// cache makes it (quality 1, no style flags), held as a font of its own so
// that the cache may replace its entries freely.
//
// Shapes (y is the bottom of the text line, h = ascent + descent, w = the
// width of the element name (an end tag's slash sits in its wider left
// margin), T = y - h - 2, B = y - 2, H = h / 2, M = T + H): a start tag
// is an 18-point outline pointing right, w + H + 13 wide; an end tag a
// 20-point outline pointing left, one pixel wider; repeated points belong
// to the outline and give the bottom and the point their double line.  An
// entity marker is a box with its left corners cut and a shadow, w + 14
// wide.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/fonts.h"
#include "platform/qt/win_types.h"

constexpr int kMarkerTextLimit = 512;
constexpr int kStartTagPoints = 18;
constexpr int kEndTagPoints = 20;
constexpr int kEntityBoxPoints = 8;
constexpr int kEntityShadowPoints = 4;

// The marker state shared by all panes.
struct TagMarkerState {
  win::HDC tagDc;
  win::HFONT tagFont;
  win::HFONT stockFont;  // the DC's font before the tag font went in
  win::TEXTMETRIC metrics;
  int paneCount = 0;
  win::POINT outline[20];
  int outlineCount = 0;
  win::RECT markerRect;
  std::string markerText;
};

TagMarkerState& tag_marker_state();

// A pane is made: the first one makes the tag DC (like `like`) and the
// tag font.
void tag_markers_pane_created(win::HDC like);
// A pane is gone: the last one deletes the tag DC and font.
void tag_markers_pane_destroyed();
// Makes the tag font from the settings, selects it into the tag DC,
// deletes the previous one and reads the metrics; nothing without the DC.
void select_tag_font();
// The width of the text in the tag font on the tag DC (0 without it).
int tag_text_width(const char* text, int length);
// "name" for a start tag, "/name" for an end tag, at most 512 characters.
std::string marker_text(const char* name, bool start);

// The outlines, in drawing order.
void start_tag_outline(int x, int y, int w, int h, win::POINT (&points)[kStartTagPoints]);
void end_tag_outline(int x, int y, int w, int h, win::POINT (&points)[kEndTagPoints]);
void entity_outline(int x, int y, int w, int h, win::POINT (&box)[kEntityBoxPoints],
                    win::POINT (&shadow)[kEntityShadowPoints]);
// Marker widths: w + h / 2 + 13, one more for an end tag; w + 14.
inline int tag_marker_width(int w, int h, bool start) { return w + h / 2 + 13 + (start ? 0 : 1); }
inline int entity_marker_width(int w) { return w + 14; }
