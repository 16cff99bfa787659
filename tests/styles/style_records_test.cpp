// Style records: fields, the font size, and the stored forms byte by byte.
#include "styles/style_record.h"

#include <functional>
#include <memory>
#include <string>

#include "styles/affix_record.h"
#include "styles/color_map.h"
#include "styles/lengths.h"
#include "styles/global_style_record.h"
#include "styles/ruler_record.h"
#include "styles/spacing_record.h"
#include "styles/style_record_ex.h"
#include "styles/tab_stop_list.h"
#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::ByteBuilder;
using styles_test::Bytes;
using styles_test::read_bytes;
using styles_test::StylesTest;
using styles_test::written_bytes;
using K = StyleKind;
using P = StyleProperty;

// The low byte is the face and the next one the size code, both 0xFF when unset. Above them
// 0x00200000 is the marker and 0x00800000 the adopt-current style bit. By the same layout
// 0x00210C03 is face 3, size 12, marker and bold.
constexpr uint32_t kDefaultWord = 0x00A0FFFF;  // face and size unset, marker and adopt-current

// Fixture for the fields and stored forms of the records. It keeps a ColorMap alive for the length
// of a test, inside the base fixture's SetUp and TearDown, and the tests use map() to turn the
// colours of a record back into names.
class StyleRecordsTest : public StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    map_holder_ = std::make_unique<ColorMap>();
  }
  void TearDown() override {
    map_holder_.reset();
    StylesTest::TearDown();
  }
  ColorMap& map() { return *map_holder_; }

 private:
  std::unique_ptr<ColorMap> map_holder_;
};

// Works for whatever has a write() method, including parts such as ParagraphFormat and
// SeparationRecord that are tested on their own.
template <class Object>
Bytes stored(Object& object) {
  return written_bytes([&](ObjectStream& s) { object.write(s); });
}

// The StyleRecord part of a default record with the given word and colour
// bytes.
ByteBuilder plain_part(uint32_t word, const Bytes& colours, unsigned booleans = 0) {
  // The order is word, colours, booleans, then two words that are 0xFFFF in a default record. The
  // colour bytes are passed in whole because their length varies: a named colour carries its text.
  ByteBuilder b;
  b.u32(word).add(colours).u16(booleans).u16(0xFFFF).u16(0xFFFF);
  return b;
}

// The sign of the number and the relative flags are independent, so a relative decrease is given
// as a negative number with kRelativeMinus.
StyleValue measure(double number, K kind, P property, uint16_t flags = 0) {
  StyleValue v = StyleValue::withMeasure(number, kind, property);
  v.setFlags(flags);
  return v;
}

TEST_F(StyleRecordsTest, DefaultRecordsAndTheirStoredForms) {
  StyleRecord plain;
  EXPECT_EQ(plain.font().faceIndex(), -1);
  EXPECT_TRUE(plain.font().sizeValue().isAdoptCurrent());
  EXPECT_EQ(plain.font().styleBits(), font_style::kAdoptCurrent);
  Bytes unset_colours = ByteBuilder().u16(0xFFFB).u16(0xFFFA);
  Bytes plain_bytes = plain_part(kDefaultWord, unset_colours);
  EXPECT_EQ(stored(plain), plain_bytes);
  // streamSize() has to agree with what write() produces. The stream passed to it is empty, so the
  // size comes from the record and not from the stream's contents.
  EXPECT_EQ(plain.streamSize(*styles_test::stream_of({})), plain_bytes.size());

  // A block record stores the plain form first and six words of its own after it, so the plain
  // bytes checked above are reused as its beginning.
  StyleRecordEx block;
  EXPECT_TRUE(block.breakBefore());
  EXPECT_TRUE(block.breakAfter());
  EXPECT_EQ(block.justification(), 4);
  EXPECT_EQ(block.fillMode(), 0);
  Bytes block_bytes = ByteBuilder()
                          .add(plain_bytes)
                          .u16(0)
                          .u16(0)        // separation: 0 pixels
                          .u16(0x6000)   // line height adopt-current
                          .u16(0x0004)   // justification adopt-current, fill 0
                          .u16(0xFFFF)   // no spacing record
                          .u16(0xFFFF);  // no ruler
  EXPECT_EQ(stored(block), block_bytes);
  EXPECT_EQ(block.streamSize(*styles_test::stream_of({})), block_bytes.size());

  EXPECT_EQ(stored(*std::make_unique<SpacingRecord>()), Bytes({0x05, 0x00, 0x32, 0x80, 0x00, 0x00}));
}

