// Pages with tables, colours and pictures as a person sees them in the
// window, beside a browser's picture of the same page: each fixture page
// is grabbed from the window's main view and compared with the picture
// committed beside it (QV_UPDATE_EXPECTED=1 writes it anew, after a
// person has looked at it), and probes say what must hold whatever the
// fonts: columns as wide as their content, cells filled to their edges,
// text in the page's colour over its background.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/tree/doc_location.h"
#include "edit_fixture.h"
#include "features/tables/install_table_editor.h"
#include "h/command_numbers.h"
#include "grab_compare.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/test_support.h"
#include "qv_test_paths.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_window.h"

namespace edit_test {
namespace {

const fs::path kFixtures = fs::path(QV_SOURCE_DIR) / "tests/fixtures/page_look";

uint32_t rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class PageLookTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The table editor after the shell, as main wires it: the page's
    // tables open as grids.
    install_table_commands();
    setrc("show_inline_images", "true");
    for (const char* picture : {"tile.png", "block.png"}) fs::copy_file(kFixtures / picture, folder_ / picture);
  }
  void TearDown() override {
    setrc("show_inline_images", "false");
    EditTest::TearDown();
  }
  // The fixture page in a window; its main view's picture.
  QImage show(const std::string& name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    close();
    if (!openPage(text.str())) return {};
    // As a browser shows it: the WYSIWYG view.
    play({menu(cmd::kShowWysiwygView)});
    return grab();
  }
  // The view's picture with its caret bar shown, as in the committed
  // pictures: the blink timer may have taken it off.
  QImage grab() const {
    if (canvas()->currentShape() < 0 && canvas()->previousShape() >= 0) canvas()->viewControl(ViewWindow::kSwapShape);
    return win::test::grab(window()->mainView()->drawWindow()).convertToFormat(QImage::Format_RGB32);
  }
  // The caret's view point.
  win::POINT caret() const {
    const DocLocation& at = window()->selection();
    return pointOf(at.node(), at.start());
  }
  // The page in a window of the size, the caret put in a text near the
  // view's top, then Page Down twice and Page Up twice: the window shows
  // what a fresh window of the page shows there, the caret bars left out.
  void expectScrolledAsFresh(const std::string& text, const std::string& clicked, win::POINT size, bool wysiwyg) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    auto place = [&] {
      close();
      if (!openPage(text, size.x, size.y)) return false;
      if (wysiwyg) play({menu(cmd::kShowWysiwygView)});
      play({click(clicked, 1)});
      return true;
    };
    ASSERT_TRUE(place()) << alerts();
    play({key(Qt::Key_PageDown), key(Qt::Key_PageDown), key(Qt::Key_PageUp), key(Qt::Key_PageUp)});
    const QImage scrolled = grab();
    const win::POINT there = caret();
    scrolled.save(QString::fromStdString(test_picture_path("page_scrolled.png")));
    const int origin = window()->mainView()->originY();
    ASSERT_TRUE(place());
    ASSERT_EQ(window()->mainView()->originY(), origin) << "the fresh window shows the same place";
    const QImage fresh = grab();
    fresh.save(QString::fromStdString(test_picture_path("page_scrolled_fresh.png")));
    std::string first;
    EXPECT_EQ(differing_pixels(scrolled, fresh, there, caret(), &first), 0) << "first at " << first;
  }
  // The block.png picture met on the row of a point: its first and last
  // columns and its last row (all -1 when none is on that row).
  struct Box {
    int left = -1, right = -1, bottom = -1;
  };
  static Box pictureOnRow(const QImage& shown, win::POINT point) {
    const uint32_t colour = QImage(QString::fromStdString((kFixtures / "block.png").string())).pixel(0, 0) & 0xFFFFFF;
    Box box;
    for (int x = 0; x < shown.width(); ++x)
      if (rgb(shown, x, point.y) == colour) {
        if (box.left < 0) box.left = x;
        box.right = x;
      }
    for (int y = point.y; box.left >= 0 && y < shown.height() && rgb(shown, box.left, y) == colour; ++y) box.bottom = y;
    return box;
  }
  // The view point of the n-th occurrence of a text, `offset` characters in.
  win::POINT at(const std::string& text, int offset = 0, int occurrence = 0) const {
    uint32_t start = 0;
    DocNode* node = find(text, &start, occurrence);
    EXPECT_NE(node, nullptr) << text;
    return node ? pointOf(node, start + static_cast<uint32_t>(offset)) : win::POINT{0, 0};
  }
  win::POINT end(const std::string& text, int occurrence = 0) const {
    return at(text, static_cast<int>(text.size()), occurrence);
  }
  // The grab saved for a person to look at, and compared with the one
  // committed.
  static void expectGolden(const QImage& shown, const std::string& name) {
    const fs::path golden = kFixtures / name;
    shown.save(QString::fromStdString(test_picture_path(name)));
    if (std::getenv("QV_UPDATE_EXPECTED")) shown.save(QString::fromStdString(golden.string()));
    QImage expected(QString::fromStdString(golden.string()));
    ASSERT_FALSE(expected.isNull()) << "no golden picture " << golden;
    ASSERT_EQ(expected.size(), shown.size()) << name;
    EXPECT_TRUE(expected.convertToFormat(QImage::Format_RGB32) == shown) << name << " differs from its golden picture";
  }
};

