// The alignment a page asks for is what the window shows: Format > Center
// and Format > Right Justify move the paragraph's text, undo moves it
// back, and a block's ALIGN (or a CENTER) passes on to the blocks inside.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "edit_fixture.h"
#include "h/command_numbers.h"
#include "platform/qt/test_support.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace edit_test {
namespace {

// The tag view is on: BODY's start tag stands before the first block's
// text, so each page starts with a paragraph of its own.
class AlignmentLookTest : public EditTest {
 protected:
  // The document x where a text starts.
  int32_t startX(const std::string& text) const {
    uint32_t offset = 0;
    DocNode* node = find(text, &offset);
    if (!node) return -1;
    return pointOf(node, offset).x;
  }
};

TEST_F(AlignmentLookTest, FormatCenterAndRightMoveTheParagraphsText) {
  ASSERT_NE(open("<P>first</P><P>move me</P><P>stay here</P>", 700, 500), nullptr) << alerts();
  const int32_t left = startX("stay");
  ASSERT_EQ(startX("move"), left);

  play({click("move", 1), menu(cmd::kSetCenterAlign)});
  ASSERT_EQ(body(), "<P>first</P><P>move me</P><P>stay here</P>") << "ALIGN is an attribute, the text is unchanged";
  const int32_t centred = startX("move");
  EXPECT_GT(centred, left + 100) << "a short line in a wide window stands in the middle";
  EXPECT_EQ(startX("stay"), left);
  win::test::grab(window()->mainView()->drawWindow()).save(test_picture_path("align_center.png").c_str());

  play({menu(cmd::kSetRightAlign)});
  EXPECT_GT(startX("move"), centred + 100);

  play({keys("{CtrlZ}{CtrlZ}")});
  EXPECT_EQ(startX("move"), left);
}

TEST_F(AlignmentLookTest, AnAlignedBlockAlignsTheBlocksInside) {
  struct Case {
    const char* what;
    const char* markup;
  } const cases[] = {
      {"a DIV ALIGN=center", "<P>first</P><DIV ALIGN=\"center\"><P>inner</P></DIV><P>outer</P>"},
      {"a CENTER", "<P>first</P><CENTER><P>inner</P></CENTER><P>outer</P>"},
      {"a heading", "<P>first</P><H2 ALIGN=\"center\">inner</H2><P>outer</P>"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(open(c.markup, 700, 500), nullptr) << alerts();
    EXPECT_GT(startX("inner"), startX("outer") + 100) << c.what;
    close();
  }
  // An inner block's own ALIGN wins over its container's.
  const char* page = "<P>first</P><DIV ALIGN=\"center\"><P ALIGN=\"left\">inner</P></DIV><DIV><P>outer</P></DIV>";
  ASSERT_NE(open(page, 700, 500), nullptr) << alerts();
  EXPECT_EQ(startX("inner"), startX("outer"));
}

}  // namespace
}  // namespace edit_test
