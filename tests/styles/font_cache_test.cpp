/*
 * Drives a FontCache through font selection, measuring and release, and checks what it holds by
 * reading the fonts back from the graphics layer. Selecting a font either finds it among a fixed
 * number of entries or makes it over the least recently used one, and the widths and metrics asked
 * for afterwards come from the font now current. When no entry is current, the stock system font
 * measures instead. The face enumerator, the program settings and the program-wide cache pointer
 * are shared between tests, so a test sets them before it builds a cache, and the cache must hand
 * the last one back when it is destroyed.
 */
#include "styles/font_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "styles/lengths.h"
#include "tests/styles/styles_test_support.h"

namespace {

using styles_test::StylesTest;

// Counts every measure of a character, by the font it was made in.
class CountingCache : public FontCache {
 public:
  // While the FontCache constructor runs, virtual calls still reach the base version, so anything
  // measured there is not counted.
  CountingCache() : FontCache(win::HDC()) {}
  int measureCharWidth(unsigned char c) override {
    // The key is the font handle, not the entry number, because an entry is reused for other
    // fonts. The stock font has no entry and is counted under handle 0.
    ++measures[{currentEntry() >= 0 ? entry(currentEntry()).font.value : 0u, c}];
    return FontCache::measureCharWidth(c);
  }
  using FontCache::mutableEntry;
  std::map<std::pair<uint32_t, unsigned char>, int> measures;
};

// A machine on which no face asked for is found.
int find_nothing(win::HDC, const char*, win::FONTENUMPROC, win::LPARAM) { return 0; }

// Reads fonts back through the graphics layer, so that expectations rest on the font really made
// and not on what the cache says about it.
class FontCacheTest : public StylesTest {
 protected:
  // The enumerator is global and would otherwise stay replaced for the tests that follow.
  void TearDown() override {
    set_font_family_enumerator(nullptr);
    StylesTest::TearDown();
  }

  static win::LOGFONT font_of(win::HFONT font) {
    win::LOGFONT lf;
    win::get_object(font, lf);
    return lf;
  }