// A table without WIDTH: each column as wide as its widest cell's text on
// one line, the long descriptions on one line each, the table narrower
// than the window.
TEST_F(PageLookTest, ATableWithoutWidthSizesItsColumnsToTheirContent) {
  QImage shown = show("widths.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  const std::string longest = "Calls a function through its call interface with the given arguments";
  EXPECT_EQ(at(longest).y, end(longest).y) << "the longest description stands on one line";
  // From the end of each column's widest text to the start of the next
  // column's text: only the cell's inset and its frames.
  const int nameGap = at("7").x - end("ffi_closure_alloc").x;
  const int numberGap = at("Prepares").x - end("12").x;
  EXPECT_GT(nameGap, 0);
  EXPECT_LT(nameGap, 16) << "the name column is as wide as its widest name";
  EXPECT_GT(numberGap, 0);
  EXPECT_LT(numberGap, 16) << "the number column is as wide as its widest number";
  EXPECT_LT(end(longest).x, shown.width() - 100) << "the table is as wide as its content, not the window";
  expectGolden(shown, "widths.png");
}

// BGCOLOR of the table, of a row and of a cell fills each cell's
// rectangle, beside its text and below its last line too.
TEST_F(PageLookTest, ACellsColourFillsItsRectangle) {
  QImage shown = show("colours.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  struct Probe {
    const char* what;
    win::POINT point;
    uint32_t colour;
  } probes[] = {
      {"beside a cell's text", {end("cell magenta").x + 30, end("cell magenta").y}, 0xFF00FF},
      {"beside a row's cell text", {end("row cyan").x + 8, end("row cyan").y}, 0x00FFFF},
      {"beside a short line in the table's colour", {end("two").x + 30, end("two").y}, 0xFFFF00},
      {"below a short cell's line", {at("short").x + 4, at("lines").y}, 0xFFFF00},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    ASSERT_TRUE(p.point.x > 0 && p.point.x < shown.width() && p.point.y > 0 && p.point.y < shown.height());
    EXPECT_EQ(rgb(shown, p.point.x, p.point.y), p.colour);
  }
  expectGolden(shown, "colours.png");
}

// BODY TEXT colours the page's text, drawn with no box of its own over the
// page's colour and picture.
TEST_F(PageLookTest, ThePagesTextColourOverItsBackgroundPicture) {
  QImage shown = show("body.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  const win::POINT from = at("Text in"), to = end("over its picture.");
  ASSERT_EQ(from.y, to.y);
  int text = 0, white = 0, black = 0;
  for (int y = from.y - 8; y <= from.y + 8; ++y)
    for (int x = from.x; x < to.x; ++x) {
      const uint32_t c = rgb(shown, x, y);
      text += c == 0x800000;
      white += c == 0xFFFFFF;
      black += c == 0x000000;
    }
  EXPECT_GT(text, 20) << "the text in BODY's TEXT colour";
  EXPECT_EQ(black, 0) << "no text in the default colour";
  EXPECT_EQ(white, 0) << "no white box behind the text";
  expectGolden(shown, "body.png");
}

// TH centred and bold; a cell without VALIGN in the middle of its row, one
// with VALIGN=bottom at its bottom, a row with VALIGN=top at its top.
TEST_F(PageLookTest, HeaderCellsAndVerticalAlignment) {
  QImage shown = show("cells.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  // The Notes column is as wide as its widest line; its header centred.
  const int notesLeft = at("first line").x, notesRight = end("second line").x;
  const int headerMiddle = (at("Notes").x + end("Notes").x) / 2;
  EXPECT_NEAR(headerMiddle, (notesLeft + notesRight) / 2, 4) << "TH is centred";
  // The second row holds four lines: "middle" stands level with the space
  // between the second and the third, "bottom" with the fourth.
  const int second = at("second line").y, third = at("third line").y, fourth = at("fourth line").y;
  EXPECT_NEAR(at("middle").y, (second + third) / 2, 3) << "a cell without VALIGN is in the middle";
  EXPECT_NEAR(at("bottom").y, fourth, 2) << "VALIGN=bottom";
  EXPECT_EQ(at("top").y, at("one").y) << "a row's VALIGN=top";
  expectGolden(shown, "cells.png");
}

// IMG ALIGN=LEFT stands at the paragraph's left edge with the text beside
// it, from the top of the line where it stands down to its bottom, and the
// lines under it at the margin again; ALIGN=RIGHT likewise at the right
// edge, the text of its line and those below left of it.  A click on the
// picture lands on it, one beside it in the text.
TEST_F(PageLookTest, AlignedPicturesFloatWithTheTextBesideThem) {
  QImage shown = show("float.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  const win::POINT first = at("Text flows"), under = at("paragraph ends");
  const win::POINT before = at("Here the"), right = at("stands at the right");
  // The picture: 60 pixels square of block.png's colour, found left of
  // the first line.
  const uint32_t picture = QImage(QString::fromStdString((kFixtures / "block.png").string())).pixel(0, 0) & 0xFFFFFF;
  int pictureLeft = -1, pictureRight = -1, pictureBottom = -1;
  for (int x = 0; x < first.x + 80 && x < shown.width(); ++x)
    if (rgb(shown, x, first.y) == picture) {
      if (pictureLeft < 0) pictureLeft = x;
      pictureRight = x;
    }
  ASSERT_GE(pictureLeft, 0) << "no picture beside the first line";
  for (int y = first.y; y < shown.height() && rgb(shown, pictureLeft, y) == picture; ++y) pictureBottom = y;
  EXPECT_EQ(pictureRight - pictureLeft, 59);
  EXPECT_GT(first.x, pictureRight) << "the text beside the picture, not after it in its line";
  EXPECT_LT(first.x, pictureRight + 12);
  const win::POINT second = at("the picture reaches");
  EXPECT_GT(second.y, first.y);
  EXPECT_LT(second.y, pictureBottom) << "the next line beside the picture, not below it";
  EXPECT_GT(second.x, pictureRight);
  EXPECT_GT(under.y, pictureBottom) << "the long paragraph runs on below the picture";
  int textUnder = 0;
  for (int y = pictureBottom + 1; y < pictureBottom + 40; ++y)
    for (int x = pictureLeft; x <= pictureRight; ++x) textUnder += qGray(rgb(shown, x, y)) < 0x80;
  EXPECT_GT(textUnder, 20) << "below the picture the lines start at the margin again";
  // The right picture: its line's text runs on beside it, left of it.
  EXPECT_EQ(right.y, before.y) << "the text after the right picture goes on in its line";
  int rightPicture = -1;
  for (int x = shown.width() - 1; x > right.x; --x)
    if (rgb(shown, x, before.y) == picture) rightPicture = x;
  ASSERT_GT(rightPicture, 0) << "no picture at the right of the line where it stands";
  const int lineRight = end("stands at the right margin with the").x;
  EXPECT_LT(lineRight, rightPicture) << "the text left of the right picture";
  expectGolden(shown, "float.png");
  // A click on the picture lands on it; one in the text beside it, and
  // the caret there, where the text is.
  const int middleX = (pictureLeft + pictureRight) / 2, middleY = (first.y + pictureBottom) / 2;
  play({clickAt([&] { return win::POINT{middleX, middleY}; })});
  EXPECT_EQ(selection().substr(0, 4), "IMG ") << "a click on the picture";
  play({click("the picture reaches", 5), type("X")});
  EXPECT_NE(saved().find("pXicture"), std::string::npos) << "typed where the text beside the picture was clicked";
  // A selection over lines beside the picture shows on their text, not
  // over the picture.
  play({drag("Text flows", 2, "paragraph ends", 4)});
  const QImage selected = grab();
  selected.save(QString::fromStdString(test_picture_path("float_selected.png")));
  EXPECT_EQ(rgb(selected, middleX, middleY), picture) << "the selection covers the picture";
  EXPECT_NE(rgb(selected, pictureRight + 2, second.y - 4), rgb(shown, pictureRight + 2, second.y - 4))
      << "the text beside the picture is not shown selected";
}

// A floating picture taller than its paragraph: the text of the next
// paragraphs, and the text after a line break, flows on beside it until
// its bottom, and under it the lines are back at the margin.  A click on
// the picture where it stands beside a later paragraph lands on it; text
// typed beside it and Page Down and Up draw what a fresh window draws.
TEST_F(PageLookTest, TextOfTheNextParagraphsFlowsBesideAFloatingPicture) {
  QImage shown = show("flow.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  const Box left = pictureOnRow(shown, at("A short paragraph"));
  ASSERT_GE(left.left, 0) << "no picture beside the first paragraph";
  for (const char* beside : {"The next paragraph", "After a line break", "A third paragraph"}) {
    SCOPED_TRACE(beside);
    EXPECT_LT(at(beside).y, left.bottom) << "beside the picture, not below it";
    EXPECT_GT(at(beside).x, left.right) << "right of the picture";
    EXPECT_LT(at(beside).x, left.right + 12);
  }
  EXPECT_GT(end("can be seen").y, left.bottom);
  int textUnder = 0;
  for (int y = left.bottom + 1; y < left.bottom + 30; ++y)
    for (int x = left.left; x <= left.right; ++x) textUnder += qGray(rgb(shown, x, y)) < 0x80;
  EXPECT_GT(textUnder, 20) << "below the picture the lines start at the margin again";
  const Box right = pictureOnRow(shown, at("A picture at the right"));
  ASSERT_GE(right.left, 0) << "no picture beside its paragraph";
  const win::POINT runsOn = at("This paragraph runs");
  EXPECT_LT(runsOn.y, right.bottom) << "the next paragraph beside the picture at the right";
  EXPECT_EQ(pictureOnRow(shown, runsOn).left, right.left) << "its line stops left of the picture";
  EXPECT_GT(end("so that it reaches below").y, right.bottom);
  expectGolden(shown, "flow.png");

  const win::POINT picture{(left.left + left.right) / 2, at("After a line break").y};
  play({clickAt([&] { return picture; })});
  EXPECT_EQ(selection().substr(0, 4), "IMG ") << "a click on the picture beside a later paragraph";
  // Typed beside the picture, enough for another line: the paragraphs
  // after it flow anew, nothing of the earlier lines is left.
  play({click("beside the picture.", 19),
        type(" The words typed here make the first paragraph longer than one line beside it.")});
  const win::POINT typedAt = caret();
  const QImage typed = grab();
  typed.save(QString::fromStdString(test_picture_path("flow_typed.png")));
  const std::string text = saved();
  ASSERT_NE(text.find("longer than one line beside it.</P>"), std::string::npos) << text;
  close();
  ASSERT_NE(openPage(text), nullptr) << alerts();
  play({menu(cmd::kShowWysiwygView), click("beside it.", 10)});
  std::string first;
  EXPECT_EQ(differing_pixels(typed, grab(), typedAt, caret(), &first), 0) << "first at " << first;

  // A page of pictures taller than the window's paragraphs, scrolled.
  const std::string tall = "<IMG SRC=\"block.png\" ALIGN=\"LEFT\" WIDTH=\"70\" HEIGHT=\"230\">";
  std::string body;
  for (int i = 0; i < 40; ++i)
    body += "<P>" + (i % 4 == 2 ? tall : std::string()) + "paragraph " + std::to_string(i) +
            " with words enough to show where its line starts</P>";
  expectScrolledAsFresh(page_text(body), "paragraph 0", win::POINT{900, 500}, true);
}

// BR CLEAR: the text after the break starts below the floating pictures
// on the side it names (both for ALL), and flows on beside a picture on
// the other side.
TEST_F(PageLookTest, ALineBreakClearsTheFloatsOnItsSide) {
  QImage shown = show("clear.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  const struct {
    const char* before;
    const char* after;
    bool below;
  } cases[] = {
      {"Left one", "After clearing the left, below", true},
      {"Left two", "After clearing the right", false},
      {"Right three", "After clearing all", true},
      {"Right four", "After clearing the left, still", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const Box picture = pictureOnRow(shown, at(c.before));
    ASSERT_GE(picture.left, 0) << "no picture beside the text before the break";
    const win::POINT after = at(c.after);
    if (c.below) {
      EXPECT_GT(after.y, picture.bottom) << "below the picture";
    } else {
      EXPECT_LT(after.y, picture.bottom) << "beside the picture";
      EXPECT_TRUE(after.x > picture.right || end(c.after).x < picture.left) << "not over the picture";
    }
  }
  expectGolden(shown, "clear.png");
}

// A table's caption stands in the middle over the table (under it for
// ALIGN=bottom), whether the table is at the left or in the middle.
TEST_F(PageLookTest, ACaptionIsCentredOverItsTable) {
  const struct {
    const char* page;
    const char* caption;
    const char* cell;
  } cases[] = {{"caption.htm", "Centred caption", "Third cell"}, {"parts.htm", "Caption below", "Body three"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const QImage shown = show(c.page);
    ASSERT_FALSE(shown.isNull()) << alerts();
    // The table's outer frame, level with a cell's text.
    const int y = at(c.cell).y;
    int left = 0, right = shown.width() - 1;
    while (left < right && rgb(shown, left, y) == 0xFFFFFF) ++left;
    while (right > left && rgb(shown, right, y) == 0xFFFFFF) --right;
    EXPECT_NEAR((at(c.caption).x + end(c.caption).x) / 2, (left + right) / 2, 3) << "the caption's middle";
  }
  expectGolden(show("caption.htm"), "caption.png");
}

// A long page with a long table, Page Down twice then Page Up twice: the
// window shows the page's top as a fresh window shows it, with no strip
// of other text left under the table.  At the second size the window
// ends a pixel above a run of rows, whose top frame line is that pixel.
// The page keys move the caret with the page, so each window's caret bar
// is left out where it stands.
TEST_F(PageLookTest, PageDownAndUpOverATableLeaveNothingBehind) {
  std::string body;
  for (int i = 0; i < 3; ++i) body += "<P>paragraph " + std::to_string(i) + " before the table</P>";
  body += "<TABLE BORDER=\"1\">";
  for (int i = 0; i < 120; ++i)
    body += "<TR><TD>entry " + std::to_string(i) + "</TD><TD>what entry " + std::to_string(i) +
            " is, described at some length</TD></TR>";
  body += "</TABLE>";
  for (int i = 0; i < 30; ++i) body += "<P>paragraph " + std::to_string(i) + " after the table</P>";
  // The same table with a head, and a foot written before its body: the
  // table is drawn in another order than its markup's.
  std::string grouped = body;
  const size_t rowsAt = grouped.find("<TR>");
  grouped.insert(rowsAt, "<THEAD><TR><TD>head</TD><TD>of the table</TD></TR></THEAD>"
                         "<TFOOT><TR><TD>foot</TD><TD>of the table</TD></TR></TFOOT><TBODY>");
  grouped.insert(grouped.find("</TABLE>"), "</TBODY>");
  for (const std::string& text : {page_text(body), page_text(grouped)}) {
    SCOPED_TRACE(text.find("TFOOT") == std::string::npos ? "one body" : "head, foot and body");
    // At the second size the window ends a pixel above a run of rows.
    for (const win::POINT size : {win::POINT{900, 500}, win::POINT{900, 760}})
      expectScrolledAsFresh(text, "entry 0", size, false);
  }
}

// BORDER="2" draws the table's outer frame two pixels wide, BORDER="1"
// one; CELLPADDING keeps space around the cells' text; TABLE
// ALIGN="center" stands the table in the middle of the page.
TEST_F(PageLookTest, ThickerBordersAndACentredTable) {
  QImage shown = show("padding.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  // The first run of frame pixels from the page's left edge, level with a
  // cell's text.
  auto frameRun = [&](const win::POINT& text) {
    int x = 0;
    while (x < text.x && rgb(shown, x, text.y) == 0xFFFFFF) ++x;
    int run = 0;
    while (x + run < text.x && rgb(shown, x + run, text.y) != 0xFFFFFF) ++run;
    return run;
  };
  EXPECT_EQ(frameRun(at("thin")), 1) << "BORDER=1";
  EXPECT_EQ(frameRun(at("thick")), 2) << "BORDER=2";
  // CELLPADDING="10": ten pixels each side of a cell's text where the
  // table without it keeps one.
  const int plain = at("border").x - end("thin").x, padded = at("padded").x - end("thick").x;
  EXPECT_NEAR(padded - plain, 18, 2) << "CELLPADDING";
  expectGolden(shown, "padding.png");

  QImage parts = show("parts.htm");
  ASSERT_FALSE(parts.isNull()) << alerts();
  const int left = at("Body three").x, right = end("Body four").x;
  EXPECT_NEAR((left + right) / 2, parts.width() / 2, 30) << "TABLE ALIGN=center";
}

// THEAD, TBODY and TFOOT as one grid: the head first, the foot last
// although the markup has it before the body, one column's cells in line
// through all groups, the rows of one group meeting the next as rows of a
// group do, and CAPTION ALIGN=bottom under the table.  Clicks and typing
// reach the cells where they are drawn.
TEST_F(PageLookTest, TheTablesRowGroupsAreOneGridWithItsCaptionBelow) {
  QImage shown = show("parts.htm");
  ASSERT_FALSE(shown.isNull()) << alerts();
  const int head = at("Head one").y, body = at("Body one").y, next = at("Body three").y, foot = at("Foot one").y;
  const int caption = at("Caption below").y;
  EXPECT_LT(head, body) << "the head above the body";
  EXPECT_LT(next, foot) << "the foot below the body";
  EXPECT_LT(foot, caption) << "the caption below the table";
  // The rows of every group follow one another at the same pitch.
  EXPECT_EQ(body - head, next - body) << "no gap between the head and the body";
  EXPECT_EQ(foot - next, next - body) << "no gap between the body and the foot";
  struct Column {
    const char* cells[3];
  } columns[] = {{{"Head one", "Body three", "Foot one"}}, {{"Head two", "Body four", "Foot two"}}};
  for (const Column& column : columns) {
    SCOPED_TRACE(column.cells[0]);
    EXPECT_EQ(at(column.cells[0]).x, at(column.cells[1]).x) << "one column through head and body";
    EXPECT_EQ(at(column.cells[2]).x, at(column.cells[1]).x) << "one column through body and foot";
  }
  // One frame around the grid: between the groups, level with the second
  // column's left edge, no wider band than between two rows of the body.
  expectGolden(shown, "parts.png");
  play({click("Foot one", 4), type("X"), click("Body three", 4), type("Y"), click("Head two", 4), type("Z")});
  const std::string page = saved();
  for (const char* typed : {"FootX one", "BodyY three", "HeadZ two"})
    EXPECT_NE(page.find(typed), std::string::npos) << typed << " typed where it was clicked";
}

}  // namespace
}  // namespace edit_test
