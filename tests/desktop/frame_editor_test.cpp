// The Frame Editor on a real X server: opened by the Standard toolbar's
// button on a frameset page, it stands centred over the main window, has
// the keys at once, and Return leaves it with OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// The docked Standard toolbar: after the 11-pixel grip, 23-pixel buttons,
// each group after the first 6 pixels further on.  New, Open, Save | Find,
// Find Next, Spelling | Cut, Copy, Paste | Undo, Redo | Insert Link,
// Insert Image, Insert Table, Frame Editor.
constexpr int kFrameEditor = 11 + 14 * 23 + 4 * 6;

bool coloured(uint32_t rgb) {
  int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
  return std::max({r, g, b}) - std::min({r, g, b}) > 24;
}

// The toolbar's left edge and a row through its pictures: the first row of
// the frame with colour (the New and Open pictures), then along it the
// grip's two raised bars.
bool locate_toolbar(DesktopSession& s, const Rect& frame, int* left, int* row) {
  int x = 0, y = 0;
  if (!s.find_pixel(Rect{frame.x, frame.y, 90, 160}, coloured, &x, &y)) return false;
  for (int gx = frame.x; gx < frame.x + 60; ++gx)
    if (s.pixel(gx, y) == 0xFFFFFF && s.pixel(gx + 2, y) == 0x808080 && s.pixel(gx + 3, y) == 0xFFFFFF &&
        s.pixel(gx + 5, y) == 0x808080) {
      *left = gx - 4;
      *row = y;
      return true;
    }
  return false;
}

TEST(FrameEditor, DeleteAndReturnInTheEditorReachTheSavedPage) {
  DesktopSession s;
  const std::string page = s.write_file(
      "frames.htm",
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">\n"
      "<HTML><HEAD><TITLE>Frames</TITLE></HEAD>\n"
      "<FRAMESET COLS=\"30%,70%\"><FRAME SRC=\"first.htm\"><FRAME SRC=\"second.htm\"></FRAMESET>\n</HTML>\n");
  s.start({page});
  XID frame = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame, 0u);
  int left = 0, row = 0;
  ASSERT_TRUE(s.wait_until([&] { return locate_toolbar(s, s.geometry(frame), &left, &row); })) << s.grab("no-toolbar");
  // The button is live once the page has loaded: a click each half second
  // until the editor shows.
  int polls = 0;
  ASSERT_TRUE(s.wait_until([&] {
    if (polls++ % 25 == 0) s.click(left + kFrameEditor + 11, row + 4);
    return s.find_window("Frame Editor") != 0;
  })) << s.grab("no-editor");
  s.grab("editor");
  // It opens centred over the main window, as the other dialogs do (the
  // window manager's frames may shift it by a few pixels).
  const Rect main = s.geometry(frame);
  const Rect editor = s.geometry(s.find_window("Frame Editor"));
  EXPECT_NEAR(editor.center_x(), main.center_x(), 16) << s.grab("not-centred");
  EXPECT_NEAR(editor.center_y(), main.center_y(), 16) << s.grab("not-centred");
  // The first frame is selected and the drawing has the keys.
  s.key("Delete");
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("Frame Editor")) << s.grab("still-open");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "second.htm"));
  ASSERT_TRUE(s.wait_until([&] { return s.read_file(page).find("first.htm") == std::string::npos; }))
      << s.read_file(page);
  EXPECT_NE(s.read_file(page).find("<FRAMESET ROWS=\"100%\">"), std::string::npos) << s.read_file(page);
  EXPECT_TRUE(s.program_running());
}

}  // namespace