// One byte holds the size. Codes 0 to 128 are absolute points, 190 plus or minus up to 60 is a
// relative change, and 255 is unset. For example, +70 is limited to +60 and gives 190 + 60 = 250,
// while -70 gives 190 - 60 = 130.
TEST_F(StyleRecordsTest, FontSizeCodes) {
  // The kept and read columns differ where the code cannot hold the value: the record in memory
  // goes on showing 200 points, but its code is 128, and that is what a read gives back. Pixels
  // count as points one for one, and an inch as 72.
  struct Case {
    StyleValue size;
    uint8_t code;
    FontFormat::SizeMode mode;
    int points;
    const char* kept;  // the value as kept
    const char* read;  // the value a read rebuilds from the code
  } cases[] = {
      {measure(12, K::Pixels, P::FontSize), 12, FontFormat::SizeMode::Absolute, 12, "12 points", "12 points"},
      {measure(70, K::Points, P::FontSize, StyleValue::kRelativePlus), 250, FontFormat::SizeMode::Relative, 60,
       "+70 points", "+60 points"},
      {measure(-70, K::Points, P::FontSize, StyleValue::kRelativeMinus), 130, FontFormat::SizeMode::Relative,
       -60, "-70 points", "-60 points"},
      {measure(200, K::Points, P::FontSize), 128, FontFormat::SizeMode::Absolute, 128, "200 points",
       "128 points"},
      {measure(1, K::Inches, P::FontSize), 72, FontFormat::SizeMode::Absolute, 72, "1 inches", "72 points"},
      {measure(-3, K::Points, P::FontSize), 0, FontFormat::SizeMode::Absolute, 0, "-3 points", "0 points"},
      {StyleValue::withProperty(P::FontSize), 255, FontFormat::SizeMode::Unset, 0, "Adopt Current",
       "Adopt Current"},
  };
  // setAdoptCurrent() changes a value in place and so cannot be part of the table. The index is
  // tied to the row order: a row added above the last one must move it too.
  cases[6].size.setAdoptCurrent();
  for (const Case& c : cases) {
    StyleRecord record;
    record.setSize(c.size);
    EXPECT_EQ(record.font().sizeCode(), c.code) << c.kept;
    EXPECT_EQ(record.font().sizeMode(), c.mode) << c.kept;
    EXPECT_EQ(record.font().sizePoints(), c.points) << c.kept;
    // The value as set is still there even when the code was limited, so the text form and
    // property lists can show more than the stored form does.
    EXPECT_EQ(record.font().sizeValue().displayText(), c.kept);
    EXPECT_EQ(record.font().sizeValue().property(), P::FontSize);
    StyleRecord back;
    // Going through the bytes leaves the code as the only source of the size, which shows what is
    // lost by storing it.
    ASSERT_TRUE(read_bytes(stored(record), [&](ObjectStream& s) { back.read(s); }));
    EXPECT_EQ(back.font().sizeCode(), c.code);
    EXPECT_EQ(back.font().sizeValue().displayText(), c.read);
  }
  // A size of another kind changes nothing.
  StyleRecord record;
  record.setSize(measure(12, K::Pixels, P::FontSize));
  // A string is not a measure, even when it spells a number, so the 12 from the line before must
  // remain.
  record.setSize(StyleValue::withString("12", P::FontSize));
  EXPECT_EQ(record.font().sizeCode(), 12);
}

