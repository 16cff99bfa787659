// Scrolling a long page as a person does: it opens at its top, the wheel
// scrolls it, Ctrl+Home and Ctrl+End show its first and last window full,
// and typing at a caret scrolled out of sight brings the caret back.
#include <string>

#include "edit_fixture.h"
#include "document/tree/doc_location.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/layout_engine.h"

namespace edit_test {
namespace {

// A head taller than the window (a style sheet) and many paragraphs.
std::string long_page() {
  std::string text =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>Manual</TITLE>\n<STYLE TYPE=\"text/css\">\n";
  for (int i = 0; i < 60; ++i) text += "p.c" + std::to_string(i) + " { margin: 0; }\n";
  text += "</STYLE></HEAD><BODY>\n";
  for (int i = 0; i < 300; ++i) text += "<P>Paragraph " + std::to_string(i) + " of the manual.</P>\n";
  return text + "<P>Last words.</P></BODY></HTML>\n";
}

class PageScrollTest : public EditTest {
 protected:
  // The last document y shown.
  int32_t shownBottom() const { return canvas()->originY() + canvas()->height(); }
  Step wheel(int notches) {
    return [this, notches] { win::test::mouse_wheel(canvas()->drawWindow(), {200, 200}, -notches * win::WHEEL_DELTA); };
  }
};

TEST_F(PageScrollTest, ALongPageOpensAtItsTopAndCtrlHomeAndCtrlEndShowItsEnds) {
  ASSERT_NE(openPage(long_page()), nullptr) << alerts();
  EXPECT_EQ(canvas()->originY(), 0) << "opened at the top, not around the caret at BODY's start";
  play({key(Qt::Key_End, Qt::ControlModifier)});
  EXPECT_EQ(selection(), "P 11-11");
  EXPECT_EQ(shownBottom(), canvas()->layout()->height()) << "the last window full, the last line at the bottom";
  play({key(Qt::Key_Home, Qt::ControlModifier)});
  EXPECT_EQ(canvas()->originY(), 0) << "the first line, with the head's tags before the title";
  int32_t top = -1;
  EXPECT_TRUE(canvas()->layout()->yOfIndex(0, top));
  EXPECT_EQ(top, 0);
}

TEST_F(PageScrollTest, TheWheelScrollsThePageDownAndBack) {
  ASSERT_NE(openPage(long_page()), nullptr) << alerts();
  play({wheel(4)});
  const int32_t down = canvas()->originY();
  EXPECT_GT(down, 0);
  play({wheel(4)});
  EXPECT_GT(canvas()->originY(), down);
  play({wheel(-8)});
  EXPECT_EQ(canvas()->originY(), 0);
}

TEST_F(PageScrollTest, TypingAtACaretScrolledOutOfSightShowsTheTypedText) {
  ASSERT_NE(openPage(long_page()), nullptr) << alerts();
  play({key(Qt::Key_End, Qt::ControlModifier)});
  play({click("Paragraph 295 of", 13), wheel(-60), type("Zed")});
  uint32_t at = 0;
  DocNode* typed = find("Zed", &at);
  ASSERT_NE(typed, nullptr) << selection();
  EXPECT_EQ(find("Paragraph 295", &at), typed) << "typed where the click put the caret";
  find("Zed", &at);
  int32_t x = 0, y = 0, h = 0;
  ASSERT_TRUE(canvas()->positionToView(typed, at + 3, true, x, y, h)) << "the typed text is laid out";
  EXPECT_GE(y - h, 0) << "the typed text is in the window";
  EXPECT_LE(y, canvas()->height());
}

}  // namespace
}  // namespace edit_test
