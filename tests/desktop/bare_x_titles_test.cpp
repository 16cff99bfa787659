// A dialog's title on a bare X server, where no window manager draws
// title bars: the file chooser that View > Browsers... opens still says
// what it chooses, in a heading of its own above its fields, and the
// program's own dialogs draw a caption bar; under a window manager the
// title bar says it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kPage = "<HTML><HEAD><TITLE>T</TITLE></HEAD>\n<BODY>\n<P>one</P>\n<P>two</P>\n<P>three</P>\n</BODY></HTML>\n";

// The first line of text in the chooser: the heading (a few words at the
// left, nothing beside them) or the "Look in" row, whose folder field and
// buttons reach across the chooser.
Rect first_ink_line(DesktopSession& s, const Rect& dialog) {
  const std::vector<Rect> lines = s.ink_lines(Rect{dialog.x + 4, dialog.y + 2, dialog.width - 8, 60});
  if (lines.empty()) return {};
  const std::vector<Rect> words = s.ink_words(lines.front(), 12);
  if (words.empty()) return {};
  const Rect& last = words.back();
  return Rect{words.front().x, lines.front().y, last.x + last.width - words.front().x, lines.front().height};
}

TEST(BareXTitles, TheBrowsersFileChooserSaysWhatItChooses) {
  struct Case {
    bool window_manager;
    bool heading;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_manager ? "under a window manager" : "on a bare X server");
    DesktopSession s({.window_manager = c.window_manager});
    const std::string path = s.write_file("page.htm", kPage);
    s.start({path});
    XID frame = 0;
    ASSERT_GE(desktop::wait_page_lines(s, &frame, 3).size(), 3u);
    s.key("alt+v");
    ASSERT_GT(s.wait_popup().width, 0) << "the View menu did not open";
    s.key("e");
    const XID chooser = s.wait_window("^Choose Browser$");
    ASSERT_NE(chooser, 0u) << s.grab("no-chooser");
    ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Choose Browser"; }))
        << s.focused_window_title();
    const Rect dialog = s.geometry(chooser);
    Rect line;
    ASSERT_TRUE(s.wait_until([&] { return (line = first_ink_line(s, dialog)).width > 0; })) << s.grab("no-text");
    const bool heading = line.x + line.width < dialog.x + dialog.width / 3;
    EXPECT_EQ(heading, c.heading) << "first line of text at x " << line.x << " to " << line.x + line.width
                                  << ", the chooser from " << dialog.x << " to " << dialog.x + dialog.width
                                  << s.grab("chooser");
    s.key("Escape");
    EXPECT_TRUE(s.wait_window_gone("^Choose Browser$"));
  }
}

// A dialog made by the program (Insert > Image...) on a bare X server
// draws its own caption bar: its title in the caption colour above its
// fields, and a close button at the right end that closes it.  Under a
// window manager the manager's title bar does that, and the dialog's top
// is its own face.
TEST(BareXTitles, ADialogDrawsItsOwnCaptionWithoutAWindowManager) {
  struct Case {
    bool window_manager;
    bool caption;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_manager ? "under a window manager" : "on a bare X server");
    DesktopSession s({.window_manager = c.window_manager});
    const std::string path = s.write_file("page.htm", kPage);
    s.start({path});
    XID frame = 0;
    ASSERT_GE(desktop::wait_page_lines(s, &frame, 3).size(), 3u);
    s.key("alt+i");
    ASSERT_GT(s.wait_popup().width, 0) << "the Insert menu did not open";
    s.key("i");  // Image...
    const XID dialog = s.wait_window("^Image Properties$");
    ASSERT_NE(dialog, 0u) << s.grab("no-dialog");
    const Rect box = s.geometry(dialog);
    // The active caption's colour along the dialog's top rows.
    auto caption_pixels = [&] {
      int n = 0;
      for (int y = box.y + 2; y < box.y + 14; ++y)
        for (int x = box.x + 4; x < box.x + box.width / 2; x += 4) n += s.pixel(x, y) == 0x000080;
      return n;
    };
    if (c.caption) {
      ASSERT_TRUE(s.wait_until([&] { return caption_pixels() > 40; })) << s.grab("no-caption");
      // The close button: the caption's right end.
      s.click(box.x + box.width - 10, box.y + 9);
    } else {
      EXPECT_EQ(caption_pixels(), 0) << s.grab("own-caption");
      s.key("Escape");
    }
    EXPECT_TRUE(s.wait_window_gone("^Image Properties$")) << s.grab("dialog-stays");
  }
}

}  // namespace