// Each role has its own codes: unset is 0xFFFB for the foreground and 0xFFFA for the background,
// the default colours are 0xFFFE and 0xFFFD. 0xFFFC means a name follows, as a 32-bit length and
// the characters without a NUL.
TEST_F(StyleRecordsTest, ColourCodes) {
  struct Case {
    const char* foreground;  // null leaves it unset
    const char* background;
    Bytes colours;
  } cases[] = {
      {nullptr, "Default Background", ByteBuilder().u16(0xFFFB).u16(0xFFFD)},
      {"Default Foreground", nullptr, ByteBuilder().u16(0xFFFE).u16(0xFFFA)},
      {"Silver", nullptr, ByteBuilder().u16(0xFFFC).u32(6).text("Silver").u16(0xFFFA)},
      {"Red", "Navy", ByteBuilder().u16(0xFFFC).u32(3).text("Red").u16(0xFFFC).u32(4).text("Navy")},
  };
  for (const Case& c : cases) {
    StyleRecord record;
    if (c.foreground) record.setForegroundName(c.foreground);
    if (c.background) record.setBackgroundName(c.background);
    Bytes bytes = stored(record);
    EXPECT_EQ(bytes, Bytes(plain_part(kDefaultWord, c.colours))) << c.foreground;
    // A colour name makes the form longer, so the size must be worked out from the colours in use.
    // Silver adds four bytes of length and six of text to its code.
    EXPECT_EQ(record.streamSize(*styles_test::stream_of({})), bytes.size());

    StyleRecord back;
    // Starting at -1 makes sure the later 0 was really reported by read_bytes(). It means the
    // reader took exactly the bytes the writer made.
    int64_t unread = -1;
    ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }, &unread));
    EXPECT_EQ(unread, 0);
    EXPECT_EQ(back.font().hasForeground(), c.foreground != nullptr);
    EXPECT_EQ(back.font().hasBackground(), c.background != nullptr);
    if (c.foreground) {
      EXPECT_STREQ(map().colorName(back.font().foreground()), c.foreground);
    }
    if (c.background) {
      EXPECT_STREQ(map().colorName(back.font().background()), c.background);
    }
  }
}

// Feeds the reader codes that the writer tests above do not produce. The unread count matters as
// much as the colours: a first code of 0x0005 takes a second word with it, whereas 0xFFFF ends the
// colours after two bytes. A wrong length here would shift the booleans and ids that follow.
TEST_F(StyleRecordsTest, ReadingColourCodes) {
  struct Case {
    const char* what;
    Bytes colours;
    const char* foreground;  // null: unset
    const char* background;
  } cases[] = {
      {"a first code below 0x0100 takes a second code", ByteBuilder().u16(0x0005).u16(0x1234), nullptr, nullptr},
      {"0xFFFF stands alone", ByteBuilder().u16(0xFFFF), nullptr, nullptr},
      {"adopt-current in either role", ByteBuilder().u16(0xFFFA).u16(0xFFFB), nullptr, nullptr},
      {"a name the map lacks is added", ByteBuilder().u16(0xFFFC).u32(9).text("Sea Glass").u16(0xFFFD),
       "Sea Glass", "Default Background"},
      {"an unknown code leaves the colour unset", ByteBuilder().u16(0x4242).u16(0xFFFE), nullptr,
       "Default Foreground"},
  };
  for (const Case& c : cases) {
    StyleRecord record;
    int64_t unread = -1;
    ASSERT_TRUE(read_bytes(plain_part(kDefaultWord, c.colours), [&](ObjectStream& s) { record.read(s); }, &unread))
        << c.what;
    EXPECT_EQ(unread, 0) << c.what;
    EXPECT_EQ(record.font().hasForeground(), c.foreground != nullptr) << c.what;
    EXPECT_EQ(record.font().hasBackground(), c.background != nullptr) << c.what;
    if (c.foreground) {
      // The name is looked up in the map after the read, so for Sea Glass this also shows that the
      // reader added it.
      EXPECT_STREQ(map().colorName(record.font().foreground()), c.foreground) << c.what;
    }
    if (c.background) {
      EXPECT_STREQ(map().colorName(record.font().background()), c.background) << c.what;
    }
  }
}

TEST_F(StyleRecordsTest, WordMarkerAndOwnBackground) {
  // A word of the older layout: bits 26-31 meant something else.
  StyleRecord record;
  // Reading clears the top six bits and sets the marker, turning 0xFC010C03 into 0x00210C03. The
  // low half is untouched: face 3 and size 0x0C, which is 12. The booleans 0x0021 are page break,
  // 0x01, and own background, 0x20.
  Bytes older = plain_part(0xFC010C03, ByteBuilder().u16(0xFFFB).u16(0xFFFA), 0x0021);
  ASSERT_TRUE(read_bytes(older, [&](ObjectStream& s) { record.read(s); }));
  EXPECT_EQ(record.font().word(), 0x00210C03u);
  EXPECT_EQ(record.font().styleBits(), font_style::kBold);
  EXPECT_EQ(record.font().faceIndex(), 3);
  EXPECT_EQ(record.font().sizeCode(), 12);
  EXPECT_EQ(record.booleans(), StyleRecord::kPageBreak);  // own background dropped

  // The style bits above bit 8 go to the top of the word; the marker is
  // never shown.
  record.setStyleBits(font_style::kStrikethrough | font_style::kSmallCaps | font_style::kBold);
  // Strikethrough and small caps give the 0x81 at the top, bold the 0x01 next to the marker's
  // 0x20. Face and size in the low half must not change when the styles are replaced.
  EXPECT_EQ(record.font().word(), 0x81210C03u);
  EXPECT_EQ(record.font().styleBits(), font_style::kStrikethrough | font_style::kSmallCaps | font_style::kBold);

  // The own-background bit is written but never read back.
  record.setOwnBackground(true);
  Bytes bytes = stored(record);
  // The booleans are followed by two 16-bit words, so their low byte is the sixth from the end.
  // The value is 0x20 for own background plus 0x01 for the page break still set from the first
  // read.
  EXPECT_EQ(bytes[bytes.size() - 6], 0x21);
  StyleRecord back;
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_FALSE(back.hasOwnBackground());
  EXPECT_TRUE(back.hasBoolean(StyleRecord::kPageBreak));
}

