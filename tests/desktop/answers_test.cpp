// A person answers the program's questions on a real X server: message
// boxes and dialogs by keys and by mouse, the toolbar's style box, the
// wheel over a page; closing and leaving with unsaved changes.
#include <gtest/gtest.h>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

// One page open and its paragraph clicked into (the caret there).
struct OnePage {
  DesktopSession s;
  std::string path;
  XID frame = 0;
  std::vector<Rect> lines;  // of its view

  explicit OnePage(const std::string& text = desktop::page_text("Plain words here")) {
    path = s.write_file("notes.htm", text);
    s.start({path});
    lines = desktop::wait_page_lines(s, &frame, 2);
    if (lines.size() >= 2) s.click(lines[1].center_x(), lines[1].center_y());
  }
  bool ready() const { return lines.size() >= 2; }
  bool page_shown() { return !desktop::page_views(s, frame).empty(); }
  bool holds(const std::string& text) const { return s.read_file(path).find(text) != std::string::npos; }

  // Types the word, then the keys that ask a question; the message box
  // that asks it, 0 (a failure) when none comes.
  XID change_and_ask(const std::string& word, const std::string& keys) {
    s.type(word);
    s.key(keys);
    return desktop::wait_message_box(s, frame);
  }
  void expect_saved_in_paragraph(const std::string& word) {
    EXPECT_TRUE(s.wait_file_contains(path, word));
    EXPECT_TRUE(desktop::in_paragraph(s.read_file(path), word)) << s.read_file(path);
  }
};

TEST(Answers, SaveChangesOnClosingIsAnsweredByKeys) {
  OnePage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  ASSERT_NE(page.change_and_ask("Moth", "ctrl+F4"), 0u);
  s.key("Escape");  // Cancel: the page stays, changed
  ASSERT_TRUE(desktop::wait_message_box_gone(s, page.frame));
  EXPECT_TRUE(s.wait_until([&] { return page.page_shown(); })) << "the page is closed";

  ASSERT_TRUE(desktop::open_menu(s, page.frame, Menu::file));
  s.key("c");  // Close
  ASSERT_NE(desktop::wait_message_box(s, page.frame), 0u);
  s.key("alt+n");  // No: closed unsaved
  ASSERT_TRUE(desktop::wait_message_box_gone(s, page.frame));
  EXPECT_TRUE(s.wait_until([&] { return !page.page_shown(); })) << "the page is still shown";
  EXPECT_FALSE(page.holds("Moth")) << s.read_file(page.path);
  EXPECT_TRUE(s.program_running());
}

TEST(Answers, LeavingWithChangesSavesThemWhenReturnAnswersYes) {
  OnePage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  ASSERT_NE(page.change_and_ask("Heron", "ctrl+q"), 0u);
  s.key("Return");
  page.expect_saved_in_paragraph("Heron");
  EXPECT_TRUE(s.wait_until([&] { return !s.program_running(); })) << "the program did not end";
}

// Exit on a changed page whose markup is invalid (a FORM without its
// required ACTION): Yes saves it, OK answers the rules check's error and
// its question about saving invalid markup, and once the page is saved
// the program ends, as Exit asked.
TEST(Answers, ExitEndsOnceAnInvalidPageIsSaved) {
  OnePage page("<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<FORM><P>Plain words here</P></FORM>\n"
               "</BODY></HTML>\n");
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  ASSERT_NE(page.change_and_ask("Wren", "ctrl+q"), 0u);
  s.key("Return");  // Yes
  for (const char* box : {"the error", "the question"}) {
    ASSERT_NE(desktop::wait_message_box(s, page.frame), 0u) << box;
    s.key("Return");  // OK
  }
  EXPECT_TRUE(s.wait_file_contains(page.path, "Wren"));
  EXPECT_TRUE(s.wait_until([&] { return !s.program_running(); })) << "the program did not end";
}

// A click on a message box's button answers it.
TEST(Answers, SaveChangesOnClosingIsAnsweredByAClickOnYes) {
  OnePage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  XID box = page.change_and_ask("Puffin", "ctrl+F4");
  ASSERT_NE(box, 0u);
  Rect yes = desktop::message_box_first_button(s, box);
  ASSERT_GT(yes.width, 0);
  s.click(yes.center_x(), yes.center_y());
  EXPECT_TRUE(s.wait_file_contains(page.path, "Puffin"));
  EXPECT_TRUE(s.wait_until([&] { return !page.page_shown(); })) << "the page is still shown";
}

TEST(Answers, FindDialogOpensByCtrlFAndEscapeGivesTheKeysBackToThePage) {
  OnePage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  s.key("ctrl+f");
  ASSERT_NE(s.wait_window("^Find and Replace"), 0u);
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Find and Replace"));
  s.type("Quail");
  s.key("ctrl+s");
  page.expect_saved_in_paragraph("Quail");
}

// A style picked from the style box's dropped list becomes the block's element.
TEST(Answers, TheStyleBoxMakesTheParagraphAHeading) {
  OnePage page;
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  // Where a fresh settings folder puts the toolbar's style box; it shows
  // the caret's style once the caret has moved.
  Rect frame = s.geometry(page.frame);
  Rect style_box = {frame.x + 600, frame.y + 25, 110, 16};
  ASSERT_FALSE(desktop::wait_settled_lines(s, [&] { return style_box; }, 1).empty());
  s.click(style_box.x + 55, style_box.center_y());
  Rect list = s.wait_popup();
  list = {list.x + 3, list.y + 3, list.width - 6, list.height - 6};  // inside its dark edge
  constexpr size_t kHeading2 = 6;  // after (None), Address, three lists, Heading 1
  std::vector<Rect> styles = desktop::wait_settled_lines(s, [&] { return list; }, kHeading2 + 1);
  ASSERT_GT(styles.size(), kHeading2);
  s.click(styles[kHeading2].center_x(), styles[kHeading2].center_y());
  ASSERT_TRUE(s.wait_popups_gone());
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page.path, "<H2>"));
  EXPECT_NE(s.read_file(page.path).find("Plain words here</H2>"), std::string::npos) << s.read_file(page.path);
}

// The wheel scrolls a page's view.
TEST(Answers, TheWheelScrollsThePage) {
  // Lines of different lengths, so that a scrolled view draws other widths.
  std::string body;
  for (int i = 0; i < 120; ++i) body += "<P>Line " + std::to_string(i) + std::string(i % 9 * 5, '+') + "</P>\n";
  OnePage page("<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n" + body + "</BODY></HTML>\n");
  ASSERT_TRUE(page.ready());
  DesktopSession& s = page.s;
  std::vector<Rect> views = desktop::page_views(s, page.frame);
  ASSERT_FALSE(views.empty());
  Rect view = views.front();
  auto widths = [&] {
    std::vector<int> result;
    for (const Rect& line : s.ink_lines(view)) result.push_back(line.width);
    return result;
  };
  std::vector<int> before = widths();
  s.wheel(view.center_x(), view.center_y(), 3);
  EXPECT_TRUE(s.wait_until([&] { return widths() != before; })) << "the view did not scroll";
}

}  // namespace
