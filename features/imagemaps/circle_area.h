// A circular area: its centre and radius; its bounds are always the centre
// plus and minus the radius.  Four handles at the corners of the bounds
// resize it around the same centre.
#pragma once

#include "features/imagemaps/image_map_area.h"

class CircleArea : public ImageMapArea {
 public:
  explicit CircleArea(ImageMapAreaOwner& owner) : ImageMapArea('c', owner) {}
  std::unique_ptr<ImageMapArea> copy() const override;

  bool loadFromCoordinates(const std::vector<int>& numbers) override;
  std::vector<int> coordinates() const override;
  void beginCreate(int x, int y, unsigned keys) override;
  void endCreate(int x, int y) override;
  void dragCreate(int x, int y, unsigned keys) override;
  void drawOutline(win::HDC dc) const override;
  void drawHighlighted(win::HDC dc, bool filled) const override;
  bool contains(int x, int y) const override;
  int handleCount() const override { return 4; }
  bool handlePosition(int index, win::POINT& out) const override;
  bool dragHandle(int index, int x, int y) override;
  uintptr_t handleCursor(int index) const override;
  bool moveBy(int dx, int dy) override;

  int centreX() const { return cx_; }
  int centreY() const { return cy_; }
  int radius() const { return r_; }

 private:
  CircleArea(const CircleArea&) = default;
  // Erases, runs the change, sets the bounds from the centre and radius
  // and draws again.
  template <class Change>
  void reshape(Change change);

  int cx_ = 0;
  int cy_ = 0;
  int r_ = 0;
};