  // The width of a text in the stock system font, on a context of its own.
  static int stock_width(const std::string& text) {
    // The context is separate from the cache's, so the width does not depend on what the cache has
    // selected. The stock font is left alone at the end; only the context is deleted.
    win::HDC dc = win::create_compatible_dc(win::HDC());
    win::select_object(dc, win::HFONT(win::get_stock_object(win::SYSTEM_FONT)));
    win::SIZE extent;
    win::get_text_extent_point(dc, text.data(), static_cast<int>(text.size()), extent);
    win::delete_dc(dc);
    return extent.cx;
  }
};

// Sixteen sizes, 6 to 21, go into a cache that keeps fifteen fonts, so exactly one has to give
// way.
TEST_F(FontCacheTest, SixteenFontsReplaceTheLeastRecentlyUsed) {
  CountingCache cache;
  // The constructor has already selected the default font into entry 0. Emptying the cache lets
  // size 6 take that entry, which the check on the sixteenth font relies on.
  cache.releaseAll();
  std::vector<win::HFONT> fonts;
  for (int size = 6; size < 6 + 16; ++size) {
    cache.selectFont(0, size, 1, 0);
    ASSERT_GE(cache.currentEntry(), 0);
    fonts.push_back(cache.currentFontHandle());
  }
  // Size 6 has the oldest use, so size 21 replaces it in entry 0, while sizes 7 to 20 keep their
  // entries.
  EXPECT_EQ(cache.findEntry(0, 6, 1, 0), -1) << "the first font is the one replaced";
  EXPECT_EQ(cache.findEntry(0, 21, 1, 0), 0) << "the sixteenth took its entry";
  for (int size = 7; size < 21; ++size) EXPECT_GE(cache.findEntry(0, size, 1, 0), 0) << size;
  EXPECT_EQ(win::get_object_type(fonts[0]), 0u) << "the replaced font is deleted";

  // The handles are noted so that a hit can be told from a font made again: after the hit, each
  // entry must still hold the same handle.
  std::vector<win::HFONT> before;
  for (int i = 0; i < FontCache::kEntryCount; ++i) before.push_back(cache.entry(i).font);
  cache.selectFont(0, 20, 1, 0);  // the fifteenth again: no font is made
  EXPECT_EQ(cache.currentFontHandle(), fonts[14]);
  for (int i = 0; i < FontCache::kEntryCount; ++i) EXPECT_EQ(cache.entry(i).font, before[static_cast<size_t>(i)]);

  // Now the second font is the least recently used.
  cache.selectFont(0, 40, 1, 0);
  // Size 7 has not been selected since the first loop, so it goes when size 40 needs an entry, and
  // size 8 stays.
  EXPECT_EQ(cache.findEntry(0, 7, 1, 0), -1);
  EXPECT_GE(cache.findEntry(0, 8, 1, 0), 0);
}

TEST_F(FontCacheTest, CurrentEntryIsNeverChosenForReplacement) {
  CountingCache cache;
  for (int size = 6; size < 6 + FontCache::kEntryCount; ++size) cache.selectFont(0, size, 1, 0);
  int current = cache.currentEntry();
  ASSERT_GE(current, 0);
  // The stamps are set by hand so that age alone would pick the current entry, which has the
  // lowest. Leaving it out, entries 3 and 5 tie at 1 and the lower index wins.
  cache.mutableEntry(current).stamp = 0;
  cache.mutableEntry(5).stamp = 1;
  cache.mutableEntry(3).stamp = 1;
  EXPECT_EQ(cache.chooseEntry(), 3) << "the first of the oldest that is not current";

  // A real selection must make the same choice: size 60 lands in entry 3 and becomes current, and
  // the font that was current is still found.
  cache.selectFont(0, 60, 1, 0);
  EXPECT_GE(cache.findEntry(0, 6 + current, 1, 0), 0) << "the font that was current survives";
  EXPECT_EQ(cache.currentEntry(), 3);
}

// Size to pixel height, and the style flags and quality to the font made.
TEST_F(FontCacheTest, FontsAreMadeFromTheFaceSizeFlagsAndQuality) {
  using namespace font_flags;
  // Heights are negative, which asks for a character height rather than a cell height. At 96
  // pixels to the inch a size becomes size * 96 / 72, rounded to nearest: 10 gives 13.33 and so
  // -13, 11 gives 14.67 and so -15. Quality 1 makes a proof font, while 0 and 2 both make draft
  // fonts.
  struct Case {
    int size;
    int quality;
    unsigned flags;
    int height;
    int weight;
    int italic, underline, strike_out;
    int lf_quality;
  } cases[] = {
      {10, 1, 0, -13, 400, 0, 0, 0, win::PROOF_QUALITY},
      {12, 0, kBold, -16, 700, 0, 0, 0, win::DRAFT_QUALITY},
      {9, 2, kItalic | kUnderline, -12, 400, 1, 1, 0, win::DRAFT_QUALITY},
      {72, 1, kBold | kItalic | kUnderline | kStrikeOut, -96, 700, 1, 1, 1, win::PROOF_QUALITY},
      {11, 1, kStrikeOut, -15, 400, 0, 0, 1, win::PROOF_QUALITY},
  };
  FontCache cache(win::HDC{});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " pt, flags " << c.flags);
    cache.selectFont(0, c.size, c.quality, c.flags);
    // The attributes come from the font object itself, so a flag lost between the entry and the
    // creation call would show here.
    win::LOGFONT lf = font_of(cache.currentFontHandle());
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfUnderline, c.underline);
    EXPECT_EQ(lf.lfStrikeOut, c.strike_out);
    EXPECT_EQ(lf.lfQuality, c.lf_quality);
    EXPECT_STREQ(lf.lfFaceName, "helvetica");
  }
  // An index that names no face is made from face 0.
  cache.selectFont(7, 10, 1, 0);
  ASSERT_GE(cache.currentEntry(), 0);
  EXPECT_STREQ(font_of(cache.currentFontHandle()).lfFaceName, "helvetica");
  EXPECT_EQ(cache.deviceResolution().y, 96);
  EXPECT_FALSE(cache.deviceResolution().printing);
}

