// Style records to and from property lists, and their text forms.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libnvlocal/memory_stream.h"
#include "styles/affix_record.h"
#include "styles/color_map.h"
#include "styles/global_style_record.h"
#include "styles/property_list.h"
#include "styles/ruler_record.h"
#include "styles/style_record_ex.h"
#include "styles/style_store.h"
#include "styles/style_text_writer.h"
#include "styles/tab_stop_list.h"
#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::Bytes;
using styles_test::StylesTest;
using K = StyleKind;
using P = StyleProperty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Fixture for turning style records into property lists and back. A record holds only ids for its
// affixes, ruler and tabs, so the fixture owns the three stores those ids refer to. The tests fill
// a store, put the id it returns into a record, and pass links() to toPropertyList() so the id can
// be resolved.
class StyleRecordListsTest : public StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    // The map is created after the base SetUp and dropped before the base TearDown, so it lives
    // entirely within the state the base fixture prepares. Keep both orders when adding members
    // that depend on that state.
    map_ = std::make_unique<ColorMap>();
  }
  void TearDown() override {
    map_.reset();
    StylesTest::TearDown();
  }

  // Hands out pointers to the fixture's own stores, so the result must not outlive the fixture.
  // Records added to a store later are still seen through it.
  StyleRecordLinks links() const { return StyleRecordLinks{&affixes_, &rulers_, &tab_lists_}; }

  std::unique_ptr<ColorMap> map_;
  AffixStore affixes_;
  RulerStore rulers_;
  TabListStore tab_lists_;
};

// The flags mark a measure as relative, but the number keeps its own sign: three points less is -3
// together with kRelativeMinus. With flags 0 the measure is absolute.
StyleValue measure(double number, K kind, P property, uint16_t flags = 0) {
  StyleValue v = StyleValue::withMeasure(number, kind, property);
  v.setFlags(flags);
  return v;
}

StyleValue adopt(P property) {
  StyleValue v = StyleValue::withProperty(property);
  v.setAdoptCurrent();
  return v;
}

StyleValue boolean(P property, bool on) {
  StyleValue v = StyleValue::withProperty(property);
  v.setBoolean(on);
  return v;
}

// Carries font style bits in one FontStyle value. A record collects the bits of several such
// values, so a list can hold one value per style.
StyleValue style_bits(uint16_t bits) {
  StyleValue v = StyleValue::withProperty(P::FontStyle);
  v.setFontStyle(bits);
  return v;
}

// Reduces a list to keyword and value texts, so a failed comparison shows the whole list in
// readable form and also checks its order.
Pairs pairs_of(const PropertyList& list) {
  Pairs pairs;
  for (const StyleValue& v : list) pairs.emplace_back(v.keywordCopy(), v.valueCopy());
  return pairs;
}

// The written bytes serve as the equality test for records: two records count as equal when they
// store the same form.
Bytes stored(StyleRecord& record) {
  return styles_test::written_bytes([&](ObjectStream& s) { record.write(s); });
}

// Calls the same write() that stored() uses for the binary form. What makes it produce text is the
// living StyleTextMode object, so that object must exist before write() and stay in scope until it
// returns.
std::string text_form(PersistentObject& object) {
  MemoryStream out(64);
  StyleTextMode text_mode;
  object.write(out);
  return out.data();
}

