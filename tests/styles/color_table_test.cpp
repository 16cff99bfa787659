// Colour texts, the colour table and the colour file.
#include "styles/color_table.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "libnvlocal/rc_save.h"
#include "styles/color_file_error.h"
#include "styles_test_support.h"

namespace {

using styles_test::alerts;
using styles_test::StylesTest;

// The defaulted equality compares whole colours in one check, and the stream operator below makes
// a mismatch readable.
struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << c.red << "," << c.green << "," << c.blue;
}

// The check in here does not end the test, so an undefined name is reported and its components
// still reach the caller's comparison.
Rgb components(const ColorTable& table, const char* name) {
  ColorComponents c = table.color(table.find(name));
  EXPECT_TRUE(c.defined) << name;
  return {c.red, c.green, c.blue};
}

TEST(ColorTextTest, ParseHexColor) {
  struct Case {
    const char* text;
    bool ok;
    Rgb rgb;
  } cases[] = {
      {"#0a0B0c", true, {10, 11, 12}}, {"0A0B0C", true, {10, 11, 12}},
      {"#FFFFFF", true, {255, 255, 255}}, {"000080", true, {0, 0, 128}},
      {"#0A0B0", false, {}},  {"0A0B0G", false, {}},  {"#0A0B0C0", false, {}},
      {"##0A0B0C", false, {}}, {"", false, {}},       {"#", false, {}},
      {" 0A0B0C", false, {}}, {nullptr, false, {}},
  };
  for (const Case& c : cases) {
    // No accepted text yields -1, so a component the parser failed to set shows up. The outputs
    // are compared only for accepted texts; what a refused text leaves in them is not tested.
    Rgb rgb{-1, -1, -1};
    EXPECT_EQ(parse_hex_color(c.text, rgb.red, rgb.green, rgb.blue), c.ok) << (c.text ? c.text : "(null)");
    if (c.ok) {
      EXPECT_EQ(rgb, c.rgb) << c.text;
    }
  }
}

// Names and hex texts can meet in one result: "Silver" and "#C0C0C0" both give 192,192,192. Names
// match without regard to case, but one trailing blank, as in "Navy ", is enough for refusal.
TEST(ColorTextTest, ParseColorText) {
  struct Case {
    const char* text;
    bool ok;
    Rgb rgb;
  } cases[] = {
      {"TEAL", true, {0, 128, 128}},   {"fuchsia", true, {255, 0, 255}},
      {"#C0C0C0", true, {192, 192, 192}}, {"Silver", true, {192, 192, 192}},
      {"alice blue", false, {}},       {"Navy ", false, {}},
      {"", false, {}},                 {nullptr, false, {}},
  };
  for (const Case& c : cases) {
    Rgb rgb{-1, -1, -1};
    EXPECT_EQ(parse_color_text(c.text, rgb.red, rgb.green, rgb.blue), c.ok) << (c.text ? c.text : "(null)");
    if (c.ok) {
      EXPECT_EQ(rgb, c.rgb) << c.text;
    }
  }
  EXPECT_TRUE(is_predefined_color("aQuA"));
  EXPECT_FALSE(is_predefined_color("Aquamarine"));
  EXPECT_FALSE(is_predefined_color(nullptr));
}

using ColorTableTest = StylesTest;

TEST_F(ColorTableTest, PredefinedColoursOnly) {
  ColorTable table;
  EXPECT_EQ(table.liveCount(), 16);
  EXPECT_EQ(components(table, "navy"), (Rgb{0, 0, 128}));
  EXPECT_STREQ(table.nameOfColor(0, 255, 255), "Aqua");
  EXPECT_EQ(table.nameOfColor(1, 2, 3), nullptr);
  EXPECT_TRUE(alerts().empty());  // no colour file, nothing reported

  // An unknown name still gets an id, which exists but has no defined colour. Asking again in
  // other case must return the same id instead of adding a second entry, while an empty name gets
  // none.
  uint16_t unknown = table.findOrAdd("Chartreuse");
  EXPECT_NE(unknown, NameHashTable::kNone);
  EXPECT_EQ(table.findOrAdd("CHARTREUSE"), unknown);
  EXPECT_FALSE(table.color(unknown).defined);
  EXPECT_EQ(table.findOrAdd(""), NameHashTable::kNone);
  EXPECT_EQ(table.name(NameHashTable::kNone), nullptr);
}

