// Delete mirrors Backspace: Delete where nothing can be deleted right after
// the caret does what Backspace does at the start of what follows, through
// the keys and the Edit menu of the real program.
#include "edit_fixture.h"
#include "h/command_numbers.h"

namespace edit_test {
namespace {

struct MirrorCase {
  const char* name;
  bool wysiwyg;  // the WYSIWYG view (else the tags view, the window's first)
  const char* body;
  const char* deleteAt;     // Delete from this text's end
  const char* backspaceAt;  // Backspace from this text's start
  const char* expected;     // BODY afterwards; the page itself when refused
};

void PrintTo(const MirrorCase& c, std::ostream* out) { *out << c.name; }

class DeleteKeyTest : public EditTest, public ::testing::WithParamInterface<MirrorCase> {
 protected:
  void openIn(const MirrorCase& c) {
    ASSERT_NE(open(c.body), nullptr) << alerts();
    if (c.wysiwyg) play({menu(cmd::kShowWysiwygView)});
  }
};

TEST_P(DeleteKeyTest, DeleteMirrorsBackspace) {
  const MirrorCase& c = GetParam();
  openIn(c);
  const std::string before = body();
  const bool refused = before == c.expected;
  play({click(c.deleteAt, static_cast<int>(std::string(c.deleteAt).size())), keys("{Delete}")});
  EXPECT_EQ(body(), c.expected);
  EXPECT_EQ(beeps(), refused ? 1 : 0);
  EXPECT_EQ(alerts(), "");
  play({keys("{CtrlZ}")});
  EXPECT_EQ(body(), before) << "one undo step";
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
  close();

  openIn(c);
  play({click(c.backspaceAt), keys("{Backspace}")});
  EXPECT_EQ(body(), c.expected) << "Backspace";
}

const MirrorCase kMirrorCases[] = {
    {"JoinsParagraphs", false, "<P>Alpha</P><P>beta</P>", "Alpha", "beta", "<P>Alpha beta</P>"},
    {"JoinsListItems", false, "<UL><LI>One</LI><LI>Two</LI></UL>", "One", "Two", "<UL><LI>One Two</LI></UL>"},
    {"JoinsListItemsWithoutTags", true, "<UL><LI>One</LI><LI>Two</LI></UL>", "One", "Two",
     "<UL><LI>One Two</LI></UL>"},
    {"JoinsPreformattedTextAsItStands", false, "<PRE>Files/A</PRE><PRE>B Microsoft</PRE>", "Files/A", "B Mic",
     "<PRE>Files/AB Microsoft</PRE>"},
    {"DeletesALineBreak", false, "<P>one<BR>two</P>", "one", "two", "<P>onetwo</P>"},
    // With tags shown the caret stands before the end tag: Delete takes
    // the tags away as Backspace does after the start tag.
    {"RemovesTheTagsOfAnInlineElement", false, "<P>a <B>bold</B></P><P>next</P>", "bold", "bold",
     "<P>a bold</P><P>next</P>"},
    // Without tags the end of an inline element is no place of its own.
    {"LeavesAnInlineElementToJoin", true, "<P>a <B>bold</B></P><P>next</P>", "bold", "next",
     "<P>a <B>bold</B> next</P>"},
    {"RefusedJoinBeeps", false, "<P>Alpha</P><UL><LI>One</LI></UL>", "Alpha", "One",
     "<P>Alpha</P><UL><LI>One</LI></UL>"},
};

INSTANTIATE_TEST_SUITE_P(Keys, DeleteKeyTest, ::testing::ValuesIn(kMirrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before an element with content Delete goes into it; at the end of the
// page it beeps and changes nothing; the Edit menu's Clear does the same.
TEST_F(EditTest, DeleteEntersElementsAndStopsAtTheEnd) {
  ASSERT_NE(open("<P>x<B>bold</B></P>"), nullptr) << alerts();
  play({click("x", 1), keys("{Delete}")});
  EXPECT_EQ(body(), "<P>x<B>old</B></P>");
  play({click("old", 3), menu(cmd::kShowWysiwygView), menu(cmd::kClear)});
  EXPECT_EQ(body(), "<P>x<B>old</B></P>");
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(alerts(), "");
}

}  // namespace
}  // namespace edit_test
