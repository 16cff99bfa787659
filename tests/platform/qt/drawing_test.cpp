/*
 * Draws lines, shapes, fills and regions into small pictures and compares the pixels with rows of
 * characters, where '#' is black, '.' is white and other colours get letters passed to rows().
 * Tests of inverting modes instead keep a copy of a coloured picture and expect drawing twice to
 * bring it back exactly. Pens, brushes and regions that a test creates are its own to delete,
 * after a stock object has replaced any selected one. The last test checks no pixels and only has
 * to run to its end with coordinates at the limits of int.
 */
#include "platform/qt/drawing.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/regions.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;
using gdi_test::lines;
using gdi_test::Picture;

namespace {

HBRUSH stock_brush(int id) { return HBRUSH(get_stock_object(id)); }
HPEN stock_pen(int id) { return HPEN(get_stock_object(id)); }

// A picture with a pattern of several colours, for the tests that must
// restore it exactly.
void paint_stripes(Picture& pic) {
  // Colours vary with both x and y, so a pixel that is moved or wrongly restored shows up. Pixel
  // (1,0) is 3A1F07, (0,1) is 0B5D93 and (1,1) is their sum, 457C9A.
  for (int y = 0; y < pic.image().height(); ++y)
    for (int x = 0; x < pic.image().width(); ++x)
      pic.image().setPixel(x, y, 0xFF000000u | static_cast<QRgb>((x * 0x3A1F07 + y * 0x0B5D93) & 0xFFFFFF));
}

}  // namespace

TEST(Drawing, LinesLeaveOutTheirEndPoint) {
  struct Case {
    POINT from, to;
    const char* picture;
  } cases[] = {
      {{0, 0}, {3, 0}, "###.\n....\n....\n...."},
      {{3, 3}, {0, 3}, "....\n....\n....\n.###"},
      {{1, 0}, {1, 3}, ".#..\n.#..\n.#..\n...."},
      {{0, 0}, {3, 3}, "#...\n.#..\n..#.\n...."},
      {{2, 2}, {2, 2}, "....\n....\n....\n...."},
  };
  for (const Case& c : cases) {
    Picture pic(4, 4);
    move_to_ex(pic.dc(), c.from.x, c.from.y);
    EXPECT_TRUE(line_to(pic.dc(), c.to.x, c.to.y));
    EXPECT_EQ(pic.rows(), c.picture) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    POINT now;
    // The current position moves all the way to the end point although that pixel was not painted,
    // so a following line_to would start there and fill it.
    get_current_position_ex(pic.dc(), now);
    EXPECT_EQ(now, c.to);
  }
}

TEST(Drawing, PolylineLeavesOutOnlyItsLastPoint) {
  Picture pic(4, 3);
  // Each segment omits its end, but the next one starts on that pixel. Only (0,2), where no
  // further segment begins, stays white.
  POINT pts[] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  polyline(pic.dc(), pts, 4);
  EXPECT_EQ(pic.rows(), lines({"####",  //
                               "...#",  //
                               ".###"}));
}

TEST(Drawing, RectangleOutlinesAndFillsWithoutRightAndBottomEdges) {
  Picture pic(6, 5);
  select_object(pic.dc(), stock_brush(GRAY_BRUSH));
  // Right 5 and bottom 4 are exclusive: the black outline runs over columns 0 to 4 and rows 0 to
  // 3, and the grey fill lies inside it.
  rectangle(pic.dc(), 0, 0, 5, 4);
  EXPECT_EQ(pic.rows({{0x808080, 'g'}}), lines({"#####.",  //
                                                 "#ggg#.",  //
                                                 "#ggg#.",  //
                                                 "#####.",  //
                                                 "......"}));
  // With a null pen the filled area is one smaller on the right and bottom.
  Picture bare(6, 5);
  select_object(bare.dc(), stock_brush(BLACK_BRUSH));
  select_object(bare.dc(), stock_pen(NULL_PEN));
  rectangle(bare.dc(), 0, 0, 5, 4);
  EXPECT_EQ(bare.rows(), lines({"####..",  //
                                "####..",  //
                                "####..",  //
                                "......",  //
                                "......"}));
}

