// A person uses the HTML window's page tools on a real X server: the
// context menu of a right click and the Special Characters palette of the
// Insert menu, checked by the saved page.
#include <gtest/gtest.h>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

const char* const kPage =
    "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<P>Plain words here</P>\n<UL><LI>one item</LI></UL>\n"
    "</BODY></HTML>\n";

// A point in the line's text, past the tags that open it.
int into_text(const Rect& line) { return line.x + line.width * 3 / 10; }

TEST(PageTools, ARightClickInAListItemOffersPromote) {
  DesktopSession s;
  const std::string path = s.write_file("list.htm", kPage);
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 3);
  ASSERT_GE(lines.size(), 3u);
  s.click(into_text(lines[2]), lines[2].center_y());
  s.click(into_text(lines[2]), lines[2].center_y(), 3);
  Rect menu = s.wait_popup();
  ASSERT_GT(menu.width, 0) << "no context menu";
  s.click(menu.x + menu.width / 3, menu.y + 11);  // its first item, "<- Pro&mote"
  ASSERT_TRUE(s.wait_popups_gone());
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(path, "<P>one item</P>")) << s.read_file(path);
}

TEST(PageTools, ThePaletteOfTheInsertMenuTypesItsCharacter) {
  DesktopSession s;
  const std::string path = s.write_file("chars.htm", kPage);
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 3);
  ASSERT_GE(lines.size(), 2u);
  s.click(into_text(lines[1]), lines[1].center_y());
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::insert));
  s.key("a");  // Special Ch&aracters...
  XID palette = s.wait_window("Special Characters");
  ASSERT_NE(palette, 0u) << "no palette";
  // Six equal buttons to a row below the caption; "Agrave" is the 29th.
  const Rect box = s.geometry(palette);
  const int width = (box.width - 16) / 6;
  const int x = box.x + 8 + 4 * width + width / 2;
  const int y = box.y + 7 + 15 + 4 * 22 + 11;
  // The button's face is drawn over the white page.
  ASSERT_TRUE(s.wait_until([&] { return s.pixel(x, y) != 0xFFFFFF; })) << "the palette is not shown";
  s.click(x, y);
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(path, "&Agrave;")) << s.read_file(path);
}

}  // namespace
