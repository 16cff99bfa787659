// The accessibility check over pages in HTML windows of the product's
// application: what the counting pass finds and the summary says, the
// prompting pass through validate-accessibility with its boxes answered,
// and the warning before an inaccessible element is inserted.
#include "proofing/accessibility_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/files/import_command.h"
#include "app/program/editor_application.h"
#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/build/document_builder_attributes.h"
#include "features/images/image_properties_dialog.h"
#include "gui/element_dialogs/insert_element_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_box.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "proofing_windows.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;

using proofing_test::started;

// Put before each page by open(), whole pages included, so that they all declare the same document
// type.
constexpr const char* kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

// Writes each page to a file and imports it as the application would. Message boxes are answered
// from a queue, so a test queues its answers before the call that asks and reads the requests
// afterwards. clear_dialog_answers starts both afresh.
class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = started().application;
    win::test::clear_dialog_answers();
  }
  void TearDown() override {
    // Closes the pages before their files go, so that no window is left on a removed file.
    proofing_test::close_pages_unsaved();
    for (const fs::path& file : files_) fs::remove(file);
  }

  // The page (whole when it starts with "<HTML", else BODY's content)
  // imported into an HTML window.
  HtmlView* open(const std::string& page) {
    // The number of files so far makes the name unique within a test: page0.htm, page1.htm and so
    // on.
    fs::path path = started().folder / ("page" + std::to_string(files_.size()) + ".htm");
    // rfind with position 0 can match only at the very start, so an "<HTML" further in doesn't
    // make a page whole.
    std::string text = page.rfind("<HTML", 0) == 0
                           ? page
                           : "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" + page + "</BODY></HTML>";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import reads it.
    std::ofstream(path, std::ios::binary) << kDoctype << text << "\n";
    files_.push_back(path);
    auto* view = dynamic_cast<HtmlView*>(proofing_test::import_page(path));
    // Not fatal, because a function that returns a value can't use ASSERT; callers stop on null
    // themselves.
    EXPECT_NE(view, nullptr);
    return view;
  }
  // The element's name by the document's own rules. It is empty for null, for a node that is no
  // element and for an unknown id, so callers can compare without checking first.
  static std::string nameOf(HtmlView* view, const DocNode* node) {
    if (!node || !node->isElement()) return "";
    const char* name = view->document()->elementRules()->elementName(node->elementId());
    return name ? name : "";
  }
  // The nth element of that name, counted from 0, or null when there are too few. The count goes
  // down only on a matching name, because && skips nth-- otherwise: nth = 1 passes over the first
  // match and returns the second.
  static DocNode* element(HtmlView* view, const char* name, int nth = 0) {
    for (DocNode* n = view->document()->root(); n; n = n->nextInTree())
      if (nameOf(view, n) == name && nth-- == 0) return n;
    return nullptr;
  }
  // The message boxes asked so far: "title|text".
  static std::vector<std::string> boxes() {
    // Requests of other kinds are left out, so an index here fits win::test::requests() only while
    // nothing but message boxes was asked.
    std::vector<std::string> seen;
    for (const win::test::Request& r : win::test::requests())
      if (r.kind == win::test::Asked::message_box) seen.push_back(r.title + "|" + (r.texts.empty() ? "" : r.texts[0]));
    return seen;
  }
  static std::vector<std::string> titles() {
    std::vector<std::string> seen;
    // Cuts at the first bar, so "Check Accessibility - Link|text" gives "Check Accessibility -
    // Link".
    for (const std::string& box : boxes()) seen.push_back(box.substr(0, box.find('|')));
    return seen;
  }
  // Runs the check through the command, as a user would. Despite its name, from is the node at
  // which the prompts end; without it the run has the summary, all the prompts and the closing
  // box.
  static bool check(HtmlView* view, DocNode* from = nullptr) {
    CommandRequest request(cmd::kValidateAccessibility);
    if (from) request.setPointerArg(from);
    return dispatch_command(view, request);
  }

  EditorApplication* app_ = nullptr;
  std::vector<fs::path> files_;
};

