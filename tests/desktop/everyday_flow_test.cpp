// What a person does every day, on a real X server: open pages, click into
// their text, type, save.  Each step waits for what it needs to see.
#include <gtest/gtest.h>

#include <regex>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// One short paragraph: the page's view shows the head's line, then the
// paragraph's.
std::string page_text(const std::string& words) {
  return "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<P>" + words + "</P>\n</BODY></HTML>\n";
}

// The paragraph's line in the page's view around the point, once the page
// is drawn there; empty when it is not within the wait.
Rect paragraph_line(DesktopSession& s, int x, int y) {
  Rect line;
  s.wait_until([&] {
    std::vector<Rect> lines = s.ink_lines(s.white_field(x, y));
    if (lines.size() < 2) return false;
    line = lines[1];
    return true;
  });
  return line;
}

// Whether the saved page holds the text inside its paragraph.
bool in_paragraph(const std::string& saved, const std::string& text) {
  return std::regex_search(saved, std::regex("<P>[^<]*" + text + "[^<]*</P>"));
}

void type_into_page_and_save(bool window_manager) {
  DesktopSession s({.window_manager = window_manager});
  std::string page = s.write_file("notes.htm", page_text("Plain words here"));
  s.start({page});
  XID frame = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame, 0u);
  Rect area = s.geometry(frame);
  Rect line = paragraph_line(s, area.center_x(), area.center_y());
  ASSERT_GT(line.width, 0) << "the page's text is not shown";

  s.click(line.center_x(), line.center_y());
  s.type("Zebra");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "Zebra"));
  EXPECT_TRUE(in_paragraph(s.read_file(page), "Zebra")) << s.read_file(page);
  EXPECT_TRUE(s.program_running());
}

TEST(EverydayFlow, TypedTextIsSavedUnderAWindowManager) { type_into_page_and_save(true); }
TEST(EverydayFlow, TypedTextIsSavedOnABareXServer) { type_into_page_and_save(false); }

}  // namespace
