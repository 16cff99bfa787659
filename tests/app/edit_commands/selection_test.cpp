// Selecting through the keys, the menus and the mouse of the real
// program, and what Delete, Clear and typing do to the selection.
#include "edit_fixture.h"

#include <QImage>

#include "h/command_numbers.h"
#include "platform/qt/test_support.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"

namespace edit_test {
namespace {

const char* const kPage = "<H1>Head</H1><P>First <B>bold</B> text.</P><UL><LI>One</LI><LI>Two</LI></UL>";

// Select All by its key or its menu item, then Delete or Clear: the whole
// content of BODY goes, as one undo step.
TEST_F(EditTest, SelectAllThenDeleteOrClearEmptiesTheBody) {
  struct Way {
    const char* name;
    Step place, select, remove;
  };
  const Way ways[] = {
      {"keys", click("First"), keys("{CtrlA}"), keys("{Delete}")},
      {"menus", click("Two"), menu(cmd::kSelectAll), menu(cmd::kClear)},
      {"backspace", click("Head"), keys("{CtrlA}"), keys("{Backspace}")},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NE(open(kPage), nullptr) << alerts();
    const std::string before = body();
    play({way.place, way.select});
    EXPECT_EQ(selection(), "BODY 0-3");
    play({way.remove});
    EXPECT_EQ(body(), "");
    play({keys("{CtrlZ}")});
    EXPECT_EQ(body(), before);
    play({keys("{CtrlY}")});
    EXPECT_EQ(body(), "");
    std::string problems;
    saved(&problems);
    EXPECT_EQ(problems, "");
    close();
  }
}

// BODY holds blocks only: what is typed over the whole content starts a
// paragraph, in the same undo step.
TEST_F(EditTest, SelectAllThenTypingReplacesTheBodyAndUndoGivesItBack) {
  ASSERT_NE(open(kPage), nullptr) << alerts();
  const std::string before = body();
  play({click("Two"), keys("{CtrlA}new")});
  EXPECT_EQ(body(), "<P>new</P>");
  play({keys("{CtrlZ}")});
  EXPECT_EQ(body(), before);
}

// ---- a drag across elements ----

struct DragCase {
  const char* name;
  bool wysiwyg;  // the WYSIWYG view (else the tags view, the window's first)
  const char* body;
  const char* from;  // the drag starts this many characters into this text
  int fromOffset;
  const char* to;
  int toOffset;
  const char* expected;  // BODY after Delete
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

class DragAcrossTest : public EditTest, public ::testing::WithParamInterface<DragCase> {};

const char* const kList = "<P>Alpha beta gamma</P><H2>Head</H2><UL><LI>One item</LI><LI>Two item</LI></UL><P>After.</P>";

// Only the dragged range goes, by Delete, Clear, Backspace or typing over
// it, in one undo step that gives the selection and its places back.
TEST_P(DragAcrossTest, DeleteTakesOnlyTheDraggedRange) {
  const DragCase& c = GetParam();
  for (const char* remove : {"{Delete}", "{Backspace}", "X"}) {
    SCOPED_TRACE(remove);
    ASSERT_NE(open(c.body), nullptr) << alerts();
    if (c.wysiwyg) play({menu(cmd::kShowWysiwygView)});
    const std::string before = body();
    play({drag(c.from, c.fromOffset, c.to, c.toOffset)});
    ASSERT_TRUE(window()->selectionSpan(nullptr)) << selection();
    play({keys(remove)});
    std::string expected = c.expected;
    if (std::string(remove) == "X") expected.insert(expected.find("</"), "X");
    EXPECT_EQ(body(), expected);
    EXPECT_EQ(alerts(), "");
    play({keys("{CtrlZ}")});
    EXPECT_EQ(body(), before);
    EXPECT_TRUE(window()->selectionSpan(nullptr)) << "undo gives the places back";
    std::string problems;
    saved(&problems);
    EXPECT_EQ(problems, "");
    close();
  }
}

const DragCase kDragCases[] = {
    {"ParagraphIntoListItem", false, kList, "beta", 2, "Two", 1,
     "<P>Alpha be</P><UL><LI>wo item</LI></UL><P>After.</P>"},
    {"ParagraphIntoListItemWithoutTags", true, kList, "beta", 2, "Two", 1,
     "<P>Alpha be</P><UL><LI>wo item</LI></UL><P>After.</P>"},
    {"ListItemBackIntoParagraph", false, kList, "Two", 1, "beta", 2,
     "<P>Alpha be</P><UL><LI>wo item</LI></UL><P>After.</P>"},
    {"InlineElementIntoInlineElement", false, "<P>a <B>bold</B> z</P><P>x <I>it</I> y</P>", "bold", 2, "it", 1,
     "<P>a <B>bo</B></P><P><I>t</I> y</P>"},
};

INSTANTIATE_TEST_SUITE_P(Drags, DragAcrossTest, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The highlight runs from the place the drag began to the place it ended:
// the text before the one and after the other is drawn as it was.
TEST_F(EditTest, DragAcrossElementsHighlightsOnlyTheDraggedRange) {
  ASSERT_NE(open(kList), nullptr) << alerts();
  uint32_t b = 0, t = 0;
  DocNode* paragraph = find("beta", &b);
  DocNode* item = find("Two", &t);
  const QImage plain = win::test::picture(canvas()->drawWindow());
  play({drag("beta", 2, "Two", 1)});
  const QImage dragged = win::test::picture(canvas()->drawWindow());
  auto changed = [&](win::POINT p) { return plain.pixel(p.x, p.y) != dragged.pixel(p.x, p.y); };
  const win::POINT start = pointOf(paragraph, b + 2);
  const win::POINT end = pointOf(item, t + 1);
  // Probed on the letters' rows: "Alpha b" stays, "ta" is inverted; in the
  // item the bullet and "T" are inverted, "wo" stays.
  int inside = 0, outside = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = 1; dx <= 12; ++dx) {
      inside += changed({start.x + dx, start.y + dy}) + changed({end.x - dx - 1, end.y + dy});
      outside += changed({start.x - dx - 2, start.y + dy}) + changed({end.x + dx + 1, end.y + dy});
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// Shift and a click extend the caret to the place clicked in the same way.
TEST_F(EditTest, ShiftClickAcrossElementsKeepsThePlaces) {
  ASSERT_NE(open(kList), nullptr) << alerts();
  play({click("beta", 2), click("Two", 1, Qt::ShiftModifier), keys("{Delete}")});
  EXPECT_EQ(body(), "<P>Alpha be</P><UL><LI>wo item</LI></UL><P>After.</P>");
}

// A range the rules refuse to lose stays, with the checker's question and
// the selection's places kept.
TEST_F(EditTest, RefusedDragDeleteChangesNothing) {
  ASSERT_NE(open("<P>Before it.</P><FORM ACTION=\"x\"><FIELDSET><LEGEND>Legend</LEGEND><P>Inside it.</P></FIELDSET></FORM>"),
            nullptr)
      << alerts();
  const std::string before = body();
  play({drag("Before", 2, "Inside", 3), keys("{Delete}")});
  EXPECT_EQ(body(), before);
  EXPECT_EQ(alerts(), "question:Cannot clear here when rules checking is on.|\n");
  EXPECT_TRUE(window()->selectionSpan(nullptr));
}

}  // namespace
}  // namespace edit_test
