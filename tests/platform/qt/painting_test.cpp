/*
 * Draws into windows and reads the pixels back, covering erasing, the update clip, private and
 * plain DCs, scrolling, resizing and drawing on the desktop DC. Most checks turn on single pixels
 * at an edge, because right and bottom coordinates are exclusive. Windows are borderless popups
 * unless a test says otherwise, so client coordinates match picture coordinates. The last test
 * compares a whole drawn window, child included, with a stored picture.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "message_log.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/regions.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

constexpr QRgb kRed = 0xFF0000, kWhite = 0xFFFFFF, kFace = 0xC0C0C0, kBlack = 0;

// Drops the alpha byte so that a pixel can be compared with the plain colour constants above.
QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Paints its whole client area red in WM_PAINT (the update clip decides
// what changes) and records the paint rectangle and erase flag.
PAINTSTRUCT last_paint;

LRESULT red_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  if (message != WM_PAINT) return def_window_proc(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = begin_paint(hwnd, &ps);
  HBRUSH red = create_solid_brush(rgb(255, 0, 0));
  RECT all;
  get_client_rect(hwnd, &all);
  fill_rect(dc, all, red);
  delete_object(red);
  last_paint = ps;
  end_paint(hwnd, &ps);
  return 0;
}

// Registers a class with a background, which test_class does not take. A background may be a
// system colour index plus one, the plus one keeping colour 0 apart from a null brush; a null
// brush means no background.
const char* class_with(const char* name, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  register_class(wc);
  return name;
}

class PaintingTest : public WindowTest {
 protected:
  HWND make(const char* cls, int width = 40, int height = 30) {
    return create_window(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND(), HMENU(), kInstance,
                         nullptr);
  }
};

TEST_F(PaintingTest, BeginPaintErasesWithTheClassBackgroundAndClipsToTheUpdateArea) {
  HWND hwnd = make(class_with("RedClass", red_proc, 0, HBRUSH(COLOR_BTNFACE + 1)));
  test::pump();
  EXPECT_EQ(at(test::picture(hwnd), 5, 5), kRed);
  // Erase but no paint yet: the class background shows in the cut.
  RECT cut{10, 10, 20, 15};
  invalidate_rect(hwnd, &cut, true);
  logged_messages() = {WM_ERASEBKGND, WM_PAINT};
  message_log().clear();
  MSG msg;
  // PM_NOREMOVE only shows that a paint is due. Nothing is dispatched, so red_proc does not paint
  // and the test can call begin_paint itself and look at the window between erase and paint.
  ASSERT_TRUE(peek_message(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  PAINTSTRUCT ps;
  HDC dc = begin_paint(hwnd, &ps);
  EXPECT_TRUE(dc);
  EXPECT_EQ(ps.rcPaint, cut);
  EXPECT_FALSE(ps.fErase);  // the background was erased
  QImage erased = test::picture(hwnd);
  EXPECT_EQ(at(erased, 10, 10), kFace);
  EXPECT_EQ(at(erased, 19, 14), kFace);
  // The cut covers x 10 to 19 and y 10 to 14. (19, 14) above is its last pixel, while this one and
  // (9, 10) lie just outside and keep the red of the first paint.
  EXPECT_EQ(at(erased, 20, 14), kRed);
  EXPECT_EQ(at(erased, 9, 10), kRed);
  end_paint(hwnd, &ps);
  // begin_paint sent the erase message by itself; WM_PAINT is absent because it was never
  // dispatched.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_ERASEBKGND}}));
  EXPECT_FALSE(peek_message(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // A paint fills only the update area.
  HDC outside = get_dc(hwnd);
  HBRUSH white = HBRUSH(get_stock_object(WHITE_BRUSH));
  // A DC from get_dc is not held to the update area, so this turns the whole window white and
  // gives the next paint something to be told apart from.
  fill_rect(outside, RECT{0, 0, 40, 30}, white);
  release_dc(hwnd, outside);
  invalidate_rect(hwnd, &cut, false);
  // red_proc fills the entire client area, yet only the cut turns red: the clip set by begin_paint
  // does the limiting.
  test::pump();
  QImage painted = test::picture(hwnd);
  EXPECT_EQ(at(painted, 10, 10), kRed);
  EXPECT_EQ(at(painted, 20, 10), kWhite);
  EXPECT_EQ(at(painted, 9, 10), kWhite);
}

int own_dc_align = -1;

// Records the text alignment that the paint DC already has, without setting any, to show whether
// state set through get_dc reaches begin_paint.
LRESULT own_dc_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return def_window_proc(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = begin_paint(hwnd, &ps);
  own_dc_align = static_cast<int>(get_text_align(dc));
  end_paint(hwnd, &ps);
  return 0;
}

TEST_F(PaintingTest, APrivateDcKeepsItsStateForTheWindowsLife) {
  HWND hwnd = make(class_with("OwnDcClass", own_dc_proc, CS_OWNDC, HBRUSH()));
  // Taken before the first pump, so the alignment is already set when the first WM_PAINT arrives.
  HDC dc = get_dc(hwnd);
  set_text_align(dc, TA_BASELINE);
  EXPECT_EQ(release_dc(hwnd, dc), 1);
  EXPECT_EQ(get_dc(hwnd), dc);
  test::pump();
  EXPECT_EQ(own_dc_align, static_cast<int>(TA_BASELINE));
  // Without the class style each get_dc is a fresh DC.
  HWND plain = make(class_with("PlainDcClass", own_dc_proc, 0, HBRUSH()));
  HDC first = get_dc(plain);
  set_text_align(first, TA_BASELINE);
  release_dc(plain, first);
  HDC second = get_dc(plain);
  // The alignment set on the first DC is gone, and the new DC starts from the default.
  EXPECT_EQ(get_text_align(second), TA_TOP);
  release_dc(plain, second);
}

TEST_F(PaintingTest, DrawingThroughGetDcShowsWithoutAPaintAndFarCoordinatesAreClipped) {
  HWND hwnd = make(class_with("DrawAnyTimeClass", def_window_proc, 0, HBRUSH(COLOR_WINDOW + 1)));
  test::pump();
  HDC dc = get_dc(hwnd);
  select_object(dc, HPEN(get_stock_object(BLACK_PEN)));
  // The line runs far past both sides of a window 40 wide, so the clipped part must still cover
  // its first and last columns, 0 and 39.
  move_to_ex(dc, -32000, 5);
  line_to(dc, 32000, 5);
  // Bottom is 3 and exclusive, so the lower edge is drawn on row 2; the other three edges fall
  // outside the window.
  rectangle(dc, -32000, -32000, 32000, 3);
  release_dc(hwnd, dc);
  QImage shown = test::grab(hwnd);
  EXPECT_EQ(at(shown, 0, 5), kBlack);
  EXPECT_EQ(at(shown, 39, 5), kBlack);
  EXPECT_EQ(at(shown, 20, 2), kBlack);  // the rectangle's bottom edge
  EXPECT_EQ(at(shown, 20, 10), kWhite);
}

// Rows 0 to 29 painted in grey levels by row, so a pixel says where it came from.
void paint_rows(HWND hwnd) {
  HDC dc = get_dc(hwnd);
  for (int y = 0; y < 30; ++y) {
    // The level goes into the red channel, eight per row: row 10 reads 80 and row 29 reads 232,
    // which still fits a BYTE.
    HBRUSH b = create_solid_brush(rgb(static_cast<BYTE>(y * 8), 0, 0));
    fill_rect(dc, RECT{0, y, 40, y + 1}, b);
    delete_object(b);
  }
  release_dc(hwnd, dc);
}

TEST_F(PaintingTest, ScrollingMovesThePixelsAndInvalidatesTheUncoveredStrip) {
  HWND hwnd = make(class_with("ScrollClass", def_window_proc, 0, HBRUSH()));
  test::pump();
  paint_rows(hwnd);
  // An empty region to be filled by the scroll with the uncovered area.
  HRGN strip = create_rect_rgn(0, 0, 0, 0);
  RECT strip_rect;
  // Moving by -10 takes rows 10 to 29 up to rows 0 to 19 and uncovers rows 20 to 29. That strip is
  // reported three ways, as region, rectangle and update area, and all must agree.
  EXPECT_EQ(scroll_window_ex(hwnd, 0, -10, nullptr, nullptr, strip, &strip_rect, SW_INVALIDATE), SIMPLEREGION);
  QImage p = test::picture(hwnd);
  EXPECT_EQ(qRed(p.pixel(3, 0)), 80);    // row 10 moved up to row 0
  EXPECT_EQ(qRed(p.pixel(3, 19)), 232);  // row 29 to row 19
  EXPECT_EQ(strip_rect, (RECT{0, 20, 40, 30}));
  RECT box;
  EXPECT_EQ(get_rgn_box(strip, box), SIMPLEREGION);
  EXPECT_EQ(box, strip_rect);
  RECT update;
  EXPECT_TRUE(get_update_rect(hwnd, &update, false));
  EXPECT_EQ(update, strip_rect);
  delete_object(strip);
  // Scrolling down by more than the window leaves nothing to move.
  validate_rect(hwnd, nullptr);
  // Moving 5 to the right uncovers a strip, hence SIMPLEREGION. The window was validated just
  // before, so an update area found afterwards could only come from this call.
  EXPECT_EQ(scroll_window_ex(hwnd, 5, 0, nullptr, nullptr, HRGN(), nullptr, 0), SIMPLEREGION);
  EXPECT_FALSE(get_update_rect(hwnd, &update, false));  // no SW_INVALIDATE
}

TEST_F(PaintingTest, AResizeKeepsThePixelsAndInvalidatesWhatIsGained) {
  HWND hwnd = make(class_with("ResizeClass", def_window_proc, 0, HBRUSH()));
  test::pump();
  paint_rows(hwnd);
  // SWP_NOMOVE and SWP_NOZORDER make the position and the empty window argument count for nothing;
  // only the size changes.
  set_window_pos(hwnd, HWND(), 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER);
  QImage p = test::picture(hwnd);
  EXPECT_EQ(p.size(), QSize(60, 30));
  EXPECT_EQ(qRed(p.pixel(39, 29)), 232);
  RECT update;
  ASSERT_TRUE(get_update_rect(hwnd, &update, false));
  // Only the gained columns 40 to 59 are due for painting, since the old 40 keep their pixels.
  EXPECT_EQ(update, (RECT{40, 0, 60, 30}));
  // Grown both ways: each row keeps its pixels, what is gained is white.
  set_window_pos(hwnd, HWND(), 0, 0, 70, 45, SWP_NOMOVE | SWP_NOZORDER);
  p = test::picture(hwnd);
  ASSERT_EQ(p.size(), QSize(70, 45));
  // Column 39 is the last of the original width and column 69 the last of the new one. A row that
  // slipped would show in its level, for example 17 * 8 = 136.
  for (int y : {0, 17, 29}) {
    EXPECT_EQ(qRed(p.pixel(0, y)), y * 8) << y;
    EXPECT_EQ(qRed(p.pixel(39, y)), y * 8) << y;
    EXPECT_EQ(p.pixel(69, y), qRgb(255, 255, 255)) << y;
  }
  for (int x : {0, 39, 69}) EXPECT_EQ(p.pixel(x, 44), qRgb(255, 255, 255)) << x;
  // Shrunk: what stays keeps its pixels.
  set_window_pos(hwnd, HWND(), 0, 0, 20, 10, SWP_NOMOVE | SWP_NOZORDER);
  p = test::picture(hwnd);
  ASSERT_EQ(p.size(), QSize(20, 10));
  // Row 9 still holds its own level, 9 * 8 = 72.
  EXPECT_EQ(qRed(p.pixel(19, 9)), 72);
  // CS_HREDRAW: all of it.
  HWND redraw = make(class_with("HRedrawClass", def_window_proc, CS_HREDRAW, HBRUSH()));
  test::pump();
  set_window_pos(redraw, HWND(), 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(get_update_rect(redraw, &update, false));
  // Without the style only columns 40 to 49 would be due; a change of width makes the whole client
  // area invalid.
  EXPECT_EQ(update, (RECT{0, 0, 50, 30}));
}

TEST_F(PaintingTest, TheDesktopDcDrawsExclusiveOrOutlinesOverTheActiveWindow) {
  HWND hwnd = create_window(0, class_with("UnderOverlayClass", def_window_proc, 0, HBRUSH(COLOR_WINDOW + 1)), "",
                            WS_POPUP | WS_VISIBLE, 100, 50, 40, 30, HWND(), HMENU(), kInstance, nullptr);
  test::pump();
  QImage before = test::grab(hwnd);
  HDC screen = get_dc(HWND());
  // R2_NOT inverts the pixels under the pen, so white turns black, and drawing the same outline
  // again restores them.
  set_rop2(screen, R2_NOT);
  select_object(screen, HBRUSH(get_stock_object(NULL_BRUSH)));
  // The window starts at (100, 50), so the outline begins at its pixel (5, 5) and, right and
  // bottom being exclusive, ends at (14, 14).
  rectangle(screen, 105, 55, 115, 65);  // screen coordinates
  QImage drawn = test::grab(hwnd);
  EXPECT_EQ(at(drawn, 5, 5), kBlack);
  EXPECT_EQ(at(drawn, 14, 14), kBlack);
  EXPECT_EQ(at(drawn, 10, 10), kWhite);  // inside the outline
  EXPECT_EQ(at(drawn, 4, 4), kWhite);
  rectangle(screen, 105, 55, 115, 65);
  EXPECT_EQ(release_dc(HWND(), screen), 1);
  // The second outline cancelled the first, so the whole picture is compared and not just the
  // outline.
  EXPECT_EQ(test::grab(hwnd), before);
}

TEST_F(PaintingTest, TheDesktopDcMeasuresTextWithNoWindowShown) {
  HDC screen = get_dc(HWND());
  ASSERT_TRUE(screen);
  select_object(screen, HFONT(get_stock_object(SYSTEM_FONT)));
  SIZE size;
  ASSERT_TRUE(get_text_extent_point(screen, "Wide", 4, size));
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  rectangle(screen, 0, 0, 10, 10);  // nothing to draw on: nothing happens
  EXPECT_EQ(release_dc(HWND(), screen), 1);
}

// A fixed pattern without text, drawn through the DC: the golden picture.
LRESULT pattern_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return def_window_proc(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = begin_paint(hwnd, &ps);
  HPEN blue = create_pen(PS_SOLID, 1, rgb(0, 0, 128));
  HBRUSH yellow = create_solid_brush(rgb(255, 255, 0));
  // The old pen and brush are selected back before the new ones are deleted, since an object
  // should not be deleted while a DC still uses it.
  HGDIOBJ old_pen = select_object(dc, blue);
  HGDIOBJ old_brush = select_object(dc, yellow);
  rectangle(dc, 4, 4, 36, 28);
  ellipse(dc, 40, 4, 76, 28);
  POINT star[] = {{10, 60}, {30, 32}, {50, 60}, {6, 42}, {54, 42}};
  // The points are ordered so that the edges cross, which makes the picture depend on the polygon
  // fill mode as well as on the outline.
  polygon(dc, star, 5);
  select_object(dc, HPEN(get_stock_object(BLACK_PEN)));
  // Starts are 5 apart and ends 7 apart, so each line has its own slope: the first is level, and
  // the last goes from (60, 56) to (100, 64).
  for (int i = 0; i < 5; ++i) {
    move_to_ex(dc, 60, 36 + i * 5);
    line_to(dc, 100, 36 + i * 7);
  }
  // This brush belongs to the system and is therefore not deleted with the others below.
  HBRUSH shadow = get_sys_color_brush(COLOR_BTNSHADOW);
  frame_rect(dc, RECT{80, 4, 116, 28}, shadow);
  invert_rect(dc, RECT{84, 8, 100, 20});
  draw_focus_rect(dc, RECT{2, 64, 118, 78});
  select_object(dc, old_pen);
  select_object(dc, old_brush);
  delete_object(blue);
  delete_object(yellow);
  end_paint(hwnd, &ps);
  return 0;
}

TEST_F(PaintingTest, AWindowPaintingAFixedPatternMatchesTheGoldenPicture) {
  const char* cls = class_with("PatternClass", pattern_proc, 0, HBRUSH(COLOR_BTNFACE + 1));
  HWND top = create_window(0, cls, "Pattern", WS_POPUP | WS_VISIBLE, 20, 20, 160, 100, HWND(), HMENU(), kInstance,
                           nullptr);
  // The child brings a client edge and a border into the picture, so the frame drawing and the
  // placing of a child inside its parent are compared too.
  HWND child = create_window(WS_EX_CLIENTEDGE, class_with("WhiteChildClass", def_window_proc, 0,
                                                          HBRUSH(COLOR_WINDOW + 1)),
                             "", WS_CHILD | WS_VISIBLE | WS_BORDER, 124, 8, 30, 60, top, HMENU(1), kInstance, nullptr);
  ASSERT_TRUE(child);
  test::pump();
  QImage shown = test::grab(top);
  std::string golden = QV_SOURCE_DIR "/tests/fixtures/platform/window_pattern.png";
  // With the variable set, the current picture replaces the stored one and the comparison below
  // then reads back that same file. Look at the new picture before keeping it.
  if (std::getenv("QV_WRITE_GOLDEN")) {
    ASSERT_TRUE(shown.save(QString::fromStdString(golden)));
  }
  QImage expected(QString::fromStdString(golden));
  ASSERT_FALSE(expected.isNull()) << golden;
  // A PNG may load in another pixel format, and QImage treats pictures of different formats as
  // unequal, so the format is brought into line first.
  EXPECT_EQ(shown, expected.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace qvtest
