/*
 * Draws the selection shapes and the tag and entity markers of a document pane, and keeps the
 * pens, brushes and colours for them. A marker is measured and drawn along the same path:
 * marker_text makes its text, a scoped font of the font cache or the program-wide metrics give its
 * size, and the tag_markers helpers turn that into a width or an outline. Each drawTag or
 * drawEntity call overwrites the marker held in the shared marker state. Selection shapes are
 * drawn by inversion, so changeShape needs the record of the shape now on the screen to take it
 * away.
 */
#include "views/docwindow/doc_pane_window.h"

#include <cstring>
#include <optional>

#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/regions.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "styles/color_map.h"
#include "styles/font_cache.h"
#include "styles/replaced_box.h"
#include "views/docwindow/tag_markers.h"
#include "views/window/view_shell_hooks.h"

namespace {

// Selects a font of the font cache for the life of the scope and then
// selects the cache's earlier font again.
class CacheFontScope {
 public:
  // A null cache makes an inactive scope that selects nothing. Callers test active() before they
  // measure, because the measuring calls use the cache without a check.
  CacheFontScope(FontCache* cache, const char* nameSetting, int sizeSetting) : cache_(cache) {
    if (!cache_) return;
    // The earlier font is read before another is selected; the destructor needs these four values
    // to put it back.
    cache_->currentFont(face_, size_, quality_, flags_);
    std::string name = getrc_string(nameSetting, "Arial").value_or("Arial");
    uint16_t index = cache_->faceIndex(name.c_str());
    // An index of 0xFFFF counts as no such face and gives way to the cache's default face.
    cache_->selectFont(index == 0xFFFF ? cache_->defaultFace() : index, sizeSetting, 1, 0);
  }
  ~CacheFontScope() {
    if (cache_) cache_->selectFont(face_, size_, quality_, flags_);
  }
  CacheFontScope(const CacheFontScope&) = delete;
  CacheFontScope& operator=(const CacheFontScope&) = delete;

  bool active() const { return cache_ != nullptr; }
  int height() { return cache_->ascent() + cache_->descent(); }
  int descent() { return cache_->descent(); }
  int width(const std::string& text) { return cache_->textWidth(text.data(), static_cast<int>(text.size())); }
  win::HFONT font() { return cache_->currentFontHandle(); }

 private:
  FontCache* cache_;
  int face_ = 0;
  int size_ = 0;
  int quality_ = 0;
  unsigned flags_ = 0;
};

int tag_font_size() { return getrc_int_bounded("tag_font_size", 8, 4, 200); }
int entity_font_size() { return getrc_int_bounded("entity_font_size", 8, 4, 200); }

// The colours of a setting pair through the colour map.
void lookup_pair(const char* outlineSetting, const char* fillSetting, uint16_t& outlineId, uint16_t& fillId,
                 win::COLORREF& outline, win::COLORREF& fill) {
  std::string fg = getrc_string(outlineSetting, "slate grey").value_or("");
  std::string bg = getrc_string(fillSetting, "white").value_or("");
  ColorMap* map = color_map();
  // Without a colour map the system's window colours serve, and the two colour ids keep the values
  // they had.
  if (!map) {
    outline = system_window_text_color();
    fill = system_window_color();
    return;
  }
  bool fgGiven = false;
  bool bgGiven = false;
  // Empty names stand for the map's defaults.
  map->lookupColors(fg.empty() ? default_foreground_name() : fg.c_str(),
                    bg.empty() ? default_background_name() : bg.c_str(), outlineId, fillId, fgGiven, bgGiven);
  // The mask keeps the low 24 bits, which hold red, green and blue, so nothing in the high byte
  // reaches the pen or the brush.
  outline = map->colorRef(outlineId) & 0xFFFFFF;
  fill = map->colorRef(fillId) & 0xFFFFFF;
}

// The font, pen and brush of one marker on a DC, restored afterwards.
class MarkerDrawing {
 public:
  // The state is saved before anything is selected, so the single restore in the destructor brings
  // back font, pen, brush and background mode together. A null handle leaves the DC's present
  // object selected.
  MarkerDrawing(win::HDC dc, win::HFONT font, win::HPEN pen, win::HBRUSH brush) : dc_(dc), saved_(win::save_dc(dc)) {
    if (font) win::select_object(dc, font);
    if (pen) win::select_object(dc, pen);
    if (brush) win::select_object(dc, brush);
    win::set_bk_mode(dc, win::TRANSPARENT);
  }
  ~MarkerDrawing() { win::restore_dc(dc_, saved_); }
  MarkerDrawing(const MarkerDrawing&) = delete;
  MarkerDrawing& operator=(const MarkerDrawing&) = delete;

