/*
 * Checks that selector text, its written-back text, its stored bytes and context properties all
 * lead to the same StyleRule. The tests share one small rule set in which P has the attributes
 * ALIGN and CLASS, while DIV and BODY get none. A test parses a text, then compares the parser's
 * result with ids taken from the fixture, or the alert list with the lines it expects. Alerts pile
 * up in a shared list, so a test that compares them clears the list before parsing.
 */
#include "styles/style_selector_parser.h"

#include <string>
#include <vector>

#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/property_list.h"
#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::alerts;
using styles_test::ByteBuilder;
using styles_test::Bytes;
using styles_test::read_bytes;
using styles_test::written_bytes;
using styles_test::StylesTest;
using Lines = std::vector<std::vector<std::string>>;

class StyleSelectorTest : public StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    EditableRules& e = rules_.elementRules();
    p_ = e.addElement("P", 1, 0, nullptr);
    div_ = e.addElement("DIV", 1, 0, nullptr);
    body_ = e.addElement("BODY", 1, 0, nullptr);
    align_ = e.addAttribute(p_, "ALIGN", 0, nullptr, 0, 0, nullptr, false, nullptr);
    class_ = e.addAttribute(p_, "CLASS", 0, nullptr, 0, 0, nullptr, false, nullptr);
    ASSERT_GE(class_, 0);
    // Looked up again by name once CLASS is in, so the tests do not depend on ALIGN keeping the
    // index it had when it was added first.
    align_ = e.attributeIndexByName(p_, "ALIGN");
  }
  CompiledRules rules_;
  int p_ = -1, div_ = -1, body_ = -1, align_ = -1, class_ = -1;
};

TEST_F(StyleSelectorTest, ParsesSelectorsAndReportsErrors) {
  struct Case {
    const char* text;
    bool ok;
    // One inner list per alert, holding its lines in order; an empty value demands that the parse
    // raised no alert at all.
    Lines lines;
  };
  const Case cases[] = {
      {R"("n" P ALIGN="center" #-1 ,DIV,*,BODY)", true, {}},
      {R"("n" P)", true, {}},
      {R"("a" P "b" DIV)", true, {}},
      {R"("n" P ALIGN=CENTER)", false, {{"Expected a string but got", "CENTER"}}},
      {R"("n" P ALIGN "x")", false, {{"Expected an = character but parsed", "x"}}},
      {R"("n" P WIDTH="1")", false,
       {{"The attribute with name", "WIDTH", "is not an attribute of the current element."}}},
      {R"("n" P !WIDTH)", false,
       {{"The attribute with name", "WIDTH", "is not an attribute of the current element."}}},
      {R"("n" Q)", false, {{"The name", "Q", "is not an element name of this rules file."}}},
      {R"("n" P,DIV,EM)", false, {{"The name", "EM", "is not an element name of this rules file."}}},
      {R"("n" P #x)", false, {{"Expected a number but parsed", "x"}}},
      {R"("n" =)", false, {{"Expected an element name but got", "="}}},
      {R"("n")", false, {{"Expected an element name but got", ""}}},
      {R"(P)", false, {{"Expected a string but got", "P"}}},
  };
  for (const Case& c : cases) {
    alerts().clear();
    // A new parser for each case keeps a failed parse from influencing the next one.
    StyleSelectorParser parser(rules_.elementRules());
    EXPECT_EQ(parser.parse(c.text), c.ok) << c.text;
    EXPECT_EQ(alerts(), c.lines) << c.text;
  }

  StyleSelectorParser parser(rules_.elementRules());
  // The doubled comma is deliberate: the empty entry between DIV and * is dropped, so the text
  // yields three ancestors, not four.
  ASSERT_TRUE(parser.parse(R"("n" P ALIGN="center" CLASS="note" #-1 ,DIV,,*,BODY)"));
  const StyleRule& rule = parser.result();
  EXPECT_EQ(rule.name(), "n");
  EXPECT_EQ(rule.elementId(), p_);
  EXPECT_EQ(rule.position(), -1);
  EXPECT_EQ(rule.conditions(), (std::vector<AttributeCondition>{{align_, "center", false}, {class_, "note", false}}));
  EXPECT_EQ(rule.ancestors(), (std::vector<int32_t>{div_, StyleRule::kAnyAncestors, body_}));

  // The text forms read back to the same rule.
  const EditableRules& e = rules_.elementRules();
  // attributeText() ends with its own space, so positionText() is joined on directly; the other
  // separators are supplied here.
  std::string text = "\"n\" " + rule.elementText(e) + " " + rule.attributeText(e) + rule.positionText() + " ," +
                     rule.ancestorText(e);
  EXPECT_EQ(text, R"("n" P ALIGN="center" CLASS="note" #-1 ,DIV,*,BODY)");
  StyleSelectorParser again(e);
  ASSERT_TRUE(again.parse(text.c_str()));
  EXPECT_EQ(again.result(), rule);
}

