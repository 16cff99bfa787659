/*
 * Checks font lookup, text measurement and text drawing, largely by drawing the same text in two
 * ways and requiring identical pictures. Widths and metrics read from a device context give the
 * positions for the second drawing, so measuring and painting are tested against each other. The
 * fixture installs the pinned fonts before the first test, as the expected sizes depend on them. A
 * created font is replaced by the stock font before it is deleted.
 */
#include "platform/qt/fonts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/bitmaps.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;
using gdi_test::Picture;

namespace {

class Fonts : public testing::Test {
 protected:
  static void SetUpTestSuite() { detail::install_pinned_fonts(); }
};

// A negative height asks for the height of the characters without internal leading, a positive one
// for that of the whole cell.
HFONT make_font(const char* face, int height, int weight = FW_NORMAL, bool italic = false) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return create_font_indirect(lf);
}

// Height of a font of `points` points at 96 pixels per inch, rounded.
int points_to_height(int points) { return -((points * 96 + 36) / 72); }

std::string all_high_bytes() {
  std::string s;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int b = 0x80; b <= 0xFF; ++b) s += static_cast<char>(b);
  return s;
}

// The bounds are inclusive, since QRect's bottom() and right() name the last row and column inside
// it. The area must lie within the image.
int count_dark(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

}  // namespace

TEST_F(Fonts, ExtentIsTheSumOfCharacterWidthsAndTheDrawingMatchesIt) {
  // Pairs such as "AV" and "ffi" are where kerning or ligatures would make a string narrower than
  // its characters taken one by one.
  const std::string strings[] = {"ffi", "AV", "Wa", "fluffy office", "To WAVE, Ta.", all_high_bytes()};
  for (int points : {8, 12}) {
    for (int weight : {FW_NORMAL, FW_BOLD}) {
      HFONT font = make_font("MS Sans Serif", points_to_height(points), weight);
      for (const std::string& s : strings) {
        SCOPED_TRACE(testing::Message() << points << " pt, weight " << weight << ", \"" << s.substr(0, 12) << "\"");
        Picture whole(1200, 30), pieces(1200, 30);
        for (Picture* pic : {&whole, &pieces}) {
          select_object(pic->dc(), font);
          // An opaque background would let each character's cell in the second picture paint over
          // strokes reaching in from the one before.
          set_bk_mode(pic->dc(), TRANSPARENT);
        }
        SIZE extent;
        ASSERT_TRUE(get_text_extent_point(whole.dc(), s.data(), static_cast<int>(s.size()), extent));
        int sum = 0;
        for (char c : s) {
          int w = 0;
          // Plain char may be signed, and a byte such as 0xE9 would then reach get_char_width as a
          // negative code.
          auto b = static_cast<unsigned char>(c);
          get_char_width(whole.dc(), b, b, &w);
          text_out(pieces.dc(), 2 + sum, 2, &c, 1);
          sum += w;
        }
        EXPECT_EQ(extent.cx, sum);
        text_out(whole.dc(), 2, 2, s.data(), static_cast<int>(s.size()));
        EXPECT_TRUE(whole.image() == pieces.image());
        // Two blank pictures are equal as well, so some ink is required.
        EXPECT_GT(count_dark(whole.image(), whole.image().rect()), 0);
        select_object(whole.dc(), HFONT(get_stock_object(SYSTEM_FONT)));
        select_object(pieces.dc(), HFONT(get_stock_object(SYSTEM_FONT)));
      }
      EXPECT_TRUE(delete_object(font));
    }
  }
}

TEST_F(Fonts, TenPointFontIsThirteenPixelsHigh) {
  HFONT font = make_font("helvetica", points_to_height(10));
  Picture pic(1, 1);
  select_object(pic.dc(), font);
  TEXTMETRIC tm;
  ASSERT_TRUE(get_text_metrics(pic.dc(), tm));
  // Ten points give (960 + 36) / 72, cut to 13, and the negative height asks for exactly that
  // without the internal leading.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmOverhang, 0);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_EQ(get_device_caps(pic.dc(), LOGPIXELSY), 96);
  select_object(pic.dc(), HFONT(get_stock_object(SYSTEM_FONT)));
  delete_object(font);
}