// A print context maps one unit to a point: sizes are used as they are,
// and the fonts of the screen are not carried over.
TEST_F(FontCacheTest, AnisotropicContextTakesTheSizeUnchanged) {
  FontCache cache(win::HDC{});
  cache.selectFont(0, 10, 1, font_flags::kBold);
  // Kept to compare with the print width and again after the return to the screen.
  int screen_width = cache.charWidth('W');
  win::HFONT screen_font = cache.currentFontHandle();

  win::HDC print = win::create_compatible_dc(win::HDC());
  // The mapping mode is all that sets this context apart from a plain compatible one, so it is
  // what makes the cache report 72 units to the inch and printing.
  win::set_map_mode(print, win::MM_ANISOTROPIC);
  cache.setDeviceContext(print);
  int face, size, quality;
  unsigned flags;
  // No font has been selected since the context changed. The cache has to make the current font
  // again by itself, with the same size and flags but a new handle.
  cache.currentFont(face, size, quality, flags);
  EXPECT_EQ(size, 10) << "the current font stays selected";
  EXPECT_EQ(flags, font_flags::kBold);
  EXPECT_NE(cache.currentFontHandle(), screen_font);
  EXPECT_EQ(font_of(cache.currentFontHandle()).lfHeight, -10);
  EXPECT_LT(cache.charWidth('W'), screen_width);
  DeviceResolution r = cache.deviceResolution();
  EXPECT_EQ(r.x, 72);
  EXPECT_EQ(r.y, 72);
  EXPECT_TRUE(r.printing);

  // The cache must let go of the print context before that context is deleted below.
  cache.setDeviceContext(win::HDC());  // back to its own context
  EXPECT_EQ(font_of(cache.currentFontHandle()).lfHeight, -13);
  EXPECT_EQ(cache.charWidth('W'), screen_width);
  win::delete_dc(print);
}

// The case with no configured name comes first because nothing in the loop clears the setting once
// a later case has written it. Names match without regard to case, and the stored name has the
// spelling of the installed face: "dejavu sans" is kept as "DejaVu Sans". A name that is not
// installed falls back to "Helv".
TEST_F(FontCacheTest, FacesAndTheDefaultFace) {
  struct Case {
    const char* configured;
    const char* default_name;  // null: no default face
    bool find_nothing;
  } cases[] = {
      {nullptr, "helvetica", false},
      {"DejaVu Sans", "DejaVu Sans", false},
      {"dejavu sans", "DejaVu Sans", false},
      {"Arial", "Arial", false},
      {"No Such Face", "Helv", false},
      {"", "Helv", false},
      {"helvetica", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured ? c.configured : "(default)");
    if (c.configured) setrc("default_font_name", c.configured);
    // Has to be in place before the cache is built, since the constructor already looks for the
    // default face.
    set_font_family_enumerator(c.find_nothing ? find_nothing : nullptr);
    FontCache cache(win::HDC{});
    // With no face stored, index 0 names nothing, so the checks after this branch do not apply.
    if (!c.default_name) {
      EXPECT_EQ(cache.defaultFace(), -1);
      EXPECT_EQ(cache.faceCount(), 0);
      continue;
    }
    EXPECT_EQ(cache.defaultFace(), 0);
    EXPECT_STREQ(cache.faceName(0), c.default_name);
    EXPECT_EQ(cache.faceIndex(c.default_name), 0);
    EXPECT_EQ(cache.currentEntry(), 0) << "the default font is selected";
  }
}

