// Cut, copy and paste in the program's HTML windows, through the Edit menu
// and the keys, with the desktop's clipboard on the offscreen platform: what
// other programs read is the markup, made only when they ask; what they
// put there is pasted as markup in the program's own line ends and code
// page.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <string>

#include "app/shell/sgml_application.h"
#include "app/windows/main_frame.h"
#include "commands/clipboard/clipboard_store.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/build/document_builder.h"
#include "edit_fixture.h"
#include "h/command_numbers.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/test_support.h"
#include "views/docwindow/doc_view.h"

namespace edit_test {
namespace {


// What another program reads from the desktop's clipboard: the plain text
// and the markup (text/html).
std::string desktop_text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText() ? data->text().toStdString() : std::string("(no text)");
}
std::string desktop_html() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasHtml() ? data->html().toStdString() : std::string("(no markup)");
}

// Another program puts markup there, and nothing else.
void put_desktop_html(const std::string& utf8) {
  auto* data = new QMimeData();
  data->setHtml(QString::fromUtf8(utf8.c_str()));
  QGuiApplication::clipboard()->setMimeData(data);
}

// Another program puts text there.
void put_desktop_text(const std::string& utf8) {
  auto* data = new QMimeData();
  data->setText(QString::fromUtf8(utf8.c_str()));
  QGuiApplication::clipboard()->setMimeData(data);
}

class ClipboardTest : public EditTest {
 protected:
  ClipboardStore& store() { return static_cast<SgmlApplication*>(app_)->clipboard(); }
};

// Edit > Copy over a range: the clipboard announces text for the main
// frame, and another program reads the range's markup (text/html) and its
// plain text (text/plain) as UTF-8 with LF line ends, made when it reads
// (the document stored after the copy is what it gets).  The page does not
// count as changed.
TEST_F(ClipboardTest, CopiedMarkupReachesOtherProgramsWhenTheyRead) {
  ASSERT_NE(open("<P>one <B>two</B> thr\xE9\x65</P><PRE>a\r\nb</PRE>"), nullptr) << alerts();
  play({drag("one", 0, "thr", 4), menu(cmd::kCopy)});
  EXPECT_EQ(window()->changeCount(), 0);
  EXPECT_EQ(win::get_clipboard_owner(), main_frame()->window());
  EXPECT_TRUE(win::is_clipboard_format_available(win::CF_TEXT));
  EXPECT_TRUE(win::is_clipboard_format_available(win::CF_MARKUP));
  EXPECT_EQ(desktop_html(), "one <B>two</B> thr\xC3\xA9");
  EXPECT_EQ(desktop_text(), "one two thr\xC3\xA9");

  // Copied again, then the stored document replaced before anyone reads:
  // the reader gets the replacement, so nothing was rendered at the copy.
  play({drag("a", 0, "b", 1), menu(cmd::kCopy)});
  Document* replacement = Document::withRules(window()->document()->rules());
  ASSERT_TRUE(parse_into_document(*replacement, "<P>late</P>"));
  delete store().swap(replacement);
  EXPECT_EQ(desktop_html(), "\n<P>late</P>");
  EXPECT_EQ(desktop_text(), "late");
  EXPECT_EQ(alerts(), "");
}

// A table copied to another program: its markup is what the saved page
// holds, without the graphical table's own cell positions, and its text
// the cells' words, a tab between cells and a line end after each row.
TEST_F(ClipboardTest, ACopiedTableReachesOtherProgramsAsTheSavedMarkup) {
  ASSERT_NE(open("<P>before</P><TABLE BORDER=\"1\"><TR><TD>one</TD><TD>two</TD></TR>"
                 "<TR><TD>three</TD><TD>four</TD></TR></TABLE><P>after</P>"),
            nullptr)
      << alerts();
  play({drag("before", 0, "after", 5), menu(cmd::kCopy)});
  const std::string html = desktop_html();
  EXPECT_EQ(html.find("COLSTART"), std::string::npos) << html;
  EXPECT_EQ(html.find("NVTBODY"), std::string::npos) << html;
  EXPECT_NE(html.find("<TD>three"), std::string::npos) << html;
  EXPECT_EQ(desktop_text(), "before\none\ttwo\nthree\tfour\nafter");
}

// Markup alone on the clipboard (a program that offers only text/html):
// Paste is offered and pastes it as markup.
TEST_F(ClipboardTest, MarkupAloneFromAnotherProgramIsPasted) {
  ASSERT_NE(open("<P>para</P>"), nullptr) << alerts();
  put_desktop_html("<B>bold</B>");
  play({click("para", 4)});
  EXPECT_TRUE(window()->commandState(cmd::kPaste)) << "Paste is greyed";
  play({menu(cmd::kPaste)});
  EXPECT_EQ(body(), "<P>para<B>bold</B></P>");
  EXPECT_EQ(alerts(), "");
}

// With rules checking on, a paragraph with an ID the page has already is
// pasted without that ID, with a word on the status line, and the page
// then saves.
TEST_F(ClipboardTest, APastedIdThePageHasIsDropped) {
  ASSERT_NE(open("<P ID=\"p1\">first</P><P ID=\"p2\">second</P>"), nullptr) << alerts();
  ASSERT_TRUE(window()->document()->rulesChecker().checking());
  std::string problems;
  auto ids = [&] {
    const std::string page = saved(&problems);
    size_t n = 0;
    for (size_t at = page.find("\"p2\""); at != std::string::npos; at = page.find("\"p2\"", at + 1)) ++n;
    return n;
  };
  play({click("second", 2), menu(cmd::kSelectElement), menu(cmd::kCopy)});
  play({click("first", 5), menu(cmd::kPaste)});
  EXPECT_EQ(body(), "<P>first</P><P>second</P><P>second</P>");
  EXPECT_NE(main_frame()->statusText().find("p2"), std::string::npos) << main_frame()->statusText();
  EXPECT_EQ(ids(), 1u) << alerts();
  EXPECT_EQ(problems, "");
  EXPECT_EQ(alerts(), "");
}

