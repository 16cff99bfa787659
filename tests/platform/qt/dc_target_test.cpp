/*
 * Checks drawing through device contexts by filling tiny pictures and reading their pixels back.
 * Most tests draw on a Picture, whose rows can be compared as text and whose single pixels read as
 * 0xRRGGBB. One test uses plain images, to swap the target under a living context. The last ones
 * check region handles, the palette and the pinned fonts without drawing.
 */
#include "platform/qt/dc_target.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/regions.h"
#include "platform/qt/system_values.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;
using gdi_test::lines;
using gdi_test::Picture;

TEST(DcTarget, FillRectLeavesRightAndBottomEdges) {
  Picture pic(5, 4);
  // The right and bottom edges are exclusive: x runs from 1 to 3 and y from 1 to 2, so three by
  // two pixels turn black.
  EXPECT_TRUE(fill_rect(pic.dc(), RECT{1, 1, 4, 3}, HBRUSH(get_stock_object(BLACK_BRUSH))));
  EXPECT_EQ(pic.rows(), lines({".....",  //
                               ".###.",  //
                               ".###.",  //
                               "....."}));
}

TEST(DcTarget, FillRectTakesSolidStockAndSystemColourBrushes) {
  Picture pic(4, 1);
  HBRUSH red = create_solid_brush(rgb(255, 0, 0));
  fill_rect(pic.dc(), RECT{0, 0, 1, 1}, red);
  fill_rect(pic.dc(), RECT{1, 0, 2, 1}, HBRUSH(get_stock_object(GRAY_BRUSH)));
  // Win32 lets a system colour index plus one stand in for a brush handle; the one keeps index 0
  // apart from a null handle.
  fill_rect(pic.dc(), RECT{2, 0, 3, 1}, HBRUSH(COLOR_BTNFACE + 1));
  fill_rect(pic.dc(), RECT{3, 0, 4, 1}, get_sys_color_brush(COLOR_HIGHLIGHT));
  EXPECT_EQ(pic.at(0, 0), 0xFF0000u);
  EXPECT_EQ(pic.at(1, 0), 0x808080u);
  EXPECT_EQ(pic.at(2, 0), 0xC0C0C0u);
  EXPECT_EQ(pic.at(3, 0), 0x000080u);
  EXPECT_TRUE(delete_object(red));
}

TEST(DcTarget, SystemColourBrushFollowsATestsColourChange) {
  Picture pic(1, 1);
  {
    test::ScopedSysColor face(COLOR_BTNFACE, rgb(1, 2, 3));
    EXPECT_EQ(get_sys_color(COLOR_BTNFACE), rgb(1, 2, 3));
    fill_rect(pic.dc(), RECT{0, 0, 1, 1}, get_sys_color_brush(COLOR_BTNFACE));
    // A COLORREF keeps red in its low byte, so rgb(1, 2, 3) is 0x030201 as a number but reads as
    // 0x010203 here.
    EXPECT_EQ(pic.at(0, 0), 0x010203u);
  }
  EXPECT_EQ(get_sys_color(COLOR_BTNFACE), rgb(0xC0, 0xC0, 0xC0));
}

TEST(DcTarget, BaseClipCutsDrawingAndAnEmptyOneRemovesIt) {
  Picture pic(4, 1);
  // QRegion takes x, y, width and height, so this lets pixels 1 and 2 through.
  detail::set_dc_base_clip(pic.dc(), QRegion(1, 0, 2, 1));
  fill_rect(pic.dc(), RECT{0, 0, 4, 1}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  EXPECT_EQ(pic.rows(), ".##.");
  // This clip allows pixels 2 and 3 and the base clip 1 and 2, so only pixel 2 turns grey; pixel 1
  // stays black from the first fill.
  intersect_clip_rect(pic.dc(), 2, 0, 4, 1);
  fill_rect(pic.dc(), RECT{0, 0, 4, 1}, HBRUSH(get_stock_object(LTGRAY_BRUSH)));
  EXPECT_EQ(pic.rows({{0xC0C0C0, 'g'}}), ".#g.");
  detail::set_dc_base_clip(pic.dc(), QRegion());
  // The context's own clip is separate from the base clip and has to be removed as well before all
  // four pixels can be filled.
  select_clip_rgn(pic.dc(), HRGN());
  fill_rect(pic.dc(), RECT{0, 0, 4, 1}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  EXPECT_EQ(pic.rows(), "####");
}

TEST(DcTarget, DrawingFarOutsideThePictureIsClipped) {
  Picture pic(3, 3);
  // Only row 0 of this rectangle meets the picture; the next one lies wholly to its right and
  // changes nothing.
  fill_rect(pic.dc(), RECT{-32000, -32000, 32000, 1}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  fill_rect(pic.dc(), RECT{30000, 0, 32000, 3}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  EXPECT_EQ(pic.rows(), lines({"###", "...", "..."}));
}

TEST(DcTarget, ReplacedImageKeepsTheDcState) {
  QImage a(2, 1, QImage::Format_RGB32), b(3, 1, QImage::Format_RGB32);
  a.fill(0xFFFFFFFF);
  b.fill(0xFFFFFFFF);
  HDC dc = detail::create_image_dc(&a);
  // With the origin at -1, logical x 0 falls on pixel 1. Black at pixel 1 of the second image
  // therefore proves that the origin outlived the swap.
  set_window_org_ex(dc, -1, 0);
  detail::set_image_dc_target(dc, &b);
  fill_rect(dc, RECT{0, 0, 1, 1}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  EXPECT_EQ(b.pixel(1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(a.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
  detail::release_image_dc(dc);
  // A released context refuses to draw and answers false.
  EXPECT_FALSE(fill_rect(dc, RECT{0, 0, 1, 1}, HBRUSH(get_stock_object(BLACK_BRUSH))));
}

TEST(DcTarget, RegionOfAHandleAndOfAStaleOne) {
  HRGN r = create_rect_rgn(1, 2, 4, 5);
  // The handle was made from edges, the QRegion from a size: 1 to 4 and 2 to 5 give three by
  // three.
  EXPECT_EQ(detail::region_of(r), QRegion(1, 2, 3, 3));
  delete_object(r);
  EXPECT_TRUE(detail::region_of(r).isEmpty());
}

TEST(DcTarget, ClassicPaletteAndPinnedFonts) {
  QPalette p = detail::classic_palette();
  EXPECT_EQ(p.color(QPalette::Button).rgb() & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(p.color(QPalette::Highlight).rgb() & 0xFFFFFF, 0x000080u);
  EXPECT_EQ(p.color(QPalette::ToolTipBase).rgb() & 0xFFFFFF, 0xFFFFE1u);
  detail::install_pinned_fonts();
  EXPECT_TRUE(detail::pinned_fonts_installed());
  EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
}
