// The colour map: pairs of names to identifiers and colour values.
#include "styles/color_map.h"

#include <string>

#include "libnvlocal/rc_save.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;

// Red is in the lowest byte, then green, then blue: #FFFF00 gives 0x0200FFFF. Values made from
// names or hex digits have 02 in the top byte, and the window colours have 0 there.
constexpr uint32_t kRed = 0x020000FF, kBlue = 0x02FF0000, kLime = 0x0200FF00, kYellow = 0x0200FFFF;
constexpr uint32_t kWindowText = 0x000000, kWindow = 0xFFFFFF;

// The starting values are ones a lookup has to overwrite, so a test can tell an untouched
// identifier from a result. The flags start true, so a false one was set by the call.
struct Lookup {
  uint16_t fg = 0xABCD, bg = 0xABCD;
  bool fg_given = true, bg_given = true;
};

Lookup lookup(ColorMap& map, const char* fg, const char* bg) {
  Lookup l;
  map.lookupColors(fg, bg, l.fg, l.bg, l.fg_given, l.bg_given);
  return l;
}

class ColorMapTest : public StylesTest {
 protected:
  void TearDown() override {
    // The hooks are shared by the whole program; without this reset one test's colours would reach
    // the next.
    system_color_hooks() = SystemColorHooks{};
    StylesTest::TearDown();
  }
};

// Runs pairs through one map, so later cases meet names stored by earlier ones. An absent side or
// "Adopt Current" counts as not given and takes the window colour. An unknown name counts as given
// and keeps its text, but also has the window colour. For "#00ff00" the first spelling, "#00FF00",
// is the one returned.
TEST_F(ColorMapTest, Lookups) {
  ColorMap map;
  struct Case {
    const char* fg;
    const char* bg;
    bool fg_given, bg_given;
    uint32_t fg_value, bg_value;
    const char* fg_name;
    const char* bg_name;
  } cases[] = {
      {"Red", "", true, false, kRed, kWindow, "Red", "Default Background"},
      {"Adopt Current", "Blue", false, true, kWindowText, kBlue, "Adopt Current", "Blue"},
      {"adopt-current", nullptr, false, false, kWindowText, kWindow, "adopt-current",
       "Default Background"},
      {"#00FF00", "#00ff00", true, true, kLime, kLime, "#00FF00", "#00FF00"},
      {"ffff00", "unknown name", true, true, kYellow, kWindow, "ffff00", "unknown name"},
      {nullptr, "teal", false, true, kWindowText, 0x02808000, "Default Foreground", "Teal"},
  };
  for (const Case& c : cases) {
    uint16_t names_before = map.colorCount();
    Lookup l = lookup(map, c.fg, c.bg);
    EXPECT_EQ(l.fg_given, c.fg_given) << c.fg;
    EXPECT_EQ(l.bg_given, c.bg_given) << c.fg;
    EXPECT_EQ(map.colorRef(l.fg), c.fg_value) << c.fg;
    EXPECT_EQ(map.colorRef(l.bg), c.bg_value) << c.fg;
    EXPECT_STREQ(map.colorName(l.fg), c.fg_name);
    EXPECT_STREQ(map.colorName(l.bg), c.bg_name);
    // The same pair again: the same identifiers, nothing new.
    uint16_t records = map.usedCount();
    // Repeating the pair must find the existing records. A lookup can add at most two names, one
    // for each side.
    Lookup again = lookup(map, c.fg, c.bg);
    EXPECT_EQ(again.fg, l.fg) << c.fg;
    EXPECT_EQ(again.bg, l.bg) << c.fg;
    EXPECT_EQ(map.usedCount(), records);
    EXPECT_LE(map.colorCount(), names_before + 2);
  }
  // #00FF00 and #00ff00 made one name.
  EXPECT_EQ(map.table().find("#00ff00"), map.table().find("#00FF00"));
  EXPECT_NE(map.table().find("#00ff00"), NameHashTable::kNone);

  // Both absent: nothing is looked up and the identifiers stay.
  Lookup none = lookup(map, "", nullptr);
  EXPECT_EQ(none.fg, 0xABCD);
  EXPECT_EQ(none.bg, 0xABCD);
  EXPECT_FALSE(none.fg_given);
  EXPECT_FALSE(none.bg_given);

  // An identifier past the end of the slots must give a fixed name and colour 0 instead of reading
  // outside the array.
  uint16_t beyond = static_cast<uint16_t>(map.slotCount() + 5);
  EXPECT_STREQ(map.colorName(beyond), "Invalid color identifier");
  EXPECT_EQ(map.colorRef(beyond), 0u);
  EXPECT_FALSE(map.isWhite(beyond));
  EXPECT_TRUE(map.isWhite(map.defaultBackground()));
  EXPECT_FALSE(map.isWhite(map.defaultForeground()));
  EXPECT_STREQ(map.colorName(map.defaultForeground()), "Default Foreground");
}