// "!NAME" asks for an attribute without a value (an A without HREF); its
// text and stored forms read back to the same rule, while a stored form
// of value conditions only is the one it always was.
TEST_F(StyleSelectorTest, AnAbsentAttributeConditionKeepsItsTextAndStoredForms) {
  StyleSelectorParser parser(rules_.elementRules());
  ASSERT_TRUE(parser.parse(R"("n" P !CLASS ALIGN="center")"));
  const StyleRule rule = parser.result();
  // Conditions keep the order of the text, not the order in which the attributes were added. The
  // last field marks an absent attribute, whose value stays empty.
  EXPECT_EQ(rule.conditions(), (std::vector<AttributeCondition>{{class_, "", true}, {align_, "center", false}}));
  const EditableRules& e = rules_.elementRules();
  EXPECT_EQ(rule.attributeText(e), R"(!CLASS ALIGN="center" )");
  StyleSelectorParser again(e);
  ASSERT_TRUE(again.parse(("\"n\" P " + rule.attributeText(e)).c_str()));
  EXPECT_EQ(again.result(), rule);

  Bytes bytes = written_bytes([&](ObjectStream& s) { rule.write(s); });
  ASSERT_EQ(bytes.size(), rule.streamSize());
  const size_t kinds = 4 + 2 + 12 + 4;  // after the name "n", the ids and the array's byte count
  // Each condition takes eight bytes here: its attribute id, then a word that is 1 for an absent
  // attribute and 0 for one with a value. Two conditions make the 16 bytes compared.
  EXPECT_EQ(Bytes(bytes.begin() + kinds, bytes.begin() + kinds + 16),
            Bytes(ByteBuilder().u32(static_cast<uint32_t>(class_)).u32(1).u32(static_cast<uint32_t>(align_)).u32(0)));
  StyleRule back;
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back, rule);
}

// A rule holds at most 31 conditions. The 32nd fails the parse with a single alert, and the 31
// before it stay in the result; naming the same attribute again does not merge them.
TEST_F(StyleSelectorTest, AThirtySecondConditionIsRefused) {
  std::string text = "\"n\" P";
  for (int i = 0; i < 32; ++i) text += " CLASS=\"x\"";
  StyleSelectorParser parser(rules_.elementRules());
  alerts().clear();
  EXPECT_FALSE(parser.parse(text.c_str()));
  EXPECT_EQ(parser.result().conditions().size(), 31u);
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(StyleSelectorTest, SelectorFromContextProperties) {
  PropertyList list;
  // Without any context property there is no selector, and the answer is null.
  EXPECT_EQ(DisplayOptions::parseSelector(list, rules_.elementRules()), nullptr);
  list.append(StyleValue::withString("P", StyleProperty::ElementContext));
  list.append(StyleValue::withString("CLASS=\"note\"", StyleProperty::AttributeContext));
  list.append(StyleValue::withString("DIV,*", StyleProperty::AncestorContext));
  // The position arrives as a fractional measure and is cut, not rounded: 2.7 gives position 2
  // below.
  list.append(StyleValue::withMeasure(2.7, StyleKind::PositionCount, StyleProperty::PositionContext));
  std::unique_ptr<StyleRule> rule = DisplayOptions::parseSelector(list, rules_.elementRules());
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->elementId(), p_);
  EXPECT_EQ(rule->conditions(), (std::vector<AttributeCondition>{{class_, "note"}}));
  EXPECT_EQ(rule->ancestors(), (std::vector<int32_t>{div_, StyleRule::kAnyAncestors}));
  EXPECT_EQ(rule->position(), 2);

  // Entry 0 is the element context, as it was appended first. An unknown element name makes the
  // whole selector null, although the other properties are still valid.
  list[0].setString("Q");
  EXPECT_EQ(DisplayOptions::parseSelector(list, rules_.elementRules()), nullptr);
}

}  // namespace