TEST_F(StyleRecordListsTest, PlainRecordToList) {
  StyleRecord record;
  PropertyList settings;
  settings.append(StyleValue::withString("serif", P::FontFamily));
  settings.append(measure(12, K::Points, P::FontSize));
  // Italic goes in before bold, but the list below gives bold first. The two bits are merged in
  // the record, and the output order is that of the record, not of the settings.
  settings.append(style_bits(font_style::kItalic));
  settings.append(style_bits(font_style::kBold));
  settings.append(StyleValue::withString("Red", P::ForegroundColor));
  settings.append(boolean(P::Keep, true));
  settings.append(measure(10, K::Pixels, P::TopSpace));  // not held by a plain record
  record.applyProperties(settings);
  auto affix = std::make_unique<AffixRecord>();
  affix->setPrefix("<<");
  // The record keeps just the id that add() returns. The prefix text stays in the store and
  // reaches the list through links().
  record.setAffixId(affixes_.add(affix));

  PropertyList list;
  record.toPropertyList(list, links());
  // Fourteen pairs: the eleven of a record without affixes, one more because two font styles are
  // set, and the prefix and suffix. The top space applied above is absent, and the suffix that was
  // not set appears as an empty text.
  Pairs expected = {
      {"background-color", "adopt-current"},
      {"foreground-color", "Red"},
      {"font-family", "serif"},
      {"font-size", "12 points"},
      {"font-style", "bold"},
      {"font-style", "italic"},
      {"page-break", "#f"},
      {"keep", "#t"},
      {"tabbed", "#f"},
      {"spaced", "#f"},
      {"revision-bars", "#f"},
      {"format-type", "inline"},
      {"prefix", "<<"},
      {"suffix", ""},
  };
  EXPECT_EQ(pairs_of(list), expected);

  // Without an affix record there are no affix properties; an unset face
  // is face index -1 and no style bit is one plain value.
  StyleRecord fresh;
  // A new record has adopt-current in its style bits, which is different from having no style.
  // Clearing the bits is what makes the list say plain.
  fresh.setStyleBits(0);
  PropertyList bare;
  fresh.toPropertyList(bare, links());
  // Two colours, face, size, one font style, five booleans and the format type make eleven, so
  // index 2 is the face and index 4 the style.
  EXPECT_EQ(bare.size(), 11u);
  EXPECT_EQ(bare[2].kind(), K::FaceIndex);
  EXPECT_EQ(bare[2].faceIndex(), -1);
  EXPECT_EQ(bare[4].valueCopy(), "plain");

  // A face the fonts cannot name stays an index.
  fresh.setFaceIndex(40);
  PropertyList unnamed;
  fresh.toPropertyList(unnamed, links());
  EXPECT_EQ(unnamed[2].kind(), K::FaceIndex);
  EXPECT_EQ(unnamed[2].faceIndex(), 40);
  StyleRecord back;
  // The index has to survive the way back as well, since there is no family name from which it
  // could be looked up again.
  back.applyProperties(unnamed);
  EXPECT_EQ(back.font().faceIndex(), 40);
}

// Takes a default and a changed record of both kinds through a list and into a new record. No
// store ids are set here, because a list carries the contents of linked records rather than their
// ids.
TEST_F(StyleRecordListsTest, RecordsComeBackFromTheirLists) {
  auto plain_coloured = std::make_unique<StyleRecord>();
  plain_coloured->setForegroundName("Teal");
  plain_coloured->setBackgroundName("#102030");
  plain_coloured->setStyleBits(font_style::kToggle | font_style::kOverbar | font_style::kSubscript);
  plain_coloured->setSize(measure(-3, K::Points, P::FontSize, StyleValue::kRelativeMinus));
  plain_coloured->setBoolean(StyleRecord::kRevisionBars, true);

  auto block = std::make_unique<StyleRecordEx>();
  block->setFaceIndex(3);
  block->setSize(measure(2, K::Points, P::FontSize, StyleValue::kRelativePlus));
  block->separation().setTop(measure(150, K::Percent, P::TopSpace));
  block->separation().setBottom(measure(0.25, K::Inches, P::BottomSpace));
  block->paragraphFormat().setLineHeight(StyleValue::withEnum(1, P::LineHeight));
  block->setJustification(3);
  block->setFillMode(2);
  block->setBoolean(StyleRecord::kTabbed, true);

  std::vector<std::unique_ptr<StyleRecord>> records;
  records.push_back(std::make_unique<StyleRecord>());
  records.push_back(std::move(plain_coloured));
  records.push_back(std::make_unique<StyleRecordEx>());
  records.push_back(std::move(block));
  for (auto& record : records) {
    PropertyList list;
    record->toPropertyList(list, links());
    std::unique_ptr<StyleRecord> back;
    // applyProperties() fills an existing record and cannot change its class, so the matching
    // class is chosen first. Kind 1 is the block record; a plain record would drop the block
    // properties, as it does with top space.
    if (record->kind() == 1)
      back = std::make_unique<StyleRecordEx>();
    else
      back = std::make_unique<StyleRecord>();
    back->applyProperties(list);
    EXPECT_EQ(stored(*back), stored(*record)) << record->kind();
  }
}