// The face has one byte in the word, and 255 there means unset, which leaves 254 as the highest
// usable index.
TEST_F(StyleRecordsTest, FacesThatDoNotFitTheFaceByte) {
  StyleRecord record;
  record.setFaceIndex(254);
  EXPECT_EQ(record.font().faceIndex(), 254);
  for (int face : {255, 256, 1000, -1}) {
    // A usable face is set first, so that -1 afterwards proves the unfitting index replaced it.
    // Without this step an ignored call would look the same.
    record.setFaceIndex(2);
    record.setFaceIndex(face);
    EXPECT_EQ(record.font().faceIndex(), -1) << face;
  }
}

// The top four bits say what the line height is and the low twelve hold the amount. 150 percent is
// 0x3000 + 0x096; 10 pixels are 120 machine units at 12 to a pixel, hence 0x5078. A relative 2
// points are 32 units, hence 0x4020. Four inches would be 4608 units and are limited to 4095.
TEST_F(StyleRecordsTest, LineHeightWords) {
  struct Case {
    StyleValue value;
    uint16_t word;
    const char* read;  // displayText of the value read back
  } cases[] = {
      {StyleValue::withEnum(0, P::LineHeight), 0x0000, "single"},
      {StyleValue::withEnum(1, P::LineHeight), 0x1000, "double"},
      {StyleValue::withEnum(2, P::LineHeight), 0x2000, "triple"},
      {measure(150, K::Percent, P::LineHeight), 0x3096, "150%"},
      {measure(2, K::Points, P::LineHeight, StyleValue::kRelativePlus), 0x4020, "+32 machine units"},
      {measure(10, K::Pixels, P::LineHeight), 0x5078, "120 machine units"},
      {StyleValue::withProperty(P::LineHeight), 0x6000, "Adopt Current"},
      // Amounts beyond the 12 bits are limited when set.
      {measure(4, K::Inches, P::LineHeight), 0x5FFF, "4095 machine units"},
      {measure(-5, K::Pixels, P::LineHeight, StyleValue::kRelativeMinus), 0x4000, "+0 machine units"},
      {measure(9000, K::Percent, P::LineHeight), 0x3FFF, "4095%"},
  };
  // The last rows do not matter to this index, but a row added before the adopt-current one would
  // shift it.
  cases[6].value.setAdoptCurrent();
  for (const Case& c : cases) {
    ParagraphFormat format;
    format.setLineHeight(c.value);
    Bytes bytes = stored(format);
    // The second word is that of an untouched format: justification 4, which is adopt-current, and
    // fill mode 0.
    EXPECT_EQ(bytes, Bytes(ByteBuilder().u16(c.word).u16(4))) << c.read;
    ParagraphFormat back;
    ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
    EXPECT_EQ(back.lineHeight().displayText(), c.read);
    // What was set is what comes back, in its own unit.
    EXPECT_EQ(to_internal_units(format.lineHeight().number(), format.lineHeight().kind(), true),
              to_internal_units(back.lineHeight().number(), back.lineHeight().kind(), true))
        << c.read;
  }
  // Words from 0x7000 up are machine units.
  ParagraphFormat format;
  // The low twelve bits of 0x7123 are 0x123, or 291. In the second word the low three bits are the
  // justification and the next two the fill mode, so 0x1F gives 7 and 3.
  ASSERT_TRUE(read_bytes(ByteBuilder().u16(0x7123).u16(0xFF1F), [&](ObjectStream& s) { format.read(s); }));
  EXPECT_EQ(format.lineHeight().displayText(), "291 machine units");
  // Justification 7 and fill mode 3 name nothing: adopt-current.
  EXPECT_EQ(format.justification(), 4);
  EXPECT_EQ(format.fillMode(), 0);
}

