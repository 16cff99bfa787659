// Scrolling a long page on a real X server: the wheel scrolls it, it opens
// at its top, Ctrl+End shows its last line at the bottom of the window,
// and typing at a caret scrolled out of sight shows the text where it
// lands.  The page's first and last paragraphs are coloured so that the
// screen tells where the view stands.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// A head taller than the window (the view shows the head's tags), a red
// first paragraph, many plain ones and a blue last one.
std::string long_page() {
  std::string text = "<HTML><HEAD><TITLE>Manual</TITLE>\n";
  for (int i = 0; i < 60; ++i) text += "<META NAME=\"k" + std::to_string(i) + "\" CONTENT=\"v\">\n";
  text += "</HEAD><BODY>\n<P><FONT COLOR=\"#FF0000\">FIRST FIRST FIRST</FONT></P>\n";
  for (int i = 0; i < 200; ++i) text += "<P>Paragraph " + std::to_string(i) + " of the manual.</P>\n";
  return text + "<P><FONT COLOR=\"#0000FF\">LAST LAST LAST</FONT></P>\n</BODY></HTML>\n";
}

bool red(uint32_t c) { return (c >> 16) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40; }
bool blue(uint32_t c) { return (c >> 16) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) > 0xC0; }

class PageScroll : public ::testing::Test {
 protected:
  // Opens the page and answers the page's view (its white field) once its
  // text is drawn.
  Rect open() {
    page_ = s_.write_file("manual.htm", long_page());
    s_.start({page_});
    XID frame = s_.wait_window("^Quorvel PRO");
    if (!frame) return {};
    Rect area = s_.geometry(frame);
    Rect view;
    s_.wait_until([&] {
      view = s_.white_field(area.center_x(), area.center_y());
      return view.height > 200 && s_.ink_lines(view).size() > 5;
    });
    return view;
  }
  // Where a colour shows in the view (y -1: nowhere).
  int colourAt(const Rect& view, bool (*test)(uint32_t), int* x = nullptr) {
    int px = 0, py = -1;
    if (!s_.find_pixel(view, test, &px, &py)) return -1;
    if (x) *x = px;
    return py;
  }

  DesktopSession s_;
  std::string page_;
};

TEST_F(PageScroll, TheWheelScrollsThePage) {
  Rect view = open();
  ASSERT_GT(view.height, 0) << "the page is not shown";
  const std::vector<Rect> before = s_.ink_lines(view);
  s_.wheel(view.center_x(), view.center_y(), 3);
  EXPECT_TRUE(s_.wait_until([&] {
    std::vector<Rect> now = s_.ink_lines(view);
    return !now.empty() && now[0].y != before[0].y;
  })) << "the text did not move";
}

TEST_F(PageScroll, ALongPageOpensAtItsTopAndCtrlEndShowsTheLastLineAtTheBottom) {
  Rect view = open();
  ASSERT_GT(view.height, 0) << "the page is not shown";
  // The head fills the first window: the first paragraph (where the caret
  // stands) lies below it.
  EXPECT_EQ(colourAt(view, red), -1) << "opened scrolled down to the caret: " << s_.grab("opened");
  s_.key("ctrl+End");
  int y = -1;
  ASSERT_TRUE(s_.wait_until([&] { return (y = colourAt(view, blue)) >= 0; })) << s_.grab("end");
  EXPECT_GT(y, view.y + view.height / 2) << "the last line stands at the top of a blank window: " << s_.grab("end");
}

TEST_F(PageScroll, TypingAtACaretScrolledOutOfSightShowsTheTypedText) {
  Rect view = open();
  ASSERT_GT(view.height, 0) << "the page is not shown";
  // The caret at the page's end, after the blue words.
  s_.key("ctrl+End");
  ASSERT_TRUE(s_.wait_until([&] { return colourAt(view, blue) > view.y + view.height / 2; }));
  s_.wheel(view.center_x(), view.center_y(), -40);
  ASSERT_TRUE(s_.wait_until([&] { return colourAt(view, blue) < 0; })) << "the wheel took the caret's line away";
  s_.type("Zed");
  EXPECT_TRUE(s_.wait_until([&] { return colourAt(view, blue) >= 0; })) << "typed off screen: " << s_.grab("typed");
  s_.key("ctrl+s");
  ASSERT_TRUE(s_.wait_file_contains(page_, "Zed"));
  EXPECT_TRUE(std::regex_search(s_.read_file(page_), std::regex("LAST[^P]*Zed")))
      << "typed where the caret stood";
}

}  // namespace