 private:
  win::HDC dc_;
  int saved_;
};

// The points are copied because they lie in local arrays of the drawing call. The count must fit
// the state's outline array; it isn't checked here.
void remember_marker(const win::POINT* points, int count, const win::RECT& rect, const std::string& text) {
  TagMarkerState& s = tag_marker_state();
  s.outlineCount = count;
  for (int i = 0; i < count; ++i) s.outline[i] = points[i];
  s.markerRect = rect;
  s.markerText = text;
}

}  // namespace

// The call to tag_markers_pane_created is matched by tag_markers_pane_destroyed in the destructor,
// so the two stay paired for each pane. The document is only pointed to and isn't deleted with the
// pane.
DocPaneWindow::DocPaneWindow(ViewFrame* frame, RulesCheckedView* document)
    : ViewWindow(frame), document_(document) {
  tag_markers_pane_created(win::HDC());
  loadTagColors();
}

DocPaneWindow::~DocPaneWindow() {
  deleteMarkerObjects();
  tag_markers_pane_destroyed();
}

// The handles are nulled after deletion, so loadTagColors and the destructor can both call this
// without deleting an object twice.
void DocPaneWindow::deleteMarkerObjects() {
  for (win::HGDIOBJ object : {win::HGDIOBJ(tagPen_), win::HGDIOBJ(entityPen_), win::HGDIOBJ(tagBrush_),
                              win::HGDIOBJ(entityBrush_)})
    if (object) win::delete_object(object);
  tagPen_ = entityPen_ = win::HPEN();
  tagBrush_ = entityBrush_ = win::HBRUSH();
}

// Can be called again to take up changed settings: the old pens and brushes are deleted before
// their handles are overwritten, or they would leak.
void DocPaneWindow::loadTagColors() {
  lookup_pair("tag_icon_color", "tag_icon_background_color", tagOutlineId_, tagFillId_, tagOutline_, tagFill_);
  lookup_pair("entity_icon_color", "entity_icon_background_color", entityOutlineId_, entityFillId_, entityOutline_,
              entityFill_);
  deleteMarkerObjects();
  tagPen_ = win::create_pen(win::PS_SOLID, 0, tagOutline_);
  entityPen_ = win::create_pen(win::PS_SOLID, 0, entityOutline_);
  tagBrush_ = win::create_solid_brush(tagFill_);
  entityBrush_ = win::create_solid_brush(entityFill_);
}

// ---- binding and activation ----

void DocPaneWindow::setDocument(RulesCheckedView* document) {
  document_ = document;
  // Detaching stops here and leaves the scroll position and the scroll bars as they are.
  if (!document) return;
  // The new document may be shorter than the old one, so the scroll position is clamped before the
  // bars are updated.
  reclampScroll();
  updateScrollBars();
  invalidateDocRect(nullptr);
}

void DocPaneWindow::activate(bool deactivating) {
  // A pane without a document leaves the active document unchanged.
  if (!deactivating && document_) view_set_active_document(document_);
  setCaretBlink(deactivating);
}

void DocPaneWindow::setSelectionFor(const DocLocation*) {
  // Cleared first, since showSelection returns at once while the flag is set.
  pendingSelection_ = false;
  showSelection();
}

// ---- selection shapes ----

const CaretRecord* DocPaneWindow::caretRecord(int shape) {
  // Shapes count from 1: with the two default records, shapes 1 and 2 give elements 0 and 1, while
  // 0 and 3 give null.
  if (shape < 1 || shape > static_cast<int>(caretRecords_.size())) return nullptr;
  return &caretRecords_[static_cast<size_t>(shape - 1)];
}

ShapeRecord* DocPaneWindow::shapePart(int n) { return n == 1 ? &selectionShape_ : nullptr; }

void DocPaneWindow::computeShape(const DocLocation*, ShapeRecord& record) { record.clear(); }

void DocPaneWindow::drawShapeRecord(const ShapeRecord& record, int mode, int kind) {
  if (!dc_ || record.points.size() < 2 || kind == 2) return;
  std::vector<win::POINT> view;
  view.reserve(record.points.size());
  for (const win::POINT& p : record.points) view.push_back(docToViewPoint(p));
  int saved = win::save_dc(dc_);
  // With white, XOR flips the colour bits underneath, so a second drawing restores them: 0x102030
  // becomes 0xEFDFCF and then 0x102030 again. NOT-XOR with white gives back the colour that was
  // there.
  win::set_rop2(dc_, mode == 1 ? win::R2_NOTXORPEN : win::R2_XORPEN);
  win::HPEN pen = kind == 1 ? win::create_pen(win::PS_SOLID, 1, win::rgb(255, 255, 255))
                            : win::HPEN(win::get_stock_object(win::NULL_PEN));
  win::HBRUSH brush = kind == 1 ? win::HBRUSH(win::get_stock_object(win::NULL_BRUSH))
                                : win::create_solid_brush(win::rgb(255, 255, 255));
  win::select_object(dc_, pen);
  win::select_object(dc_, brush);
  if (kind == 1)
    win::polyline(dc_, view.data(), static_cast<int>(view.size()));
  else
    win::polygon(dc_, view.data(), static_cast<int>(view.size()));
  // The restore deselects the pen and brush, which must happen before either is deleted. Only the
  // object created above is deleted, the pen for kind 1 and otherwise the brush; its partner is a
  // stock object.
  win::restore_dc(dc_, saved);
  if (kind == 1)
    win::delete_object(pen);
  else
    win::delete_object(brush);
}

