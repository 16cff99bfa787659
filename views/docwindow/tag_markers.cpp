/*
 * Owns the one memory DC and font with which tag names are measured, and computes the points of
 * the marker shapes. The pane count drives their lifetime: the first pane creates the DC and then
 * the font, which needs that DC, and the last pane releases both. Text widths from the DC feed the
 * outline functions, which are pure arithmetic and touch no shared state.
 */
#include "views/docwindow/tag_markers.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/system_values.h"
#include "styles/font_cache.h"

namespace {

// The tag font as the font cache makes it: the cache's font for the key,
// copied into a font of our own; without a cache, the face by name.
win::HFONT make_tag_font() {
  std::string name = getrc_string("tag_font_name", "Arial").value_or("Arial");
  int size = getrc_int_bounded("tag_font_size", 8, 4, 200);
  win::LOGFONT logical;
  if (FontCache* cache = font_cache()) {
    int face = 0;
    int oldSize = 0;
    int quality = 0;
    unsigned flags = 0;
    // The cache has one current font that other code relies on, so its four settings are saved
    // here and put back once the tag font's description has been copied, whether or not the copy
    // worked.
    cache->currentFont(face, oldSize, quality, flags);
    uint16_t index = cache->faceIndex(name.c_str());
    // 0xFFFF is the cache's answer for a face it does not have; the default face stands in.
    int tagFace = index == 0xFFFF ? cache->defaultFace() : index;
    cache->selectFont(tagFace, size, 1, 0);
    bool copied = win::get_object(cache->currentFontHandle(), logical) != 0;
    cache->selectFont(face, oldSize, quality, flags);
    if (copied) return win::create_font_indirect(logical);
  }
  // Points to pixels, with 36 added to round to the nearest: 8 points at 96 dpi give (768 + 36) /
  // 72 = 11. The minus sign asks GDI for the character height rather than the cell height.
  logical.lfHeight = -(size * win::get_device_caps(tag_marker_state().tagDc, win::LOGPIXELSY) + 36) / 72;
  logical.lfQuality = win::PROOF_QUALITY;
  std::strncpy(logical.lfFaceName, name.c_str(), win::LF_FACESIZE - 1);
  return win::create_font_indirect(logical);
}

}  // namespace

TagMarkerState& tag_marker_state() {
  static TagMarkerState state;
  return state;
}

void tag_markers_pane_created(win::HDC like) {
  TagMarkerState& s = tag_marker_state();
  if (s.paneCount++ > 0) return;
  s.tagDc = win::create_compatible_dc(like);
  s.stockFont = win::HFONT();
  select_tag_font();
}

void tag_markers_pane_destroyed() {
  TagMarkerState& s = tag_marker_state();
  // An unmatched call must not take the count below zero, or the next pane would not count as the
  // first.
  if (s.paneCount <= 0) return;
  if (--s.paneCount > 0) return;
  if (s.tagDc) {
    // GDI does not delete a font that is selected into a DC, so the system font takes its place
    // before the tag font is deleted.
    win::select_object(s.tagDc, win::HFONT(win::get_stock_object(win::SYSTEM_FONT)));
    win::delete_dc(s.tagDc);
  }
  if (s.tagFont) win::delete_object(s.tagFont);
  s.tagDc = win::HDC();
  s.tagFont = win::HFONT();
  s.metrics = win::TEXTMETRIC();
}

void select_tag_font() {
  TagMarkerState& s = tag_marker_state();
  if (!s.tagDc) return;
  win::HFONT font = make_tag_font();
  // On failure the old font stays selected and its metrics remain valid.
  if (!font) return;
  // The new font goes in before the old one is deleted, because the old one is in use by the DC
  // until then.
  win::select_object(s.tagDc, font);
  if (s.tagFont) win::delete_object(s.tagFont);
  s.tagFont = font;
  win::get_text_metrics(s.tagDc, s.metrics);
}

