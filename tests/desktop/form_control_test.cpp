// A person edits a form control on a real X server: a double click on a
// page's text box opens its properties dialog, a value typed into it and
// Return (its OK) show the value in the box on the page, and Ctrl+S saves
// it.  The box is found by its sunken frame's grey top edge.
#include <gtest/gtest.h>

#include <string>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

constexpr uint32_t kFrameGrey = 0x808080;
constexpr int kTopEdge = 60;  // the edge of a box of SIZE 12 is wider

const char* const kFormPage =
    "<HTML><HEAD><TITLE>Form</TITLE></HEAD>\n<BODY>\n<FORM ACTION=\"x.cgi\"><P><INPUT NAME=\"who\" SIZE=\"12\"></P>"
    "</FORM>\n</BODY></HTML>\n";

// The top left corner of the first run of `kTopEdge` grey pixels in a row
// of the area.
bool find_box(DesktopSession& s, const Rect& area, int* x, int* y) {
  for (int row = area.y; row < area.y + area.height; ++row) {
    int run = 0;
    for (int col = area.x; col < area.x + area.width; ++col) {
      run = s.pixel(col, row) == kFrameGrey ? run + 1 : 0;
      if (run < kTopEdge) continue;
      *x = col - run + 1;
      *y = row;
      return true;
    }
  }
  return false;
}

// Whether dark pixels stand inside the box (its value shown).
bool shows_text(DesktopSession& s, int x, int y) {
  int found_x = 0;
  int found_y = 0;
  return s.find_pixel(Rect{x + 4, y + 4, 80, 12}, [](uint32_t c) { return c < 0x404040; }, &found_x, &found_y);
}

TEST(FormControl, ADoubleClickedTextBoxTakesTheValueTypedInItsDialog) {
  DesktopSession s;
  const std::string path = s.write_file("form.htm", kFormPage);
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u) << s.grab("no-page");
  const Rect line{lines[1].x, lines[1].y - 4, lines[1].width, lines[1].height + 8};
  int x = 0;
  int y = 0;
  ASSERT_TRUE(find_box(s, line, &x, &y)) << s.grab("no-box");
  EXPECT_FALSE(shows_text(s, x, y));
  s.double_click(x + 30, y + 9);
  ASSERT_NE(s.wait_window("^Text Box Properties$"), 0u) << s.grab("no-dialog");
  // The focus starts on Name; Value is the next field.
  s.key("Tab");
  s.type("Jo");
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Text Box Properties$")) << s.grab("dialog-stays");
  EXPECT_TRUE(s.wait_until([&] { return shows_text(s, x, y); })) << s.grab("no-value-shown");
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("VALUE=\"Jo\"") != std::string::npos;
  })) << s.read_file(path);
  EXPECT_NE(s.read_file(path).find("<INPUT NAME=\"who\" SIZE=\"12\" VALUE=\"Jo\">"), std::string::npos)
      << s.read_file(path);
}

}  // namespace