TEST_F(FontCacheTest, FaceNamesIndexesAndStyles) {
  FontCache cache(win::HDC{});
  // Index -1 stands for the stock font and has a name of its own. Other indexes outside the stored
  // faces give null.
  EXPECT_STREQ(cache.faceName(-1), "System");
  EXPECT_EQ(cache.faceName(cache.faceCount()), nullptr);
  EXPECT_EQ(cache.faceName(-2), nullptr);
  EXPECT_EQ(cache.faceIndex("HELVETICA"), 0);
  // The index is unsigned and 16 bits wide, so 0xFFFF, not -1, reports a name that is not known.
  EXPECT_EQ(cache.faceIndex("No Such Face"), 0xFFFF);
  EXPECT_EQ(cache.faceIndex(nullptr), 0xFFFF);

  int before = cache.faceCount();
  // Faces are added behind the known ones. Indexes given out earlier must stay valid, because
  // callers select fonts by index.
  EXPECT_GT(cache.enumerateFonts(nullptr), 0);
  EXPECT_GT(cache.faceCount(), before);
  EXPECT_EQ(cache.faceIndex("helvetica"), 0) << "a known face keeps its index";
  uint16_t dejavu = cache.faceIndex("DejaVu Sans");
  ASSERT_NE(dejavu, 0xFFFF);
  int faces = cache.faceCount();
  // The return value counts the styles reported, not the faces added: four or more reports leave
  // the face count unchanged.
  EXPECT_GE(cache.enumerateFonts("DejaVu Sans"), 4) << "each style is reported";
  EXPECT_EQ(cache.faceCount(), faces) << "under one face";
  EXPECT_EQ(cache.faceIndex("DejaVu Sans"), dejavu);
  EXPECT_EQ(cache.enumerateFonts("No Such Face"), 0);
  // Going from index to name and back also shows that no name is stored twice, since a second copy
  // would come back with the index of the first.
  for (int i = 0; i < cache.faceCount(); ++i) EXPECT_EQ(cache.faceIndex(cache.faceName(i)), i);

  struct Style {
    unsigned flags;
    const char* letters;
  } styles[] = {{0, "p"},
                {font_flags::kBold, "b"},
                {font_flags::kItalic, "i"},
                {font_flags::kBold | font_flags::kItalic, "bi"},
                {font_flags::kUnderline, ""},
                {font_flags::kStrikeOut, ""},
                {font_flags::kBold | font_flags::kUnderline, "b"}};
  for (const Style& s : styles) {
    // Starts with other text to show that the letters are replaced, not appended to, even when no
    // letter applies. Bold gives b and italic i, in that order; underline and strike-out add
    // nothing.
    std::string letters = "junk";
    EXPECT_STREQ(cache.faceNameAndStyle(0, s.flags, letters), "helvetica");
    EXPECT_EQ(letters, s.letters) << s.flags;
  }
  std::string letters;
  EXPECT_EQ(cache.faceNameAndStyle(cache.faceCount(), 0, letters), nullptr);
}

TEST_F(FontCacheTest, StockFontAndLineHeights) {
  // Set before the cache is built, because construction already selects the default font.
  setrc("default_font_size", "20");
  FontCache cache(win::HDC{});
  EXPECT_EQ(cache.defaultFontSize(), 20);
  // For face -1 the height follows the default size: 22 comes from the configured 20, not from the
  // 10 passed in. Without the setting, other tests here get 14.
  EXPECT_EQ(cache.lineHeight(-1, 10, 1, 0), 22);

  cache.selectFont(-1, 10, 1, 0);
  EXPECT_EQ(cache.currentEntry(), -1);
  // The width table belongs to an entry, so there is none while the stock font is current.
  EXPECT_EQ(cache.widthTable(), nullptr);
  EXPECT_EQ(cache.textWidth("Hello", 5), stock_width("Hello"));
  int face, size, quality;
  unsigned flags;
  // With no current entry the values reported are those of the default font, not the -1 and 10
  // just asked for.
  cache.currentFont(face, size, quality, flags);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(size, 20);
  EXPECT_EQ(quality, 1);
  EXPECT_EQ(flags, 0u);
  // Metrics with none current come from the default font.
  int ascent = cache.ascent();
  // Asking for the ascent has selected the default font, so the call changes what is current. Its
  // height is 20 * 96 / 72 = 26.67, rounded to 27.
  EXPECT_GE(cache.currentEntry(), 0);
  EXPECT_EQ(font_of(cache.currentFontHandle()).lfHeight, -27);
  EXPECT_EQ(cache.lineHeight(0, 20, 1, 0), ascent + cache.descent() + cache.metrics().tmExternalLeading);
  EXPECT_EQ(cache.descent(-1, 10, 1, 0), cache.descent(0, 20, 1, 0));
}

