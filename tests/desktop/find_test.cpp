// Find as a person uses it on a real X server: Ctrl+F, the text typed into
// the dialog's field, Return to find, Escape back to the page, and typing
// over what was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// Ctrl+F, the text, Return (Find), Escape (the dialog goes, the keys go
// back to the page).
bool find(DesktopSession& s, const std::string& text) {
  s.key("ctrl+f");
  if (s.wait_window("^Find and Replace") == 0) return false;
  if (!s.wait_until([&] { return s.focused_window_title().find("Find and Replace") == 0; })) return false;
  s.key("ctrl+a");
  s.type(text);
  s.key("Return");
  s.key("Escape");
  return s.wait_window_gone("^Find and Replace");
}

// A match far below the first window full is shown as soon as it is found,
// before anything is typed: the view then holds its line, the one line of
// the page that wide.
TEST(Find, TheMatchIsShownAtOnce) {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "<P>Line " + std::to_string(i) + "</P>\n";
  body += "<P>Needle " + std::string(60, '+') + "</P>\n";
  for (int i = 0; i < 10; ++i) body += "<P>After " + std::to_string(i) + "</P>\n";
  DesktopSession s;
  const std::string path = s.write_file("long.htm", "<HTML><HEAD><TITLE>Long</TITLE></HEAD>\n<BODY>\n" + body +
                                                         "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 3);
  ASSERT_GE(lines.size(), 3u);
  s.click(lines[1].center_x(), lines[1].center_y());
  std::vector<Rect> views = desktop::page_views(s, frame);
  ASSERT_FALSE(views.empty());
  const Rect view = views.front();
  int widest = 0;
  for (const Rect& line : s.ink_lines(view)) widest = std::max(widest, line.width);
  auto shows_needle = [&] {
    for (const Rect& line : s.ink_lines(view))
      if (line.width > 3 * widest) return true;
    return false;
  };
  ASSERT_FALSE(shows_needle()) << s.grab("at-start");
  ASSERT_TRUE(find(s, "Needle"));
  EXPECT_TRUE(s.wait_until(shows_needle)) << "the match is not shown: " << s.grab("not-shown");
  // What is typed then replaces the match.
  s.type("Thread");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(path, "Thread +"));
}

// A found phrase that ends where the page's source breaks its line: the
// line end stands for the blank between the words, and it stays a blank
// when what was found is typed over, in the view and in the saved page.
TEST(Find, TypingOverAMatchKeepsTheBlankOfTheLineEndAfterIt) {
  DesktopSession s;
  const std::string path =
      s.write_file("manual.htm",
                   "<HTML><HEAD><TITLE>Manual</TITLE></HEAD>\n<BODY>\n<P>Ninja aims to be\nan assembler.</P>\n"
                   "<P>Files describe\narbitrary graphs.</P>\n</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 3);
  ASSERT_GE(lines.size(), 3u);
  s.click(lines[1].center_x(), lines[1].center_y());
  ASSERT_TRUE(find(s, "aims to be"));
  s.type("is close to");
  ASSERT_TRUE(find(s, "describe"));
  s.type("draw");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(path, "draw"));
  const std::string saved = s.read_file(path);
  EXPECT_NE(saved.find("Ninja is close to"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("toan"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("drawarbitrary"), std::string::npos) << saved;
  EXPECT_NE(saved.find("an assembler"), std::string::npos) << saved;
  EXPECT_NE(saved.find("arbitrary graphs"), std::string::npos) << saved;
  // Read as a browser reads it (each run of white space one blank): the
  // words stand apart.
  std::string text;
  for (char c : saved) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) text += c;
    else if (!text.empty() && text.back() != ' ') text += ' ';
  }
  EXPECT_NE(text.find("close to an"), std::string::npos) << saved;
  EXPECT_NE(text.find("Files draw arbitrary"), std::string::npos) << saved;
}

}  // namespace
