// The Standard toolbar on a real X server: its buttons show the desktop
// theme's pictures in colour, grey while their command is off, and follow
// the commands at once (no click needed to bring them up to date).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// The docked Standard toolbar's layout: after the 11-pixel grip, 23-pixel
// buttons; each group after the first starts 6 pixels further on.  A
// button's picture sits 2 pixels in from its left and 3 below its top.
constexpr int kGripEnd = 11;
constexpr int kButton = 23;
constexpr int kGroupGap = 6;
// New, Open, Save | Find, Find Next, Spelling | Cut, Copy, Paste | Undo, Redo
constexpr int kOpen = kGripEnd + kButton;
constexpr int kSave = kGripEnd + 2 * kButton;
constexpr int kUndo = kGripEnd + 9 * kButton + 3 * kGroupGap;
constexpr int kRedo = kUndo + kButton;

bool coloured(uint32_t rgb) {
  int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
  return std::max({r, g, b}) - std::min({r, g, b}) > 24;
}

class Toolbar {
 public:
  explicit Toolbar(DesktopSession& s) : s_(s) {}

  // Finds the toolbar below the frame's menu bar: the first row of the
  // frame with colour (the New and Open pictures), then along it the
  // grip's two raised bars (white, grey, white, grey at 4, 6, 7, 9).
  bool locate(const Rect& frame) {
    int x = 0, y = 0;
    if (!s_.find_pixel(Rect{frame.x, frame.y, 90, 160}, coloured, &x, &y)) return false;
    for (int gx = frame.x; gx < frame.x + 60; ++gx)
      if (s_.pixel(gx, y) == 0xFFFFFF && s_.pixel(gx + 2, y) == 0x808080 && s_.pixel(gx + 3, y) == 0xFFFFFF &&
          s_.pixel(gx + 5, y) == 0x808080) {
        left_ = gx - 4;
        row_ = y;
        return true;
      }
    return false;
  }
  // The coloured pixels of the picture of the button at that offset.
  int colour_in(int offset) {
    int n = 0;
    for (int y = row_ - 2; y < row_ + 15; ++y)
      for (int x = left_ + offset + 2; x < left_ + offset + 20; ++x) n += coloured(s_.pixel(x, y));
    return n;
  }

 private:
  DesktopSession& s_;
  int left_ = 0;
  int row_ = 0;
};

// With no page open the Save button looked enabled: its picture is grey.
TEST(Toolbar, WithNoPageOpenTheSaveButtonIsGrey) {
  DesktopSession s;
  s.start({});
  XID frame = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame, 0u);
  Toolbar bar(s);
  ASSERT_TRUE(s.wait_until([&] { return bar.locate(s.geometry(frame)); })) << s.grab("no-toolbar");
  s.grab("no-page");
  EXPECT_GT(bar.colour_in(kOpen), 10);
  EXPECT_EQ(bar.colour_in(kSave), 0);
  EXPECT_EQ(bar.colour_in(kUndo), 0);
}

// After Ctrl+Z the Undo and Redo buttons kept their old looks until the
// next click: Redo comes up at once.
TEST(Toolbar, CtrlZBringsUpRedoWithoutAClick) {
  DesktopSession s;
  std::string page = s.write_file("undo.htm", "<HTML><HEAD><TITLE>U</TITLE></HEAD>\n<BODY>\n<P>Some words</P>\n</BODY></HTML>\n");
  s.start({page});
  XID frame = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame, 0u);
  Rect area = s.geometry(frame);
  Rect line;
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> lines = s.ink_lines(s.white_field(area.center_x(), area.center_y()));
    if (lines.size() < 2) return false;
    line = lines[1];
    return true;
  }));
  Toolbar bar(s);
  ASSERT_TRUE(s.wait_until([&] { return bar.locate(area); })) << s.grab("no-toolbar");
  s.click(line.center_x(), line.center_y());
  s.type("Zed");
  ASSERT_TRUE(s.wait_until([&] { return bar.colour_in(kUndo) > 10; })) << s.grab("typed");
  EXPECT_EQ(bar.colour_in(kRedo), 0);
  s.key("ctrl+z");
  EXPECT_TRUE(s.wait_until([&] { return bar.colour_in(kRedo) > 10; })) << s.grab("undone");
}

}  // namespace