TEST_F(AccessibilityTest, TheCountingPassFindsEachKind) {
  // The longest link text that passes. The same words with "eleven" added are counted.
  const std::string ten = "one two three four five six seven eight nine ten";
  struct Case {
    const char* what;
    std::string page;
    // The whole text is compared, so a kind that isn't listed must have a count of zero. The
    // wording follows the number: one table gives "format is provided", two give "formats are
    // provided". In the page with every other kind the lines add up to the heading:
    // 1+1+1+2+1+1+1+2+2+1 = 13.
    std::string summary;
  } cases[] = {
      {"nothing", "<P>Plain text.</P>", "A total of 0 inaccessible elements were found:\n\n"},
      {"ALT placeholder", "<P><IMG SRC=\"a.gif\" ALT=\"{short description of image}\"> <IMG SRC=\"b.gif\"></P>",
       "A total of 2 inaccessible elements were found:\n\n2 IMG without ALT text\n"},
      {"server map with ALT", "<P><A HREF=\"m.map\"><IMG SRC=\"a.gif\" ALT=\"Map\" ISMAP></A></P>",
       "A total of 1 inaccessible element was found:\n\n1 Server-side image map\n"},
      {"link around an image, link with words", "<P><A HREF=\"x.htm\"><IMG SRC=\"a.gif\" ALT=\"Home\"></A> <A "
                                                 "HREF=\"y.htm\">" + ten + "</A></P>",
       "A total of 0 inaccessible elements were found:\n\n"},
      {"click here, empty and eleven words",
       "<P><A HREF=\"x.htm\">cLiCk HeRe</A> <A HREF=\"y.htm\"> </A> <A HREF=\"z.htm\"><B>" + ten + " eleven</B></A>"
       " <A NAME=\"no-href\"></A></P>",
       "A total of 3 inaccessible elements were found:\n\n3 ANCHOR with missing or inappropriate link text\n"},
      {"links separated by a comment only, and by a blank",
       "<P><A HREF=\"a.htm\">One</A><!-- x --><A HREF=\"b.htm\">Two</A> <A HREF=\"c.htm\">Three</A></P>",
       "A total of 1 inaccessible element was found:\n\n1 ANCHOR with non-separated link text\n"},
      {"sounds and videos", "<P><A HREF=\"s.WAV\">Song</A> <A HREF=\"t.mid\">Tune</A> <A HREF=\"f.avi\">Film</A></P>",
       "A total of 3 inaccessible elements were found:\n\n2 Audio files without Description text\n"
       "1 Video file without Description text\n"},
      {"objects: no ALT, ALT but placeholder content, ALT and content, ALT and only PARAM",
       "<P><OBJECT DATA=\"m.mov\"></OBJECT><OBJECT DATA=\"n.mov\" ALT=\"N\"><P>{description of n}</P></OBJECT>"
       "<OBJECT DATA=\"o.mov\" ALT=\"O\"><P>The movie</P></OBJECT>"
       "<OBJECT DATA=\"p.mov\" ALT=\"P\"><PARAM NAME=\"a\" VALUE=\"b\"></OBJECT></P>",
       "A total of 3 inaccessible elements were found:\n\n3 OBJECT missing ALT text or Alternate Content\n"},
      {"font changes", "<P>wo<B>rd</B> and <I>x</I>y, <B>a</B><!-- c --><I>b</I> but <FONT SIZE=\"2\">c</FONT> d</P>",
       "A total of 3 inaccessible elements were found:\n\n3 FONT/B/I within a word\n"},
      {"NOFRAMES after the FRAMESET",
       "<HTML><HEAD><TITLE>T</TITLE></HEAD><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\"><FRAME SRC=\"b.htm\">"
       "<NOFRAMES><P>x</P></NOFRAMES></FRAMESET></HTML>",
       "A total of 0 inaccessible elements were found:\n\n"},
      {"NOFRAMES before the inner FRAMESET",
       "<HTML><HEAD><TITLE>T</TITLE></HEAD><FRAMESET COLS=\"50%,50%\"><NOFRAMES><P>x</P></NOFRAMES>"
       "<FRAMESET ROWS=\"50%,50%\"><FRAME SRC=\"a.htm\"><FRAME SRC=\"b.htm\"></FRAMESET><FRAME SRC=\"c.htm\">"
       "</FRAMESET></HTML>",
       "A total of 1 inaccessible element was found:\n\n1 FRAMESET without alternate format provided via NOFRAMES\n"},
      {"every other kind, in the summary's order",
       "<HTML><HEAD><TITLE>T</TITLE><META HTTP-EQUIV=\"REFRESH\" CONTENT=\"5\"><BGSOUND SRC=\"s.wav\"></HEAD>"
       "<BODY BGCOLOR=\"#FFFFFF\"><P><EMBED SRC=\"e.swf\"><APPLET CODE=\"a.class\" WIDTH=\"9\" HEIGHT=\"9\"></APPLET>"
       "<BLINK>b</BLINK> <MARQUEE>m</MARQUEE></P>"
       "<TABLE><TR><TD>1</TD></TR></TABLE><TABLE><TR><TD>2</TD></TR></TABLE>"
       "<MAP NAME=\"m\"><AREA HREF=\"a.htm\" COORDS=\"0,0,1,1\"></MAP>"
       "<FORM><P><TEXTAREA NAME=\"t\"></TEXTAREA><INPUT NAME=\"i\"><INPUT TYPE=\"text\" NAME=\"j\" VALUE=\"\">"
       "<INPUT TYPE=\"checkbox\" NAME=\"k\"></P></FORM></BODY></HTML>",
       "A total of 13 inaccessible elements were found:\n\n1 BODY with a background image or color\n1 BGSOUND\n"
       "1 EMBED without alternate format provided via NOEMBED\n2 TABLE - ensure alternate text formats are provided\n"
       "1 AREA without ALT text\n1 APPLET missing ALT text or Alternate Content\n1 TEXTAREA without default text\n"
       "2 Inaccessible text elements\n2 Text input boxes without default text\n1 Client-side push-pull"},
      {"EMBED with a NOEMBED before it, one TABLE",
       "<NOEMBED><P>none</P></NOEMBED><P><EMBED SRC=\"e.swf\"></P><TABLE><TR><TD>1</TD></TR></TABLE>",
       "A total of 1 inaccessible element was found:\n\n1 TABLE - ensure alternate text format is provided\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HtmlView* view = open(c.page);
    ASSERT_NE(view, nullptr);
    // Built directly with no stop node, not through the command. Only the count is wanted, so no
    // answers are queued.
    AccessibilityCheck check(*view, nullptr);
    check.count();
    EXPECT_EQ(check.summaryText(), c.summary);
    // Closes this page before the next is opened; its file stays until TearDown.
    app_->closeEverything();
  }
}

// A D-link with an HREF after a link to a sound describes it; the D-link's
// own HREF names a page, whatever its anchor ends in.
TEST_F(AccessibilityTest, DescribedSoundsPass) {
  HtmlView* view = open(
      "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P><A HREF=\"s.au\">Song</A><A HREF=\"file:///d.htm#s.au\">d</A>"
      " <A HREF=\"t.au\">Tune</A><A HREF=\"\">D</A></P></BODY></HTML>");
  ASSERT_NE(view, nullptr);
  AccessibilityCheck check(*view, nullptr);
  check.count();
  // Only Tune counts. Song is described by the link after it, while the D after Tune has an empty
  // HREF and so describes nothing.
  EXPECT_EQ(check.counter(AccessibilityCheck::kAudio), 1u) << check.summaryText();
  // A D-link right after its link is still a second link there.
  EXPECT_EQ(check.counter(AccessibilityCheck::kAdjacentLink), 2u) << check.summaryText();
}

TEST_F(AccessibilityTest, OkThroughoutVisitsEachProblemInOrder) {
  HtmlView* view = open(
      "<P>Start <A HREF=\"x.htm\">click here</A> <OBJECT DATA=\"m.mov\"></OBJECT></P>"
      "<TABLE><TR><TD><BLINK>b</BLINK></TD></TR></TABLE><FORM><P><TEXTAREA NAME=\"t\"></TEXTAREA></P></FORM>");
  ASSERT_NE(view, nullptr);
  DocNode* start = element(view, "P");
  // A caret inside the first words, away from the start, so that the check at the end can tell a
  // restored selection from one merely reset.
  view->setSelectionAt(start, 2, 2);
  // One for the summary, four for the prompts and one for the closing box. Five elements are
  // counted, but the OBJECT gets no prompt.
  for (int i = 0; i < 6; ++i) win::test::answer_message_box(win::IDOK);
  EXPECT_TRUE(check(view));
  std::vector<std::string> seen = boxes();
  ASSERT_EQ(seen.size(), 6u);
  // The summary lists by kind, so TABLE comes before the link, though the link is first on the
  // page. The prompts below follow the page.
  EXPECT_EQ(seen[0], "Check Accessibility - Document Summary|A total of 5 inaccessible elements were found:\n\n"
                     "1 TABLE - ensure alternate text format is provided\n"
                     "1 OBJECT missing ALT text or Alternate Content\n1 TEXTAREA without default text\n"
                     "1 ANCHOR with missing or inappropriate link text\n1 Inaccessible text element\n");
  // The OBJECT is no ActiveX object: counted, not prompted.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Check Accessibility - Document Summary", "Check Accessibility - Link",
                                                "Check Accessibility - TABLE", "Check Accessibility - BLINK",
                                                "Check Accessibility - TEXTAREA", "Check Accessibility"}));
  EXPECT_EQ(seen[3], "Check Accessibility - BLINK|The use of BLINK may make your document inaccessible to users "
                     "\nwith visual disabilities or text-only browsers.");
  EXPECT_EQ(seen[5], "Check Accessibility|All elements have been checked.");
  // The information icon tells the boxes apart: the summary has none, the prompts do.
  EXPECT_EQ(win::test::requests()[0].flags & win::MB_ICONINFORMATION, 0u);
  EXPECT_NE(win::test::requests()[1].flags & win::MB_ICONINFORMATION, 0u);
  // MB_OK is 0, so this bit shows that the prompt offers Cancel as well.
  EXPECT_NE(win::test::requests()[1].flags & win::MB_OKCANCEL, 0u);
  // The selection is back where it was.
  EXPECT_EQ(view->selection().node(), start);
  EXPECT_EQ(view->selection().start(), 2u);
  EXPECT_TRUE(view->selection().isCaret());
  EXPECT_FALSE(AccessibilityCheck::running());
  // The prompting setting is back at 0 once the run is over, so a later insertion isn't asked
  // about because of it.
  EXPECT_EQ(getrc_int_bounded("accessibility_prompting", 0, 0, 2), 0);
}