TEST(Drawing, PolygonWithRepeatedPointsFillsEvenOddUnlessWinding) {
  // An outer square and an inner one in the same direction, joined by
  // repeated points: even-odd leaves the inner square empty, winding fills it.
  POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {2, 2}, {0, 0}};
  const char* even_odd = "######\n######\n##..##\n##..##\n######\n######";
  const char* winding = "######\n######\n######\n######\n######\n######";
  // Pixels of the inner square are enclosed twice in the same direction. A count of 2 is even, so
  // ALTERNATE leaves them white, and not zero, so WINDING paints them.
  for (int mode : {ALTERNATE, WINDING}) {
    Picture pic(6, 6);
    select_object(pic.dc(), stock_pen(NULL_PEN));
    select_object(pic.dc(), stock_brush(BLACK_BRUSH));
    set_poly_fill_mode(pic.dc(), mode);
    polygon(pic.dc(), pts, 12);
    EXPECT_EQ(pic.rows(), mode == ALTERNATE ? even_odd : winding);
  }
}

TEST(Drawing, PolygonOutlineClosesThePath) {
  Picture pic(5, 5);
  select_object(pic.dc(), stock_brush(NULL_BRUSH));
  // The first point is not repeated at the end. The left side of the expected frame appears only
  // if polygon adds the edge from (0,4) back to (0,0).
  POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  polygon(pic.dc(), pts, 4);
  EXPECT_EQ(pic.rows(), lines({"#####", "#...#", "#...#", "#...#", "#####"}));
}

TEST(Drawing, PensOfWidthZeroAndOneDrawOnePixelAndDotsHaveGaps) {
  for (int width : {0, 1}) {
    Picture pic(4, 3);
    HPEN pen = create_pen(PS_SOLID, width, 0);
    select_object(pic.dc(), pen);
    move_to_ex(pic.dc(), 0, 1);
    line_to(pic.dc(), 4, 1);
    EXPECT_EQ(pic.rows(), lines({"....", "####", "...."})) << width;
    select_object(pic.dc(), stock_pen(BLACK_PEN));
    delete_object(pen);
  }
  // A grey ground tells an untouched gap from one painted in the white background colour.
  Picture pic(8, 1, 0xFF808080);
  HPEN dots = create_pen(PS_DOT, 1, 0);
  select_object(pic.dc(), dots);
  set_bk_mode(pic.dc(), TRANSPARENT);
  move_to_ex(pic.dc(), 0, 0);
  line_to(pic.dc(), 8, 0);
  // The dot pattern is three pixels on and three off. In TRANSPARENT mode the gap keeps the grey;
  // in OPAQUE mode, below, it is filled with white.
  EXPECT_EQ(pic.rows({{0x808080, 'g'}}), "###ggg##");
  set_bk_mode(pic.dc(), OPAQUE);
  move_to_ex(pic.dc(), 0, 0);
  line_to(pic.dc(), 8, 0);
  EXPECT_EQ(pic.rows({{0x808080, 'g'}}), "###...##");
  select_object(pic.dc(), stock_pen(BLACK_PEN));
  delete_object(dots);
}

TEST(Drawing, XorTwiceRestoresAndNotXorWithWhiteChangesNothing) {
  Picture pic(12, 12);
  paint_stripes(pic);
  QImage before = pic.image().copy();
  HPEN wide = create_pen(PS_SOLID, 3, rgb(0x12, 0x34, 0x56));
  HBRUSH brush = create_solid_brush(rgb(0xAB, 0xCD, 0xEF));
  select_object(pic.dc(), brush);
  set_rop2(pic.dc(), R2_XORPEN);
  // The outline crosses itself and ends in a repeated point. Xor shows any pixel that one of the
  // two passes paints a different number of times.
  POINT star[] = {{1, 1}, {10, 3}, {2, 10}, {6, 0}, {9, 10}, {9, 10}};
  auto draw = [&] {
    polygon(pic.dc(), star, 6);
    rectangle(pic.dc(), 2, 2, 9, 7);
    ellipse(pic.dc(), 0, 0, 12, 9);
    select_object(pic.dc(), wide);
    polyline(pic.dc(), star, 6);
    // Puts the black pen back so that the second call starts with the same pen as the first. With
    // the wide pen still selected, the shapes would get other outlines and the two passes would
    // not cancel.
    select_object(pic.dc(), stock_pen(BLACK_PEN));
  };
  draw();
  // Without this check, a draw that painted nothing would pass the comparison below.
  EXPECT_NE(pic.image(), before);
  draw();
  EXPECT_EQ(pic.image(), before);

  // This mode stores the inverse of destination xor pen. With white, the xor inverts the
  // destination and the outer inversion undoes it, so every pixel keeps its value.
  set_rop2(pic.dc(), R2_NOTXORPEN);
  select_object(pic.dc(), stock_pen(WHITE_PEN));
  select_object(pic.dc(), stock_brush(WHITE_BRUSH));
  polygon(pic.dc(), star, 6);
  rectangle(pic.dc(), 2, 2, 9, 7);
  move_to_ex(pic.dc(), 0, 11);
  line_to(pic.dc(), 11, 0);
  EXPECT_EQ(pic.image(), before);
  select_object(pic.dc(), stock_brush(WHITE_BRUSH));
  delete_object(wide);
  delete_object(brush);
}

