// The keys a person reaches for in the editor's dialogs and windows, on a
// real X server: Ctrl+A and Alt+Down in Image Properties, the focus frame
// of the control Tab reaches, typed letters in Insert Element's list,
// Escape in the Element Attributes window (with a window manager and on a
// bare X server) and its rows scrolling when they do not fit, the title of a maximised page and the Window menu's
// numbers.
#include <gtest/gtest.h>

// Qt's headers before Xlib's, whose macros they would otherwise meet.
#include <QImage>

#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;
using namespace std::chrono_literals;

// The frame, once its page is shown, with the caret put into the page's
// paragraph by a click into its words (past the tags that open it).
XID open_and_click(DesktopSession& s, const std::string& page) {
  s.start({page});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  if (lines.size() < 2) return 0;
  s.click(lines[1].x + lines[1].width * 3 / 10, lines[1].center_y());
  return frame;
}

// Waits until the window titled so has the keys.
bool wait_keys_in(DesktopSession& s, const std::string& title) {
  return s.wait_until([&] { return s.focused_window_title() == title; });
}

// Bluish pixels (the desktop's focus frame is drawn in the highlight
// colour) in an area of the screen.
int bluish_pixels(DesktopSession& s, const Rect& area) {
  QImage shot = s.screen().grab();
  int n = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (!shot.valid(x, y)) continue;
      QRgb c = shot.pixel(x, y);
      n += qBlue(c) >= qRed(c) + 40 && qBlue(c) >= qGreen(c) + 20;
    }
  return n;
}

// Insert > Image: the picture's file typed, the Alternate Text typed over
// by Ctrl+A (which selects the field's whole text), Alt+Down drops the
// Alignment list as F4 does, and the new IMG is saved with the second
// text only.
TEST(DialogKeys, CtrlASelectsAFieldAndAltDownDropsAList) {
  DesktopSession s;
  std::string page = s.write_file("image.htm", desktop::page_text("Picture words here"));
  XID frame = open_and_click(s, page);
  ASSERT_NE(frame, 0u);
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("i");
  ASSERT_NE(s.wait_window("^Image Properties$"), 0u);
  ASSERT_TRUE(wait_keys_in(s, "Image Properties")) << s.focused_window_title();
  s.type("pic.gif");
  s.key("Tab");
  s.type("Old words");
  s.key("ctrl+a");
  s.type("Zebra");
  s.key("Tab");  // Alignment
  s.key("alt+Down");
  EXPECT_GT(s.wait_popup(5s).width, 0) << "Alt+Down drops no list";
  s.key("Escape");
  ASSERT_TRUE(s.wait_popups_gone());
  s.key("F4");
  EXPECT_GT(s.wait_popup(5s).width, 0) << "F4 drops no list";
  s.key("Escape");
  ASSERT_TRUE(s.wait_popups_gone());
  ASSERT_NE(s.find_window("^Image Properties$"), 0u) << "Escape in the list closed the dialog";
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Image Properties$"));
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "ALT=\"Zebra\"")) << s.read_file(page);
  EXPECT_EQ(s.read_file(page).find("Old words"), std::string::npos) << s.read_file(page);
}

// Tab from a field onto a drop-down: the drop-down shows the desktop's
// focus frame, which the field it left did not.
TEST(DialogKeys, TheControlTabReachesShowsTheFocusFrame) {
  DesktopSession s;
  std::string page = s.write_file("focus.htm", desktop::page_text("Focus words here"));
  XID frame = open_and_click(s, page);
  ASSERT_NE(frame, 0u);
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("i");
  XID dialog = s.wait_window("^Image Properties$");
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(wait_keys_in(s, "Image Properties")) << s.focused_window_title();
  // The fields and the drop-down of the dialog's left column, above its
  // buttons.
  Rect d = s.geometry(dialog);
  Rect column{d.x, d.y, d.width * 3 / 5, d.height * 3 / 4};
  s.key("Tab");  // Alternate Text, a field
  desktop::wait_settled_lines(s, [&] { return column; }, 1);
  const int inField = bluish_pixels(s, column);
  s.key("Tab");  // Alignment, a drop-down
  EXPECT_TRUE(s.wait_until([&] { return bluish_pixels(s, column) >= inField + 20; }, 5s))
      << "no focus frame: " << inField << " bluish pixels, then " << bluish_pixels(s, column) << " "
      << s.grab("no-focus-frame");
}

// Insert > Element's list jumps to the element a typed letter begins: "q"
// chooses Q, which Return inserts.
TEST(DialogKeys, ALetterTypedInInsertElementsListChoosesTheElement) {
  DesktopSession s;
  std::string page = s.write_file("element.htm", desktop::page_text("Element words here"));
  XID frame = open_and_click(s, page);
  ASSERT_NE(frame, 0u);
  s.key("alt+i");
  ASSERT_GT(s.wait_popup().width, 0) << "no Insert menu";
  s.key("e");
  ASSERT_NE(s.wait_window("^Insert Element$"), 0u);
  ASSERT_TRUE(wait_keys_in(s, "Insert Element")) << s.focused_window_title();
  s.type("q");
  s.key("Return");
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Insert Element$"));
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "<Q>")) << s.read_file(page);
}

// The Element Attributes window (F6 in a page, or Tools > Attribute
// Inspector) closes with Escape; on a bare X server, where no title bar
// offers a close box, it also has a Close button.
enum class Opened { ByF6, FromToolsMenu };

