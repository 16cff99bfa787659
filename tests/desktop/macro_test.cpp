// A macro recorded, named and run as a person does it: Tools > Record New
// Macro, typing, Tools > Stop Recording, the New Macro dialog naming it
// with Ctrl+F7, then the key in the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

TEST(Macros, RecordedNamedWithAKeyAndRunByIt) {
  DesktopSession s;
  std::string page = s.write_file("page.htm", desktop::page_text("Words"));
  s.start({page});
  XID frame = 0;
  // The head's line, then the paragraph's: the caret into the paragraph.
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  s.click(lines[1].center_x(), lines[1].center_y());
  s.key("End");

  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::tools));
  s.key("r");  // Record New Macro
  ASSERT_TRUE(s.wait_popups_gone());
  s.type("xy");
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::tools));
  s.key("r");  // Stop Recording...
  XID dialog = s.wait_window("New Macro");
  ASSERT_NE(dialog, 0u) << "no New Macro dialog";
  // Its name field holds the proposed name; Ctrl checked, "f7" typed into
  // Key, Enter presses New Macro.
  Rect area = s.geometry(dialog);
  s.click(area.x + 24, area.y + 58);  // the Ctrl box
  s.key("alt+k");
  s.type("f7");
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("New Macro"));

  s.key("ctrl+F7");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "xyxy")) << s.read_file(page);
}

}  // namespace
