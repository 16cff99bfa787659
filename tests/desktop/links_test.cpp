// Rewriting a page's links on a real X server: Edit > Find and Replace URLs
// opened from the keyboard, the From and To fields reached by their
// access keys, and Alt+A pressing Replace All in the modeless dialog.
#include <gtest/gtest.h>

#include <string>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kLinksPage =
    "<HTML><HEAD><TITLE>Links</TITLE></HEAD>\n<BODY>\n<P><A HREF=\"images/a.htm\">first</A> and "
    "<A HREF=\"images/b.htm\">second</A></P>\n<P><A HREF=\"other.htm\">other</A></P>\n</BODY></HTML>\n";

TEST(Links, AltAInFindAndReplaceUrlsReplacesAll) {
  DesktopSession s;
  const std::string path = s.write_file("links.htm", kLinksPage);
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 3);
  ASSERT_GE(lines.size(), 3u);
  s.key("alt+e");
  ASSERT_GT(s.wait_popup().width, 0) << "the Edit menu did not open";
  s.key("s");
  XID dialog = s.wait_window("^Find and Replace URLs");
  ASSERT_NE(dialog, 0u) << s.grab("no-dialog");
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title().find("Find and Replace URLs") == 0; }))
      << "the dialog has not the focus: " << s.focused_window_title();
  // The From field has the focus; To is reached by its access key.
  s.type("images/");
  s.key("alt+t");
  s.type("img/");
  s.key("alt+a");
  // Escape hides the dialog, and the page is saved.
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Find and Replace URLs"));
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("img/b.htm") != std::string::npos;
  })) << s.read_file(path);
  const std::string saved = s.read_file(path);
  EXPECT_NE(saved.find("HREF=\"img/a.htm\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("HREF=\"other.htm\""), std::string::npos) << saved;
}

}  // namespace