TEST_F(ColorMapTest, NamesAndHexTexts) {
  // The setting comes before the map is made, so that the map can take its extra names from this
  // file.
  setrc("rgb_txt", file("colors.txt", "240 248 255 alice blue\n0 0 128 navy blue\n").c_str());
  ColorMap map;
  lookup(map, "#000080", "#ABCDEF");
  std::vector<const char*> names = map.colorNames();
  ASSERT_EQ(names.size(), map.colorCount());
  EXPECT_STREQ(names[0], "#000080");  // table order is name order
  EXPECT_EQ(map.nameToHex("navy"), "navy");  // predefined names as given
  // The file's 240 248 255 becomes F0, F8 and FF, and the case of the name doesn't matter.
  EXPECT_EQ(map.nameToHex("Alice Blue"), "#F0F8FF");
  EXPECT_EQ(map.nameToHex("Adopt Current"), std::nullopt);  // a name without a colour
  EXPECT_EQ(map.nameToHex("not there"), std::nullopt);
  EXPECT_EQ(map.hexToName("#000080"), "Navy");  // before "navy blue"; "#000080" is skipped
  EXPECT_EQ(map.hexToName("#abcdef"), std::nullopt);  // only a "#" name has it
  EXPECT_EQ(map.hexToName("Teal"), "Teal");
  EXPECT_EQ(map.hexToName("#12345"), std::nullopt);
  EXPECT_EQ(map.hexToName(""), std::nullopt);
  EXPECT_EQ(map.hexToName(nullptr), std::nullopt);

  uint16_t count = map.colorCount();
  // None of these adds a name: "Red" is predefined in either case, "#abcdef" came with the lookup
  // above, and the last two are not colours. "#010203" below is a new hex text, so it adds one.
  for (const char* text : {"Red", "red", "#abcdef", "", "nonsense"}) map.defineColorText(text);
  EXPECT_EQ(map.colorCount(), count);
  map.defineColorText("#010203");
  EXPECT_EQ(map.colorCount(), count + 1);
}