// A wide line far from the picture's edges paints its band and reads
// nothing outside the part of the picture it can reach.
TEST(Drawing, AWideLineInsideALargePicturePaintsOnlyItsBand) {
  Picture pic(30, 30);
  HPEN wide = create_pen(PS_SOLID, 3, 0);
  select_object(pic.dc(), wide);
  move_to_ex(pic.dc(), 10, 15);
  line_to(pic.dc(), 20, 15);
  // A pen 3 wide centred on row 15 covers rows 14 to 16. The white checks are at 12 and 18, so the
  // rows next to the band, 13 and 17, are left unchecked.
  for (int y : {14, 15, 16}) EXPECT_EQ(pic.at(15, y), 0u) << y;
  for (int y : {12, 18}) EXPECT_EQ(pic.at(15, y), 0xFFFFFFu) << y;
  EXPECT_EQ(pic.at(2, 2), 0xFFFFFFu);
  select_object(pic.dc(), stock_pen(BLACK_PEN));
  delete_object(wide);
}

TEST(Drawing, FocusRectIsDottedAndTwiceLeavesNothing) {
  Picture pic(6, 4);
  paint_stripes(pic);
  QImage before = pic.image().copy();
  draw_focus_rect(pic.dc(), RECT{0, 0, 6, 4});
  // Counts differences from the saved copy, since the frame inverts what is there and has no fixed
  // colour to look for.
  int changed = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) changed += pic.image().pixel(x, y) != before.pixel(x, y);
  EXPECT_EQ(changed, 8);  // every other pixel of the 16 of the frame
  draw_focus_rect(pic.dc(), RECT{0, 0, 6, 4});
  EXPECT_EQ(pic.image(), before);
}

TEST(Drawing, EllipseFitsItsBoxAndIsSymmetric) {
  Picture pic(8, 6);
  select_object(pic.dc(), stock_brush(GRAY_BRUSH));
  // The exclusive right and bottom give an ellipse 7 wide and 5 high. The picture is one larger
  // each way, so painting past the box would show.
  ellipse(pic.dc(), 0, 0, 7, 5);
  EXPECT_EQ(pic.rows({{0x808080, 'g'}}), lines({".#####..",  //
                                                 "#ggggg#.",  //
                                                 "#ggggg#.",  //
                                                 "#ggggg#.",  //
                                                 ".#####..",  //
                                                 "........"}));
}

TEST(Drawing, InvertRectPatBltAndPixels) {
  Picture pic(4, 2);
  invert_rect(pic.dc(), RECT{0, 0, 2, 1});
  EXPECT_EQ(pic.rows(), lines({"##..", "...."}));
  select_object(pic.dc(), stock_brush(WHITE_BRUSH));
  // PATINVERT xors with the selected brush, and white inverts. Columns 1 and 2 flip in both rows:
  // "##.." becomes "#.#." and the empty row becomes ".##.".
  pat_blt(pic.dc(), 1, 0, 2, 2, PATINVERT);
  EXPECT_EQ(pic.rows(), lines({"#.#.", ".##."}));
  pat_blt(pic.dc(), 0, 1, 4, 1, DSTINVERT);
  EXPECT_EQ(pic.rows(), lines({"#.#.", "#..#"}));
  pat_blt(pic.dc(), 0, 0, 1, 1, WHITENESS);
  pat_blt(pic.dc(), 3, 0, 1, 1, BLACKNESS);
  EXPECT_EQ(pic.rows(), lines({"..##", "#..#"}));
  EXPECT_EQ(set_pixel(pic.dc(), 1, 0, rgb(1, 2, 3)), rgb(1, 2, 3));
  EXPECT_EQ(get_pixel(pic.dc(), 1, 0), rgb(1, 2, 3));
  // The picture is 4 wide, so x = 4 is the first column outside. Reading there and writing at -1
  // both report CLR_INVALID.
  EXPECT_EQ(get_pixel(pic.dc(), 4, 0), CLR_INVALID);
  EXPECT_EQ(set_pixel(pic.dc(), -1, 0, 0), CLR_INVALID);
}