namespace {

// The callback is a lambda without captures so that it can serve as a plain function pointer. Its
// counter therefore travels as an address in the LPARAM, and returning 1 asks for the next font.
int count_reports(const char* face) {
  int calls = 0;
  Picture pic(1, 1);
  enum_font_families(
      pic.dc(), face,
      [](const LOGFONT*, const TEXTMETRIC*, DWORD type, LPARAM data) {
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        ++*reinterpret_cast<int*>(data);
        return 1;
      },
      reinterpret_cast<LPARAM>(&calls));
  return calls;
}

}  // namespace

TEST_F(Fonts, WindowsFacesAreFoundAndUnknownOnesAreNot) {
  EXPECT_EQ(count_reports("helvetica"), 4);
  EXPECT_EQ(count_reports("MS Sans Serif"), 4);
  EXPECT_EQ(count_reports("ARIAL"), 4);
  EXPECT_GT(count_reports("DejaVu Sans"), 0);
  EXPECT_EQ(count_reports("NoSuchFace"), 0);
  EXPECT_GT(count_reports(nullptr), 5);

  // The face reported is the name asked for; a 0 answer stops.
  struct Seen {
    std::vector<std::string> faces;
  } seen;
  Picture pic(1, 1);
  int answer = enum_font_families(
      pic.dc(), "Helv",
      [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM data) {
        reinterpret_cast<Seen*>(data)->faces.emplace_back(lf->lfFaceName);
        return 0;
      },
      reinterpret_cast<LPARAM>(&seen));
  // The callback's 0 ends the listing and is handed back as the result, so one face is recorded
  // although the family has more fonts.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(seen.faces, std::vector<std::string>{"Helv"});
}

// The listing of every family measures none of them, but each still says
// whether it is fixed pitch, as the font database knows it.
TEST_F(Fonts, TheFamilyListingGivesEachFamilysPitch) {
  std::map<std::string, BYTE> pitch;
  Picture pic(1, 1);
  enum_font_families(
      pic.dc(), nullptr,
      [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD, LPARAM data) {
        EXPECT_GT(tm->tmHeight, 0);
        (*reinterpret_cast<std::map<std::string, BYTE>*>(data))[lf->lfFaceName] = lf->lfPitchAndFamily & 3;
        return 1;
      },
      reinterpret_cast<LPARAM>(&pitch));
  EXPECT_EQ(pitch["Arial"], VARIABLE_PITCH);
  EXPECT_EQ(pitch["DejaVu Sans"], VARIABLE_PITCH);
  // Asks with count because operator[] would insert a zero entry for a font that is not installed,
  // and the comparison below would fail instead of being skipped.
  if (!pitch.count("DejaVu Sans Mono")) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
  EXPECT_EQ(pitch["DejaVu Sans Mono"], FIXED_PITCH);
}

TEST_F(Fonts, UndefinedBytesMeasureAndDrawAsQuestionMarks) {
  Picture a(40, 20), b(40, 20);
  int question = 0;
  get_char_width(a.dc(), '?', '?', &question);
  // Code page 1252 assigns no character to these five bytes.
  for (unsigned char c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    int w = 0;
    get_char_width(a.dc(), c, c, &w);
    EXPECT_EQ(w, question) << int{c};
    // The two pictures are reused for each byte, so what the last round drew has to be wiped
    // first.
    a.image().fill(0xFFFFFFFF);
    b.image().fill(0xFFFFFFFF);
    char text = static_cast<char>(c);
    text_out(a.dc(), 1, 1, &text, 1);
    text_out(b.dc(), 1, 1, "?", 1);
    EXPECT_TRUE(a.image() == b.image()) << int{c};
  }
}

TEST_F(Fonts, BaselineAlignmentRaisesTextByTheAscent) {
  TEXTMETRIC tm;
  Picture top(60, 40), baseline(60, 40);
  get_text_metrics(top.dc(), tm);
  // Top alignment at 30 minus the ascent puts the baseline on row 30, the same place TA_BASELINE
  // gives for y = 30.
  text_out(top.dc(), 2, 30 - tm.tmAscent, "Hg", 2);
  set_text_align(baseline.dc(), TA_BASELINE);
  text_out(baseline.dc(), 2, 30, "Hg", 2);
  EXPECT_TRUE(top.image() == baseline.image());
  // The default cell is filled with the background colour (OPAQUE).
  Picture shifted(60, 40);
  text_out(shifted.dc(), 2, 30, "Hg", 2);
  EXPECT_FALSE(shifted.image() == baseline.image());
  // TA_BOTTOM puts the cell's bottom at y; TA_RIGHT its right edge at x.
  Picture bottom_right(60, 40);
  SIZE extent;
  get_text_extent_point(top.dc(), "Hg", 2, extent);
  set_text_align(bottom_right.dc(), TA_BOTTOM | TA_RIGHT);
  // The right edge is 2 plus the text's width and the bottom is the top plus the cell height, so
  // the cell falls exactly where the first picture has it.
  text_out(bottom_right.dc(), 2 + extent.cx, 30 - tm.tmAscent + tm.tmHeight, "Hg", 2);
  EXPECT_TRUE(bottom_right.image() == top.image());
}

