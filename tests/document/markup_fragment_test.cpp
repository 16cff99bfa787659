/*
 * Checks the escaping that lets a list of texts travel in one semicolon-separated string, and the
 * reading of an HTML fragment into a target that already has its rules.
 */
#include "document/markup_fragment.h"

#include "tests/document/document_builder_fixture_test.h"

using namespace builder_test;

namespace {

TEST(PercentEscape, SemicolonAndBackslashAreEscapedAndSplitGivesTheTextsBack) {
  EXPECT_EQ(percent_escape("a;b\\c\"d'e%f"), "a%3Bb%5Cc%22d%27e%25f");
  // A null text is joined as an empty field, and the last semicolon closes the third field without
  // opening a fourth.
  std::string joined = join_percent_escaped({"x;y", nullptr, "back\\slash"});
  EXPECT_EQ(joined, "x%3By;;back%5Cslash;");
  std::vector<std::string> fields = split_percent_escaped(joined, 4);
  EXPECT_EQ(fields, (std::vector<std::string>{"x;y", "", "back\\slash"}));
}

TEST(PercentEscape, UnescapeCases) {
  struct {
    const char* in;
    // A percent sign not followed by two hex digits stays as it is, except that a doubled one
    // gives one.
    const char* out;
  } cases[] = {{"%41%62", "Ab"}, {"100%%", "100%"}, {"tail%4", "tail%4"}, {"%zz", "%zz"}, {"%", "%"}};
  for (const auto& c : cases) {
    std::string text = c.in;
    percent_unescape(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

class MarkupFragmentTest : public BuilderTest {};

TEST_F(MarkupFragmentTest, FragmentParsesInTheTargetsRules) {
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  bool ok = false;
  catch_frame([&] { ok = parse_html_fragment_into(target, "<I>x</I>  y", false); },
              [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(ok) << all_alerts();
  EXPECT_EQ(dump(target), "<I>x</I> y");
}

}  // namespace