TEST(Drawing, MonochromePatternBrushTilesInTheDcsColours) {
  // Rows of 8 bits, each padded to 16: 0x81 = 1000 0001 (1 bits white).
  const unsigned char rows[16] = {0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0};
  HBITMAP bits = create_bitmap(8, 8, 1, 1, rows, sizeof rows);
  HBRUSH brush = create_pattern_brush(bits);
  ASSERT_TRUE(brush);
  Picture pic(10, 1);
  // A 0 bit takes the text colour and a 1 bit the background colour. 0x81 gives blue, six reds,
  // blue, and the tile starts again at x = 8, hence "brrrrrrbbr".
  set_text_color(pic.dc(), rgb(255, 0, 0));
  set_bk_color(pic.dc(), rgb(0, 0, 255));
  fill_rect(pic.dc(), RECT{0, 0, 10, 1}, brush);
  EXPECT_EQ(pic.rows({{0xFF0000, 'r'}, {0x0000FF, 'b'}}), "brrrrrrbbr");
  delete_object(brush);
  delete_object(bits);
}

TEST(Drawing, RegionXorThenInvertRgnInvertsOnlyTheDifference) {
  Picture pic(6, 1);
  // The region x starts empty but must already exist, because combine_rgn stores its result in an
  // existing handle. Xor leaves columns 0 to 1 and 4 to 5, two separate pieces and so a
  // COMPLEXREGION.
  HRGN a = create_rect_rgn(0, 0, 4, 1), b = create_rect_rgn(2, 0, 6, 1), x = create_rect_rgn(0, 0, 0, 0);
  EXPECT_EQ(combine_rgn(x, a, b, RGN_XOR), COMPLEXREGION);
  invert_rgn(pic.dc(), x);
  EXPECT_EQ(pic.rows(), "##..##");
  for (HRGN r : {a, b, x}) delete_object(r);
}

TEST(Drawing, ExtremeCoordinatesAreClippedWithoutOverflow) {
  Picture pic(8, 8);
  HDC dc = pic.dc();
  constexpr int lo = INT_MIN, hi = INT_MAX;
  HPEN wide = create_pen(PS_SOLID, hi, 0);
  POINT far[] = {{lo, lo}, {hi, hi}, {lo, hi}, {hi, 0}};
  // Run twice: first in plain pixel units with the default pen, then with the widest pen and an
  // extreme mapping. Widths such as hi - lo do not fit in an int, so the drawing code has to
  // compute them in something wider.
  auto draw_all = [&] {
    move_to_ex(dc, lo, lo);
    line_to(dc, hi, hi);
    polyline(dc, far, 4);
    polygon(dc, far, 4);
    rectangle(dc, lo, lo, hi, hi);
    ellipse(dc, lo, lo, hi, hi);
    fill_rect(dc, RECT{lo, lo, hi, hi}, stock_brush(GRAY_BRUSH));
    frame_rect(dc, RECT{lo, lo, hi, hi}, stock_brush(BLACK_BRUSH));
    pat_blt(dc, hi, hi, hi, hi, PATCOPY);
    pat_blt(dc, lo, lo, lo, lo, PATCOPY);
    HRGN r = create_polygon_rgn(far, 4, WINDING);
    offset_rgn(r, hi, lo);
    frame_rgn(dc, r, stock_brush(BLACK_BRUSH), hi, hi);
    delete_object(r);
    bit_blt(dc, lo, hi, hi, hi, dc, hi, lo, SRCCOPY);
    stretch_blt(dc, 0, 0, 8, 8, dc, lo, lo, hi, hi, SRCINVERT);
  };
  draw_all();
  select_object(dc, wide);
  // The mapping mode has to come first, since the extents have no effect in the default MM_TEXT
  // mode.
  set_map_mode(dc, MM_ANISOTROPIC);
  set_window_ext_ex(dc, 1, hi);
  set_viewport_ext_ex(dc, hi, 1);
  // With this origin, x = INT_MAX lies 4294967295 units from it, and the extents multiply that by
  // 2147483647, which comes close to the top of a signed 64-bit integer.
  set_window_org_ex(dc, lo, hi);
  draw_all();
  select_object(dc, stock_pen(BLACK_PEN));
  delete_object(wide);
  SUCCEED();
}