TEST_F(Fonts, ClipRectangleCutsText) {
  Picture pic(80, 30);
  HFONT font = make_font("Arial", -20, FW_BOLD);
  select_object(pic.dc(), font);
  set_bk_mode(pic.dc(), TRANSPARENT);
  intersect_clip_rect(pic.dc(), 0, 0, 20, 30);
  text_out(pic.dc(), 2, 2, "MMMMM", 5);
  EXPECT_GT(count_dark(pic.image(), QRect(0, 0, 20, 30)), 20);
  // This rectangle starts at column 20, the first one outside the clip, and runs to the picture's
  // right edge.
  EXPECT_EQ(count_dark(pic.image(), QRect(20, 0, 60, 30)), 0);
  // ETO_CLIPPED cuts to its rectangle; ETO_OPAQUE fills it.
  select_clip_rgn(pic.dc(), HRGN());
  pic.image().fill(0xFFFFFFFF);
  set_bk_color(pic.dc(), rgb(0, 0, 255));
  RECT r{30, 0, 50, 30};
  ext_text_out(pic.dc(), 2, 2, ETO_CLIPPED | ETO_OPAQUE, &r, "MMMMMMM", 7, nullptr);
  // The text starts at x = 2, left of the rectangle, so any ink here would have escaped the
  // clipping. Only this side can be counted, because the blue fill is itself dark enough to count.
  EXPECT_EQ(count_dark(pic.image(), QRect(0, 0, 30, 30)), 0);
  EXPECT_EQ(pic.at(30, 29), 0x0000FFu);
  EXPECT_EQ(pic.at(49, 0), 0x0000FFu);
  EXPECT_EQ(pic.at(50, 0), 0xFFFFFFu);
  select_object(pic.dc(), HFONT(get_stock_object(SYSTEM_FONT)));
  delete_object(font);
}

TEST_F(Fonts, SpacingArrayAndCurrentPosition) {
  Picture spaced(60, 20), pieces(60, 20);
  const int dx[] = {15, 15, 15};
  // The array replaces the font's own widths: each character starts 15 pixels after the one
  // before, whatever its shape.
  ext_text_out(spaced.dc(), 0, 0, 0, nullptr, "abc", 3, dx);
  set_bk_mode(pieces.dc(), TRANSPARENT);
  for (int i = 0; i < 3; ++i) text_out(pieces.dc(), 15 * i, 0, &"abc"[i], 1);
  // Opaque background fills 45 pixels; compare the glyphs only.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) EXPECT_EQ(qGray(spaced.image().pixel(x, y)), qGray(pieces.image().pixel(x, y)));

  Picture pic(60, 20);
  set_text_align(pic.dc(), TA_UPDATECP);
  move_to_ex(pic.dc(), 5, 0);
  // With TA_UPDATECP the coordinates passed here are ignored. The text starts at the current
  // position, x = 5, which then moves on by the text's width.
  text_out(pic.dc(), 0, 0, "ab", 2);
  SIZE extent;
  get_text_extent_point(pic.dc(), "ab", 2, extent);
  POINT now;
  get_current_position_ex(pic.dc(), now);
  EXPECT_EQ(now, (POINT{5 + extent.cx, 0}));
}