TEST_F(ColorMapTest, NormalizeColorText) {
  // The low byte is red, so 0x00C0B0A0 reads as A0, B0, C0 and gives the text "A0B0C0".
  system_color_hooks().window = [] { return 0x00C0B0A0u; };
  ColorMap map;
  struct Case {
    const char* text;
    bool foreground;
    const char* result;
  } cases[] = {
      {"FF0000", true, "FF0000"},   {"#ff0000", false, "#ff0000"},
      {"slate grey", true, "000000"}, {"", false, "A0B0C0"},
      {"white", false, "A0B0C0"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    map.normalizeColorText(text, c.foreground);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST_F(ColorMapTest, SystemColoursFromTheHooks) {
  // Only the text colour is hooked, so the background keeps its usual value.
  system_color_hooks().window_text = [] { return 0x00112233u; };
  ColorMap map;
  Lookup l = lookup(map, "Adopt Current", "Blue");
  EXPECT_EQ(map.colorRef(l.fg), 0x00112233u);
  EXPECT_EQ(map.colorRef(map.defaultBackground()), kWindow);
}

TEST_F(ColorMapTest, SegmentSizeZeroTurnsColoursOff) {
  setrc("colormap_segment_size", "0");
  ColorMap map;
  EXPECT_FALSE(map.colorsOn());
  Lookup l = lookup(map, "Red", "Yellow");
  // With a segment size of 0 even known names give the plain window colours.
  EXPECT_EQ(map.colorRef(l.fg), kWindowText);
  EXPECT_EQ(map.colorRef(l.bg), kWindow);
}

TEST_F(ColorMapTest, RealizeInTheDefaultMode) {
  ColorMap map;
  EXPECT_EQ(map.highlightMode(), 1);
  Lookup first = lookup(map, "Red", "Yellow");
  Lookup second = lookup(map, "Red", "Blue");
  // Losing an identifier's colour makes the map look for another record of the same name on the
  // same side. The first pair's Red can lend its value; Yellow has no second record and falls back
  // to the window colour.
  map.invalidate(second.fg);
  EXPECT_EQ(map.colorRef(second.fg), kRed);  // lent by the other Red foreground
  map.invalidate(first.bg);
  EXPECT_EQ(map.colorRef(first.bg), kWindow);  // no other Yellow background
  EXPECT_EQ(map.colorRef(first.fg), kRed);
}

TEST_F(ColorMapTest, RealizeInTheInvertMode) {
  setrc("highlight_mode", "invert");
  ColorMap map;
  EXPECT_EQ(map.highlightMode(), 0);
  Lookup other = lookup(map, "Red", "Blue");
  Lookup pair = lookup(map, "Red", "Yellow");
  // Here the fallback covers the pair: invalidating the foreground resets its background as well,
  // although the other pair still has a Red to lend.
  map.invalidate(pair.fg);
  EXPECT_EQ(map.colorRef(pair.fg), kWindowText);  // no lending in this mode
  EXPECT_EQ(map.colorRef(pair.bg), kWindow);      // the partner is set too
  EXPECT_EQ(map.colorRef(other.fg), kRed);
}

// The first live map is the shared one. A second map neither replaces it nor clears it on
// destruction; only the end of the first sets the pointer back to null.
TEST_F(ColorMapTest, OneProgramWideMap) {
  EXPECT_EQ(color_map(), nullptr);
  {
    ColorMap map;
    EXPECT_EQ(color_map(), &map);
    {
      ColorMap second;
      EXPECT_EQ(color_map(), &map);
    }
    EXPECT_EQ(color_map(), &map);
  }
  EXPECT_EQ(color_map(), nullptr);
}

// With each allocation failing in turn, a lookup ends with the default
// identifiers or with the right pair, and leaves no half pair behind.
TEST_F(ColorMapTest, LookupUnderFailingAllocations) {
  setrc("colormap_segment_size", "1");  // every record grows the array
  const std::string long_name(300, 'n');  // grows the table's strings
  // Fails the first allocation, then the second, and so on, with a fresh map each time. The loop
  // ends when a whole lookup finishes without reaching the chosen allocation, so the number of
  // allocations need not be known.
  for (long n = 1;; ++n) {
    ColorMap map;
    uint16_t records = map.usedCount();
    local_alloc_failure_fired();
    set_local_alloc_failure(n);
    Lookup l = lookup(map, "#123456", long_name.c_str());
    bool fired = local_alloc_failure_fired();
    // Turned off before the checks, so that the second lookup below runs without a forced failure.
    set_local_alloc_failure(0);
    EXPECT_FALSE(failure_pending()) << n;
    // Only two outcomes are allowed: both sides default with no new record, or both names stored
    // with exactly two new records.
    if (l.fg == map.defaultForeground()) {
      EXPECT_EQ(l.bg, map.defaultBackground()) << n;
      EXPECT_EQ(map.usedCount(), records) << n;
    } else {
      EXPECT_STREQ(map.colorName(l.fg), "#123456") << n;
      EXPECT_EQ(map.colorName(l.bg), long_name) << n;
      // #123456 has red 12, green 34 and blue 56, stored in reverse order as 563412.
      EXPECT_EQ(map.colorRef(l.fg), 0x02563412u) << n;
      EXPECT_EQ(map.usedCount(), records + 2) << n;
    }
    // The map must still work after a failure: the same lookup now has to succeed.
    Lookup again = lookup(map, "#123456", long_name.c_str());
    EXPECT_STREQ(map.colorName(again.fg), "#123456") << n;
    if (!fired) break;
  }
}

}  // namespace