// With no face found the stock font measures everything and no index,
// known or not, makes a font.
TEST_F(FontCacheTest, WithoutAnyFaceTheStockFontMeasures) {
  set_font_family_enumerator(find_nothing);
  FontCache cache(win::HDC{});
  ASSERT_EQ(cache.defaultFace(), -1);
  // The stock index, the usual default index and an index never stored must all end at the stock
  // font.
  for (int face : {-1, 0, 3}) {
    SCOPED_TRACE(face);
    cache.selectFont(face, 10, 1, font_flags::kBold);
    EXPECT_EQ(cache.currentEntry(), -1);
    EXPECT_EQ(cache.currentFontHandle(), win::HFONT(win::get_stock_object(win::SYSTEM_FONT)));
    EXPECT_EQ(cache.textWidth("Hello", 5), stock_width("Hello"));
    EXPECT_EQ(cache.charWidth('H') + cache.charWidth(0xE9), stock_width("H\xe9"));
    EXPECT_GT(cache.metrics().tmHeight, 0);
    // Face -1 keeps the height derived from the default size, while the other two indexes take
    // theirs from the metrics of the stock font.
    EXPECT_EQ(cache.lineHeight(face, 10, 1, 0),
              face == -1 ? 14 : cache.metrics().tmHeight + cache.metrics().tmExternalLeading);
    EXPECT_GT(cache.descent(face, 10, 1, 0), 0);
    EXPECT_EQ(cache.faceName(face) != nullptr, face == -1);
  }
  // A null text or a negative length measures as nothing, even when the other argument looks
  // usable.
  EXPECT_EQ(cache.textWidth(nullptr, 3), 0);
  EXPECT_EQ(cache.textWidth("abc", -1), 0);
}

// Word wrap adds character widths where drawing measures whole texts.
TEST_F(FontCacheTest, TextWidthIsTheSumOfCharacterWidths) {
  CountingCache cache;
  // The faces must be stored first. Otherwise faceIndex would give 0xFFFF, and the cache would
  // make the fonts from face 0.
  ASSERT_GT(cache.enumerateFonts("DejaVu Sans"), 0);
  ASSERT_GT(cache.enumerateFonts("Arial"), 0);
  const int faces[] = {0, cache.faceIndex("DejaVu Sans"), cache.faceIndex("Arial")};
  const unsigned styles[] = {0, font_flags::kBold, font_flags::kItalic, font_flags::kBold | font_flags::kItalic,
                             font_flags::kUnderline};
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> byte(32, 255), length(0, 40);
  int high_asked = 0;
  // Three faces, five sizes and five styles make 75 fonts for fifteen entries, so each round
  // replaces fonts and makes them again. Widths left over from an entry's previous font would
  // break the sums.
  for (int round = 0; round < 3; ++round) {
    for (int face : faces) {
      for (int size : {7, 10, 12, 24, 41}) {
        for (unsigned flags : styles) {
          cache.selectFont(face, size, 1, flags);
          for (int n = 0; n < 4; ++n) {
            std::string text;
            for (int i = length(random); i > 0; --i) text += static_cast<char>(byte(random));
            int sum = 0;
            for (char c : text) {
              // Plain char may be signed, and a code from 128 up would then turn negative without
              // the cast.
              auto code = static_cast<unsigned char>(c);
              sum += cache.charWidth(code);
              high_asked += code >= 128;
            }
            ASSERT_EQ(cache.textWidth(text.data(), static_cast<int>(text.size())), sum)
                << "face " << face << ", " << size << " pt, flags " << flags << ": " << text;
          }
          for (int code = 32; code < 128; ++code) {
            // Zero marks a width not measured yet. Skipping it keeps this loop from causing
            // measures of its own.
            int kept = cache.widthTable()[code];
            if (!kept) continue;
            EXPECT_EQ(kept, cache.charWidth(static_cast<unsigned char>(code))) << code;
          }
        }
      }
    }
  }
  int high_measured = 0;
  // Codes below 128 may be measured once per font handle, after which the table answers. Codes
  // from 128 are not kept, so their measures must equal the charWidth calls made above; textWidth
  // must add none.
  for (const auto& [key, count] : cache.measures) {
    if (key.second >= 128) {
      high_measured += count;
      continue;
    }
    EXPECT_EQ(count, 1) << "code " << int(key.second) << " measured again in font " << key.first;
  }
  EXPECT_EQ(high_measured, high_asked) << "codes from 128 are measured each time";
}

