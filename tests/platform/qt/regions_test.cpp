/*
 * Checks region handles in two ways: by the kind, bounding box and hit tests they answer, and by
 * the pixels they cover when painted into a small picture compared row by row as text. Rectangles,
 * a polygon and an ellipse are combined, moved, filled, inverted and framed. A Regions object in
 * each test owns the handles made there.
 */
#include "platform/qt/regions.h"

#include <gtest/gtest.h>

#include "platform/qt/dc_target.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;
using gdi_test::lines;
using gdi_test::Picture;

namespace {

// Deletes the regions of a test at its end.
struct Regions {
  std::vector<HRGN> all;
  HRGN add(HRGN r) {
    all.push_back(r);
    return r;
  }
  ~Regions() {
    for (HRGN r : all) delete_object(r);
  }
};

}  // namespace

TEST(Regions, CombineAnswersTheKindOfTheResult) {
  Regions rs;
  HRGN a = rs.add(create_rect_rgn(0, 0, 4, 4)), b = rs.add(create_rect_rgn(2, 2, 6, 6));
  // The destination must exist before combine_rgn, but its own shape does not matter, as each call
  // replaces it.
  HRGN far = rs.add(create_rect_rgn(10, 10, 11, 11)), dest = rs.add(create_rect_rgn(0, 0, 0, 0));
  struct Case {
    HRGN a, b;
    int mode, kind;
    RECT box;
  } cases[] = {
      {a, b, RGN_AND, SIMPLEREGION, {2, 2, 4, 4}},   {a, b, RGN_OR, COMPLEXREGION, {0, 0, 6, 6}},
      {a, b, RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}},  {a, b, RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}},
      {a, HRGN(), RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}}, {a, far, RGN_AND, NULLREGION, {0, 0, 0, 0}},
  };
  // The squares overlap in 2..4, so RGN_AND gives one rectangle. RGN_DIFF leaves an L shape, whose
  // box is still all of a.
  for (const Case& c : cases) {
    EXPECT_EQ(combine_rgn(dest, c.a, c.b, c.mode), c.kind) << c.mode;
    RECT box;
    EXPECT_EQ(get_rgn_box(dest, box), c.kind);
    EXPECT_EQ(box, c.box) << c.mode;
  }
  EXPECT_EQ(combine_rgn(dest, a, b, 99), RGN_ERROR);
  EXPECT_EQ(combine_rgn(a, a, b, RGN_OR), COMPLEXREGION);  // into an operand
  EXPECT_TRUE(pt_in_region(a, 5, 5));
  EXPECT_FALSE(pt_in_region(a, 6, 6));
  // (5, 0) lies inside the bounding box 0..6 but in neither square, so the union is not just its
  // box.
  EXPECT_FALSE(pt_in_region(a, 5, 0));
}

TEST(Regions, PolygonAndEllipseRegionsAreTheDrawnPixels) {
  Regions rs;
  POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  HRGN t = rs.add(create_polygon_rgn(tri, 3, ALTERNATE));
  Picture pic(5, 5);
  fill_rgn(pic.dc(), t, HBRUSH(get_stock_object(BLACK_BRUSH)));
  // A pixel counts when its centre is inside: in row 0 the centre (2.5, 0.5) sums to 3 and is in,
  // while (3.5, 0.5) sums to 4, lies on the slanted edge and is out.
  EXPECT_EQ(pic.rows(), lines({"###..", "##...", "#....", ".....", "....."}));  // pixel centres inside
  EXPECT_FALSE(create_polygon_rgn(tri, 3, 7));

  HRGN e = rs.add(create_elliptic_rgn(0, 0, 5, 5));
  EXPECT_EQ(offset_rgn(e, 10, 20), COMPLEXREGION);
  RECT box;
  get_rgn_box(e, box);
  EXPECT_EQ(box, (RECT{10, 20, 15, 25}));
  EXPECT_TRUE(pt_in_region(e, 12, 22));
  EXPECT_FALSE(pt_in_region(e, 10, 20));
}

TEST(Regions, XorThenInvertRgnInvertsOnlyTheDifference) {
  Regions rs;
  Picture pic(6, 6);
  HRGN a = rs.add(create_rect_rgn(0, 0, 4, 4)), b = rs.add(create_rect_rgn(2, 2, 6, 6));
  HRGN x = rs.add(create_rect_rgn(0, 0, 0, 0));
  combine_rgn(x, a, b, RGN_XOR);
  invert_rgn(pic.dc(), x);
  // The shared square, columns and rows 2 to 3, is not part of the XOR and keeps its colour.
  EXPECT_EQ(pic.rows(), lines({"####..", "####..", "##..##", "##..##", "..####", "..####"}));
  invert_rgn(pic.dc(), x);
  EXPECT_EQ(pic.rows(), lines({"......", "......", "......", "......", "......", "......"}));
}

TEST(Regions, PaintUsesTheRop2FillCopiesFrameBorders) {
  Regions rs;
  Picture pic(6, 4);
  HRGN r = rs.add(create_rect_rgn(0, 0, 6, 4));
  select_object(pic.dc(), HBRUSH(get_stock_object(WHITE_BRUSH)));
  set_rop2(pic.dc(), R2_XORPEN);
  paint_rgn(pic.dc(), r);
  EXPECT_EQ(pic.rows(), lines({"######", "######", "######", "######"}));
  fill_rgn(pic.dc(), r, HBRUSH(get_stock_object(WHITE_BRUSH)));
  // R2_XORPEN is still set, and black through it would change nothing; the border appears because
  // frame_rgn ignores the mode. It is 2 wide at the sides and 1 high at top and bottom.
  frame_rgn(pic.dc(), r, HBRUSH(get_stock_object(BLACK_BRUSH)), 2, 1);
  EXPECT_EQ(pic.rows(), lines({"######", "##..##", "##..##", "######"}));
  // Regions are logical on a DC: a window origin moves them.
  set_window_org_ex(pic.dc(), 1, 0);
  HRGN dot = rs.add(create_rect_rgn(3, 1, 4, 2));
  fill_rgn(pic.dc(), dot, HBRUSH(get_stock_object(BLACK_BRUSH)));
  // With the window origin at x = 1, logical column 3 lands on device column 2.
  EXPECT_EQ(pic.rows(), lines({"######", "###.##", "##..##", "######"}));
}
