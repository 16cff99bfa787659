// A new page on a real X server, under a window manager and on a bare X
// server: File > New comes to the front with the keys; Ctrl+S on it, never
// saved, asks where in Save As, which starts in the folder `document_path`
// names; once saved, Ctrl+S saves it there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"
#include "tests/support/esis_check.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;

void new_page_takes_keys_and_asks_where(bool window_manager) {
  DesktopSession s({.window_manager = window_manager});
  const std::string documents = s.folder() + "/files/documents";
  std::filesystem::create_directories(documents);
  std::ofstream(s.folder() + "/config/qvapp4.ini", std::ios::app)
      << "document_path = " << documents << "\n";
  const std::string old_text = desktop::page_text("Old words");
  const std::string old_page = s.write_file("old.htm", old_text);
  s.start({old_page});
  XID frame = 0;
  std::vector<desktop::Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  const int old_width = lines[1].width;  // its body's tags and words

  // File > New: a blank page, in front (its body's line holds only tags),
  // which takes the typing.
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::file));
  s.key("n");
  ASSERT_TRUE(s.wait_until([&] {
    lines = desktop::wait_view_lines(s, frame, 2);
    return lines.size() >= 2 && lines[1].width < old_width - 20;
  })) << s.grab("old-page-in-front");
  s.type("Fresh");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Save As"; }))
      << s.focused_window_title() << s.grab("no-save-as");
  // A bare name is saved in the folder the chooser starts in.
  s.type("fresh.htm");
  s.key("Return");
  const std::string saved = documents + "/fresh.htm";
  ASSERT_TRUE(s.wait_file_contains(saved, "Fresh")) << s.grab("not-saved");
  EXPECT_EQ(esis_check::problems(saved), "") << s.read_file(saved);
  EXPECT_EQ(s.read_file(old_page), old_text);
  // Saved once, the page is its file's: the next Ctrl+S saves there at once.
  s.type("Again");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(saved, "Again")) << s.grab("not-saved-again");
  EXPECT_TRUE(s.program_running());
}

TEST(NewPage, ComesToTheFrontAndAsksWhereUnderAWindowManager) { new_page_takes_keys_and_asks_where(true); }
TEST(NewPage, ComesToTheFrontAndAsksWhereOnABareXServer) { new_page_takes_keys_and_asks_where(false); }

}  // namespace
