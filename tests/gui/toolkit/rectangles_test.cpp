// The 16-bit and 32-bit rectangle routines.
#include "gui/toolkit/rectangles.h"

#include <gtest/gtest.h>

// Checks intersection, union, point containment, clamping and the emptiness test against
// hand-worked rectangles. The intersect and union routines write through an out parameter and
// return whether the result is non-empty, and one table drives both widths so that they must
// agree. The clamp and emptiness checks run one after the other on the same rectangle, because
// each routine changes its argument in place.
TEST(Rectangles, IntersectAndUnion) {
  struct Case {
    const char* name;
    Rect16 a, b;
    Rect16 meet;
    bool meets;
    Rect16 join;
    bool joins;
  } cases[] = {
      {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true, {0, 0, 15, 15}, true},
      {"apart", {0, 0, 5, 5}, {6, 6, 9, 9}, {}, false, {0, 0, 9, 9}, true},
      {"touching", {0, 0, 5, 5}, {5, 0, 9, 5}, {}, false, {0, 0, 9, 5}, true},
      {"two zero rectangles", {}, {}, {}, false, {}, false},
      {"two empty", {5, 5, 1, 9}, {6, 6, 2, 9}, {}, false, {}, false},
      // The empty rectangle's start counts: the union spans from it.
      {"empty and non-empty", {}, {5, 5, 10, 10}, {}, false, {0, 0, 10, 10}, true},
  };
  for (const Case& c : cases) {
    // Starts as a value that no case expects, so an intersect that returned false without writing
    // would fail: a miss must leave out all zero.
    Rect16 out{1, 2, 3, 4};
    EXPECT_EQ(rect16_intersect(c.a, c.b, out), c.meets) << c.name;
    EXPECT_EQ(out, c.meet) << c.name;
    EXPECT_EQ(rect16_union(c.a, c.b, out), c.joins) << c.name;
    EXPECT_EQ(out, c.join) << c.name;
    // The same on 32-bit rectangles (left, top, right, bottom).
    auto wide = [](const Rect16& r) { return win::RECT{r.left, r.top, r.right, r.bottom}; };
    win::RECT out32;
    EXPECT_EQ(rect32_intersect(wide(c.a), wide(c.b), out32), c.meets) << c.name;
    EXPECT_EQ(out32, wide(c.meet)) << c.name;
    EXPECT_EQ(rect32_union(wide(c.a), wide(c.b), out32), c.joins) << c.name;
    EXPECT_EQ(out32, wide(c.join)) << c.name;
  }
  Rect16 a{0, 0, 10, 10};
  EXPECT_TRUE(rect16_intersect(a, Rect16{2, 3, 20, 20}, a));  // out may be an input
  EXPECT_EQ(a, (Rect16{2, 3, 10, 10}));
}

TEST(Rectangles, PointsOnTheRightAndBottomEdgesAreInside) {
  Rect16 r{0, 0, 10, 10};
  // Unlike the platform's PtInRect, this test counts the far edges in, so for 0 to 10 the first
  // coordinate outside is 11.
  EXPECT_TRUE(point_in_rect16(r, 10, 10));
  EXPECT_TRUE(point_in_rect16(r, 0, 0));
  EXPECT_TRUE(point_in_rect16(r, 10, 0));
  EXPECT_FALSE(point_in_rect16(r, 11, 5));
  EXPECT_FALSE(point_in_rect16(r, 5, -1));
}

TEST(Rectangles, ClampAndEmptiness) {
  Rect16 r{-3, -4, -5, 2};
  rect16_clamp(r);
  // Rect16 lists top, left, bottom, right, so this is 2 wide and 0 high.
  EXPECT_EQ(r, (Rect16{0, 0, 0, 2}));
  EXPECT_FALSE(rect16_is_nonempty(r));
  // The emptiness test also zeroes an empty rectangle, dropping the width of 2.
  EXPECT_EQ(r, Rect16{});
  win::RECT w{-1, 5, 3, 2};
  rect32_clamp(w);
  // Bottom 2 lies above top 5, so it is raised to 5.
  EXPECT_EQ(w, (win::RECT{0, 5, 3, 5}));
  EXPECT_FALSE(rect32_is_nonempty(w));
  EXPECT_EQ(w, win::RECT{});
}
