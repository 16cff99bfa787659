// What a person meets of the scripts' boxes and the Table menu: a start-up
// script's notice box answered by a click on its second button, and a
// table inserted from Table > Insert Table and saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

constexpr int kGapBetweenButtons = 3;

TEST(ScriptNoticeBox, TheSecondButtonClickedAnswersItsValue) {
  DesktopSession s;
  std::string answer = s.folder() + "/answer.txt";
  std::string script = s.write_file(
      "start.scm", "(define (*event-loop-startup-hook*)\n"
                   "  (let ((value (notice-box \"Question\" '(\"Keep the new words?\" \"They are not saved yet.\")\n"
                   "                           '((\"Yes\" keep) (\"No\" drop) (\"Later\" later)))))\n"
                   "    (call-with-output-file \"" + answer + "\" (lambda (port) (write value port)))))\n");
  s.start({"-s", script});
  XID box = s.wait_window("^Question$");
  ASSERT_NE(box, 0u) << s.grab("no-notice-box") << s.program_log();
  // Its lines, then the row of buttons: three words of ink in the last line.
  std::vector<Rect> words;
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> lines = s.ink_lines(s.geometry(box));
    words = lines.size() >= 3 ? s.ink_words(lines.back(), kGapBetweenButtons) : std::vector<Rect>{};
    return words.size() == 3;
  })) << s.grab("notice-box-drawn");
  s.click(words[1].center_x(), words[1].center_y());
  EXPECT_TRUE(s.wait_window_gone("^Question$"));
  EXPECT_TRUE(s.wait_file_contains(answer, "drop")) << s.read_file(answer);
}

TEST(TableMenu, InsertTableAnsweredWithEnterIsSaved) {
  DesktopSession s;
  std::string page = s.write_file("page.htm", desktop::page_text("Words"));
  s.start({page});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  // The caret into the paragraph's words (the end of the line is past the
  // body, where no table goes).
  s.click(lines[1].center_x(), lines[1].center_y());
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::table));
  s.key("i");  // Insert Table...
  ASSERT_NE(s.wait_window("^Insert Table"), 0u) << s.grab("no-insert-table");
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Insert Table"));
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "<TABLE")) << s.read_file(page);
}

}  // namespace