TEST_F(StyleRecordListsTest, BlockRecordListWithRulerAndAffixes) {
  auto tabs = std::make_unique<TabStopList>();
  tabs->addFromText(">100 +50");
  auto ruler = std::make_unique<RulerRecord>();
  ruler->setIndent(0, measure(0.5, K::Inches, P::LeftIndent));
  // The records are linked from the inside out: the tab list needs its id before the ruler can
  // refer to it, and the ruler needs its own before the block can.
  ruler->setTabListId(tab_lists_.add(tabs));
  auto affix = std::make_unique<AffixRecord>();
  affix->setSuffix("]");
  StyleRecordEx block;
  block.setRulerId(rulers_.add(ruler));
  block.setAffixId(affixes_.add(affix));

  PropertyList list;
  block.toPropertyList(list, links());
  Pairs pairs = pairs_of(list);
  // The first ten pairs are the colours, face, size, a single adopt-current font style and the
  // five booleans. The tail therefore starts at the format type.
  Pairs tail(pairs.begin() + 10, pairs.end());
  Pairs expected = {
      {"format-type", "block"},
      {"prefix", ""},
      {"suffix", "]"},
      {"left-indent", "0.5 inches"},
      {"right-indent", "adopt-current"},
      {"first-indent", "adopt-current"},
      {"last-indent", "adopt-current"},
      {"tabs", ">100 +50"},
      {"top-space", "0"},
      {"bottom-space", "0"},
      {"line-height", "adopt-current"},
      {"justification", "adopt-current"},
      {"fill-mode", "adopt-current"},
  };
  EXPECT_EQ(tail, expected);

  // The ruler and the affix record take their properties back.
  RulerRecord ruler_back;
  // The ruler and the affix record are given the same complete list. Each takes the properties it
  // holds and passes over the others.
  ruler_back.applyProperties(list);
  AffixRecord affix_back;
  affix_back.applyProperties(list);
  EXPECT_EQ(ruler_back.indent(0).displayText(), "0.5 inches");
  // The unset prefix stood in the list as an empty text and becomes null again, so an empty text
  // and no text mean the same to an affix record.
  EXPECT_EQ(affix_back.prefix(), nullptr);
  EXPECT_STREQ(affix_back.suffix(), "]");
  TabStopList tabs_back;
  // The ruler holds a tab list id, not the stops, so the stops are rebuilt from the text of the
  // Tabs property.
  tabs_back.addFromText(list.find(P::Tabs)->text().c_str());
  EXPECT_EQ(tabs_back.text(), ">100 +50");

  // A ruler RefID that is not live gives the indents of a default ruler.
  StyleRecordEx unruled;
  unruled.setRulerId(40);
  PropertyList unruled_list;
  unruled.toPropertyList(unruled_list, links());
  // With no affixes the indents directly follow the format type at index 10, which puts the left
  // indent at 11.
  EXPECT_EQ(unruled_list[11].valueCopy(), "adopt-current");
  EXPECT_FALSE(unruled_list.has(P::Tabs));
}