// The top bit marks a percentage; otherwise the word is a distance at 1152 units to the inch. Both
// amounts stop at 16384 and negative distances become 0. Adopt-current has no code of its own and
// is stored as 0.
TEST_F(StyleRecordsTest, SeparationWords) {
  struct Case {
    int resolution;
    StyleValue value;
    uint16_t word;
    const char* read;
  } cases[] = {
      {96, measure(150, K::Percent, P::TopSpace), 0x8096, "150%"},
      {96, measure(3, K::Inches, P::TopSpace), 3456, "288"},
      {120, measure(3, K::Inches, P::TopSpace), 3456, "384"},
      {96, measure(20, K::Inches, P::TopSpace), 16384, "1365.33"},
      {96, measure(-2, K::Pixels, P::TopSpace), 0, "0"},
      {96, measure(40000, K::Percent, P::TopSpace), 0x8000 | 16384, "16384%"},
      {96, StyleValue::withProperty(P::TopSpace), 0, "0"},
  };
  cases[6].value.setAdoptCurrent();
  for (const Case& c : cases) {
    // The resolution has to be set before the value is read back, because distances return as
    // pixels. 3456 units are 288 pixels at 96 dots per inch with 12 units to a pixel, and 384 at
    // 120, where a pixel counts as 9 whole units.
    fonts_->setResolution(c.resolution, c.resolution, false);
    SeparationRecord separation;
    separation.setTop(c.value);
    Bytes bytes = stored(separation);
    // The second word is the bottom space, which must stay 0 when just the top is set.
    EXPECT_EQ(bytes, Bytes(ByteBuilder().u16(c.word).u16(0))) << c.read;
    SeparationRecord back;
    ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
    EXPECT_EQ(back.top().displayText(), c.read);
    // The stored word does not say which property it belongs to, so the record has to supply that
    // when it builds the value.
    EXPECT_EQ(back.top().property(), P::TopSpace);
  }
}

// Zero is adopt-current. Absolute indents start at 0x4000 and go up to 0x3F00 units more, which is
// 1344 pixels. Relative ones start at 0x8000 with 8064 added, so that negative changes fit: half
// an inch less is 0x8000 - 576 + 8064. Their limit is 8064 units, or 672 pixels, either way.
TEST_F(StyleRecordsTest, RulerIndentWords) {
  struct Case {
    StyleValue value;
    uint16_t word;
    const char* read;
  } cases[] = {
      {measure(-1, K::Inches, P::LeftIndent), 0x4000, "0"},
      {StyleValue::withProperty(P::LeftIndent), 0x0000, "Adopt Current"},
      {measure(1, K::Inches, P::LeftIndent), 0x4000 + 1152, "96"},
      {measure(20, K::Inches, P::LeftIndent), 0x7F00, "1344"},
      {measure(0.5, K::Inches, P::LeftIndent, StyleValue::kRelativePlus), 0x8000 + 576 + 8064, "+48"},
      {measure(-0.5, K::Inches, P::LeftIndent, StyleValue::kRelativeMinus), 0x8000 - 576 + 8064, "-48"},
      {measure(-10, K::Inches, P::LeftIndent, StyleValue::kRelativeMinus), 0x8000, "-672"},
      {measure(10, K::Inches, P::LeftIndent, StyleValue::kRelativePlus), 0xBF00, "+672"},
  };
  cases[1].value.setAdoptCurrent();
  for (const Case& c : cases) {
    RulerRecord ruler;
    ruler.setIndent(0, c.value);
    // The tab list id is set so that the last word can be told from the three zero words of the
    // other indents. The id is stored as given; no tab list with it is needed.
    ruler.setTabListId(7);
    Bytes bytes = stored(ruler);
    EXPECT_EQ(bytes, Bytes(ByteBuilder().u16(c.word).u16(0).u16(0).u16(0).u16(7))) << c.read;
    RulerRecord back;
    ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
    EXPECT_EQ(back.indent(0).displayText(), c.read);
    EXPECT_TRUE(back.indent(1).isAdoptCurrent());
    EXPECT_EQ(back.tabListId(), 7);
  }
  // Words from 0xC000 up are absolute.
  RulerRecord ruler;
  // The top two bits are both set here and the rest is 12 units, which is one pixel.
  ASSERT_TRUE(read_bytes(ByteBuilder().u16(0xC000 + 12).u16(0).u16(0).u16(0).u16(0xFFFF),
                         [&](ObjectStream& s) { ruler.read(s); }));
  EXPECT_EQ(ruler.indent(0).displayText(), "1");
}

