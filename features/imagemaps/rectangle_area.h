// A rectangular area: its bounds are its rectangle.  Eight handles, the
// corners and the middles of the sides clockwise from the top-left, move
// the edges they name.
#pragma once

#include "features/imagemaps/image_map_area.h"

class RectangleArea : public ImageMapArea {
 public:
  explicit RectangleArea(ImageMapAreaOwner& owner) : ImageMapArea('r', owner) {}
  std::unique_ptr<ImageMapArea> copy() const override;

  bool loadFromCoordinates(const std::vector<int>& numbers) override;
  std::vector<int> coordinates() const override;
  void beginCreate(int x, int y, unsigned keys) override;
  void endCreate(int x, int y) override;
  void dragCreate(int x, int y, unsigned keys) override;
  void drawOutline(win::HDC dc) const override;
  void drawHighlighted(win::HDC dc, bool filled) const override;
  bool contains(int x, int y) const override;
  int handleCount() const override { return 8; }
  bool handlePosition(int index, win::POINT& out) const override;
  bool dragHandle(int index, int x, int y) override;
  uintptr_t handleCursor(int index) const override;
  bool moveBy(int dx, int dy) override;

 private:
  RectangleArea(const RectangleArea&) = default;
  // Erases, takes the new rectangle and draws again.
  void replace(const win::RECT& rect);
};