void DocPaneWindow::drawShape(int mode, int shape) {
  const CaretRecord* record = caretRecord(shape);
  if (!record) return;
  // The caret record supplies just the kind. The points come from the caret list and are copied so
  // that drawShapeRecord can serve both carets and selections.
  ShapeRecord caret;
  caret.points.assign(caretList().data(), caretList().data() + caretList().count());
  drawShapeRecord(caret, mode, record->kind);
}

void DocPaneWindow::showSelection() {
  // changeShape sets this flag once it has inverted the difference itself; until setSelectionFor
  // clears it, calls here do nothing.
  if (pendingSelection_) return;
  if (!caretRecord(currentShape()) && previousShape() >= 0 && currentShape() < 0) viewControl(kSwapShape);
  viewControl(kLock);
  viewControl(kUnlockRedraw);
  pendingSelection_ = false;
}

void DocPaneWindow::changeShape(ShapeRecord& old, const DocLocation* selection) {
  ShapeRecord fresh;
  computeShape(selection, fresh);
  if (old.points == fresh.points) return;
  if (old.empty() || fresh.empty()) {
    viewControl(kLock);
    // Kind 3 in mode 2 is a filled XOR polygon, so this call wipes the old shape and the next one
    // puts the new shape in. An empty record is skipped on either side.
    if (!old.empty()) drawShapeRecord(old, 2, 3);
    old = fresh;
    if (!old.empty()) drawShapeRecord(old, 2, 3);
    viewControl(kUnlockRedraw);
    return;
  }
  // Nothing can be inverted without a DC, but the record is still replaced so that the next call
  // compares against the latest shape.
  if (!dc_) {
    old = fresh;
    return;
  }
  // Only the area in which the two shapes differ is inverted.
  std::vector<win::POINT> a;
  std::vector<win::POINT> b;
  for (const win::POINT& p : old.points) a.push_back(docToViewPoint(p));
  for (const win::POINT& p : fresh.points) b.push_back(docToViewPoint(p));
  win::HRGN first = win::create_polygon_rgn(a.data(), static_cast<int>(a.size()), win::ALTERNATE);
  win::HRGN second = win::create_polygon_rgn(b.data(), static_cast<int>(b.size()), win::ALTERNATE);
  // The XOR leaves what belongs to just one of the regions. When a shape grows from x 10 to 50
  // into 10 to 80, only 50 to 80 is inverted and the common part stays highlighted without
  // flicker.
  win::combine_rgn(first, first, second, win::RGN_XOR);
  win::invert_rgn(dc_, first);
  win::delete_object(first);
  win::delete_object(second);
  old = fresh;
  pendingSelection_ = true;
}

// ---- markers ----

int DocPaneWindow::tagHeight() {
  if (fontCacheMode()) {
    CacheFontScope scope(font_cache(), "tag_font_name", tag_font_size());
    // A missing font cache falls through to the program-wide metrics.
    if (scope.active()) return scope.height();
  }
  const win::TEXTMETRIC& m = tag_marker_state().metrics;
  return m.tmAscent + m.tmDescent;
}

void DocPaneWindow::drawReplaced(ReplacedBox& box, const win::POINT& position, const win::RECT& clip) {
  box.draw(*this, position, clip);
}

int DocPaneWindow::tagWidth(const char* name, bool start) {
  // Both markers are sized by the name; the end tag's slash sits in its
  // wider left margin.
  std::string text = marker_text(name, true);
  // The choice of font must agree with drawTag, or the room the layout keeps would differ from the
  // marker drawn in it.
  if (fontCacheMode()) {
    CacheFontScope scope(font_cache(), "tag_font_name", tag_font_size());
    if (scope.active()) return tag_marker_width(scope.width(text), scope.height(), start);
  }
  const win::TEXTMETRIC& m = tag_marker_state().metrics;
  return tag_marker_width(tag_text_width(text.data(), static_cast<int>(text.size())), m.tmAscent + m.tmDescent,
                          start);
}