// The default margins are 10 and 600 pixels, stored as 120 and 7200 units. Read margins come back
// in inches instead: 1152 units are 1 inch and 7200 are 6.25.
TEST_F(StyleRecordsTest, GlobalRecord) {
  GlobalStyleRecord global;
  Bytes bytes = stored(global);
  EXPECT_EQ(bytes, Bytes(ByteBuilder().u16(120).u16(7200).u16(2).u16(2)));
  GlobalStyleRecord back;
  ASSERT_TRUE(read_bytes(ByteBuilder().u16(1152).u16(7200).u16(3).u16(4), [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.leftMargin().displayText(), "1 inches");
  EXPECT_EQ(back.rightMargin().displayText(), "6.25 inches");
  EXPECT_EQ(back.widowLines(), 3);
  EXPECT_EQ(back.orphanLines(), 4);

  // Setting a global property exchanges it, so doing it again undoes it.
  StyleValue margin = measure(2, K::Inches, P::LeftMargin);
  // The old value is left in the argument, and calling again with the same variable puts it back.
  // That is how one call can serve for both doing and undoing.
  global.exchangeProperty(margin);
  EXPECT_EQ(global.leftMargin().displayText(), "2 inches");
  EXPECT_EQ(margin.displayText(), "10");
  // Line counts travel as plain machine units, so 5 means five lines and nothing is converted.
  StyleValue widows = measure(5, K::MachineUnits, P::WidowLines);
  global.exchangeProperty(widows);
  EXPECT_EQ(global.widowLines(), 5);
  EXPECT_EQ(widows.displayText(), "2 machine units");
  global.exchangeProperty(widows);
  EXPECT_EQ(global.widowLines(), 2);
  StyleValue negative = measure(-4, K::MachineUnits, P::OrphanLines);
  global.exchangeProperty(negative);
  // A count below zero is taken as 0.
  EXPECT_EQ(global.orphanLines(), 0);
}

TEST_F(StyleRecordsTest, AffixRecord) {
  AffixRecord affixes(9);
  affixes.setPrefix("A:");
  // Prefix and suffix have the same layout: a 32-bit length, the text with its NUL, and the style
  // id. The length leaves the NUL out, so "A:" has length 2 but takes three bytes. The 9 from the
  // constructor is the style of both.
  EXPECT_EQ(stored(affixes), Bytes(ByteBuilder().u32(2).text("A:").u8(0).u16(9).u32(0).u16(9)));
  affixes.setPrefix("");
  // Setting an empty text removes it. In the stored form that is length 0 with no NUL after it, as
  // the next comparison shows.
  EXPECT_EQ(affixes.prefix(), nullptr);
  affixes.setSuffix("]");
  Bytes bytes = stored(affixes);
  EXPECT_EQ(bytes, Bytes(ByteBuilder().u32(0).u16(9).u32(1).text("]").u8(0).u16(9)));
  EXPECT_EQ(affixes.streamSize(*styles_test::stream_of({})), bytes.size());
  AffixRecord back;
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.prefix(), nullptr);
  EXPECT_STREQ(back.suffix(), "]");
  // The style id is stored even for a missing text, so it survives although the prefix is null.
  EXPECT_EQ(back.prefixStyle(), 9);
}

TEST_F(StyleRecordsTest, Copies) {
  StyleRecordEx block;
  block.setFaceIndex(1);
  block.setBoolean(StyleRecord::kKeep, true);
  block.setAffixId(4);
  block.setRulerId(2);
  block.setSpacingId(3);
  block.setBreakAfter(false);
  block.setJustification(2);

  // clone() returns a base pointer to a new object, which the unique_ptr takes over. The affix id
  // is dropped in the copy, while the ruler and spacing ids are carried along and refer to the
  // same records as before.
  std::unique_ptr<StyleRecordEx> copy(static_cast<StyleRecordEx*>(block.clone()));
  EXPECT_EQ(copy->affixId(), StyleRecord::kNone);
  EXPECT_EQ(copy->font().faceIndex(), 1);
  EXPECT_EQ(copy->rulerId(), 2);
  EXPECT_EQ(copy->spacingId(), 3);
  EXPECT_FALSE(copy->breakAfter());
  EXPECT_EQ(copy->justification(), 2);

  // Block from plain: the plain part, then the defaults.
  StyleRecordEx from_plain(static_cast<const StyleRecord&>(block));
  // The cast above selects the constructor that takes a plain record. Without it the ordinary copy
  // would be made and the ruler id, the breaks and the justification would come along.
  EXPECT_EQ(from_plain.affixId(), StyleRecord::kNone);
  EXPECT_TRUE(from_plain.hasBoolean(StyleRecord::kKeep));
  EXPECT_EQ(from_plain.rulerId(), StyleRecord::kNone);
  EXPECT_TRUE(from_plain.breakAfter());
  EXPECT_EQ(from_plain.justification(), 4);
  // Plain from block.
  StyleRecord plain(block);
  EXPECT_EQ(plain.kind(), 0);
  // A plain record has no ruler of its own and answers kNone, whatever the block it was made from
  // had.
  EXPECT_EQ(plain.rulerId(), StyleRecord::kNone);
  EXPECT_EQ(plain.font().faceIndex(), 1);
}

// Every record refuses a form cut short at any byte.
TEST_F(StyleRecordsTest, TruncatedFormsAreRefused) {
  StyleRecordEx block;
  block.setForegroundName("Silver");
  AffixRecord affixes(1);
  affixes.setPrefix("pre");
  affixes.setSuffix("suf");
  RulerRecord ruler;
  GlobalStyleRecord global;
  TabStopList tabs;
  tabs.addFromText(">100 +50");
  // The fresh function makes an empty object of the same class as the one written, since a
  // PersistentObject pointer alone does not tell the loop what to create.
  struct Case {
    const char* what;
    PersistentObject* object;
    std::function<PersistentObject*()> fresh;
  } cases[] = {
      {"block", &block, [] { return new StyleRecordEx; }},
      {"affixes", &affixes, [] { return new AffixRecord; }},
      {"ruler", &ruler, [] { return new RulerRecord; }},
      {"global", &global, [] { return new GlobalStyleRecord; }},
      {"tabs", &tabs, [] { return new TabStopList; }},
  };
  for (const Case& c : cases) {
    Bytes whole = stored(*c.object);
    // Starts at zero bytes and stops one short of the full length. A new object is used for every
    // cut, so nothing left from one failed read can help the next.
    for (size_t n = 0; n < whole.size(); ++n) {
      std::unique_ptr<PersistentObject> object(c.fresh());
      EXPECT_FALSE(read_bytes(Bytes(whole.begin(), whole.begin() + n), [&](ObjectStream& s) { object->read(s); }))
          << c.what << " cut at " << n;
    }
    // The complete form must still be accepted; otherwise a reader that refused everything would
    // pass the loop above. Writing it again checks that the contents arrived too.
    std::unique_ptr<PersistentObject> object(c.fresh());
    EXPECT_TRUE(read_bytes(whole, [&](ObjectStream& s) { object->read(s); })) << c.what;
    EXPECT_EQ(stored(*object), whole) << c.what;
  }
}

// The first form says two characters, so the C stands where the NUL is expected. The second
// announces far more text than follows, and 0xFFFFFFFF is -1 when taken as a signed length.
TEST_F(StyleRecordsTest, DamagedTextsAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a prefix without its NUL", ByteBuilder().u32(2).text("ABC").u16(0).u32(0).u16(0)},
      {"a prefix longer than the data", ByteBuilder().u32(0x7FFFFFFF).text("A").u8(0)},
      {"a negative length", ByteBuilder().u32(0xFFFFFFFF).u16(0)},
  };
  for (const Case& c : cases) {
    AffixRecord affixes;
    EXPECT_FALSE(read_bytes(c.bytes, [&](ObjectStream& s) { affixes.read(s); })) << c.what;
  }
  StyleRecord record;
  // The colour name claims 65536 characters while two bytes follow its length.
  Bytes long_name = plain_part(kDefaultWord, ByteBuilder().u16(0xFFFC).u32(0x10000).u16(0xFFFA));
  EXPECT_FALSE(read_bytes(long_name, [&](ObjectStream& s) { record.read(s); }));
}

}  // namespace