void escape_closes_element_attributes(bool window_manager, Opened how) {
  DesktopSession s({.window_manager = window_manager});
  std::string page = s.write_file("attributes.htm", desktop::page_text("Attribute words here"));
  XID frame = open_and_click(s, page);
  ASSERT_NE(frame, 0u);
  if (how == Opened::ByF6) {
    s.key("F6");
  } else {
    s.key("alt+t");
    ASSERT_GT(s.wait_popup().width, 0) << "no Tools menu";
    s.key("a");
  }
  XID inspector = s.wait_window("^Element Attributes$");
  ASSERT_NE(inspector, 0u);
  // The first attribute's field (below the ancestors' list) takes the
  // keys once clicked, with or without a window manager to give them.
  Rect r = s.geometry(inspector);
  ASSERT_TRUE(s.wait_until([&] { return s.pixel(r.x + 200, r.y + 42) == 0xFFFFFF; })) << s.grab("no-field");
  s.click(r.x + 200, r.y + 42);
  s.key("Escape");
  EXPECT_TRUE(s.wait_window_gone("^Element Attributes$")) << s.grab("inspector-stays");
}

TEST(DialogKeys, EscapeClosesElementAttributesOpenedWithF6) {
  escape_closes_element_attributes(true, Opened::ByF6);
}
TEST(DialogKeys, EscapeClosesTheAttributeInspectorOnABareXServer) {
  escape_closes_element_attributes(false, Opened::FromToolsMenu);
}

// BODY has more attributes than fit on the 900-pixel screen: the Element
// Attributes window stands whole on the screen, with its Close button, and
// the wheel over its fields scrolls to the last one, SCROLL, which takes a
// value that the page saves.
TEST(DialogKeys, ElementAttributesFitTheScreenAndScrollToTheLastAttribute) {
  DesktopSession s;
  std::string page = s.write_file("body.htm", desktop::page_text("Body words here"));
  XID frame = open_and_click(s, page);
  ASSERT_NE(frame, 0u);
  s.key("F6");
  XID inspector = s.wait_window("^Element Attributes$");
  ASSERT_NE(inspector, 0u);
  Rect r = s.geometry(inspector);
  // The ancestor list at the top: its second entry is the P's BODY.
  ASSERT_TRUE(s.wait_until([&] { return s.pixel(r.x + 200, r.y + 42) == 0xFFFFFF; })) << s.grab("no-field");
  s.click(r.x + r.width / 2, r.y + 12);
  ASSERT_GT(s.wait_popup().width, 0) << "the ancestor list does not drop";
  s.key("Down Return");
  ASSERT_TRUE(s.wait_popups_gone());
  const int screenHeight = s.screen().grab().height();
  EXPECT_TRUE(s.wait_until([&] {
    r = s.geometry(inspector);
    return r.height > 600 && r.y + r.height <= screenHeight;
  })) << r.y << "+" << r.height << " " << s.grab("past-the-screen");
  // The lowest field: the last white one in the value column above the
  // help text and the Close button.
  auto lowest_field = [&](int* y) {
    for (int at = r.y + r.height - 1; at > r.y + 40; --at)
      if (s.pixel(r.x + 200, at) == 0xFFFFFF && s.pixel(r.x + 200, at - 4) == 0xFFFFFF) {
        *y = at - 6;
        return true;
      }
    return false;
  };
  // The value column, top to bottom: a drop-down's grey among the white
  // fields, which the wheel moves up.
  auto value_column = [&] {
    std::vector<uint32_t> colours;
    for (int y = r.y + 60; y < r.y + r.height; ++y) colours.push_back(s.pixel(r.x + 200, y));
    return colours;
  };
  const std::vector<uint32_t> unscrolled = value_column();
  s.wheel(r.x + 200, r.y + r.height / 2, 10);
  std::vector<uint32_t> last = unscrolled;
  EXPECT_TRUE(s.wait_until([&] {
    std::vector<uint32_t> now = value_column();
    const bool settled = now != unscrolled && now == last;
    last = std::move(now);
    if (!settled) std::this_thread::sleep_for(200ms);
    return settled;
  })) << s.grab("no-scrolling");
  int field = 0;
  ASSERT_TRUE(lowest_field(&field)) << s.grab("no-fields");
  s.click(r.x + 200, field);
  s.type("no");
  s.key("Return");
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Element Attributes$"));
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "SCROLL=\"no\"")) << s.read_file(page) << s.grab("not-saved");
}

// Pages open maximised: the frame's title names the page in front, and
// the Window menu's entries take their numbers as keys.
TEST(DialogKeys, AMaximisedPageIsInTheTitleAndTheWindowMenuNumbersThePages) {
  DesktopSession s;
  std::string first = s.write_file("first.htm", desktop::page_text("First words here"));
  std::string second = s.write_file("second.htm", desktop::page_text("Second words here"));
  s.start({first, second});
  ASSERT_NE(s.wait_window("^Quorvel PRO - \\[second\\.htm\\]$", desktop::kStartTimeout), 0u);
  s.key("alt+w");
  ASSERT_GT(s.wait_popup().width, 0) << "no Window menu";
  s.key("1");
  EXPECT_NE(s.wait_window("^Quorvel PRO - \\[first\\.htm\\]$"), 0u);
}

}  // namespace
