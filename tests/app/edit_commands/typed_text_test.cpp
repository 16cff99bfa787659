// What a person types and formats arrives as meant, through the keys and
// the mouse of the real program: typing after Enter has left a list, keys
// that make control characters, bold over a range dragged across
// paragraphs, and the caret, the face and the saved line ends of
// preformatted text.
#include <string>

#include "edit_fixture.h"
#include "document/tree/doc_node.h"
#include "views/docwindow/doc_view.h"

namespace edit_test {
namespace {

// Enter at the end of the last item, Enter in the new empty item: the item
// becomes a paragraph after the list, and what is typed is its text, saved
// without a control character; Backspace takes it back to the start.
TEST_F(EditTest, TypingAfterLeavingAListGoesIntoTheNewParagraph) {
  ASSERT_NE(open("<P>a</P><UL><LI>one</LI><LI>two</LI></UL>"), nullptr) << alerts();
  play({click("two", 3), keys("{Enter}{Enter}Zed")});
  EXPECT_EQ(body(), "<P>a</P><UL><LI>one</LI><LI>two</LI></UL><P>Zed</P>");
  std::string problems;
  const std::string page = saved(&problems);
  EXPECT_EQ(problems, "") << page;
  EXPECT_NE(page.find("<P>Zed</P>"), std::string::npos) << page;
  EXPECT_EQ(page.find('\0'), std::string::npos);
  play({keys("{Backspace}{Backspace}{Backspace}")});
  EXPECT_EQ(body(), "<P>a</P><UL><LI>one</LI><LI>two</LI></UL><P></P>");
  EXPECT_EQ(alerts(), "");
}

// A key whose character is a control other than tab and the line ends (no
// accelerator takes Ctrl+\ or Ctrl+Backspace) beeps and types nothing,
// whether it starts the typing or comes amid it.
TEST_F(EditTest, ControlCharactersAreNeverTyped) {
  ASSERT_NE(open("<P>ab</P>"), nullptr) << alerts();
  play({click("ab", 1), key(Qt::Key_Backslash, Qt::ControlModifier, "\x1c"), type("x"),
        key(Qt::Key_Backspace, Qt::ControlModifier, "\x7f"), key(Qt::Key_Backslash, Qt::ControlModifier, "\x1c"),
        type("y")});
  EXPECT_EQ(body(), "<P>axyb</P>");
  EXPECT_GE(beeps(), 3);
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
}

// Ctrl+B (and Ctrl+U) over a range dragged from one paragraph into the
// next changes only the dragged text, in each paragraph, as one step; the
// range stays selected, and undo and redo give each state back whole.
TEST_F(EditTest, PhraseOverADragAcrossParagraphsTakesOnlyTheDraggedText) {
  struct Case {
    Qt::Key key;
    const char* expected;
  } cases[] = {
      {Qt::Key_B, "<P>One <B>with words.</B></P><P><B>Delta parag</B>raph here.</P>"},
      {Qt::Key_U, "<P>One <U>with words.</U></P><P><U>Delta parag</U>raph here.</P>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_NE(open("<P>One with words.</P><P>Delta paragraph here.</P>"), nullptr) << alerts();
    const std::string before = body();
    play({drag("with", 0, "Delta", 11)});
    ASSERT_TRUE(window()->selectionSpan(nullptr)) << selection();
    play({key(c.key, Qt::ControlModifier)});
    EXPECT_EQ(body(), c.expected);
    EXPECT_TRUE(window()->selectionSpan(nullptr)) << selection();
    play({keys("{CtrlZ}")});
    EXPECT_EQ(body(), before);
    play({keys("{CtrlY}")});
    EXPECT_EQ(body(), c.expected);
    EXPECT_EQ(alerts(), "");
    close();
  }
}

// End in a line of preformatted text goes to that line's end, before its
// line end: what is typed there ends the line.
TEST_F(EditTest, EndInPreTypesAtTheEndOfThatLine) {
  ASSERT_NE(open("<PRE>first line\nsecond</PRE>"), nullptr) << alerts();
  play({click("first", 2), key(Qt::Key_End), type("Z")});
  EXPECT_EQ(body(), "<PRE>first lineZ\\rsecond</PRE>");
  play({click("second", 2), key(Qt::Key_End), type("Y")});
  EXPECT_EQ(body(), "<PRE>first lineZ\\rsecondY</PRE>");
}

// At the end of a PRE's last line (End, or a click right of it) the caret
// stays in the PRE, not after its end tag in the block around: Enter there
// ends a line of the PRE and leaves the DIV or DD whole.
TEST_F(EditTest, EnterAtTheEndOfAPreInABlockEndsALineOfThePre) {
  struct Case {
    const char* name;
    const char* body;
    bool clickPast;  // else End
    const char* expected;
  } cases[] = {
      {"DIV, End", "<DIV><PRE>one\ntwo</PRE><P>after</P></DIV>", false,
       "<DIV><PRE>one\\rtwo\\rZ</PRE><P>after</P></DIV>"},
      {"DD, a click past the line", "<DL><DT>t</DT><DD><PRE>one\ntwo</PRE><P>next</P></DD></DL>", true,
       "<DL><DT>t</DT><DD><PRE>one\\rtwo\\rZ</PRE><P>next</P></DD></DL>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(c.body), nullptr) << alerts();
    uint32_t at = 0;
    DocNode* pre = find("two", &at);
    ASSERT_NE(pre, nullptr);
    Step place = c.clickPast ? clickAt([&] {
      win::POINT end = pointOf(pre, at + 3);
      return win::POINT{end.x + 300, end.y};
    })
                             : key(Qt::Key_End);
    play({click("two", 1), place, keys("{Enter}Z")});
    EXPECT_EQ(body(), c.expected);
    close();
  }
}

// The product's display options draw PRE in a fixed-pitch face, as
// browsers do: four narrow letters take the room of four wide ones.
TEST_F(EditTest, PreIsDrawnInAFixedPitchFace) {
  ASSERT_NE(open("<PRE>iiii\nWWWW</PRE><P>iiii WWWW</P>"), nullptr) << alerts();
  uint32_t narrow = 0, wide = 0;
  DocNode* pre = find("iiii", &narrow);
  find("WWWW", &wide);
  ASSERT_NE(pre, nullptr);
  auto width = [&](DocNode* node, uint32_t from) { return pointOf(node, from + 4).x - pointOf(node, from).x; };
  EXPECT_GT(width(pre, narrow), 0);
  EXPECT_EQ(width(pre, narrow), width(pre, wide));
  uint32_t p = 0, q = 0;
  DocNode* paragraph = find("iiii", &p, 1);
  find("WWWW", &q, 1);
  EXPECT_LT(width(paragraph, p), width(paragraph, q)) << "the paragraph's face is proportional";
}

// Saved through the window, preformatted text keeps every line end a
// browser shows: the last one inside an inline element and one before
// the PRE's end.
TEST_F(EditTest, SavedPreKeepsItsLineEnds) {
  ASSERT_NE(open("<PRE><CODE>x = 1;\n</CODE> <BUTTON>copy</BUTTON></PRE><PRE><TT>(f x)\n</TT>\n</PRE>"), nullptr)
      << alerts();
  std::string problems;
  const std::string page = saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_NE(page.find("<PRE><CODE>x = 1;\n</CODE> <BUTTON>copy</BUTTON></PRE>"), std::string::npos) << page;
  EXPECT_NE(page.find("<PRE><TT>(f x)\n</TT>\n</PRE>"), std::string::npos) << page;
}

}  // namespace
}  // namespace edit_test
