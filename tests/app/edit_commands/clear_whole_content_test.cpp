// Deleting everything an element holds, when its content model needs
// content: the element goes too, so that no list is left without items.
// Through the keys and menus of the real program.
#include "edit_fixture.h"
#include "h/command_numbers.h"

namespace edit_test {
namespace {

struct WholeContentCase {
  const char* name;
  const char* how;  // "{Delete}", "{Backspace}", or "cut" (Edit > Cut)
};

void PrintTo(const WholeContentCase& c, std::ostream* out) { *out << c.name; }

class ClearWholeContentTest : public EditTest, public ::testing::WithParamInterface<WholeContentCase> {};

// Tab over a list and the paragraphs after it makes the paragraphs items
// of the list and selects all of its items; deleting that selection takes
// the list away with its items.
TEST_P(ClearWholeContentTest, AllItemsOfAListGoWithTheList) {
  const WholeContentCase& c = GetParam();
  ASSERT_NE(open("<P>one</P><UL><LI>two</LI><LI>x</LI></UL><P>three</P><P>four</P>"), nullptr) << alerts();
  play({drag("two", 1, "four", 2), keys("{Tab}")});
  ASSERT_EQ(body(), "<P>one</P><UL><LI>two</LI><LI>x</LI><LI>three</LI><LI>four</LI></UL>");
  ASSERT_EQ(selection(), "UL 0-4");
  const std::string list = body();
  if (std::string(c.how) == "cut")
    play({menu(cmd::kCut)});
  else
    play({keys(c.how)});
  EXPECT_EQ(body(), "<P>one</P>");
  EXPECT_EQ(alerts(), "");
  EXPECT_EQ(beeps(), 0);
  play({keys("{CtrlZ}")});
  EXPECT_EQ(body(), list) << "one undo step brings the list back";
  play({keys("{CtrlY}")});
  EXPECT_EQ(body(), "<P>one</P>");
  std::string problems;
  EXPECT_NE(saved(&problems), "");
  EXPECT_EQ(problems, "");
}

const WholeContentCase kWholeContentCases[] = {
    {"Delete", "{Delete}"},
    {"Backspace", "{Backspace}"},
    {"Cut", "cut"},
};

INSTANTIATE_TEST_SUITE_P(Keys, ClearWholeContentTest, ::testing::ValuesIn(kWholeContentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace edit_test
