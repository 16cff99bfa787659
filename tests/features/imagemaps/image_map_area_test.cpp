// Image map areas: hit tests, handles and their cursors, creating shapes
// with the mouse, reshaping by a handle, moving within the picture,
// COORDS numbers in and out, pasted copies, and the inverting outlines.
#include "features/imagemaps/image_map_area.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "area_test_support.h"
#include "features/imagemaps/circle_area.h"
#include "features/imagemaps/polygon_area.h"
#include "platform/qt/messages.h"
#include "tests/platform/qt/gdi_picture.h"

namespace imagemaps_test {
namespace {

std::unique_ptr<ImageMapArea> loaded(TestOwner& owner, char kind, const std::vector<int>& numbers) {
  std::unique_ptr<ImageMapArea> area = make_image_map_area(kind, owner);
  EXPECT_TRUE(area && area->loadFromCoordinates(numbers));
  return area;
}

TEST(ImageMapAreaTest, ContainsInsideOnAndOutsideEachShape) {
  TestOwner owner;
  struct Case {
    char kind;
    std::vector<int> coords;
    int x, y;
    bool inside;
  } cases[] = {
      // A circle of radius 10 at (50, 40): its edge pixels are in, the
      // corners of its bounds out.
      {'c', {50, 40, 10}, 50, 40, true},
      {'c', {50, 40, 10}, 40, 40, true},
      {'c', {50, 40, 10}, 59, 40, true},
      {'c', {50, 40, 10}, 39, 40, false},
      {'c', {50, 40, 10}, 60, 40, false},
      {'c', {50, 40, 10}, 42, 32, false},
      {'c', {50, 40, 0}, 50, 40, false},
      // A rectangle's right and bottom edges are outside; COORDS given
      // the other way round are normalised.
      {'r', {10, 10, 30, 20}, 10, 10, true},
      {'r', {10, 10, 30, 20}, 29, 19, true},
      {'r', {10, 10, 30, 20}, 30, 15, false},
      {'r', {10, 10, 30, 20}, 20, 20, false},
      {'r', {30, 20, 10, 10}, 9, 15, false},
      {'r', {30, 20, 10, 10}, 10, 15, true},
      // A triangle, by pixel centres.
      {'p', {0, 0, 40, 0, 0, 40}, 1, 1, true},
      {'p', {0, 0, 40, 0, 0, 40}, 19, 19, true},
      {'p', {0, 0, 40, 0, 0, 40}, 20, 20, false},
      {'p', {0, 0, 40, 0, 0, 40}, -1, 5, false},
      // A square gone round twice: inside by winding, outside by the
      // even-odd rule.
      {'p', {0, 0, 20, 0, 20, 20, 0, 20, 0, 0, 20, 0, 20, 20, 0, 20}, 10, 10, false},
      // Far-out coordinates neither overflow nor wrap.
      {'c', {0, 0, 500000000}, 499999999, 0, true},
      {'p', {-500000000, -500000000, 500000000, -500000000, 0, 500000000}, 0, 0, true},
      {'r', {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ImageMapArea> area = loaded(owner, c.kind, c.coords);
    EXPECT_EQ(area->contains(c.x, c.y), c.inside) << c.kind << " at " << c.x << "," << c.y;
  }
}

TEST(ImageMapAreaTest, HandlesTheirPositionsCursorsAndHits) {
  TestOwner owner;
  std::unique_ptr<ImageMapArea> rect = loaded(owner, 'r', {10, 10, 31, 21});
  std::unique_ptr<ImageMapArea> circle = loaded(owner, 'c', {50, 40, 10});
  std::unique_ptr<ImageMapArea> poly = loaded(owner, 'p', {5, 6, 40, 6, 20, 30});
  struct Case {
    ImageMapArea* area;
    int index;
    win::POINT at;
    uintptr_t cursor;
  } cases[] = {
      {rect.get(), 1, {10, 10}, win::IDC_SIZENWSE}, {rect.get(), 2, {20, 10}, win::IDC_SIZENS},
      {rect.get(), 3, {31, 10}, win::IDC_SIZENESW}, {rect.get(), 4, {31, 15}, win::IDC_SIZEWE},
      {rect.get(), 5, {31, 21}, win::IDC_SIZENWSE}, {rect.get(), 6, {20, 21}, win::IDC_SIZENS},
      {rect.get(), 7, {10, 21}, win::IDC_SIZENESW}, {rect.get(), 8, {10, 15}, win::IDC_SIZEWE},
      {circle.get(), 1, {40, 30}, win::IDC_SIZENWSE}, {circle.get(), 2, {60, 30}, win::IDC_SIZENESW},
      {circle.get(), 3, {60, 50}, win::IDC_SIZENWSE}, {circle.get(), 4, {40, 50}, win::IDC_SIZENESW},
      {poly.get(), 1, {5, 6}, win::IDC_SIZENWSE},   {poly.get(), 3, {20, 30}, win::IDC_SIZENWSE},
      {poly.get(), 4, {5, 6}, win::IDC_SIZENWSE},
  };
  for (const Case& c : cases) {
    win::POINT p{};
    ASSERT_TRUE(c.area->handlePosition(c.index, p)) << c.area->kind() << c.index;
    EXPECT_EQ(p, c.at) << c.area->kind() << c.index;
    EXPECT_EQ(c.area->handleCursor(c.index), c.cursor) << c.area->kind() << c.index;
  }
  win::POINT p{};
  EXPECT_FALSE(rect->handlePosition(9, p));
  EXPECT_FALSE(rect->handlePosition(0, p));
  EXPECT_EQ(poly->handleCount(), 4);
  EXPECT_FALSE(poly->handlePosition(5, p));

  // A handle's box runs from 2 before it to 4 after it, right and bottom
  // outside; the first handle in order wins.
  struct Hit {
    int x, y, handle;
  } hits[] = {{8, 8, 1}, {13, 13, 1}, {14, 10, 0}, {7, 10, 0}, {31, 15, 4}, {34, 24, 5}, {35, 21, 0}, {18, 8, 2}};
  for (const Hit& h : hits) EXPECT_EQ(rect->handleAt(h.x, h.y), h.handle) << h.x << "," << h.y;
  // The closed polygon's first and last handles share a point: the first.
  EXPECT_EQ(poly->handleAt(5, 6), 1);
}

TEST(ImageMapAreaTest, CirclesAreCreatedWithinThePicture) {
  TestOwner owner;  // 100 x 80: no radius above 77
  struct Case {
    int pressX, pressY;
    int releaseX, releaseY;
    int cx, cy, radius;
  } cases[] = {
      {0, 0, 0, 0, 1, 1, 1},          // a press at the edge starts 1 pixel in
      {100, 80, 100, 80, 99, 79, 1},  // so does one at the far edge
      {50, 40, 53, 44, 50, 40, 5},    // 5 + 0.5, truncated
      {50, 40, 51, 41, 50, 40, 1},    // 1.41 + 0.5
      {50, 40, 5000, 40, 50, 40, 77},
      {-5, 200, 1000, 1000, 1, 79, 77},
  };
  for (const Case& c : cases) {
    CircleArea circle(owner);
    circle.beginCreate(c.pressX, c.pressY, 0);
    EXPECT_TRUE(circle.isCreating());
    circle.dragCreate(c.releaseX + 7, c.releaseY, 0);
    circle.endCreate(c.releaseX, c.releaseY);
    EXPECT_FALSE(circle.isCreating());
    EXPECT_TRUE(circle.isComplete());
    EXPECT_TRUE(circle.changed());
    EXPECT_EQ(circle.centreX(), c.cx) << c.pressX;
    EXPECT_EQ(circle.centreY(), c.cy) << c.pressX;
    EXPECT_EQ(circle.radius(), c.radius) << c.pressX;
    EXPECT_EQ(circle.bounds(), (win::RECT{c.cx - c.radius, c.cy - c.radius, c.cx + c.radius, c.cy + c.radius}));
  }
}

TEST(ImageMapAreaTest, RectanglesAreDrawnFromCornerToCorner) {
  TestOwner owner;
  std::unique_ptr<ImageMapArea> rect = make_image_map_area('r', owner);
  rect->beginCreate(40, -5, 0);
  rect->dragCreate(60, 60, 0);
  EXPECT_EQ(rect->bounds(), (win::RECT{40, 0, 60, 60}));
  rect->endCreate(-3, 20);
  EXPECT_EQ(rect->bounds(), (win::RECT{0, 0, 40, 20})) << "normalised when released";
  EXPECT_TRUE(rect->isComplete());
  EXPECT_TRUE(rect->changed());
  EXPECT_EQ(make_image_map_area('x', owner), nullptr);
}

TEST(ImageMapAreaTest, DraggingAHandleReshapes) {
  TestOwner owner;
  struct Case {
    char kind;
    std::vector<int> coords;
    int handle, x, y;
    bool changed;
    std::vector<int> after;
  } cases[] = {
      // A circle keeps its centre and takes the smaller distance, at most
      // 77 in a 100 x 80 picture.
      {'c', {50, 40, 10}, 3, 60, 45, true, {50, 40, 5}},
      {'c', {50, 40, 10}, 1, 30, 10, true, {50, 40, 20}},
      {'c', {50, 40, 10}, 2, 55, 45, true, {50, 40, 5}},
      {'c', {50, 40, 10}, 4, 40, 30, false, {50, 40, 10}},
      {'c', {50, 40, 10}, 1, -1000, -1000, true, {50, 40, 77}},
      {'c', {50, 40, 10}, 5, 0, 0, false, {50, 40, 10}},
      // A rectangle's named edges move, and past the opposite corner it
      // is left the other way round.
      {'r', {10, 10, 30, 20}, 1, 40, 25, true, {40, 25, 30, 20}},
      {'r', {10, 10, 30, 20}, 6, 0, 35, true, {10, 10, 30, 35}},
      {'r', {10, 10, 30, 20}, 8, 5, 99, true, {5, 10, 30, 20}},
      {'r', {10, 10, 30, 20}, 5, 30, 20, false, {10, 10, 30, 20}},
      {'r', {10, 10, 30, 20}, 9, 0, 0, false, {10, 10, 30, 20}},
      // A polygon's vertex stays on the picture.
      {'p', {0, 0, 10, 0, 10, 10}, 2, 500, -5, true, {0, 0, 100, 0, 10, 10, 0, 0}},
      {'p', {0, 0, 10, 0, 10, 10}, 2, 10, 0, false, {0, 0, 10, 0, 10, 10, 0, 0}},
      {'p', {0, 0, 10, 0, 10, 10}, 0, 5, 5, false, {0, 0, 10, 0, 10, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ImageMapArea> area = loaded(owner, c.kind, c.coords);
    EXPECT_EQ(area->dragHandle(c.handle, c.x, c.y), c.changed) << c.kind << c.handle;
    EXPECT_EQ(area->changed(), c.changed) << c.kind << c.handle;
    EXPECT_EQ(area->coordinates(), c.after) << c.kind << c.handle;
  }
  // Handle 2 of a rectangle left the other way round is in the middle by
  // an arithmetic shift: 41 + (-11 >> 1).
  std::unique_ptr<ImageMapArea> rect = loaded(owner, 'r', {10, 10, 30, 20});
  rect->dragHandle(1, 41, 10);
  win::POINT p{};
  ASSERT_TRUE(rect->handlePosition(2, p));
  EXPECT_EQ(p.x, 35);
}

TEST(ImageMapAreaTest, MovingKeepsThreePixelsOverThePicture) {
  TestOwner owner;
  owner.image = win::RECT{0, 0, 100, 80};
  struct Case {
    char kind;
    std::vector<int> coords;
    int dx, dy;
    bool moved;
    std::vector<int> after;
  } cases[] = {
      {'r', {10, 10, 30, 20}, 5, -4, true, {15, 6, 35, 16}},
      {'r', {10, 10, 30, 20}, 1000, 0, true, {97, 10, 117, 20}},
      {'r', {10, 10, 30, 20}, -1000, -1000, true, {-17, -7, 3, 3}},
      {'r', {10, 10, 30, 20}, 0, 1000, true, {10, 77, 30, 87}},
      {'r', {10, 10, 30, 20}, 0, 0, false, {10, 10, 30, 20}},
      {'c', {50, 40, 10}, 1000, 1000, true, {107, 87, 10}},
      {'c', {50, 40, 10}, -1000, 0, true, {-7, 40, 10}},
      // A polygon moves by at most the picture's size.
      {'p', {0, 0, 10, 0, 10, 10}, 1000, -1000, true, {100, -80, 110, -80, 110, -70, 100, -80}},
      {'p', {0, 0, 10, 0, 10, 10}, 0, 0, false, {0, 0, 10, 0, 10, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ImageMapArea> area = loaded(owner, c.kind, c.coords);
    EXPECT_EQ(area->moveBy(c.dx, c.dy), c.moved) << c.kind << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(area->changed(), c.moved);
    EXPECT_EQ(area->coordinates(), c.after) << c.kind << " by " << c.dx << "," << c.dy;
  }
}

TEST(ImageMapAreaTest, PolygonsCloseAndCopiesRunBackwards) {
  TestOwner owner;
  owner.image = win::RECT{5, 7, 105, 87};
  // Read: closed by repeating the first point.
  std::unique_ptr<ImageMapArea> read = loaded(owner, 'p', {0, 0, 10, 0, 10, 10});
  EXPECT_EQ(static_cast<PolygonArea*>(read.get())->vertices().size(), 4u);
  EXPECT_EQ(read->coordinates(), (std::vector<int>{0, 0, 10, 0, 10, 10, 0, 0}));
  EXPECT_EQ(read->bounds(), (win::RECT{4, 6, 15, 17})) << "one pixel around the first vertex, then widened";
  read->texts().url = "a.htm";
  read->setExtraAttributes(" ONCLICK=\"go()\"");
  std::unique_ptr<ImageMapArea> pasted = read->copy();
  EXPECT_EQ(pasted->coordinates(), (std::vector<int>{0, 0, 10, 10, 10, 0, 0, 0}));
  EXPECT_EQ(pasted->texts(), read->texts());
  EXPECT_EQ(pasted->extraAttributes(), read->extraAttributes());
  EXPECT_FALSE(pasted->changed());
  EXPECT_TRUE(pasted->isComplete());
  EXPECT_EQ(pasted->areaNode(), nullptr);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) EXPECT_EQ(pasted->contains(x, y), read->contains(x, y)) << x << "," << y;

  // Drawn: a press repeating the last point adds nothing, and a double
  // click on the first vertex ends it without adding one.
  struct Case {
    win::POINT doubleClick;
    size_t vertices;
  } cases[] = {{{10, 10}, 3}, {{30, 30}, 3}, {{20, 50}, 4}};
  for (const Case& c : cases) {
    PolygonArea poly(owner);
    poly.beginCreate(10, 10, 0);
    poly.beginCreate(30, 10, 0);
    poly.beginCreate(30, 10, 0);
    poly.dragCreate(31, 29, 0);
    poly.beginCreate(30, 30, 0);
    EXPECT_TRUE(poly.isCreating());
    owner.invalidated.clear();
    EXPECT_EQ(poly.finishOrEdit(c.doubleClick.x, c.doubleClick.y, 0), -2);
    EXPECT_FALSE(poly.isCreating());
    EXPECT_TRUE(poly.isComplete());
    EXPECT_EQ(poly.vertices().size(), c.vertices);
    ASSERT_EQ(owner.invalidated.size(), 1u);
    win::RECT b = poly.bounds();
    EXPECT_EQ(owner.invalidated[0], (win::RECT{b.left - 4, b.top - 4, b.right + 4, b.bottom + 4}));
  }
}

TEST(ImageMapAreaTest, OutlinesInvertTheirBandAndADrawingAgainRestores) {
  TestOwner owner;
  constexpr QRgb kFill = qRgb(200, 100, 50);
  constexpr QRgb kInverted = qRgb(55, 155, 205);
  std::unique_ptr<ImageMapArea> rect = loaded(owner, 'r', {10, 10, 30, 20});
  gdi_test::Picture picture(40, 30, kFill);
  const QImage before = picture.image().copy();
  rect->drawOutline(picture.dc());
  // A 3-pixel band along the left edge, nothing inside or beyond it.
  struct Probe {
    int x, y;
    QRgb colour;
  } probes[] = {{8, 15, kFill},      {9, 15, kInverted}, {10, 15, kInverted}, {11, 15, kInverted},
                {12, 15, kFill},     {20, 15, kFill},    {20, 9, kInverted},  {20, 12, kFill},
                {20, 7, kFill}};
  for (const Probe& p : probes) EXPECT_EQ(picture.at(p.x, p.y), p.colour & 0xFFFFFF) << p.x << "," << p.y;
  rect->drawOutline(picture.dc());
  EXPECT_EQ(picture.image(), before);

  // Highlighted and filled: the inside inverts too.
  rect->drawHighlighted(picture.dc(), true);
  EXPECT_EQ(picture.at(20, 15), kInverted & 0xFFFFFF);
  rect->drawHighlighted(picture.dc(), true);
  EXPECT_EQ(picture.image(), before);

  // Handles: 7 x 7 boxes around each handle point.
  rect->drawHandles(picture.dc());
  EXPECT_EQ(picture.at(7, 7), kInverted & 0xFFFFFF);
  EXPECT_EQ(picture.at(13, 11), kInverted & 0xFFFFFF);
  EXPECT_EQ(picture.at(6, 6), kFill & 0xFFFFFF);
  EXPECT_EQ(picture.at(14, 14), kFill & 0xFFFFFF);
  rect->drawHandles(picture.dc());
  EXPECT_EQ(picture.image(), before);

  // A circle and a polygon leave nothing behind either.
  for (char kind : {'c', 'p'}) {
    std::unique_ptr<ImageMapArea> area =
        loaded(owner, kind, kind == 'c' ? std::vector<int>{20, 15, 8} : std::vector<int>{2, 2, 35, 5, 20, 25});
    area->drawOutline(picture.dc());
    EXPECT_NE(picture.image(), before) << kind;
    area->drawOutline(picture.dc());
    EXPECT_EQ(picture.image(), before) << kind;
  }
}

}  // namespace
}  // namespace imagemaps_test
