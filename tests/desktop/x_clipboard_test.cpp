// The clipboard and the primary selection with other programs on a real X
// server, read and written by another X client (xclip): a copy offers the
// markup the page would save (text/html) beside its plain text, markup
// alone is pasted, a selection becomes the primary selection and a middle
// click pastes the primary selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kPage =
    "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<P>Plain words here</P>\n"
    "<TABLE BORDER=\"1\"><TR><TD>one</TD><TD>two</TD></TR></TABLE>\n<P>End</P>\n</BODY></HTML>\n";

// xclip's output for a selection ("clipboard", "primary") and target.
std::string x_read(DesktopSession& s, const std::string& selection, const std::string& target) {
  std::string command = "DISPLAY=" + s.display_name() + " xclip -selection " + selection + " -o" +
                        (target.empty() ? "" : " -t " + target) + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Another program owns the selection with the text as the target.
void x_write(DesktopSession& s, const std::string& selection, const std::string& target, const std::string& text) {
  std::string file = s.write_file("xclip-input", text);
  std::string command = "DISPLAY=" + s.display_name() + " xclip -selection " + selection + " -t " + target + " -i " +
                        file + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

bool have_xclip() { return !desktop::find_in_path("xclip").empty(); }

struct OpenPage {
  DesktopSession s;
  std::string path;
  XID frame = 0;
  std::vector<Rect> lines;
  OpenPage() {
    path = s.write_file("notes.htm", kPage);
    s.start({path});
    lines = desktop::wait_page_lines(s, &frame, 3);
  }
  bool ready() const { return lines.size() >= 3; }
  // A point in the paragraph's words ("Plain words here"), past its tags.
  int word_x(double share) const { return lines[1].x + static_cast<int>(lines[1].width * share); }
};

TEST(XClipboard, ACopyOffersTheSavedMarkupAndThePlainText) {
  if (!have_xclip()) GTEST_SKIP() << "the desktop tests need xclip (scripts/install-deps)";
  OpenPage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  s.click(page.word_x(0.5), page.lines[1].center_y());
  s.key("ctrl+a ctrl+c");
  std::string targets;
  ASSERT_TRUE(s.wait_until([&] { return (targets = x_read(s, "clipboard", "TARGETS")).find("text/html") != std::string::npos; }))
      << targets;
  std::string html = x_read(s, "clipboard", "text/html");
  EXPECT_NE(html.find("<TD>one"), std::string::npos) << html;
  EXPECT_EQ(html.find("COLSTART"), std::string::npos) << html;
  std::string text = x_read(s, "clipboard", "text/plain");
  EXPECT_NE(text.find("Plain words here"), std::string::npos) << text;
  EXPECT_EQ(text.find("<"), std::string::npos) << text;
}

TEST(XClipboard, MarkupAloneFromAnotherProgramIsPasted) {
  if (!have_xclip()) GTEST_SKIP() << "the desktop tests need xclip (scripts/install-deps)";
  OpenPage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  x_write(s, "clipboard", "text/html", "<B>Bold</B>");
  s.click(page.lines[1].x + page.lines[1].width - 30, page.lines[1].center_y());
  s.key("End ctrl+v ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "<B>Bold</B>"));
}

TEST(XClipboard, ASelectionIsThePrimarySelectionAndAMiddleClickPastesIt) {
  if (!have_xclip()) GTEST_SKIP() << "the desktop tests need xclip (scripts/install-deps)";
  OpenPage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  s.double_click(page.word_x(0.55), page.lines[1].center_y());  // "words"
  std::string primary;
  EXPECT_TRUE(s.wait_until([&] { return (primary = x_read(s, "primary", "")) == "words"; })) << primary;
  x_write(s, "primary", "UTF8_STRING", "Middle & <more>");
  Rect end = page.lines[2];
  s.click(end.x + end.width - 4, end.center_y(), 2);
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page.path, "Middle &amp; &lt;more&gt;")) << s.read_file(page.path);
}

}  // namespace