TEST_F(FontCacheTest, ReleaseAllFreesEveryEntry) {
  FontCache cache(win::HDC{});
  for (int size = 8; size < 12; ++size) cache.selectFont(0, size, 1, 0);
  // The handles are copied out first because the entries are empty after the release, and the
  // fonts must be shown to be deleted as well as forgotten.
  std::vector<win::HFONT> fonts;
  for (int i = 0; i < 4; ++i) fonts.push_back(cache.entry(i).font);
  cache.releaseAll();
  EXPECT_EQ(cache.currentEntry(), -1);
  for (int i = 0; i < FontCache::kEntryCount; ++i) EXPECT_FALSE(cache.entry(i).font);
  for (win::HFONT f : fonts) EXPECT_EQ(win::get_object_type(f), 0u);
  cache.selectFont(0, 8, 1, 0);
  EXPECT_EQ(cache.currentEntry(), 0);
  EXPECT_EQ(cache.entry(0).stamp, 1u) << "the use counter starts again";
}

// The first cache answers for the program and for the style values, and
// gives both back when it goes.
TEST_F(FontCacheTest, FirstCacheIsTheProgramWideOne) {
  EXPECT_EQ(font_cache(), nullptr);
  {
    FontCache first(win::HDC{});
    EXPECT_EQ(font_cache(), &first);
    EXPECT_EQ(&style_fonts(), static_cast<StyleFonts*>(&first));
    {
      // A second cache neither takes over the program-wide role nor clears it when it is destroyed
      // while the first is still alive.
      FontCache second(win::HDC{});
      EXPECT_EQ(font_cache(), &first);
      EXPECT_EQ(&style_fonts(), static_cast<StyleFonts*>(&first));
    }
    EXPECT_EQ(style_fonts().lineHeight(-1, 10, 1, 0), 14);
    EXPECT_STREQ(style_fonts().faceName(0), "helvetica");
    // Lengths follow the context the cache measures on.
    EXPECT_EQ(refresh_device_resolution().y, 96);
    win::HDC print = win::create_compatible_dc(win::HDC());
    win::set_map_mode(print, win::MM_ANISOTROPIC);
    first.setDeviceContext(print);
    // The resolution is held apart from the cache, so it has to be refreshed after each change of
    // context before device_resolution gives the new values.
    EXPECT_EQ(refresh_device_resolution().y, 72);
    EXPECT_TRUE(device_resolution().printing);
    first.setDeviceContext(win::HDC());
    win::delete_dc(print);
    EXPECT_EQ(refresh_device_resolution().y, 96);
  }
  EXPECT_EQ(font_cache(), nullptr);
  // The fonts installed by the fixture answer again once the first cache is gone.
  EXPECT_EQ(&style_fonts(), static_cast<StyleFonts*>(fonts_));
}

// Memory running out while faces are stored ends the construction or the
// enumeration with the out-of-memory failure, leaving nothing behind.
TEST_F(FontCacheTest, MemoryRunningOutWhileFacesAreStored) {
  // Each pass makes a later allocation fail: the first, then the second, and so on. The loop ends
  // at the first n beyond the number of allocations made, when the whole sequence runs through.
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    set_local_alloc_failure(n);
    bool completed = catch_frame(
        [&] {
          FontCache cache(win::HDC{});
          cache.enumerateFonts(nullptr);
          cache.selectFont(0, 10, 1, 0);
        },
        [&] { set_pending_failure(nullptr); });
    // Read before the failure setting is cleared, and cleared before the checks so that they
    // cannot run into it.
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    // Holds on each pass: a construction cut short must not leave its cache registered, and a
    // completed one has been destroyed by now.
    EXPECT_EQ(font_cache(), nullptr);
    if (!fired) {
      EXPECT_TRUE(completed);
      break;
    }
    EXPECT_FALSE(failure_pending());
  }
}

}  // namespace