TEST_F(StyleRecordListsTest, ColoursFromLists) {
  struct Case {
    std::vector<StyleValue> values;
    const char* foreground;  // expected name, null: unset
    const char* background;
  } cases[] = {
      {{}, "Red", "Navy"},
      {{StyleValue::withString("Lime", P::ForegroundColor)}, "Lime", "Navy"},
      {{adopt(P::BackgroundColor)}, "Red", nullptr},
      {{adopt(P::ForegroundColor), StyleValue::withString("Silver", P::BackgroundColor)}, nullptr, "Silver"},
      {{StyleValue::withString("Adopt Current", P::ForegroundColor)}, nullptr, "Navy"},
  };
  // Each case starts from Red on Navy, so a colour that was left alone can be told from one that
  // was unset.
  for (const Case& c : cases) {
    StyleRecord record;
    record.setForegroundName("Red");
    record.setBackgroundName("Navy");
    PropertyList list;
    for (const StyleValue& v : c.values) list.append(v);
    record.applyProperties(list);
    EXPECT_EQ(record.font().hasForeground(), c.foreground != nullptr);
    EXPECT_EQ(record.font().hasBackground(), c.background != nullptr);
    if (c.foreground) {
      EXPECT_STREQ(map_->colorName(record.font().foreground()), c.foreground);
    }
    if (c.background) {
      EXPECT_STREQ(map_->colorName(record.font().background()), c.background);
    }
  }
  // The setters change a colour only for a given name.
  StyleRecord record;
  record.setForegroundName("Red");
  // In a property list this name unsets the colour, but the setter ignores it, as it does the
  // empty name. Red must survive both calls.
  record.setForegroundName("Adopt Current");
  record.setForegroundName("");
  EXPECT_STREQ(map_->colorName(record.font().foreground()), "Red");
}

TEST_F(StyleRecordListsTest, TextForms) {
  StyleRecordEx block;
  block.setFaceIndex(1);
  block.setSize(measure(2, K::Points, P::FontSize, StyleValue::kRelativePlus));
  block.setStyleBits(font_style::kBold | font_style::kItalic);
  block.setForegroundName("Red");
  block.setBoolean(StyleRecord::kPageBreak, true);
  block.separation().setTop(measure(150, K::Percent, P::TopSpace));
  block.paragraphFormat().setLineHeight(StyleValue::withEnum(1, P::LineHeight));
  block.setJustification(2);
  block.setFillMode(2);
  block.setBreakAfter(false);
  // The separator stands between properties, with none before the first or after the last.
  // Break-after shows up because it is false; break-before still has its default of true and is
  // not written. Relative sizes have a space after the sign here, unlike in displayText().
  EXPECT_EQ(text_form(block),
            "(font-family \"serif\")\n\t  (font-size + 2 points)\n\t  (font-style bold)\n\t  "
            "(font-style italic)\n\t  (foreground-color \"Red\")\n\t  (background-color adopt-current)\n\t  "
            "(page-break #t)\n\t  (keep #f)\n\t  (tabbed #f)\n\t  (spaced #f)\n\t  (revision-bars #f)\n\t  "
            "(top-space 150 percent)\n\t  (bottom-space 0)\n\t  (line-height double)\n\t  "
            "(justification center)\n\t  (fill-mode fill)\n\t  (break-after #f)");

  StyleRecord plain;
  EXPECT_EQ(text_form(plain),
            "(font-family adopt-current)\n\t  (font-size adopt-current)\n\t  (font-style adopt-current)\n\t  "
            "(foreground-color adopt-current)\n\t  (background-color adopt-current)\n\t  (page-break #f)\n\t  "
            "(keep #f)\n\t  (tabbed #f)\n\t  (spaced #f)\n\t  (revision-bars #f)");

  RulerRecord ruler;
  // Index 2 is the first-line indent: the indents run left, right, first, last, in the order of
  // the text below.
  ruler.setIndent(2, measure(1, K::Inches, P::FirstIndent, StyleValue::kRelativePlus));
  EXPECT_EQ(text_form(ruler),
            "(left-indent adopt-current)\n\t  (right-indent adopt-current)\n\t  (first-indent + 1 inches)\n\t  "
            "(last-indent adopt-current)");

  GlobalStyleRecord global;
  EXPECT_EQ(text_form(global),
            "(left-margin 10)\n\t  (right-margin 600)\n\t  (widow-lines 2)\n\t  (orphan-lines 2)");

  AffixRecord affixes;
  // A quote inside a text gets a backslash in the text form, so it does not end the string early.
  // The unset suffix is written as an empty string.
  affixes.setPrefix("say \"");
  EXPECT_EQ(text_form(affixes), "(prefix \"say \\\"\")\n\t  (suffix \"\")");
}

}  // namespace