TEST_F(AccessibilityTest, CancelAndStopEndTheRun) {
  // Holds two problems, so that Cancel at the link still leaves the TABLE that must not be
  // prompted.
  const std::string page = "<P>One <A HREF=\"x.htm\">click here</A></P><TABLE><TR><TD>1</TD></TR></TABLE>";
  struct Case {
    const char* what;
    // Used in the order in which the boxes appear.
    std::vector<int> answers;
    // The complete list of boxes, so a prompt or a closing box after the Cancel would fail the
    // test.
    std::vector<std::string> titles;
  } cases[] = {
      {"Cancel at the summary", {win::IDCANCEL}, {"Check Accessibility - Document Summary"}},
      {"Cancel at the first prompt",
       {win::IDOK, win::IDCANCEL},
       {"Check Accessibility - Document Summary", "Check Accessibility - Link"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so the second case must drop the boxes of the first
    // itself.
    win::test::clear_dialog_answers();
    HtmlView* view = open(page);
    ASSERT_NE(view, nullptr);
    DocNode* start = element(view, "P");
    // A range from 1 to 3, not a caret, so that both ends must be restored.
    view->setSelectionAt(start, 1, 3);
    for (int answer : c.answers) win::test::answer_message_box(answer);
    // The command still reports success when the user cancels.
    EXPECT_TRUE(check(view));
    EXPECT_EQ(titles(), c.titles);
    EXPECT_EQ(view->selection().node(), start);
    EXPECT_EQ(view->selection().start(), 1u);
    EXPECT_EQ(view->selection().end(), 3u);
    app_->closeEverything();
  }
}

// From a node: no summary, prompts up to that node, no end box.
TEST_F(AccessibilityTest, AStopNodeEndsThePromptsWithoutSummaryOrEndBox) {
  HtmlView* view = open("<P><A HREF=\"x.htm\">click here</A></P><TABLE><TR><TD>1</TD></TR></TABLE><P>"
                        "<BLINK>b</BLINK></P>");
  ASSERT_NE(view, nullptr);
  // One answer more than the boxes expected, so that a wrong third box would be answered and show
  // up among the titles.
  for (int i = 0; i < 3; ++i) win::test::answer_message_box(win::IDOK);
  // The stop node itself isn't prompted: the BLINK would otherwise add a third title.
  EXPECT_TRUE(check(view, element(view, "BLINK")));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Check Accessibility - Link", "Check Accessibility - TABLE"}));
}

// An image without ALT gets its dialog in check mode; its Stop ends the
// pass, so the TABLE after it is never prompted.
TEST_F(AccessibilityTest, StopInTheImageDialogEndsThePass) {
  HtmlView* view = open("<P><IMG SRC=\"logo.gif\"></P><TABLE><TR><TD>1</TD></TR></TABLE>");
  ASSERT_NE(view, nullptr);
  // With the clock set by hand at 1000, the callback below falls due at 1010.
  win::test::ManualClock clock(1000);
  win::test::answer_message_box(win::IDOK);
  // A spare: if the TABLE were prompted after all, its box would be answered and appear in the
  // titles.
  win::test::answer_message_box(win::IDOK);
  // Filled in by the callback and checked after the run. An ASSERT inside the lambda leaves only
  // the lambda, so seen proves that the dialog was found.
  bool seen = false;
  bool focusedOnAlt = false;
  std::string selected;
  // Must be scheduled before check(), which doesn't return until the image dialog is closed; the
  // callback runs while the dialog is open.
  win::test::schedule(win::get_tick_count() + 10, [&] {
    win::HWND dialog = win::find_window(nullptr, image_dialog::kCheckTitle);
    ASSERT_TRUE(dialog) << "the image dialog is not open";
    seen = true;
    // It opens on its alternate text.
    focusedOnAlt = win::get_focus() == win::get_dlg_item(dialog, image_dialog::kAltId);
    // The selection is kept as a node and an offset, so the child at its start is the element the
    // dialog is about.
    selected = nameOf(view, view->selection().node()->childAtOrAfter(view->selection().start()));
    win::HWND stop = win::get_dlg_item(dialog, image_dialog::kStopId);
    ASSERT_TRUE(stop);
    win::test::mouse_click(stop, {5, 5});
  });
  EXPECT_TRUE(check(view));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(focusedOnAlt);
  EXPECT_EQ(selected, "IMG");
  // The image was handled by its own dialog, so the summary is the only message box, and the TABLE
  // has none.
  EXPECT_EQ(titles(), std::vector<std::string>{"Check Accessibility - Document Summary"});
  EXPECT_FALSE(AccessibilityCheck::running());
}

TEST_F(AccessibilityTest, InsertingInaccessibleElementsAsksFirst) {
  // The title repeats the name as it was passed, so "marquee" stays in lower case; BGSOUND is the
  // exception and asks as Audio. The names without a box are P and the lower-case "embed".
  struct Case {
    const char* element;
    const char* title;  // null: no box
  } cases[] = {
      {"BLINK", "Check Accessibility - BLINK"},   {"marquee", "Check Accessibility - marquee"},
      {"EMBED", "Check Accessibility - EMBED"},   {"TABLE", "Check Accessibility - TABLE"},
      {"FRAMESET", "Check Accessibility - FRAMESET"}, {"BGSOUND", "Check Accessibility - Audio"},
      {"P", nullptr},                             {"embed", nullptr},
  };
  started();
  // Checked before the loop, which calls through this link.
  ASSERT_NE(shell_link().warnInaccessibleElement, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // Both answers are tried for each element, so that an insertion without a box is seen to go on
    // whatever is queued.
    for (int answer : {win::IDOK, win::IDCANCEL}) {
      win::test::clear_dialog_answers();
      // Stays unused when no box is shown; the clear at the start of the next round drops it.
      win::test::answer_message_box(answer);
      bool goOn = shell_link().warnInaccessibleElement(nullptr, c.element);
      // True when no box is expected or the answer is OK: P goes on in both rounds, BLINK only
      // with IDOK.
      EXPECT_EQ(goOn, !c.title || answer == win::IDOK);
      if (c.title) {
        ASSERT_EQ(titles().size(), 1u);
        EXPECT_EQ(titles()[0], c.title);
        EXPECT_NE(win::test::requests()[0].flags & win::MB_ICONINFORMATION, 0u);
      } else {
        EXPECT_TRUE(titles().empty());
      }
    }
  }
}

// While prompting is at 2, as during the check, the Insert Element
// dialog asks with the check's own box before BLINK goes in: Cancel there
// leaves the page as it was and the dialog open; OK inserts.
TEST_F(AccessibilityTest, CancelInTheInsertElementDialogRefusesTheInsertion) {
  HtmlView* view = open("<P>Some words.</P>");
  ASSERT_NE(view, nullptr);
  DocNode* paragraph = element(view, "P");
  ASSERT_NE(paragraph, nullptr);
  // The window the person works in, as its activation makes it.
  app_->setActiveDocument(view);
  view->setSelectionAt(paragraph, 4, 4);
  // Kept so that the setting can be put back at the end; it belongs to the application, not to
  // this page.
  const std::string prompting = getrc_string("accessibility_prompting", "0").value_or("0");
  // Set by hand to stand in for a running check, so that the dialog asks before it inserts.
  setrc("accessibility_prompting", "2");
  CommandRequest open_dialog(cmd::kInsertElement);
  // The command returns with the dialog still open, so the test can go on to work in it.
  EXPECT_TRUE(dispatch_command(view, open_dialog));
  win::test::pump();
  auto* dialog = dynamic_cast<InsertElementDialog*>(dialog_registry().dialogAt(dlg::kInsertElement));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  int row = -1;
  // The row is found by its text, so the test doesn't depend on where BLINK stands in the list.
  // The loop stops at the first match.
  for (int r = 0; r < dialog->list()->rowCount() && row < 0; ++r)
    if (std::string(dialog->list()->cellText(r, 0)) == "BLINK") row = r;
  ASSERT_GE(row, 0);
  win::HWND list = win::get_dlg_item(dialog->handle(), InsertElementDialog::kListId);
  win::set_focus(list);
  // Home goes to row 0 and each Down moves one on, so row 7 takes seven presses. Using keys lets
  // the dialog notice the selection as it would a user's.
  win::test::key_click(list, Qt::Key_Home);
  for (int i = 0; i < row; ++i) win::test::key_click(list, Qt::Key_Down);
  win::test::pump();
  // Confirms that the keys arrived at the row before Insert is pressed.
  ASSERT_EQ(dialog->list()->selection(), row);
  // Clears the earlier requests first, so that titles() afterwards holds only the box of this
  // press.
  auto press_insert = [&](int answer) {
    win::test::clear_dialog_answers();
    win::test::answer_message_box(answer);
    win::test::mouse_click(win::get_dlg_item(dialog->handle(), InsertElementDialog::kActionId), {5, 5});
    win::test::pump();
  };

  // Cancel comes first, while the page has no BLINK yet, so that the search below can show that
  // nothing went in.
  press_insert(win::IDCANCEL);
  EXPECT_EQ(titles(), std::vector<std::string>{"Check Accessibility - BLINK"});
  EXPECT_EQ(element(view, "BLINK"), nullptr);
  EXPECT_TRUE(dialog->isVisible());

  // The dialog stayed open with its selection, so the same press with OK now inserts.
  press_insert(win::IDOK);
  EXPECT_EQ(titles(), std::vector<std::string>{"Check Accessibility - BLINK"});
  EXPECT_NE(element(view, "BLINK"), nullptr);
  // Put back before the test ends, or later tests would run with prompting still at 2.
  setrc("accessibility_prompting", prompting.c_str());
  win::test::mouse_click(win::get_dlg_item(dialog->handle(), InsertElementDialog::kCancelId), {5, 5});
  win::test::pump();
}

}  // namespace
