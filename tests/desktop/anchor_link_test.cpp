// Following a link to an anchor of another page on a real X server: the
// caret in the link, Edit > Edit Linked Item from the keyboard.  The page
// it names shows the anchor's element at the top of its view with the
// caret at its start, whether it was open before or not.
#include <gtest/gtest.h>

#include <string>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kLinkPage =
    "<HTML><HEAD><TITLE>From</TITLE></HEAD>\n<BODY>\n<P>Go <A HREF=\"b.htm#here\">onward to the place the link names in the "
    "other page</A> now</P>\n"
    "</BODY></HTML>\n";

// A long page whose anchor stands far below its first window full, on the
// one line of the page that wide (and short of the view's middle, where
// the suite finds the view by its white).
std::string target_page() {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "<P>Line " + std::to_string(i) + "</P>\n";
  body += "<P><A NAME=\"here\">Target</A> " + std::string(28, '+') + "</P>\n";
  for (int i = 0; i < 60; ++i) body += "<P>After " + std::to_string(i) + "</P>\n";
  return "<HTML><HEAD><TITLE>To</TITLE></HEAD>\n<BODY>\n" + body + "</BODY></HTML>\n";
}

// The link page shown, the caret put into the link's text (the middle of
// its line; the link's own colour is no ink, the words around it are),
// then Edit >
// Edit Linked Item; answers once the frame's view shows the anchor's line
// first (false, a failure, when it does not).
bool follow_and_see_anchor(DesktopSession& s, XID frame, const Rect& link_line) {
  s.click(link_line.center_x(), link_line.center_y());
  s.key("alt+e");
  if (s.wait_popup().width <= 0) return false;
  s.key("e");
  return s.wait_until([&] {
    std::vector<Rect> views = desktop::page_views(s, frame);
    if (views.empty()) return false;
    // The anchor's line first (the view's top edge may cut into it).
    for (const Rect& line : s.ink_lines(views.front()))
      if (line.y < views.front().y + 40) {
        if (line.width > 300) return true;
      }
    return false;
  });
}

// Typed there, a letter goes before the anchor's text.
void expect_caret_at_anchor(DesktopSession& s, const std::string& target) {
  s.type("Z");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(target, "ZTarget"));
  EXPECT_NE(s.read_file(target).find("<A NAME=\"here\">ZTarget</A>"), std::string::npos) << s.read_file(target);
}

TEST(AnchorLink, EditLinkedItemOpensThePageAtTheAnchor) {
  DesktopSession s;
  const std::string target = s.write_file("b.htm", target_page());
  const std::string from = s.write_file("a.htm", kLinkPage);
  s.start({from});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  ASSERT_TRUE(follow_and_see_anchor(s, frame, lines[1])) << s.grab("not-at-anchor");
  expect_caret_at_anchor(s, target);
  EXPECT_EQ(s.read_file(from), kLinkPage);
}

// Open before, scrolled elsewhere: its window comes forward at the anchor,
// without a word about the page being open already.
TEST(AnchorLink, EditLinkedItemShowsTheAnchorOfAnOpenPage) {
  DesktopSession s;
  const std::string target = s.write_file("b.htm", target_page());
  const std::string from = s.write_file("a.htm", kLinkPage);
  s.start({target, from});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  // The link page is shown, the last one opened.
  ASSERT_TRUE(s.wait_until([&] { return s.ink_lines(desktop::page_views(s, frame).front()).size() == 2; }));
  ASSERT_TRUE(follow_and_see_anchor(s, frame, lines[1])) << s.grab("not-at-anchor");
  expect_caret_at_anchor(s, target);
}

}  // namespace
