// A person uses the HTML window's page tools on a real X server: the
// context menu of a right click and the QuickTools toolbar's Special
// Characters button, checked by the saved page.
#include <gtest/gtest.h>

#include <fstream>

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

// Where a docked toolbar begins along a row: its grip of two raised bars
// (white, grey, white, grey at 4, 6, 7, 9).
bool grip_at(DesktopSession& s, int x, int y) {
  return s.pixel(x + 4, y) == 0xFFFFFF && s.pixel(x + 6, y) == 0x808080 && s.pixel(x + 7, y) == 0xFFFFFF &&
         s.pixel(x + 9, y) == 0x808080;
}

// With only the Standard and QuickTools toolbars shown, the QuickTools
// toolbar is the second in the dock; its Special Characters button is its
// 21st, after the group gaps: 507 pixels from its left end.
TEST(PageTools, TheQuickToolsSpecialCharactersButtonOpensThePalette) {
  DesktopSession s;
  {
    std::ofstream settings(s.folder() + "/config/qvapp4.ini", std::ios::app);
    for (const char* name : {"formatting_toolbar", "advanced_toolbar", "tables_toolbar", "forms_toolbar",
                             "macros_toolbar", "browsers_toolbar", "image_toolbar"})
      settings << name << " = off\n";
  }
  std::string path = s.write_file("chars.htm", kPage);
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 3);
  ASSERT_GE(lines.size(), 3u);
  s.click(into_text(lines[1]), lines[1].center_y());
  const Rect area = s.geometry(frame);
  int standard = -1;
  int row = -1;
  for (int y = area.y; y < area.y + 160 && standard < 0; ++y)
    for (int x = area.x; x < area.x + 60 && standard < 0; ++x)
      if (grip_at(s, x, y)) {
        standard = x;
        row = y;
      }
  ASSERT_GE(standard, 0) << s.grab("no-toolbar");
  // The QuickTools toolbar: beside the Standard one, or first in the next
  // row when the frame is too narrow for both.
  int quick = -1;
  int quickRow = row;
  for (int x = standard + 40; x < area.x + area.width - 10 && quick < 0; ++x)
    if (grip_at(s, x, row)) quick = x;
  for (int y = row + 20; y < row + 40 && quick < 0; ++y)
    if (grip_at(s, standard, y)) {
      quick = standard;
      quickRow = y;
    }
  ASSERT_GE(quick, 0) << s.grab("no-quicktools");
  s.click(quick + 507 + 11, quickRow + 9);
  XID palette = s.wait_window("^Special Characters");
  ASSERT_NE(palette, 0u) << s.grab("no-palette");
  // Its Agrave is the fifth of the fifth row of six.
  Rect p = s.geometry(palette);
  const int bx = p.x + 7 + (p.width - 14) * 9 / 12;
  const int by = p.y + 21 + (p.height - 27) * 9 / 30;
  ASSERT_TRUE(s.wait_until([&] {
    int x = 0;
    int y = 0;
    return s.find_pixel(Rect{bx - 25, by - 6, 50, 12}, [](uint32_t c) { return (c & 0xFF) < 0x60; }, &x, &y);
  })) << "the palette's buttons are not drawn";
  s.click(bx, by);
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("&Agrave;") != std::string::npos;
  })) << s.read_file(path);
}

// Insert > Entity... opens the Special Characters palette with the keys:
// Tab moves to its second button and Space types that character into the
// page; Escape closes the palette and gives the keys back to the page; a
// dialog opened and closed afterwards leaves the palette closed.
TEST(PageTools, TheSpecialCharactersPaletteTakesTheKeysAndEscapeClosesIt) {
  OpenPage page("keys.htm", 1);
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("n");  // Entity...
  ASSERT_NE(s.wait_window("^Special Characters"), 0u) << s.grab("no-palette");
  s.key("Tab space");  // the second button: the inverted question mark
  s.key("Escape");
  EXPECT_TRUE(s.wait_window_gone("^Special Characters")) << s.grab("palette-stays");
  s.type("Z");
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("i");  // Image...
  ASSERT_NE(s.wait_window("^Image Properties$"), 0u);
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Image Properties$"));
  EXPECT_EQ(s.find_window("^Special Characters"), 0u) << s.grab("palette-back");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "&#191;Z")) << s.read_file(page.path);
}

// With the palette open and the keys back in the page (a click into it),
// Insert > Entity... gives the keys to the palette again: its first button
// takes Space, and the page the typing before and after.  The click lands
// where the page was clicked when it opened: where the menu and the
// palette open within the double-click time it is a double click, which
// takes the keys back as a click does.
TEST(PageTools, InsertEntityGivesTheKeysBackToTheOpenPalette) {
  OpenPage page("again.htm", 1);
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("n");  // Entity...
  ASSERT_NE(s.wait_window("^Special Characters"), 0u) << s.grab("no-palette");
  s.click(into_text(page.lines[1]), page.lines[1].center_y());
  s.type("Y");
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("n");
  ASSERT_TRUE(s.wait_popups_gone());
  s.key("space");  // the first button: the inverted exclamation mark
  s.key("Escape");
  EXPECT_TRUE(s.wait_window_gone("^Special Characters")) << s.grab("palette-stays");
  s.type("Z");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "Y&#161;Z")) << s.read_file(page.path);
}

// While the palette has the keys the main window's shortcuts still reach
// it: Ctrl+S saves the page with the character the palette typed, and the
// palette keeps the keys (Tab and Space type its second character).
TEST(PageTools, CtrlSSavesThePageWhileThePaletteHasTheKeys) {
  OpenPage page("shortcut.htm", 1);
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("n");  // Entity...
  ASSERT_NE(s.wait_window("^Special Characters"), 0u) << s.grab("no-palette");
  s.key("space");  // the first button: the inverted exclamation mark
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "&#161;")) << s.read_file(page.path);
  s.key("Tab space");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "&#161;&#191;")) << s.read_file(page.path);
  EXPECT_NE(s.find_window("^Special Characters"), 0u) << s.grab("palette-gone");
}

}  // namespace
