// Tab and Shift+Tab through the keys of the real program: Tab types a tab
// character; Shift+Tab is a move back, never a character, inside a typing
// run or not.
#include "edit_fixture.h"

namespace edit_test {
namespace {

struct TabCase {
  const char* name;
  const char* body;
  const char* at;  // the caret goes to this text's start
  const char* keys;
  const char* expected;  // BODY afterwards
  int beeps;
};

void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }

class TabKeysTest : public EditTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabKeysTest, KeysGiveTheTree) {
  const TabCase& c = GetParam();
  ASSERT_NE(open(c.body), nullptr) << alerts();
  play({click(c.at), keys(c.keys)});
  EXPECT_EQ(body(), c.expected);
  EXPECT_EQ(beeps(), c.beeps);
  EXPECT_EQ(alerts(), "");
}

const TabCase kTabCases[] = {
    {"TabTypesATab", "<P>one-two</P>", "two", "{Tab}", "<P>one-\ttwo</P>", 0},
    // HTML shows one blank for many: a Tab after a blank is not typed.
    {"TabAfterABlankIsNotTyped", "<P>one two</P>", "two", "{Tab}", "<P>one two</P>", 0},
    {"ShiftTabTypesNothing", "<P>one two</P>", "two", "{ShiftTab}", "<P>one two</P>", 1},
    {"ShiftTabInsideATypingRun", "<P>one two</P>", "two", "ab{ShiftTab}c", "<P>one abctwo</P>", 1},
    // At the start of a list item Tab nests the item under the one before
    // and Shift+Tab brings it out again; out of a top-level list it becomes
    // a paragraph.
    {"TabAtAListItemStart", "<UL><LI>One</LI><LI>Two</LI></UL>", "Two", "{Tab}",
     "<UL><LI>One<UL><LI>Two</LI></UL></LI></UL>", 0},
    {"TabThenShiftTabAtAListItemStart", "<UL><LI>One</LI><LI>Two</LI></UL>", "Two", "{Tab}{ShiftTab}",
     "<UL><LI>One</LI><LI>Two</LI></UL>", 0},
    {"ShiftTabAtAListItemStart", "<UL><LI>One</LI><LI>Two</LI></UL>", "Two", "{ShiftTab}",
     "<UL><LI>One</LI></UL><P>Two</P>", 0},
    {"TabAtTheFirstItemBeeps", "<UL><LI>One</LI><LI>Two</LI></UL>", "One", "{Tab}",
     "<UL><LI>One</LI><LI>Two</LI></UL>", 1},
    {"ShiftTabInPreformattedText", "<PRE>a\tb</PRE>", "b", "{ShiftTab}", "<PRE>a\tb</PRE>", 1},
};

INSTANTIATE_TEST_SUITE_P(Keys, TabKeysTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace edit_test