TEST_F(ColorTableTest, ColourFile) {
  std::string long_name(600, 'x');
  std::string text =
      "! comment 1 2 3\r\n"
      "240 248 255\t\talice blue\r\n"
      "200 0 0 red\r\n"
      "\r\n"
      "not a colour\r\n"
      "1 2\r\n"
      "10 20 30 " + long_name + "\r\n"
      "0 0 1 Later\r\n"
      "0 0 2 later\r\n"
      "300 -1 7 odd";
  // The setting must be in place before the table is constructed, because construction is what
  // loads the file.
  setrc("rgb_txt", file("colors.txt", text).c_str());
  ColorTable table;
  EXPECT_EQ(components(table, "alice blue"), (Rgb{240, 248, 255}));
  EXPECT_EQ(components(table, "Red"), (Rgb{200, 0, 0}));  // replaces the predefined
  // The file spells it "red", yet the predefined spelling stays: a replacement changes the colour
  // and not the stored name.
  EXPECT_STREQ(table.nameOf(table.find("red")), "Red");
  EXPECT_EQ(components(table, "later"), (Rgb{0, 0, 2}));  // the later entry wins
  EXPECT_EQ(components(table, "odd"), (Rgb{300, -1, 7}));  // no range check
  // The long line: its first 511 characters are one line, the rest another.
  EXPECT_EQ(components(table, std::string(511 - 9, 'x').c_str()), (Rgb{10, 20, 30}));
  EXPECT_EQ(table.find("comment"), NameHashTable::kNone);
  // Four names are new: "alice blue", the 502-character piece, "Later" and "odd". "red" and the
  // second "later" reuse entries, and the 98 characters left over from the long line hold no
  // numbers, so they add nothing.
  EXPECT_EQ(table.liveCount(), 16 + 4);
  EXPECT_TRUE(alerts().empty());
  for (uint16_t id = table.firstId(); id != NameHashTable::kNone; id = table.nextId(id))
    EXPECT_EQ(std::string(table.nameOf(id)).find_first_of("\r\n"), std::string::npos);
}

// Each piece of a long line counts as a line of its own.
TEST_F(ColorTableTest, LongLinePiecesAreLines) {
  // The prefix takes 6 characters and the name 505, so the piece is exactly full and "4 5 6 tail"
  // starts the next one.
  std::string piece = "1 1 1 " + std::string(505, 'y');  // 511 characters
  setrc("rgb_txt", file("colors.txt", piece + "4 5 6 tail\n").c_str());
  ColorTable table;
  EXPECT_EQ(components(table, "tail"), (Rgb{4, 5, 6}));
}

TEST_F(ColorTableTest, MissingFileIsReportedOnce) {
  std::string path = (dir_ / "missing.txt").string();
  setrc("rgb_txt", path.c_str());
  ColorTable table;
  EXPECT_EQ(table.liveCount(), 16);
  // Ends the test if there is no alert, since the lines below index the first one.
  ASSERT_EQ(alerts().size(), 1u);
  std::string message;  // lines wrapped at blanks, joined again
  for (const std::string& line : alerts()[0]) message += (message.empty() ? "" : " ") + line;
  EXPECT_EQ(message, "Could not open color file " + path +
                         " for reading : No such file or directory."
                         " This may limit the number of predefined colors.");
  // Joining the lines hid where they broke; this shows that the advice starts on a line of its
  // own.
  EXPECT_EQ(alerts()[0].back(), "This may limit the number of predefined colors.");
  EXPECT_FALSE(failure_pending());
}

TEST_F(ColorTableTest, ColorFileErrorTexts) {
  // The cause text comes from errno at the time of construction. Zero has no useful system text,
  // so the general sentence stands in; EACCES further down gives the system's own.
  errno = 0;
  ColorFileError no_system_text("/short/path");
  EXPECT_EQ(no_system_text.kind(), AppFail::SystemCall);
  EXPECT_STREQ(no_system_text.actionText(), "open color file /short/path for reading");
  EXPECT_STREQ(no_system_text.causeText(), "the file open operation failed");
  EXPECT_STREQ(no_system_text.messageFormat(), "Could not %1$s : %2$s.\n%3$s");
  EXPECT_STREQ(no_system_text.adviceText(), "This may limit the number of predefined colors.");
  // Format (30 characters) and path together: 120 still fit, 121 do not.
  std::string fits(90, 'p'), too_long(91, 'p');
  EXPECT_STREQ(ColorFileError(fits.c_str()).actionText(), ("open color file " + fits + " for reading").c_str());
  // A path over the limit is left out whole, not cut short, and the sentence still reads properly
  // without it.
  EXPECT_STREQ(ColorFileError(too_long.c_str()).actionText(), "open color file for reading");
  errno = EACCES;
  ColorFileError denied("/x");
  EXPECT_STREQ(denied.causeText(), "Permission denied");
}

// Every name of the system's colour file loads with the colour of its
// last definition.
TEST_F(ColorTableTest, SystemColourFileLoadsEveryName) {
  const char* path = "/usr/share/X11/rgb.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << path << " is not installed (Debian package x11-common)";
  std::map<std::string, Rgb> expected;  // keyed by the lower-case name
  std::string line;
  while (std::getline(in, line)) {
    // The %n conversion is not counted in the result, so 3 means three numbers were read. It
    // stores the offset of the name after the blanks: 13 for "240 248 255", two tabs and "alice
    // blue".
    int r, g, b, used = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %n", &r, &g, &b, &used) != 3) continue;
    std::string name = line.substr(static_cast<size_t>(used));
    if (!name.empty() && name.back() == '\r') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    expected[name] = {r, g, b};
  }
  // With a nearly empty map the loop at the end would pass while checking almost nothing.
  ASSERT_GT(expected.size(), 500u);
  setrc("rgb_txt", path);
  ColorTable table;
  EXPECT_TRUE(alerts().empty());
  for (const auto& [name, rgb] : expected) EXPECT_EQ(components(table, name.c_str()), rgb) << name;
}

}  // namespace