// Text another program put on the clipboard, pasted with Edit > Paste.
TEST_F(ClipboardTest, OtherProgramsTextIsPastedAsMarkup) {
  struct Case {
    const char* name;
    const char* desktop;  // UTF-8, as the other program puts it
    const char* into;     // pasted after this text
    const char* expected;
  };
  const Case cases[] = {
      {"LF line ends in PRE", "x\ny", "pre", "<P>para</P><PRE>prex\\ry</PRE>"},
      {"CR LF line ends in PRE", "x\r\ny", "pre", "<P>para</P><PRE>prex\\ry</PRE>"},
      {"a character of the code page", "caf\xC3\xA9", "para", "<P>paracaf\xE9</P><PRE>pre</PRE>"},
      {"markup", "<B>bold</B> and", "para", "<P>para<B>bold</B> and</P><PRE>pre</PRE>"},
      {"list items into a paragraph", "<LI>one</LI><LI>two</LI>", "para",
       "<P>para</P><UL><LI>one</LI><LI>two</LI></UL><PRE>pre</PRE>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open("<P>para</P><PRE>pre</PRE>"), nullptr) << alerts();
    const std::string before = body();
    put_desktop_text(c.desktop);
    play({click(c.into, static_cast<int>(std::string(c.into).size())), menu(cmd::kPaste)});
    EXPECT_EQ(body(), c.expected);
    EXPECT_EQ(alerts(), "");
    play({keys("{CtrlZ}")});
    EXPECT_EQ(body(), before) << "one undo takes the paste back";
    close();
  }
}

// Text another program put there that is no markup under the page's rules
// is pasted as the text it is, by Edit > Paste and by Ctrl+V: its "<" and
// "&" are characters, and nothing is refused.
TEST_F(ClipboardTest, OtherProgramsTextThatIsNoMarkupIsPastedAsText) {
  struct Case {
    const char* desktop;
    const char* expected;
  } cases[] = {
      {"a<b", "<P>paraa<b</P>"},
      {"<none>", "<P>para<none></P>"},
      {"x &amp; <B>y]]> & z", "<P>parax &amp; <B>y]]> & z</P>"},
  };
  for (const Case& c : cases) {
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(c.desktop) + (byKey ? " by Ctrl+V" : " by the menu"));
      ASSERT_NE(open("<P>para</P>"), nullptr) << alerts();
      put_desktop_text(c.desktop);
      Step paste = byKey ? key(Qt::Key_V, Qt::ControlModifier) : menu(cmd::kPaste);
      play({click("para", 4), paste});
      EXPECT_EQ(body(), c.expected);
      EXPECT_EQ(alerts(), "");
      std::string problems;
      saved(&problems);
      EXPECT_EQ(problems, "");
      close();
    }
  }
}

// Edit > Cut and the keys: Ctrl+X and Ctrl+V, Shift+Delete and Shift+Insert, Ctrl+C and
// Ctrl+Insert; a selection dragged across elements gives only the dragged
// text.
TEST_F(ClipboardTest, MenuAndKeysCutCopyAndPaste) {
  ASSERT_NE(open("<P>Alpha beta</P><P>Gamma delta</P><P>End</P>"), nullptr) << alerts();
  play({drag("beta", 2, "Gamma", 3), key(Qt::Key_X, Qt::ControlModifier)});
  EXPECT_EQ(body(), "<P>Alpha be</P><P>ma delta</P><P>End</P>");
  EXPECT_EQ(desktop_text(), "ta\nGam");
  EXPECT_NE(desktop_html().find("<P>ta</P>"), std::string::npos) << desktop_html();
  play({click("End", 3), key(Qt::Key_V, Qt::ControlModifier)});
  // Paragraphs do not go into a paragraph: they follow it.
  EXPECT_EQ(body(), "<P>Alpha be</P><P>ma delta</P><P>End</P><P>ta</P><P>Gam</P>");
  play({keys("{CtrlZ}"), keys("{CtrlZ}")});
  EXPECT_EQ(body(), "<P>Alpha beta</P><P>Gamma delta</P><P>End</P>");

  // A click first: the undone cut left its text selected, and a press on
  // the selection that moves drags the selection instead of selecting.
  play({click("End", 0), drag("delta", 0, "delta", 5), key(Qt::Key_Delete, Qt::ShiftModifier)});
  EXPECT_EQ(body(), "<P>Alpha beta</P><P>Gamma </P><P>End</P>");
  play({click("Alpha", 0), key(Qt::Key_Insert, Qt::ShiftModifier)});
  EXPECT_EQ(body(), "<P>deltaAlpha beta</P><P>Gamma </P><P>End</P>");

  play({drag("End", 0, "End", 2), key(Qt::Key_C, Qt::ControlModifier), click("Gamma", 0),
        key(Qt::Key_V, Qt::ControlModifier)});
  EXPECT_EQ(body(), "<P>deltaAlpha beta</P><P>EnGamma </P><P>End</P>");
  play({drag("beta", 0, "beta", 4), key(Qt::Key_Insert, Qt::ControlModifier)});
  EXPECT_EQ(desktop_text(), "beta");
  play({drag("Gamma", 0, "Gamma", 5), menu(cmd::kCut)});
  EXPECT_EQ(body(), "<P>deltaAlpha beta</P><P>En </P><P>End</P>");
  EXPECT_EQ(desktop_text(), "Gamma");
  EXPECT_EQ(alerts(), "");
}

}  // namespace
}  // namespace edit_test
