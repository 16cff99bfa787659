// DocPaneWindow: a view window bound to a document window.  The editing
// canvas, the structure view and the ancestry bar are panes of this kind.
//
// It adds the binding (setDocument; none detaches), the activation rule
// (activating a pane makes its document window the active one), the
// selection shapes drawn by polygons in exclusive-or mode, and the tag and
// entity markers that the tag view and the layout put into the text (see
// tag_markers.h for the shapes and the program-wide marker state).
//
// The document window is reached through its least form, the rules-checked
// view; the full document window derives from it and binds the same way.
//
// It is the surface its layout draws on: the surface calls forward to the
// view window's drawing, geometry and colours and to the markers here.
//
// Colours: outline and fill of tag and entity markers come from the colour
// map by the settings `tag_icon_color` ("slate grey"),
// `tag_icon_background_color` ("white"), `entity_icon_color` ("slate
// grey") and `entity_icon_background_color` ("white"); an empty or unknown
// name gives the map's default foreground or background.  Fonts: tags in
// the program-wide tag font (normal mode) or in the font cache's tag font
// (font-cache mode, then drawn without the pane's pens and brushes);
// entities always in the font cache's entity font (`entity_font_name`
// "Arial", `entity_font_size` 8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/layout/layout_surface.h"
#include "views/window/view_window.h"

class DocLocation;
class RulesCheckedView;

// A selection shape: points in document coordinates.
struct ShapeRecord {
  std::vector<win::POINT> points;
  void clear() { points.clear(); }
  bool empty() const { return points.empty(); }
};

class DocPaneWindow : public ViewWindow, public LayoutSurface {
 public:
  DocPaneWindow(ViewFrame* frame, RulesCheckedView* document);
  ~DocPaneWindow() override;

  // ---- overrides and additions, in slot order ----
  void activate(bool deactivating) override;
  // Draws the pane's caret polygon for the shape index: an outline with a
  // white pen (kind 1), nothing (kind 2) or a filled polygon, NOT-XOR in
  // drawing mode 1 (nothing changes), XOR in mode 2.
  void drawShape(int mode, int shape) override;
  void refreshSelection() override {}
  virtual int paneAnswer() { return 2000; }
  // The shape of a selection; the base clears the record.
  virtual void computeShape(const DocLocation* selection, ShapeRecord& record);
  virtual void showSelection();
  // From the old shape to the shape of the new selection: nothing when the
  // points are the same; with either empty a locked recompute; otherwise
  // only the exclusive-or of the two regions is inverted.
  virtual void changeShape(ShapeRecord& old, const DocLocation* selection);
  // The pane's shape records, 1-based (none outside).
  virtual ShapeRecord* shapePart(int n);
  const CaretRecord* caretRecord(int shape) override;

  // ---- binding ----
  void setDocument(RulesCheckedView* document);
  RulesCheckedView* document() const { return document_; }
  void setSelectionFor(const DocLocation* selection);
  bool selectionPending() const { return pendingSelection_; }
  // Deactivates the active embedded control and closes the control host
  // (none on this platform: nothing to do).
  void closeControls() override {}
  void setActiveControl(void*) {}
  void setHidden(bool hidden) { show(!hidden); }
  // Sets the caret records (shape index 1 is the first).
  void setCaretRecords(std::vector<CaretRecord> records) { caretRecords_ = std::move(records); }

  // ---- the layout's surface: the view window's own calls ----
  int height() const override { return ViewWindow::height(); }
  int32_t originX() const override { return ViewWindow::originX(); }
  int32_t originY() const override { return ViewWindow::originY(); }
  win::RECT visibleDocRect() const override { return ViewWindow::visibleDocRect(); }
  win::RECT clientDocRect() const override { return ViewWindow::clientDocRect(); }
  void invalidateDocRect(const win::RECT* docRect) override { ViewWindow::invalidateDocRect(docRect); }
  win::HDC dc() const override { return ViewWindow::dc(); }
  bool printing() const override { return ViewWindow::printing(); }
  bool showInvisibles() const override { return ViewWindow::showInvisibles(); }
  win::COLORREF fillColor() const override { return ViewWindow::fillColor(); }
  void useColorMapBackground(int16_t index) override { ViewWindow::useColorMapBackground(index); }
  void useCellBackground(int16_t index) override { ViewWindow::useCellBackground(index); }
  int16_t cellBackground() const override { return ViewWindow::cellBackground(); }
  void setTextColors(uint16_t foreground, uint16_t background) override {
    ViewWindow::setTextColors(foreground, background);
  }
  void fillBackgroundRect(const win::RECT& windowRect) override { ViewWindow::fillBackgroundRect(windowRect); }
  void fillSolidRect(const win::RECT& rect, win::COLORREF color) override { ViewWindow::fillSolidRect(rect, color); }
  void drawText(int x, int y, const char* text, int length) override { ViewWindow::drawText(x, y, text, length); }
  void drawReplaced(ReplacedBox& box, const win::POINT& position, const win::RECT& clip) override;

  // ---- markers ----
  void loadTagColors();
  win::COLORREF tagOutlineColor() const { return tagOutline_; }
  win::COLORREF tagFillColor() const { return tagFill_; }
  win::COLORREF entityOutlineColor() const { return entityOutline_; }
  win::COLORREF entityFillColor() const { return entityFill_; }
  int tagWidth(const char* name, bool start) override;
  int tagHeight();
  int tagLineHeight() override { return tagHeight() + 2; }
  // y is the bottom of the text line; answers the marker's width.
  int drawTag(int x, int y, const char* name, bool start) override;
  int entityWidth(const char* text) override;
  int entityHeight() override;
  int drawEntity(int x, int y, const char* text) override;
  void selectTagColors() { setViewColors(tagOutline_, tagFill_); }
  void selectEntityColors() { setViewColors(entityOutline_, entityFill_); }

  // Draws a shape record (document points) with the raster mode and kind.
  void drawShapeRecord(const ShapeRecord& record, int mode, int kind);
  ShapeRecord& selectionShape() { return selectionShape_; }

 private:
  void deleteMarkerObjects();

  bool pendingSelection_ = false;
  RulesCheckedView* document_;
  uint16_t tagOutlineId_ = 0;
  uint16_t tagFillId_ = 0;
  uint16_t entityOutlineId_ = 0;
  uint16_t entityFillId_ = 0;
  win::COLORREF tagOutline_ = 0;
  win::COLORREF tagFill_ = 0;
  win::COLORREF entityOutline_ = 0;
  win::COLORREF entityFill_ = 0;
  win::HPEN tagPen_;
  win::HPEN entityPen_;
  win::HBRUSH tagBrush_;
  win::HBRUSH entityBrush_;
  ShapeRecord selectionShape_;
  std::vector<CaretRecord> caretRecords_{CaretRecord{3}, CaretRecord{1}};
};
