// Enter and the joins of Backspace and Delete, through the keys of the
// real program: preformatted text takes Enter as a line end and is joined
// as it stands; filled blocks split and join with one blank.
#include "edit_fixture.h"

namespace edit_test {
namespace {

struct KeyCase {
  const char* name;
  const char* body;
  const char* at;  // the caret goes to this text's start plus `offset`
  int offset;
  const char* keys;
  const char* expected;  // BODY afterwards
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class LineEndsTest : public EditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LineEndsTest, KeysGiveTheTree) {
  const KeyCase& c = GetParam();
  ASSERT_NE(open(c.body), nullptr) << alerts();
  const std::string before = body();
  play({click(c.at, c.offset), keys(c.keys)});
  EXPECT_EQ(body(), c.expected) << alerts();
  // Undoing every step gives the page back.
  play({keys("{CtrlZ}{CtrlZ}{CtrlZ}")});
  EXPECT_EQ(body(), before);
  play({keys("{CtrlY}{CtrlY}{CtrlY}")});
  EXPECT_EQ(body(), c.expected);
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_EQ(problems, "") << page;
}

const KeyCase kLineEndCases[] = {
    {"EnterInPreTypesALineEnd", "<PRE>Files/AB Microsoft</PRE>", "B Mic", 0, "{Enter}",
     "<PRE>Files/A\\rB Microsoft</PRE>"},
    {"TextAfterEnterInPreStaysInIt", "<PRE>one</PRE>", "one", 3, "{Enter}two",
     "<PRE>one\\rtwo</PRE>"},
    {"EnterInsideInlineElementOfPre", "<PRE>a <B>bold</B> z</PRE>", "bold", 2, "{Enter}",
     "<PRE>a <B>bo\\rld</B> z</PRE>"},
    {"BackspaceAfterEnterInPreGivesTheTextBack", "<PRE>Files/AB Microsoft</PRE>", "B Mic", 0, "{Enter}{Backspace}",
     "<PRE>Files/AB Microsoft</PRE>"},
    {"BackspaceJoinsPreAsItStands", "<PRE>Files/A</PRE><PRE>B Microsoft</PRE>", "B Mic", 0, "{Backspace}",
     "<PRE>Files/AB Microsoft</PRE>"},
    {"EnterInAParagraphSplitsIt", "<P>Alpha beta</P>", "beta", 0, "{Enter}", "<P>Alpha </P><P>beta</P>"},
    {"BackspaceJoinsParagraphsWithOneBlank", "<P>Alpha</P><P>beta</P>", "beta", 0, "{Backspace}",
     "<P>Alpha beta</P>"},
};

INSTANTIATE_TEST_SUITE_P(Keys, LineEndsTest, ::testing::ValuesIn(kLineEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved page keeps the typed line end inside the one PRE.
TEST_F(EditTest, EnterInPreSavesALineEndInsideIt) {
  ASSERT_NE(open("<PRE>Files/AB Microsoft</PRE>"), nullptr) << alerts();
  play({click("B Mic"), keys("{Enter}")});
  std::string page = saved();
  EXPECT_NE(page.find("<PRE>Files/A\nB Microsoft</PRE>"), std::string::npos) << page;
}

}  // namespace
}  // namespace edit_test