int tag_text_width(const char* text, int length) {
  TagMarkerState& s = tag_marker_state();
  if (!s.tagDc || !text || length <= 0) return 0;
  win::SIZE size;
  win::get_text_extent_point(s.tagDc, text, length, size);
  return size.cx;
}

std::string marker_text(const char* name, bool start) {
  std::string text = start ? "" : "/";
  if (name) text += name;
  // The limit counts the slash too: an end tag with a name of 512 bytes keeps the first 511 of
  // them.
  if (text.size() > static_cast<size_t>(kMarkerTextLimit)) text.resize(kMarkerTextLimit);
  return text;
}

// Taken two by two, the points make nine segments. With x = 0, y = 20, w = 30 and h = 16, T is 2,
// B is 18 and M is 10, so the left edge stands at 3 and the tip at (49, 10).
void start_tag_outline(int x, int y, int w, int h, win::POINT (&p)[kStartTagPoints]) {
  const int T = y - h - 2;
  const int B = y - 2;
  const int H = h / 2;
  const int M = T + H;
  const win::POINT points[kStartTagPoints] = {
      {x + 3, T + 2},         {x + 3, B - 3},     {x + 3, B - 3},      {x + 6, B},     {x + 6, B},
      {x + w + 10, B},        {x + 5, B - 1},     {x + w + 9, B - 1},  {x + w + 10, B}, {x + H + w + 10, M + 1},
      {x + w + 9, B - 1},     {x + H + w + 11, M}, {x + H + w + 11, M}, {x + w + 9, T}, {x + w + 9, T},
      {x + 5, T},             {x + 5, T},         {x + 3, T + 2}};
  for (int i = 0; i < kStartTagPoints; ++i) p[i] = points[i];
}

// Ten segments, the tip now on the left: the same numbers put it at (3, 10) and the right edge at
// 49. The name's space starts H further right than in a start tag.
void end_tag_outline(int x, int y, int w, int h, win::POINT (&p)[kEndTagPoints]) {
  const int T = y - h - 2;
  const int B = y - 2;
  const int H = h / 2;
  const int M = T + H;
  const win::POINT points[kEndTagPoints] = {
      {x + H + 3, T},          {x + 3, M},              {x + 3, M},              {x + H + 4, B},
      {x + H + 4, B},          {x + H + w + 8, B},      {x + H + 3, B - 1},      {x + H + w + 7, B - 1},
      {x + H + w + 8, B},      {x + H + w + 11, B - 3}, {x + H + w + 7, B - 1},  {x + H + w + 10, B - 4},
      {x + H + w + 11, B - 3}, {x + H + w + 11, T + 2}, {x + H + w + 10, B - 4}, {x + H + w + 10, T + 1},
      {x + H + w + 11, T + 2}, {x + H + w + 9, T},      {x + H + w + 9, T},      {x + H + 3, T}};
  for (int i = 0; i < kEndTagPoints; ++i) p[i] = points[i];
}

// The left corners look cut because the edges stop one pixel short of them. The shadow runs one
// pixel outside the right and bottom edges: with x = 0 and w = 30 the box spans 4 to 39 and the
// shadow stands at 40.
void entity_outline(int x, int y, int w, int h, win::POINT (&box)[kEntityBoxPoints],
                    win::POINT (&shadow)[kEntityShadowPoints]) {
  const int T = y - h - 2;
  const int B = y - 2;
  const int L = x + 4;
  const int R = x + w + 9;
  const win::POINT outline[kEntityBoxPoints] = {{R, T},     {L + 1, T}, {L, T + 1}, {L, B - 1},
                                                {L + 1, B}, {R, B},     {R, B},     {R, T}};
  const win::POINT under[kEntityShadowPoints] = {{R + 1, T + 1}, {R + 1, B + 1}, {R + 1, B + 1}, {L + 1, B + 1}};
  for (int i = 0; i < kEntityBoxPoints; ++i) box[i] = outline[i];
  for (int i = 0; i < kEntityShadowPoints; ++i) shadow[i] = under[i];
}
