// Property lists: order, ownership and the questions asked of a list.
#include "styles/property_list.h"

#include "styles_test_support.h"

namespace {

using P = StyleProperty;

// Builds a list of values that carry a property but no content, in the order given; enough for
// questions that look at which properties are present.
PropertyList list_of(std::initializer_list<P> properties) {
  PropertyList list;
  for (P p : properties) append_style_value(list, StyleValue::withProperty(p));
  return list;
}

TEST(PropertyListTest, KeepsTheOrderValuesWerePutIn) {
  PropertyList list = list_of({P::FontSize, P::FontStyle});
  list.prepend(StyleValue::withString("Red", P::ForegroundColor));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].property(), P::ForegroundColor);
  EXPECT_EQ(list[2].property(), P::FontStyle);
  // The list is moved into the named one, so list must not be read after this.
  NamedPropertyList named("H1", std::move(list));
  named.setName("H2");
  EXPECT_EQ(named.name(), "H2");
  EXPECT_EQ(named.list().size(), 3u);
  EXPECT_FALSE(named.hasFormatType());
}

// Paragraph properties such as top-space, keep and fill-mode make a list a block one, while fonts,
// colors, affixes and contexts don't. Tabs counts as both block and ruler, but Tabbed as neither.
TEST(PropertyListTest, Questions) {
  struct Case {
    PropertyList list;
    bool block, ruler, affix, context;
  } cases[] = {
      {list_of({}), false, false, false, false},
      {list_of({P::FontSize, P::ForegroundColor}), false, false, false, false},
      {list_of({P::TopSpace}), true, false, false, false},
      {list_of({P::Keep}), true, false, false, false},
      {list_of({P::Tabbed}), false, false, false, false},
      {list_of({P::FillMode}), true, false, false, false},
      {list_of({P::Tabs}), true, true, false, false},
      {list_of({P::LeftIndent, P::Suffix}), true, true, true, false},
      {list_of({P::Prefix, P::ElementContext}), false, false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_block_property_list(c.list), c.block) << c.list.size();
    EXPECT_EQ(has_ruler_properties(c.list), c.ruler);
    EXPECT_EQ(has_affix_properties(c.list), c.affix);
    EXPECT_EQ(has_element_context(c.list), c.context);
  }
  // A format-type decides whatever else the list holds.
  PropertyList inline_list = list_of({P::TopSpace, P::LeftIndent});
  // Top-space and left-indent alone would make this a block list. The inline format-type overrides
  // them even though it comes last, so its place in the list doesn't matter.
  append_style_value(inline_list, StyleValue::withEnum(format_type_code::kInline, P::FormatType));
  EXPECT_FALSE(is_block_property_list(inline_list));
  PropertyList block_list;
  append_style_value(block_list, StyleValue::withEnum(format_type_code::kBlock, P::FormatType));
  EXPECT_TRUE(is_block_property_list(block_list));
  // The result points at the list's own value and is not a copy.
  EXPECT_EQ(find_format_type(block_list), &block_list[0]);
}

TEST(PropertyListTest, Keywords) {
  EXPECT_STREQ(property_keyword(P::LeftMargin), "left-margin");
  EXPECT_STREQ(property_keyword(P::PositionContext), "position-context");
  EXPECT_STREQ(property_keyword(P::BreakAfter), "break-after");
  EXPECT_EQ(property_keyword(P::None), nullptr);
  // A number outside the known properties gives null, as None does, so callers must check before
  // using the text.
  EXPECT_EQ(property_keyword(static_cast<P>(37)), nullptr);
  EXPECT_STREQ(enumeration_keyword(P::FillMode, 1), "no-fill");
  // Font size has no enumerated values, so there is no keyword even for code 0.
  EXPECT_EQ(enumeration_keyword(P::FontSize, 0), nullptr);
}

}  // namespace
