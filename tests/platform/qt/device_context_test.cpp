/*
 * Checks the state a device context holds and how that state shapes drawing. Most tests take the
 * HDC of a small Picture, set colours, modes, objects, mapping or clipping, then read the state
 * back or compare pixels. Setters are judged by the previous value they answer, so the order of
 * calls within a test matters. An object must be out of the DC and out of its saved states before
 * its deletion succeeds. One test works on deleted memory DCs to pin the value each call answers
 * on failure.
 */
#include "platform/qt/device_context.h"

#include <gtest/gtest.h>

#include "platform/qt/bitmaps.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/regions.h"
#include "platform/qt/system_values.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;
using gdi_test::lines;
using gdi_test::Picture;

TEST(DeviceContext, StateStaysInTheDcAndSelectAnswersThePrevious) {
  Picture pic(2, 2);
  HDC dc = pic.dc();
  EXPECT_EQ(set_text_color(dc, rgb(1, 2, 3)), rgb(0, 0, 0));
  EXPECT_EQ(get_text_color(dc), rgb(1, 2, 3));
  EXPECT_EQ(set_bk_color(dc, rgb(4, 5, 6)), rgb(255, 255, 255));
  EXPECT_EQ(set_bk_mode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(set_text_align(dc, TA_BASELINE), TA_TOP);
  EXPECT_EQ(set_rop2(dc, R2_XORPEN), R2_COPYPEN);
  // A refused mode answers 0 and must leave the earlier one in place, which the next read
  // confirms.
  EXPECT_EQ(set_rop2(dc, 99), 0);
  EXPECT_EQ(get_rop2(dc), R2_XORPEN);
  EXPECT_EQ(get_map_mode(dc), MM_TEXT);

  HPEN pen = create_pen(PS_DASH, 1, 0);
  EXPECT_EQ(select_object(dc, pen), HPEN(get_stock_object(BLACK_PEN)));
  // Selecting another pen frees this one; the deletion at the end of the test depends on that.
  EXPECT_EQ(select_object(dc, HPEN(get_stock_object(WHITE_PEN))), pen);
  EXPECT_EQ(get_current_object(dc, OBJ_BRUSH), get_stock_object(WHITE_BRUSH));
  EXPECT_EQ(get_current_object(dc, OBJ_FONT), get_stock_object(SYSTEM_FONT));
  // A bitmap goes only into a memory DC.
  HBITMAP bm = create_bitmap(2, 2, 1, 32);
  EXPECT_FALSE(select_object(dc, bm));
  EXPECT_TRUE(delete_object(bm));
  EXPECT_TRUE(delete_object(pen));
}

TEST(DeviceContext, SaveAndRestoreByLevel) {
  Picture pic(1, 1);
  HDC dc = pic.dc();
  set_text_color(dc, 1);
  EXPECT_EQ(save_dc(dc), 1);
  set_text_color(dc, 2);
  // The empty clip is set after the first save, so just the return to level 1 can undo it.
  intersect_clip_rect(dc, 0, 0, 0, 0);
  EXPECT_EQ(save_dc(dc), 2);
  set_text_color(dc, 3);
  EXPECT_EQ(save_dc(dc), 3);
  set_text_color(dc, 4);
  // A negative level counts back from the newest save, so -1 pops level 3 and its colour 3. A
  // positive one names the level itself: 1 also discards level 2, leaving nothing for the last two
  // calls to restore.
  EXPECT_TRUE(restore_dc(dc, -1));
  EXPECT_EQ(get_text_color(dc), 3u);
  EXPECT_TRUE(restore_dc(dc, 1));
  EXPECT_EQ(get_text_color(dc), 1u);
  RECT box;
  EXPECT_EQ(get_clip_box(dc, box), SIMPLEREGION);  // the clip came back too
  EXPECT_FALSE(restore_dc(dc, 1));
  EXPECT_FALSE(restore_dc(dc, -1));
}

TEST(DeviceContext, ObjectsHeldBySavedStatesAreNotDeleted) {
  Picture pic(1, 1);
  HBRUSH brush = create_solid_brush(rgb(9, 9, 9));
  HBRUSH old = select_object(pic.dc(), brush);
  save_dc(pic.dc());
  select_object(pic.dc(), old);
  EXPECT_FALSE(delete_object(brush));
  // The restore makes the brush current again, so it has to be selected out a second time before
  // it can be deleted.
  restore_dc(pic.dc(), -1);
  select_object(pic.dc(), old);
  EXPECT_TRUE(delete_object(brush));
  EXPECT_FALSE(delete_object(brush));
  EXPECT_FALSE(select_object(pic.dc(), brush));
  EXPECT_TRUE(delete_object(get_stock_object(BLACK_PEN)));  // stock: kept
  EXPECT_TRUE(get_object_type(get_stock_object(BLACK_PEN)));
}

TEST(DeviceContext, MappingModesConvertPoints) {
  Picture pic(1, 1);
  HDC dc = pic.dc();
  set_window_org_ex(dc, 10, 20);
  // In MM_TEXT the window origin is subtracted: 15 - 10 = 5 and 25 - 20 = 5.
  POINT p{15, 25};
  lp_to_dp(dc, &p, 1);
  EXPECT_EQ(p, (POINT{5, 5}));

  set_map_mode(dc, MM_ANISOTROPIC);
  EXPECT_EQ(get_map_mode(dc), MM_ANISOTROPIC);
  set_window_org_ex(dc, 0, 0);
  set_window_ext_ex(dc, 72, 72);
  set_viewport_ext_ex(dc, 96, 96);
  set_viewport_org_ex(dc, 4, 0);
  // Device x is 72 * 96 / 72 + 4 = 100, and y is 36 * 96 / 72 = 48.
  POINT q[2] = {{72, 36}, {-3, 0}};
  lp_to_dp(dc, q, 2);
  EXPECT_EQ(q[0], (POINT{100, 48}));
  EXPECT_EQ(q[1], (POINT{0, 0}));  // -4 + 4
  dp_to_lp(dc, q, 1);
  EXPECT_EQ(q[0], (POINT{72, 36}));

  // Twips: 1440 to the inch, y upwards.
  set_map_mode(dc, MM_TWIPS);
  set_viewport_org_ex(dc, 0, 0);
  POINT t{1440, 720};
  lp_to_dp(dc, &t, 1);
  // At 96 pixels to the inch, 1440 twips give 96, and 720 upwards give -48.
  EXPECT_EQ(t, (POINT{96, -48}));
  SIZE ext;
  EXPECT_TRUE(set_window_ext_ex(dc, 5, 5));  // ignored outside the anisotropic modes
  get_window_ext_ex(dc, ext);
  EXPECT_EQ(ext, (SIZE{1440, 1440}));
  set_map_mode(dc, MM_TEXT);
  POINT u{7, 8};
  lp_to_dp(dc, &u, 1);
  EXPECT_EQ(u, (POINT{7, 8}));
}

TEST(DeviceContext, ScaledMappingDrawsInDevicePixels) {
  Picture pic(6, 4);
  set_map_mode(pic.dc(), MM_ANISOTROPIC);
  set_window_ext_ex(pic.dc(), 1, 1);
  set_viewport_ext_ex(pic.dc(), 2, 2);
  // Both extents double, so x 1 to 2 covers pixel columns 2 and 3, and y 0 to 1 covers rows 0 and
  // 1.
  fill_rect(pic.dc(), RECT{1, 0, 2, 1}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  EXPECT_EQ(pic.rows(), lines({"..##..", "..##..", "......", "......"}));
}

TEST(DeviceContext, ClipCallsAnswerTheKindAndTheBox) {
  Picture pic(10, 10);
  HDC dc = pic.dc();
  RECT box;
  EXPECT_EQ(get_clip_box(dc, box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
  EXPECT_EQ(exclude_clip_rect(dc, 2, 2, 4, 4), COMPLEXREGION);
  EXPECT_EQ(intersect_clip_rect(dc, 0, 0, 4, 4), COMPLEXREGION);
  EXPECT_EQ(get_clip_box(dc, box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
  fill_rect(dc, RECT{0, 0, 10, 10}, HBRUSH(get_stock_object(BLACK_BRUSH)));
  // (3, 3) lies in the excluded square, (1, 3) in what is left, and (4, 0) just past the exclusive
  // right edge.
  EXPECT_EQ(pic.at(3, 3), 0xFFFFFFu);
  EXPECT_EQ(pic.at(1, 3), 0u);
  EXPECT_EQ(pic.at(4, 0), 0xFFFFFFu);
  EXPECT_EQ(intersect_clip_rect(dc, 20, 20, 30, 30), NULLREGION);
  EXPECT_EQ(get_clip_box(dc, box), NULLREGION);

  HRGN r = create_rect_rgn(5, 5, 7, 9);
  EXPECT_EQ(select_clip_rgn(dc, r), SIMPLEREGION);
  delete_object(r);  // the DC keeps its own copy
  get_clip_box(dc, box);
  EXPECT_EQ(box, (RECT{5, 5, 7, 9}));
  set_window_org_ex(dc, 5, 5);
  get_clip_box(dc, box);  // logical
  // The region stays put on the device; the origin (5, 5) is added going back to logical units, so
  // 5 becomes 10 and 9 becomes 14.
  EXPECT_EQ(box, (RECT{10, 10, 12, 14}));
}

TEST(DeviceContext, StaleDcAnswersFailureValues) {
  HDC dc = create_compatible_dc(HDC());
  ASSERT_TRUE(delete_dc(dc));
  RECT box;
  POINT p{1, 1};
  SIZE size;
  TEXTMETRIC tm;
  EXPECT_EQ(get_text_color(dc), CLR_INVALID);
  EXPECT_EQ(set_bk_mode(dc, OPAQUE), 0);
  EXPECT_EQ(save_dc(dc), 0);
  EXPECT_FALSE(select_object(dc, get_stock_object(BLACK_PEN)));
  EXPECT_EQ(get_clip_box(dc, box), RGN_ERROR);
  EXPECT_FALSE(lp_to_dp(dc, &p, 1));
  EXPECT_FALSE(line_to(dc, 5, 5));
  EXPECT_FALSE(get_text_extent_point(dc, "a", 1, size));
  EXPECT_FALSE(get_text_metrics(dc, tm));
  EXPECT_EQ(get_device_caps(dc, LOGPIXELSX), 0);
  // A new DC in the same slot is not reached through the old handle.
  HDC next = create_compatible_dc(HDC());
  EXPECT_NE(next, dc);
  set_text_color(next, 7);
  EXPECT_EQ(get_text_color(dc), CLR_INVALID);
  delete_dc(next);
}

TEST(DeviceContext, PalettesAreAcceptedAndChangeNothing) {
  Picture pic(1, 1);
  PALETTEENTRY entries[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  LOGPALETTE lp;
  lp.palNumEntries = 2;
  lp.palPalEntry = entries;
  HPALETTE pal = create_palette(lp);
  ASSERT_TRUE(pal);
  EXPECT_EQ(select_palette(pic.dc(), pal, FALSE), HPALETTE(get_stock_object(DEFAULT_PALETTE)));
  EXPECT_EQ(realize_palette(pic.dc()), 0u);
  EXPECT_TRUE(update_colors(pic.dc()));
  // The colour reaches the pixel unchanged although the selected palette has no such entry.
  set_pixel(pic.dc(), 0, 0, palette_rgb(1, 2, 3));
  EXPECT_EQ(pic.at(0, 0), 0x010203u);
  select_palette(pic.dc(), HPALETTE(get_stock_object(DEFAULT_PALETTE)), FALSE);
  EXPECT_TRUE(delete_object(pal));
}
