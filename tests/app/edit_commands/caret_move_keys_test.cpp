// The caret moves through the keys of the real program: End, Ctrl+End,
// Ctrl+Shift+Home and Ctrl+Right move the selection where the layout puts
// the line's end, the page's ends and the word's end, and the caret is
// drawn there.
#include <QImage>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "app/windows/main_frame.h"
#include "h/command_numbers.h"
#include "platform/qt/messages.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_caret_list.h"

namespace edit_test {
namespace {

// A short paragraph, one that wraps in the window, and a last one.
const char* const kPage =
    "<P>one two three</P>"
    "<P>This paragraph is long enough to wrap over several display lines in a window of this width, so that "
    "End stops at the end of its first line and not at the end of the paragraph.</P>"
    "<P>last words</P>";

class CaretMoveKeysTest : public EditTest {
 protected:
  // The caret bar's document x and baseline for a position (bias: the
  // position belongs to the later of two lines it ends and starts).
  bool placeOf(DocNode* node, uint32_t offset, bool bias, int32_t& x, int32_t& y) const {
    int32_t h = 0;
    return canvas()->positionToView(node, static_cast<int32_t>(offset), bias, x, y, h);
  }
  // The caret is a bar at the layout's place of the selection, and its
  // pixels are the inverse of the picture without it.
  void expectCaretDrawnAt(DocNode* node, uint32_t offset, bool bias) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(placeOf(node, offset, bias, x, y));
    const ViewCaretList& bar = canvas()->caretList();
    ASSERT_EQ(bar.count(), 5) << "an insertion bar";
    EXPECT_EQ(bar.at(0).x, x);
    EXPECT_EQ(bar.at(2).y, y);
    // The blink timer may have taken the caret off: bring back its "on"
    // phase before the picture is taken.
    if (canvas()->currentShape() < 0 && canvas()->previousShape() >= 0) canvas()->viewControl(ViewWindow::kSwapShape);
    const QImage shown = win::test::picture(canvas()->drawWindow());
    canvas()->viewControl(ViewWindow::kLock);
    const QImage hidden = win::test::picture(canvas()->drawWindow());
    canvas()->viewControl(ViewWindow::kUnlockRedraw);
    const int px = x - canvas()->originX();
    const int py = y - canvas()->originY() - 3;
    ASSERT_TRUE(shown.valid(px, py)) << "the caret is inside the pane";
    EXPECT_EQ(shown.pixel(px, py) & 0xFFFFFF, ~hidden.pixel(px, py) & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(px + 5, py), hidden.pixel(px + 5, py));
  }
};

TEST_F(CaretMoveKeysTest, EndStopsAtTheEndOfAWrappedParagraphsDisplayLine) {
  ASSERT_NE(open(kPage, 600, 500), nullptr) << alerts();
  uint32_t start = 0;
  DocNode* paragraph = find("This paragraph", &start);
  ASSERT_NE(paragraph, nullptr);
  play({click("This", 0), key(Qt::Key_End)});
  const DocLocation& s = window()->selection();
  ASSERT_EQ(s.node(), paragraph) << selection();
  ASSERT_TRUE(s.isCaret());
  const uint32_t end = s.start();
  ASSERT_GT(end, 0u);
  ASSERT_LT(end, paragraph->length()) << "the paragraph's first line, not its end";
  // The first line ends there: its end is on the line of the paragraph's
  // start, and the next line starts at the same place.
  int32_t x0 = 0, firstLine = 0, x1 = 0, lineEnd = 0, x2 = 0, nextLine = 0;
  ASSERT_TRUE(placeOf(paragraph, 0, true, x0, firstLine));
  ASSERT_TRUE(placeOf(paragraph, end, false, x1, lineEnd));
  ASSERT_TRUE(placeOf(paragraph, end, true, x2, nextLine));
  EXPECT_EQ(lineEnd, firstLine);
  EXPECT_GT(nextLine, firstLine);
  EXPECT_EQ(s.activeEnd(), 1) << "shown after the line's end";
  expectCaretDrawnAt(paragraph, end, false);
  // Again: the caret is there already.
  play({key(Qt::Key_End)});
  EXPECT_EQ(window()->selection().start(), end);
}

TEST_F(CaretMoveKeysTest, CtrlEndAndCtrlShiftHomeReachThePagesEnds) {
  ASSERT_NE(open(kPage, 600, 500), nullptr) << alerts();
  uint32_t at = 0;
  DocNode* last = find("last words", &at);
  play({click("two", 1), key(Qt::Key_End, Qt::ControlModifier)});
  EXPECT_EQ(selection(), "P 10-10");
  ASSERT_EQ(window()->selection().node(), last);
  expectCaretDrawnAt(last, 10, true);
  // From there the selection reaches back to the start of BODY's content:
  // the HTML window's extension stays inside BODY, whole nodes on the way.
  play({key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier)});
  EXPECT_EQ(selection(), "BODY 0-3");
  EXPECT_EQ(window()->selection().activeEnd(), 0);
  EXPECT_EQ(canvas()->originY(), 0) << "the selection's start is shown";
}

