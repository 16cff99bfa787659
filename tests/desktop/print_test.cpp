// A person prints a page on a real X server with no printer installed:
// File > Print's dialog (fixed in size, so without sizing handles), then
// the print confirmation, which must come up over the main window to be
// answered, and the PDF beside the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kPage =
    "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<H1>Printed heading</H1>\n<P>Plain words here</P>\n"
    "</BODY></HTML>\n";

// Where the window stands in the desktop's stacking order (bottom first).
int stacked_at(DesktopSession& s, XID window) {
  std::vector<XID> order = s.windows();
  return static_cast<int>(std::find(order.begin(), order.end(), window) - order.begin());
}

TEST(Print, TheConfirmationComesUpOverTheMainWindowAndWritesThePdf) {
  DesktopSession s;
  std::string path = s.write_file("notes.htm", kPage);
  s.start({path});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 3).size(), 3u);
  s.key("ctrl+p");
  const XID printing = s.wait_window("^Printing$");
  ASSERT_NE(printing, 0u);
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Printing"; })) << s.focused_window_title();
  // The dialog cannot be sized, so the window manager draws no sizing
  // handle under it: below its frame's edge the page shows.
  const Rect dialog = s.geometry(printing);
  for (int y = dialog.y + dialog.height + 2; y < dialog.y + dialog.height + 7; ++y)
    for (int x : {dialog.x + 10, dialog.center_x(), dialog.x + dialog.width - 10})
      EXPECT_EQ(s.pixel(x, y), 0xFFFFFFu) << "at " << x << "," << y << " " << s.grab("handle");
  s.key("Return");  // Print, the default button
  XID confirm = s.wait_window("^Print$");
  ASSERT_NE(confirm, 0u);
  // The Printing dialog's going hands the activation back to the main
  // window late; the confirmation must still end up on top, with the keys.
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Print"; })) << s.focused_window_title();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(s.focused_window_title(), "Print");
  EXPECT_GT(stacked_at(s, confirm), stacked_at(s, frame));
  s.key("Return");  // OK
  std::string pdf = path.substr(0, path.rfind('.')) + ".pdf";
  EXPECT_TRUE(s.wait_until([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }))
      << "no " << pdf;
  EXPECT_TRUE(s.wait_window_gone("^Print"));
  EXPECT_TRUE(s.program_running());
}

// On a bare X server, where no window manager places windows, the print
// confirmation opens centred over the main window, as other dialogs do,
// not at the screen's top left over the menu.
TEST(Print, OnABareXServerTheConfirmationOpensCentredOverTheMainWindow) {
  DesktopSession s({.window_manager = false});
  std::string path = s.write_file("notes.htm", kPage);
  s.start({path});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 3).size(), 3u);
  s.key("ctrl+p");
  ASSERT_NE(s.wait_window("^Printing$"), 0u);
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Printing"; })) << s.focused_window_title();
  s.key("Return");
  XID confirm = s.wait_window("^Print$");
  ASSERT_NE(confirm, 0u);
  const Rect main = s.geometry(frame);
  const Rect dialog = s.geometry(confirm);
  EXPECT_LE(std::abs(dialog.center_x() - main.center_x()), 20) << s.grab("not-centred");
  EXPECT_LE(std::abs(dialog.center_y() - main.center_y()), 40) << s.grab("not-centred");
  s.key("Escape");
  EXPECT_TRUE(s.wait_window_gone("^Print$"));
}

}  // namespace
