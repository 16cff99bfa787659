// Save As on a real X server, with several pages open: a page is never
// saved over the file of another open page, so that no two windows hold
// one file and closing either loses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

// a.htm and c.htm open, c in front: File > Save As, a.htm typed, the
// replace question answered Yes.  The save is refused with a message, a.htm
// keeps page A, and c's window still saves to c.htm.
TEST(SaveAs, OntoTheFileOfAnotherOpenPageIsRefused) {
  DesktopSession s;
  const std::string pageA = desktop::page_text("Alpha words");
  const std::string pageC = desktop::page_text("Gamma words");
  std::string a = s.write_file("a.htm", pageA);
  std::string c = s.write_file("c.htm", pageC);
  s.start({a, c});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::file));
  s.key("a");  // Save As...
  ASSERT_NE(s.wait_window("Save As"), 0u);
  s.type(a);
  s.key("Return");
  // The chooser's own question: the file exists, replace it?
  ASSERT_TRUE(s.wait_until([&] {
    for (XID window : s.windows())
      if (window != frame && s.title(window).find("Save As") != std::string::npos &&
          s.geometry(window).width < 600)
        return true;
    return false;
  })) << "no replace question";
  s.key("alt+y");
  ASSERT_TRUE(s.wait_window_gone("Save As"));
  // The program's refusal, over the frame.
  XID box = desktop::wait_message_box(s, frame);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(s.read_file(a), pageA) << "page A was overwritten";
  s.key("Return");
  ASSERT_TRUE(desktop::wait_message_box_gone(s, frame));
  // c's window still holds c.htm: its next save goes there.
  std::vector<Rect> shown = desktop::wait_view_lines(s, frame, 2);
  ASSERT_GE(shown.size(), 2u);
  s.click(shown[1].center_x(), shown[1].center_y());
  s.type("Zed");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(c, "Zed"));
  EXPECT_EQ(s.read_file(a), pageA) << "page A was overwritten";
}

}  // namespace
