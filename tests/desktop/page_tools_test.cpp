// A person uses the HTML window's page tools on a real X server: the
// context menu of a right click, checked by the saved page.
#include <gtest/gtest.h>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kPage =
    "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<P>Plain words here</P>\n<UL><LI>one item</LI></UL>\n"
    "</BODY></HTML>\n";

// A point in the line's text, past the tags that open it.
int into_text(const Rect& line) { return line.x + line.width * 3 / 10; }

// The page open, its three lines shown, and a line clicked into.
struct OpenPage {
  DesktopSession s;
  std::string path;
  XID frame = 0;
  std::vector<Rect> lines;

  OpenPage(const char* name, size_t clicked) {
    path = s.write_file(name, kPage);
    s.start({path});
    lines = desktop::wait_page_lines(s, &frame, 3);
    if (ready()) s.click(into_text(lines[clicked]), lines[clicked].center_y());
  }
  bool ready() const { return lines.size() >= 3; }
};

TEST(PageTools, ARightClickInAListItemOffersPromote) {
  OpenPage page("list.htm", 2);
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  const Rect& item = page.lines[2];
  s.click(into_text(item), item.center_y(), 3);
  Rect menu = s.wait_popup();
  ASSERT_GT(menu.width, 0) << "no context menu";
  s.click(menu.x + menu.width / 3, menu.y + 11);  // its first item, "<- Pro&mote"
  ASSERT_TRUE(s.wait_popups_gone());
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "<P>one item</P>")) << s.read_file(page.path);
}

}  // namespace