// After Ctrl+End the scroll bar's thumb stands at its end, as after paging
// down to the page's end.
TEST_F(CaretMoveKeysTest, CtrlEndPutsTheScrollThumbAtItsEnd) {
  std::string page =
      "<H1>Welcome to Quorvel PRO</H1>\n"
      "<P>This page was opened by the editor's import command: the text was read\n"
      "by the SGML parser with the HTML rules its document type declaration names,\n"
      "checked against those rules, and shown with the rules' display options.</P>\n"
      "<H2>What you can do here</H2>\n"
      "<UL>\n"
      "<LI>Type and select text as in any word processor.</LI>\n"
      "<LI>Show the tags of the elements with <EM>Show Tags</EM>.</LI>\n"
      "<LI>Insert, change, split and join elements: rules checking keeps the page valid.</LI>\n"
      "</UL>\n"
      "<H2>Characters and links</H2>\n"
      "<P>Accented letters come from character entity references: caf&eacute;,\n"
      "na&iuml;ve, &copy; 2026.  Read more on <A HREF=\"http://www.w3.org/TR/html401/\">the\n"
      "HTML 4.01 recommendation</A>.</P>\n"
      "<TABLE BORDER=\"1\">\n"
      "<TR><TH>Setting</TH><TH>Default</TH></TR>\n"
      "<TR><TD>rules_checking_always_off</TD><TD>NO</TD></TR>\n"
      "<TR><TD>max_changes_between_saves</TD><TD>0</TD></TR>\n"
      "</TABLE>\n";
  // As the program starts: the page may be laid out in a low window that
  // grows afterwards, and the caret may still stand at the page's start
  // (the end then lies outside the laid-out part).
  struct Case {
    const char* what;
    int height;  // of the main frame when the page is opened
    bool grows;  // to 900 x 474 before the keys
    bool click;  // in the first paragraph first
  } const cases[] = {
      {"clicked, then Ctrl+End", 440, false, true},
      {"Ctrl+End from the page's start", 257, false, false},
      {"laid out low, grown, clicked", 257, true, true},
      {"laid out low, grown, Ctrl+End from the start", 257, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(open(page.c_str(), 490, c.height), nullptr) << alerts();
    if (c.grows) win::set_window_pos(main_frame()->window(), win::HWND(), 0, 0, 900, 474, win::SWP_NOZORDER);
    std::vector<Step> steps;
    if (c.click) steps.push_back(click("This page", 1));
    steps.push_back(key(Qt::Key_End, Qt::ControlModifier));
    play(steps);
    EXPECT_EQ(selection(), "TD 1-1") << c.what;
    win::SCROLLINFO info;
    info.fMask = win::SIF_ALL;
    ASSERT_TRUE(win::get_scroll_info(canvas()->verticalBar(), win::SB_CTL, &info));
    EXPECT_GT(canvas()->originY(), 0) << c.what;
    EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage) + 1)
        << c.what << ": min " << info.nMin << " max " << info.nMax << " page " << info.nPage;
    close();
  }
}

// The WYSIWYG view hides HEAD: the page's ends are those of BODY's text,
// and what is typed there lands at the caret.
TEST_F(CaretMoveKeysTest, CtrlHomeAndCtrlEndInTheWysiwygViewStayInTheShownText) {
  ASSERT_NE(open(kPage, 600, 500), nullptr) << alerts();
  uint32_t at = 0;
  DocNode* first = find("one two", &at);
  DocNode* last = find("last words", &at);
  play({menu(cmd::kShowWysiwygView), click("two", 1), key(Qt::Key_End, Qt::ControlModifier)});
  EXPECT_EQ(selection(), "P 10-10");
  EXPECT_EQ(window()->selection().node(), last);
  play({keys("Y"), key(Qt::Key_Home, Qt::ControlModifier)});
  EXPECT_EQ(selection(), "P 0-0");
  EXPECT_EQ(window()->selection().node(), first);
  play({keys("Z")});
  const std::string tree = body();
  EXPECT_NE(tree.find("<P>Zone two three</P>"), std::string::npos) << tree;
  EXPECT_NE(tree.find("<P>last wordsY</P>"), std::string::npos) << tree;
}

TEST_F(CaretMoveKeysTest, CtrlRightGoesToTheEndOfTheWordAndThenOfTheNext) {
  ASSERT_NE(open(kPage, 600, 500), nullptr) << alerts();
  uint32_t at = 0;
  DocNode* first = find("one two", &at);
  play({click("one", 1), key(Qt::Key_Right, Qt::ControlModifier)});
  EXPECT_EQ(selection(), "P 3-3");
  play({key(Qt::Key_Right, Qt::ControlModifier)});
  EXPECT_EQ(selection(), "P 7-7");
  ASSERT_EQ(window()->selection().node(), first);
  expectCaretDrawnAt(first, 7, true);
  // Nothing of it is an edit.
  EXPECT_EQ(window()->changeCount(), 0);
}

}  // namespace
}  // namespace edit_test
