/*
 * Exercises element attributes, marked-section status words, character references and affixes
 * against small values worked out by hand. A fake rule set maps attribute names to indexes, so the
 * element tests need no real document type. An element keeps its values NUL-terminated in one
 * buffer, with a list of number and offset pairs pointing into it. Each attribute test builds on
 * its own earlier calls, so the expected offsets and text hold just for the order in which the
 * calls are made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/tree/attribute_rules.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/generated_nodes.h"

namespace {
// Element 1 declares A (index 10), B (11) and C (12, default "dflt");
// element 2 declares B (20) and D (21).
class FakeRules : public AttributeRules {
 public:
  int attributeStart(int element_id) const override { return element_id == 1 ? 10 : 20; }
  // The result is the start index plus the position in the element's own list, so the same name
  // differs by element: "B" is 11 for element 1 and 20 for element 2. An undeclared name gives -1.
  int attributeIndexByName(int element_id, const char* name) const override {
    const char* const* names = element_id == 1 ? kOne : kTwo;
    int count = element_id == 1 ? 3 : 2;
    for (int i = 0; i < count; ++i)
      if (std::strcmp(names[i], name) == 0) return attributeStart(element_id) + i;
    return -1;
  }
  // There is no range check, so the index has to be a declared one: 10 to 12 or 20 to 21.
  const char* attributeName(int index) const override {
    return index >= 20 ? kTwo[index - 20] : kOne[index - 10];
  }
  int attributeDeclaredValue(int) const override { return 1; }
  const char* attributeDefault(int index) const override { return index == 12 ? "dflt" : nullptr; }

 private:
  static constexpr const char* kOne[] = {"A", "B", "C"};
  static constexpr const char* kTwo[] = {"B", "D"};
};

// Joins the values in pair order, each closed by a bar, so one string shows both order and
// content.
std::string buffer_of(const ElementNode& e) {
  std::string out;
  for (uint32_t i = 0; i < e.attributeCount(); ++i) {
    out += e.valueAt(i);
    out += '|';
  }
  return out;
}

TEST(ElementTest, AddRemoveAndReplaceCompactTheBuffer) {
  FakeRules rules;
  ElementNode e(1);
  EXPECT_TRUE(e.setAttribute("A", rules, "1"));
  EXPECT_TRUE(e.setAttribute("B", rules, "xy"));
  // Each value takes its length plus a NUL: "1" needs 2 bytes and "xy" needs 3, so B starts at
  // offset 2.
  EXPECT_EQ(e.bufferLength(), 5u);
  EXPECT_EQ(e.pairAt(0).offset, 0u);
  EXPECT_EQ(e.pairAt(1).offset, 2u);
  EXPECT_EQ(e.pairAt(1).number, 1u);
  // Taking out A frees 2 bytes, so the bytes behind it move down and B's offset must drop from 2
  // to 0. A stale offset would read the wrong text.
  e.removeAttributeAt(0);
  EXPECT_EQ(e.bufferLength(), 3u);
  EXPECT_EQ(e.pairAt(0).offset, 0u);
  EXPECT_STREQ(e.valueAt(0), "xy");

  // B is still held, so the pairs now stand in the order B, A, C: the order of adding, not of
  // declaration. Replacing a value keeps its place.
  e.setAttribute("A", rules, "1");
  e.setAttribute("C", rules, "q");
  e.setAttribute("B", rules, "ab");  // same length: in place
  EXPECT_EQ(buffer_of(e), "ab|1|q|");
  e.setAttribute("B", rules, "abc");  // longer: rebuilt
  EXPECT_EQ(buffer_of(e), "abc|1|q|");
  // "abc", "1" and "q" take 4 + 2 + 2 bytes, which puts the third value at offset 6.
  EXPECT_EQ(e.bufferLength(), 8u);
  EXPECT_EQ(e.pairAt(2).offset, 6u);
  e.setAttribute("A", rules, nullptr);  // null removes
  EXPECT_EQ(buffer_of(e), "abc|q|");
  EXPECT_EQ(e.bufferLength(), 6u);
  EXPECT_FALSE(e.setAttribute("Z", rules, "v"));
  e.clearAttributes();
  EXPECT_EQ(e.attributeCount(), 0u);
  EXPECT_EQ(e.bufferLength(), 0u);
}

TEST(ElementTest, LookupsAndDefaults) {
  FakeRules rules;
  ElementNode e(1);
  e.setAttribute("B", rules, "v");
  const char* value = nullptr;
  // C is declared but not set, and still counts as found because its default is returned. An
  // undeclared name fails and resets the output pointer to null.
  EXPECT_TRUE(e.getAttribute("C", rules, &value));
  EXPECT_STREQ(value, "dflt");
  EXPECT_TRUE(e.getAttribute("B", rules, &value));
  EXPECT_STREQ(value, "v");
  EXPECT_FALSE(e.getAttribute("Z", rules, &value));
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(e.findAttribute("B", rules, &value), 11);
  EXPECT_EQ(e.attributeIndex(nullptr, rules), -1);
  EXPECT_EQ(e.attributeIndexAt(0, rules), 11);
}

TEST(ElementTest, AttributesTextQuotesAndCopies) {
  FakeRules rules;
  ElementNode e(1);
  e.setAttribute("A", rules, "plain");
  e.setAttribute("B", rules, "say \"hi\"");
  // A value that contains double quotes is wrapped in single quotes; others get double quotes.
  EXPECT_EQ(e.attributesText(rules), "A=\"plain\" B='say \"hi\"'");

  ElementNode other(2);
  // Copying goes by name because numbers are relative to the element: B is number 1 on element 1
  // but number 0 on element 2.
  other.copyAttributesByName(e, rules);  // only B exists on element 2
  EXPECT_EQ(other.attributesText(rules), "B='say \"hi\"'");
  auto* clone = static_cast<ElementNode*>(e.clone());
  EXPECT_EQ(clone->attributesText(rules), e.attributesText(rules));
  clone->swapAttributes(other);
  EXPECT_EQ(clone->attributeCount(), 1u);
  delete clone;
}

TEST(MarkedSectionTest, StatusKeywords) {
  struct Case {
    const char* text;
    // The bits are 0x01 TEMP, 0x02 INCLUDE, 0x04 CDATA, 0x08 RCDATA and 0x10 IGNORE. INCLUDE is
    // set in every parsed result, even for empty text. CDATA wins over RCDATA, and IGNORE drops
    // CDATA, so "IGNORE CDATA" gives 0x10 + 0x02 = 0x12. Case does not matter.
    uint16_t status;
  } cases[] = {{"temp", 0x03}, {"IGNORE CDATA", 0x12}, {"RCDATA", 0x0a},
               {"CDATA", 0x06}, {"", 0x02},            {"rcdata cdata", 0x06}};
  for (const Case& c : cases) EXPECT_EQ(parse_ms_status(c.text), c.status) << c.text;
  EXPECT_EQ(parse_ms_status(nullptr), 0);
  EXPECT_STREQ(ms_status_name(0x03), "TEMP");
  EXPECT_STREQ(ms_status_name(0x11), "IGNORE TEMP");
  EXPECT_STREQ(ms_status_name(0x02), "INCLUDE");
  EXPECT_STREQ(ms_status_name(0), "");
  EXPECT_EQ(ms_status_keywords(0x1f), "TEMP INCLUDE CDATA RCDATA IGNORE");
  EXPECT_TRUE(ms_status_has(0x12, 0x10));
  // All the asked bits must be present: 0x12 contains 0x10 but lacks the 0x01 of 0x11.
  EXPECT_FALSE(ms_status_has(0x12, 0x11));
  MarkedSectionNode m;
  // The declared status leaves the effective one alone, which stays at INCLUDE.
  m.setDeclaredStatus(0x13);
  EXPECT_EQ(m.declaredStatusText(), "IGNORE INCLUDE TEMP");
  EXPECT_EQ(m.effectiveStatusText(), "INCLUDE");
}

TEST(OtherKindsTest, ReferencesAndAffixes) {
  std::unique_ptr<CharRefNode> tab(CharRefNode::fromName("TAB"));
  EXPECT_EQ(tab->code(), 9u);
  EXPECT_EQ(tab->displayText(), "#TAB");
  CharRefNode n;
  n.setName("233");
  EXPECT_EQ(n.code(), 233u);
  EXPECT_EQ(n.displayText(), "#233");
  CharRefNode plain;
  plain.setCode(65);
  EXPECT_EQ(plain.displayText(), "#65");

  AffixNode prefix(true, "*");
  EXPECT_EQ(prefix.length(), 1u);
  EXPECT_TRUE(prefix.hasFlag(node_flag::kGenerated));
  TypingNode typing;
  EXPECT_FALSE(typing.isVisible());

  // Affix at index 2: a caret before a prefix moves behind it; one right
  // after it stays.
  AffixNode* affix = &prefix;
  affix->setIndex(2);
  // The result is false when the caret had to be moved and true when it could stay.
  uint32_t s = 1, e = 1;
  EXPECT_FALSE(affix->adjustLocation(s, e));
  EXPECT_EQ(s, 3u);
  EXPECT_EQ(e, 3u);
  s = e = 3;
  EXPECT_TRUE(affix->adjustLocation(s, e));
  AffixNode suffix(false, "#");
  suffix.setIndex(4);
  // A suffix works the other way round: at index 4 it pushes a caret from 5 back to 4, in front of
  // it.
  s = e = 5;
  EXPECT_FALSE(suffix.adjustLocation(s, e));
  EXPECT_EQ(s, 4u);
  EXPECT_EQ(e, 4u);
}
}  // namespace
