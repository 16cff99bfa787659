// Modal dialogs and message boxes on a real X server answer a person: the
// "Unknown Attribute" question of an import by a click or by Return (with
// and without a window manager), Escape aborts it, and "Save Changes?"
// takes mouse clicks on Yes, No and Cancel.  Each opens centred on the
// frame, and the frame keeps its own size when the question comes at the
// first start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using namespace std::chrono_literals;
using desktop::Rect;

const char* const kMetaPage =
    "<HTML><HEAD><META CHARSET=\"utf-8\" CONTENT=\"text/html\"><TITLE>Meta</TITLE></HEAD>\n<BODY>\n<P>Meta words here</P>\n</BODY></HTML>\n";
const char* const kPlainPage =
    "<HTML><HEAD><TITLE>Plain</TITLE></HEAD>\n<BODY>\n<P>Plain words here</P>\n</BODY></HTML>\n";

// A top-level window whose title matches and whose size is below the
// frame's (a box bears the frame's title).
XID wait_small_window(DesktopSession& s, const std::string& title, int widest) {
  XID found = 0;
  s.wait_until([&] {
    for (XID w : s.windows())
      if (s.title(w).find(title) != std::string::npos && s.geometry(w).width < widest) found = w;
    return found != 0;
  });
  return found;
}

bool centred_on(const Rect& inner, const Rect& outer) {
  return std::abs(inner.center_x() - outer.center_x()) <= 60 && std::abs(inner.center_y() - outer.center_y()) <= 60;
}

// A click at the end of the last line of the page's view in the frame,
// once the page is drawn there, then the text typed there.  The view is
// found from a point near its right edge: a long line (a table shown with
// its tags) can cross the frame's middle.
void type_into_page(DesktopSession& s, XID frame, const std::string& text) {
  Rect area = s.geometry(frame);
  Rect line;
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> lines = s.ink_lines(s.white_field(area.x + area.width - 80, area.center_y()));
    if (lines.size() < 2) return false;
    line = lines.back();
    return true;
  })) << "the page's text is not shown";
  s.click(line.x + line.width - 2, line.center_y());
  s.type(text);
}

// The text typed into the page and saved: the page holds it then.
void type_and_save(DesktopSession& s, XID frame, const std::string& page, const std::string& text) {
  type_into_page(s, frame, text);
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, text));
}

enum class Answer { Click, Return };

// The question comes at the first start, before the frame shows.
void answer_unknown_attribute(bool window_manager, Answer how) {
  DesktopSession s({.window_manager = window_manager});
  std::string page = s.write_file("meta.htm", kMetaPage);
  s.start({page});
  XID dialog = s.wait_window("^Unknown Attribute");
  ASSERT_NE(dialog, 0u);
  Rect d = s.geometry(dialog);
  if (how == Answer::Click)
    s.click(d.x + 50, d.y + d.height - 19);  // "Use Name", the first button at the bottom left
  else
    s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Unknown Attribute"));
  XID frame = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame, 0u);
  // The frame has the first start's size, not the one its native window
  // had when the question made it early.
  EXPECT_GT(s.geometry(frame).width, 1000);
  type_and_save(s, frame, page, "Zebra");
}

TEST(Modal, UnknownAttributeAnsweredByAClickUnderAWindowManager) {
  answer_unknown_attribute(true, Answer::Click);
}
TEST(Modal, UnknownAttributeAnsweredByAClickOnABareXServer) { answer_unknown_attribute(false, Answer::Click); }
TEST(Modal, UnknownAttributeAnsweredByReturnOnABareXServer) { answer_unknown_attribute(false, Answer::Return); }

// A manual as a documentation tool writes it: attributes the rules lack
// on several elements, the same one more than once.
const char* const kManualPage =
    "<HTML><HEAD><TITLE>Manual</TITLE>\n"
    "<META NAME=\"description\" CONTENT=\"Manual\"><META CHARSET=\"utf-8\" CONTENT=\"text/html\">\n"
    "<LINK REL=\"next\" HREF=\"next.html\" ACCESSKEY=\"n\"></HEAD>\n"
    "<BODY LANG=\"en\">\n<DIV CLASS=\"top\" ID=\"Top\">\n"
    "<P>Manual words here <A DATA-MANUAL=\"x\" HREF=\"#Top\" ACCESSKEY=\"1\">top</A></P>\n"
    "<TABLE CLASS=\"menu\" BORDER=\"0\" CELLSPACING=\"0\"><TR><TD ALIGN=\"left\" VALIGN=\"top\">"
    "<A DATA-MANUAL=\"y\" HREF=\"#Top\">Entry</A></TD></TR></TABLE>\n"
    "</DIV>\n</BODY></HTML>\n";
const char* const kManualCell = "<TD ALIGN=\"left\" VALIGN=\"top\"><A DATA-MANUAL=\"y\" HREF=\"#Top\">";

