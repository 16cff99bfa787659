// The Frame Editor on a real X server: opened by the Standard toolbar's
// button on a frameset page, it stands centred over the main window, has
// the keys at once, and Return leaves it with OK.  A size applied keeps
// what was typed and picked in the other fields, and the frame's scrolling
// choice shows pressed.
#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <string>
#include <utility>

#include "desktop_session.h"
#include "editor_screen.h"
#include "tests/support/esis_check.h"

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

// Opens the Frame Editor on the page with the Standard toolbar's button;
// its window, 0 (a failure) when it does not show.
XID open_frame_editor(DesktopSession& s, XID frame) {
  int left = 0, row = 0;
  if (!s.wait_until([&] { return locate_toolbar(s, s.geometry(frame), &left, &row); })) {
    ADD_FAILURE() << s.grab("no-toolbar");
    return 0;
  }
  // The button is live once the page has loaded: a click each half second
  // until the editor shows.
  int polls = 0;
  if (!s.wait_until([&] {
        if (polls++ % 25 == 0) s.click(left + kFrameEditor + 11, row + 4);
        return s.find_window("Frame Editor") != 0;
      })) {
    ADD_FAILURE() << s.grab("no-editor");
    return 0;
  }
  return s.find_window("Frame Editor");
}

// The editor gone, the window manager hands the focus back to the main
// window a moment later: keys typed before would go nowhere.
bool main_window_has_the_keys(DesktopSession& s) {
  return s.wait_until([&] { return s.focused_window_title().starts_with("Quorvel PRO"); });
}

TEST(FrameEditor, DeleteAndReturnInTheEditorReachTheSavedPage) {
  DesktopSession s;
  const std::string page = s.write_file(
      "frames.htm",
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">\n"
      "<HTML><HEAD><TITLE>Frames</TITLE></HEAD>\n"
      "<FRAMESET COLS=\"30%,70%\"><FRAME SRC=\"first.htm\"><FRAME SRC=\"second.htm\"></FRAMESET>\n</HTML>\n");
  s.start({page});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  ASSERT_NE(open_frame_editor(s, frame), 0u);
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
  ASSERT_TRUE(main_window_has_the_keys(s)) << s.focused_window_title();
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "second.htm"));
  ASSERT_TRUE(s.wait_until([&] { return s.read_file(page).find("first.htm") == std::string::npos; }))
      << s.read_file(page);
  EXPECT_NE(s.read_file(page).find("<FRAMESET ROWS=\"100%\">"), std::string::npos) << s.read_file(page);
  EXPECT_TRUE(s.program_running());
}

// Where the editor's fields stand in its window (the fonts are the
// suite's own): the centres of the Name, Size and Source edits, of the
// button that applies the size and of the three scrolling buttons.
struct EditorPlaces {
  explicit EditorPlaces(const Rect& editor) : x(editor.x), y(editor.y) {}
  int x, y;
  std::pair<int, int> name() const { return {x + 348, y + 18}; }
  std::pair<int, int> size() const { return {x + 88, y + 86}; }
  std::pair<int, int> apply_size() const { return {x + 143, y + 86}; }
  std::pair<int, int> source() const { return {x + 238, y + 140}; }
  std::pair<int, int> ok() const { return {x + 566, y + 17}; }
  // YES, NO, AUTO.
  std::pair<int, int> scrolling(int i) const { return {x + 394 + 29 * i, y + 86}; }
};

void replace_field_text(DesktopSession& s, std::pair<int, int> at, const std::string& text) {
  s.click(at.first, at.second);
  s.key("End shift+Home");
  s.type(text);
}

// A scrolling button (24 x 22) drawn pressed is sunken: its top edge dark
// where a raised one's is light.
bool drawn_pressed(DesktopSession& s, std::pair<int, int> centre) {
  const uint32_t top = s.pixel(centre.first, centre.second - 11);
  return qGray(static_cast<QRgb>(top)) < 0x60;
}

TEST(FrameEditor, AppliedSizeKeepsTheTypedFieldsAndTheFramesScrollingShowsPressed) {
  DesktopSession s;
  const std::string page = s.write_file(
      "frames.htm",
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">\n"
      "<HTML><HEAD><TITLE>Frames</TITLE></HEAD>\n"
      "<FRAMESET COLS=\"30%,70%\"><FRAME SRC=\"first.htm\" NAME=\"one\" SCROLLING=\"AUTO\">"
      "<FRAME SRC=\"second.htm\"></FRAMESET>\n</HTML>\n");
  s.start({page});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  XID editor = open_frame_editor(s, frame);
  ASSERT_NE(editor, 0u);
  const EditorPlaces at(s.geometry(editor));
  // The first frame is selected: its AUTO shows pressed, YES and NO not.
  ASSERT_TRUE(s.wait_until([&] { return drawn_pressed(s, at.scrolling(2)); }))
      << "editor at " << at.x << "," << at.y << s.grab("auto-not-pressed");
  EXPECT_FALSE(drawn_pressed(s, at.scrolling(0))) << s.grab("yes-pressed");
  EXPECT_FALSE(drawn_pressed(s, at.scrolling(1))) << s.grab("no-pressed");

  // Name, Source and NO, then a size applied: all of them are kept.
  replace_field_text(s, at.name(), "main");
  replace_field_text(s, at.source(), "main.htm");
  s.click(at.scrolling(1).first, at.scrolling(1).second);
  ASSERT_TRUE(s.wait_until([&] { return drawn_pressed(s, at.scrolling(1)); })) << s.grab("no-not-pressed");
  replace_field_text(s, at.size(), "40%");
  s.click(at.apply_size().first, at.apply_size().second);
  s.grab("applied");
  s.click(at.ok().first, at.ok().second);
  ASSERT_TRUE(s.wait_window_gone("Frame Editor")) << s.grab("still-open");
  ASSERT_TRUE(main_window_has_the_keys(s)) << s.focused_window_title();
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "main.htm")) << s.read_file(page);
  const std::string saved = s.read_file(page);
  EXPECT_NE(saved.find("<FRAMESET COLS=\"40%,60%\">"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<FRAME SRC=\"main.htm\" NAME=\"main\" SCROLLING=\"NO\">"), std::string::npos) << saved;
  EXPECT_EQ(esis_check::problems(page), "") << saved;
}

}  // namespace
