// A polygonal area: its vertices in order and, while it is being drawn,
// the end of the rubber-band line from the last vertex to the pointer.
// A polygon read from markup is kept closed (its last vertex repeats the
// first); one drawn with the mouse is kept open.  Its bounds start one
// pixel around the first vertex and widen to hold every other; each
// vertex is a handle.
#pragma once

#include "features/imagemaps/image_map_area.h"

class PolygonArea : public ImageMapArea {
 public:
  explicit PolygonArea(ImageMapAreaOwner& owner) : ImageMapArea('p', owner) {}
  // The copy holds the vertices in reverse order: the same shape.
  std::unique_ptr<ImageMapArea> copy() const override;

  bool loadFromCoordinates(const std::vector<int>& numbers) override;
  std::vector<int> coordinates() const override;
  void beginCreate(int x, int y, unsigned keys) override;
  void endCreate(int x, int y) override;
  void dragCreate(int x, int y, unsigned keys) override;
  int finishOrEdit(int x, int y, unsigned keys) override;
  void drawOutline(win::HDC dc) const override;
  void drawHighlighted(win::HDC dc, bool filled) const override;
  bool contains(int x, int y) const override;
  int handleCount() const override { return static_cast<int>(vertices_.size()); }
  bool handlePosition(int index, win::POINT& out) const override;
  bool dragHandle(int index, int x, int y) override;
  uintptr_t handleCursor(int index) const override;
  bool moveBy(int dx, int dy) override;
  // The polygon redraws through its vertex list instead.
  void drawOutlineOnWindow() const override {}

  const std::vector<win::POINT>& vertices() const { return vertices_; }

 private:
  PolygonArea(const PolygonArea&) = default;
  void computeBounds();
  // Draws the polygon (closed once complete) on the editor window.
  void drawOnWindow() const;
  // The rubber-band line from the last vertex to the end, inverted.
  void drawRubberBand() const;

  std::vector<win::POINT> vertices_;
  win::POINT end_{};
};