TEST_F(Fonts, DrawTextPlacesMeasuresAndUnderlinesThePrefix) {
  Picture pic(100, 40);
  TEXTMETRIC tm;
  get_text_metrics(pic.dc(), tm);
  SIZE extent;
  get_text_extent_point(pic.dc(), "Save", 4, extent);
  // DT_CALCRECT draws nothing and only sets the right and bottom edges. The ampersand is a prefix
  // and adds no width, so the result matches the extent of "Save".
  RECT calc{10, 5, 10, 5};
  EXPECT_EQ(draw_text(pic.dc(), "&Save", -1, calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(calc, (RECT{10, 5, 10 + extent.cx, 5 + tm.tmHeight}));
  RECT two{0, 0, 100, 0};
  // CR LF counts as one line break, as does a lone LF, which makes three lines.
  EXPECT_EQ(draw_text(pic.dc(), "a\r\nb\nc", -1, two, DT_CALCRECT), 3 * tm.tmHeight);

  // Centred both ways in a rectangle: the same picture as text_out at the
  // centred place.
  Picture expected(100, 40);
  RECT box{0, 0, 100, 40};
  set_bk_mode(pic.dc(), TRANSPARENT);
  set_bk_mode(expected.dc(), TRANSPARENT);
  draw_text(pic.dc(), "Save", 4, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  text_out(expected.dc(), (100 - extent.cx) / 2, (40 - tm.tmHeight) / 2, "Save", 4);
  EXPECT_TRUE(pic.image() == expected.image());

  // "&S" draws "S" with a line under it; "&&" draws one "&".
  Picture prefixed(100, 40), plain(100, 40);
  RECT at{0, 0, 100, 40};
  draw_text(prefixed.dc(), "&Save &&", -1, at, DT_LEFT);
  draw_text(plain.dc(), "Save &", -1, at, DT_NOPREFIX);
  int sw = 0;
  get_char_width(plain.dc(), 'S', 'S', &sw);
  // The strip below the baseline under the S alone, where the prefix line is expected to add dark
  // pixels.
  QRect under(0, tm.tmAscent, sw, tm.tmDescent);
  EXPECT_GT(count_dark(prefixed.image(), under), count_dark(plain.image(), under));
  // Everything to the right of the S has to be identical, which shows that the line stops there
  // and that "&&" takes the room of a single ampersand.
  QRect rest(sw, 0, 100 - sw, 40);
  EXPECT_EQ(prefixed.image().copy(rest), plain.image().copy(rest));
}

TEST_F(Fonts, TextOnAMonochromeBitmapStaysBlackAndWhite) {
  HDC memory = create_compatible_dc(HDC());
  HBITMAP mono = create_bitmap(60, 20, 1, 1);
  // The bitmap selected before is kept so that it can be put back, which frees the monochrome one
  // for deletion.
  HBITMAP old = select_object(memory, mono);
  fill_rect(memory, RECT{0, 0, 60, 20}, HBRUSH(get_stock_object(WHITE_BRUSH)));
  set_text_color(memory, rgb(200, 0, 0));  // dark: becomes black
  text_out(memory, 2, 2, "Wag", 3);
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = get_pixel(memory, x, y);
      // One bit per pixel has no room for grey, so smoothed glyph edges must end up black or
      // white.
      EXPECT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
      black += c == 0;
    }
  EXPECT_GT(black, 10);
  select_object(memory, old);
  delete_object(mono);
  delete_dc(memory);
}

TEST_F(Fonts, ADcWithoutAPictureMeasuresAndDrawsNothing) {
  // With no image behind it, the context can still measure text, and drawing calls report success
  // without painting. Only reading a pixel shows that nothing is there.
  HDC dc = detail::create_image_dc(nullptr);
  SIZE extent;
  EXPECT_TRUE(get_text_extent_point(dc, "abc", 3, extent));
  EXPECT_GT(extent.cx, 0);
  EXPECT_TRUE(text_out(dc, 0, 0, "abc", 3));
  EXPECT_TRUE(rectangle(dc, 0, 0, 5, 5));
  EXPECT_EQ(get_pixel(dc, 0, 0), CLR_INVALID);
  detail::release_image_dc(dc);
}

TEST_F(Fonts, HugeHeightsAreCut) {
  // INT_MIN has no positive counterpart in an int, so simply negating it to get the height would
  // overflow. The height has to be limited to 2048 instead.
  HFONT font = make_font("Arial", INT_MIN);
  Picture pic(4, 4);
  select_object(pic.dc(), font);
  TEXTMETRIC tm;
  ASSERT_TRUE(get_text_metrics(pic.dc(), tm));
  EXPECT_LE(tm.tmHeight - tm.tmInternalLeading, 2048);
  EXPECT_TRUE(text_out(pic.dc(), -30000, 30000, "W", 1));
  set_map_mode(pic.dc(), MM_ANISOTROPIC);
  // Adds a scale of its own to the already extreme height, so the metrics are worked out again
  // under a mapping.
  set_viewport_ext_ex(pic.dc(), 3, 3);
  EXPECT_TRUE(get_text_metrics(pic.dc(), tm));
  select_object(pic.dc(), HFONT(get_stock_object(SYSTEM_FONT)));
  delete_object(font);
}