// File > Open (the chooser, a typed path and Return) of a page whose import
// asks about unknown attributes, while the page open before has unsaved
// typing.  Every question is answered the same way; the opened page is
// shown and takes typing, keeps the text given as kept when saved, and the
// other page keeps its change.
void open_asking_page_over_changed_one(bool window_manager, const char* text, const char* kept, Answer how) {
  DesktopSession s({.window_manager = window_manager});
  std::string plain = s.write_file("plain.htm", kPlainPage);
  std::string asking = s.write_file("asking.htm", text);
  s.start({plain});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  type_into_page(s, frame, "Zebra");

  s.key("ctrl+o");
  XID chooser = wait_small_window(s, "Open", s.geometry(frame).width);
  ASSERT_NE(chooser, 0u) << "no Open chooser";
  // Typed once the chooser takes keys and is drawn (its name field has
  // the focus then); keys typed before would be lost.
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Open"; })) << s.focused_window_title();
  desktop::wait_settled_lines(s, [&] { return s.geometry(chooser); }, 4);
  s.type(asking);
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Open")) << "the chooser stays";

  // One question for each attribute the rules lack; the import goes on
  // after each answer, so the next may take a moment to come.
  auto next_question = [&](std::chrono::milliseconds wait) {
    s.wait_until([&] { return s.find_window("^Unknown Attribute") != 0; }, wait);
    return s.find_window("^Unknown Attribute");
  };
  int answered = 0;
  // The wait for the next question is generous: on a loaded machine the
  // import between two questions can take seconds, and typing sent while
  // one is still to come would land in it.
  for (XID dialog = next_question(desktop::kWaitTimeout); dialog != 0; dialog = next_question(8s), ++answered) {
    ASSERT_LT(answered, 20) << "the questions do not end";
    Rect d = s.geometry(dialog);
    if (how == Answer::Click) {
      s.click(d.x + 50, d.y + d.height - 19);  // "Use Name"
    } else {
      // Return answers the window that has the keyboard: wait until the
      // question has it.
      ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title().starts_with("Unknown Attribute"); }))
          << s.focused_window_title();
      s.key("Return");
    }
    ASSERT_TRUE(s.wait_until([&] { return s.find_window("^Unknown Attribute") != dialog; }))
        << "question " << answered << " stays";
  }
  ASSERT_GT(answered, 0) << "the import asked nothing";

  type_and_save(s, frame, asking, "Yak");
  // "Use Name" keeps each attribute, in a table's cell as elsewhere.
  EXPECT_NE(s.read_file(asking).find(kept), std::string::npos) << s.read_file(asking);
  // The page changed before is still open with its typing.
  s.key("ctrl+F6");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(plain, "Zebra"));
  EXPECT_TRUE(s.program_running());
}

TEST(Modal, OpenedMetaPageAnsweredByAClickKeepsTheChangedPage) {
  open_asking_page_over_changed_one(true, kMetaPage, "<META CHARSET=\"utf-8\"", Answer::Click);
}
TEST(Modal, OpenedManualAnsweredByAClickOnABareXServer) {
  open_asking_page_over_changed_one(false, kManualPage, kManualCell, Answer::Click);
}
TEST(Modal, OpenedManualAnsweredByReturnKeepsTheChangedPage) {
  open_asking_page_over_changed_one(true, kManualPage, kManualCell, Answer::Return);
}

TEST(Modal, EscapeAbortsTheImportAndTheProgramGoesOn) {
  DesktopSession s({.window_manager = false});
  std::string page = s.write_file("meta.htm", kMetaPage);
  s.start({page});
  ASSERT_NE(s.wait_window("^Unknown Attribute"), 0u);
  s.key("Escape");
  EXPECT_TRUE(s.wait_window_gone("^Unknown Attribute"));
  EXPECT_NE(s.wait_window("^Quorvel PRO"), 0u);
  EXPECT_TRUE(s.program_running());
}

enum class Button { Yes, No, Cancel };

// File > Close on a changed page, the box answered by a click.
void close_changed_page(Button button, bool window_manager) {
  DesktopSession s({.window_manager = window_manager});
  std::string page = s.write_file("plain.htm", kPlainPage);
  s.start({page});
  XID frame = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame, 0u);
  Rect f = s.geometry(frame);
  type_into_page(s, frame, "Zebra");
  ASSERT_TRUE(desktop::open_menu(s, frame, desktop::Menu::file));
  s.key("c");  // Close
  XID box = wait_small_window(s, "Quorvel PRO", f.width / 2);
  ASSERT_NE(box, 0u) << "no Save Changes? box";
  Rect b = s.geometry(box);
  EXPECT_TRUE(centred_on(b, f)) << "box at " << b.x << "," << b.y << " frame at " << f.x << "," << f.y;
  int x = button == Button::Yes ? b.x + b.width * 19 / 100 : button == Button::No ? b.x + b.width / 2
                                                                                : b.x + b.width * 81 / 100;
  s.click(x, b.y + b.height - 22);
  ASSERT_TRUE(s.wait_until([&] {
    for (XID w : s.windows())
      if (w == box) return false;
    return true;
  })) << "the box stays";
  switch (button) {
    case Button::Yes:
      EXPECT_TRUE(s.wait_file_contains(page, "Zebra"));
      break;
    case Button::No:
      EXPECT_EQ(s.read_file(page), kPlainPage);
      break;
    case Button::Cancel:
      // The page is still open with its change: Ctrl+S saves it, once
      // the frame has the keys again (on a bare server the focus passes
      // through the root window as the box goes).
      EXPECT_TRUE(s.wait_until([&] { return s.focused_window_title().starts_with("Quorvel PRO"); }));
      s.key("ctrl+s");
      EXPECT_TRUE(s.wait_file_contains(page, "Zebra"));
      break;
  }
  EXPECT_TRUE(s.program_running());
}

TEST(Modal, SaveChangesAnsweredByAClickOnYes) { close_changed_page(Button::Yes, true); }
TEST(Modal, SaveChangesAnsweredByAClickOnNo) { close_changed_page(Button::No, true); }
TEST(Modal, SaveChangesAnsweredByAClickOnCancelOnABareXServer) { close_changed_page(Button::Cancel, false); }

}  // namespace