int DocPaneWindow::drawTag(int x, int y, const char* name, bool start) {
  std::string text = marker_text(name, start);
  // Outside font-cache mode the scope is given no cache and stays inactive; that one fact then
  // selects metrics, font, pen and brush below.
  CacheFontScope scope(fontCacheMode() ? font_cache() : nullptr, "tag_font_name", tag_font_size());
  const TagMarkerState& s = tag_marker_state();
  int h = scope.active() ? scope.height() : s.metrics.tmAscent + s.metrics.tmDescent;
  int descent = scope.active() ? scope.descent() : s.metrics.tmDescent;
  // Measured in the start form even for an end tag, so that the width agrees with tagWidth.
  std::string measured = marker_text(name, true);
  int w = scope.active() ? scope.width(measured)
                         : tag_text_width(measured.data(), static_cast<int>(measured.size()));
  const int H = h / 2;
  const int width = tag_marker_width(w, h, start);
  win::POINT startPoints[kStartTagPoints];
  win::POINT endPoints[kEndTagPoints];
  const win::POINT* points = startPoints;
  int count = kStartTagPoints;
  if (start) {
    start_tag_outline(x, y, w, h, startPoints);
  } else {
    end_tag_outline(x, y, w, h, endPoints);
    points = endPoints;
    count = kEndTagPoints;
  }
  // Without a DC nothing is drawn, yet the marker is still remembered and its width answered.
  if (dc_) {
    win::HFONT font = scope.active() ? scope.font() : s.tagFont;
    MarkerDrawing drawing(dc_, font, scope.active() ? win::HPEN() : tagPen_,
                          scope.active() ? win::HBRUSH() : tagBrush_);
    win::polygon(dc_, points, count);
    win::set_text_color(dc_, textColor());
    // With y 100, height 13 and descent 3, the text is placed at 95 and the remembered rectangle
    // runs from 85 to 100. H is then 6, so an end tag's text starts at x + 11 instead of x + 6.
    win::text_out(dc_, start ? x + 6 : x + H + 5, y - descent - 2, text.data(), static_cast<int>(text.size()));
  }
  remember_marker(points, count, {x, y - h - 2, x + width, y}, text);
  return width;
}

int DocPaneWindow::entityHeight() {
  CacheFontScope scope(font_cache(), "entity_font_name", entity_font_size());
  // The extra 2 matches the rectangle in drawEntity, which reaches from y - h - 2 down to y.
  if (scope.active()) return scope.height() + 2;
  const win::TEXTMETRIC& m = tag_marker_state().metrics;
  return m.tmAscent + m.tmDescent + 2;
}

int DocPaneWindow::entityWidth(const char* text) {
  std::string shown = marker_text(text, true);
  CacheFontScope scope(font_cache(), "entity_font_name", entity_font_size());
  int w = scope.active() ? scope.width(shown) : tag_text_width(shown.data(), static_cast<int>(shown.size()));
  return entity_marker_width(w);
}

int DocPaneWindow::drawEntity(int x, int y, const char* text) {
  std::string shown = marker_text(text, true);
  CacheFontScope scope(font_cache(), "entity_font_name", entity_font_size());
  const TagMarkerState& s = tag_marker_state();
  int h = scope.active() ? scope.height() : s.metrics.tmAscent + s.metrics.tmDescent;
  int descent = scope.active() ? scope.descent() : s.metrics.tmDescent;
  int w = scope.active() ? scope.width(shown) : tag_text_width(shown.data(), static_cast<int>(shown.size()));
  win::POINT box[kEntityBoxPoints];
  win::POINT shadow[kEntityShadowPoints];
  entity_outline(x, y, w, h, box, shadow);
  if (dc_) {
    // The scope is active in both modes whenever there is a font cache, so the mode itself, not
    // the scope, decides whether the pane's pen and brush are used.
    bool own = !fontCacheMode();
    MarkerDrawing drawing(dc_, scope.active() ? scope.font() : s.tagFont, own ? entityPen_ : win::HPEN(),
                          own ? entityBrush_ : win::HBRUSH());
    win::polygon(dc_, box, kEntityBoxPoints);
    win::polyline(dc_, shadow, kEntityShadowPoints);
    win::set_text_color(dc_, textColor());
    win::text_out(dc_, x + 7, y - descent - 2, shown.data(), static_cast<int>(shown.size()));
  }
  const int width = entity_marker_width(w);
  // The box alone is remembered; the shadow line isn't part of the stored outline.
  remember_marker(box, kEntityBoxPoints, {x, y - h - 2, x + width, y}, shown);
  return width;
}
