// View > HTML Source replaces a page's window by its markup in the same
// place, with the same title and selection; View > Tags brings the page
// back.  Undo right after a switch returns to the other window with its own
// history, redo goes forward again.  Whichever half of the switch goes
// first, the hidden window goes exactly once.
#include <algorithm>
#include <string>

#include "app/shell/app_state.h"
#include "app/windows/main_frame.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/undo_history.h"
#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "edit_fixture.h"
#include "features/tables/install_table_editor.h"
#include "h/command_numbers.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/document_frame.h"
#include "views/html/html_source_doc_view.h"
#include "views/html/html_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/layout_box.h"
#include "views/layout/line_array.h"
#include "views/layout/text_run.h"
#include "views/source/source_view.h"

namespace edit_test {
namespace {

DocView* active_window() { return dynamic_cast<DocView*>(active_document()); }

// The characters the window's selection covers.
std::string selected_text(DocView* window) {
  if (!window) return "(no window)";
  const DocLocation& s = window->selection();
  DocNode* node = s.node();
  const CountedString* text = nullptr;
  if (node == window->document()->root())
    text = &window->document()->root()->text();
  else if (node && node->hasText())
    text = &static_cast<TextNode*>(node)->text();
  if (!text) return "(not in text)";
  return std::string(text->data() + s.start(), s.end() - s.start());
}

std::string markup(DocView* window) {
  const CountedString& text = window->document()->root()->text();
  return std::string(text.data(), text.length());
}

win::RECT frame_rect(DocView* window) {
  win::RECT rect{};
  if (window && window->frame()) win::get_window_rect(window->frame()->handle(), &rect);
  return rect;
}

class ViewSwitchTest : public EditTest {
 protected:
  // The structured window may be gone once the pair ends: the fixture
  // closes what is listed.
  void forgetPage() { window_ = nullptr; }
  void closeAll() {
    for (DocView* w : {active_window()})
      if (w) w->setChangeCount(0);
    forgetPage();
    close();
  }
};

TEST_F(ViewSwitchTest, SelectionTravelsToTheMarkupAndBack) {
  DocView* page = open("<P>alpha beta gamma</P>");
  ASSERT_NE(page, nullptr) << alerts();
  play({drag("beta", 0, "beta", 4)});
  ASSERT_EQ(selected_text(page), "beta");
  const int32_t steps = page->history().undoCount();
  const win::RECT rect = frame_rect(page);
  const std::string title = page->title() ? page->title() : "";

  play({menu(cmd::kShowHtmlSourceView)});
  auto* source = dynamic_cast<HtmlSourceDocView*>(active_window());
  ASSERT_NE(source, nullptr) << alerts();
  EXPECT_EQ(selected_text(source), "beta");
  EXPECT_NE(markup(source).find("<P>alpha beta gamma</P>"), std::string::npos) << markup(source);
  EXPECT_EQ(markup(source).find("NV_XML"), std::string::npos) << "no marker in the markup";
  EXPECT_EQ(source->title() ? source->title() : "", title);
  win::RECT now = frame_rect(source);
  EXPECT_EQ(now.left, rect.left);
  EXPECT_EQ(now.top, rect.top);
  EXPECT_EQ(now.right, rect.right);
  EXPECT_EQ(now.bottom, rect.bottom);
  EXPECT_EQ(source->changeCount(), 0);
  // The page keeps neither markers nor history entries, and leaves the
  // screen and the document list.
  EXPECT_EQ(body(), "<P>alpha beta gamma</P>");
  EXPECT_EQ(page->history().undoCount(), steps + 1) << "only the partner of the switch";
  EXPECT_EQ(page->frame(), nullptr);
  EXPECT_EQ(app_->findDocumentByPath(page->filePath()), source);
  EXPECT_EQ(alerts(), "");

  play({menu(cmd::kShowTagView)});
  auto* back = dynamic_cast<HtmlView*>(active_window());
  ASSERT_NE(back, nullptr) << alerts();
  EXPECT_NE(back, page) << "a new window on the parsed markup";
  EXPECT_EQ(selected_text(back), "beta");
  EXPECT_EQ(source->frame(), nullptr);
  closeAll();
}

// The markup takes typing: what is typed replaces the selection that
// travelled there, and the page parsed back has it.
TEST_F(ViewSwitchTest, TheMarkupTakesTyping) {
  ASSERT_NE(open("<P>alpha beta gamma</P>"), nullptr) << alerts();
  play({drag("beta", 0, "beta", 4), menu(cmd::kShowHtmlSourceView)});
  DocView* source = dynamic_cast<HtmlSourceDocView*>(active_window());
  ASSERT_NE(source, nullptr) << alerts();
  play({type("Zed"), key(Qt::Key_End)});
  EXPECT_NE(markup(source).find("<P>alpha Zed gamma</P>"), std::string::npos) << markup(source);
  EXPECT_GT(source->changeCount(), 0);
  play({menu(cmd::kShowTagView)});
  auto* back = dynamic_cast<HtmlView*>(active_window());
  ASSERT_NE(back, nullptr) << alerts();
  EXPECT_EQ(alerts(), "");
  closeAll();
}

// What is typed into the markup shows as it is typed, a line end too: the
// window's lines read as the text's lines while the typing goes on.
TEST_F(ViewSwitchTest, TheMarkupShowsWhatIsTyped) {
  std::string page;
  for (int i = 0; i < 60; ++i) page += "<P>line " + std::to_string(i) + (i == 5 ? " beta" : "") + "</P>";
  ASSERT_NE(open(page), nullptr) << alerts();
  play({drag("beta", 0, "beta", 4), menu(cmd::kShowHtmlSourceView)});
  DocView* source = dynamic_cast<HtmlSourceDocView*>(active_window());
  ASSERT_NE(source, nullptr) << alerts();
  play({type("Zed"), key(Qt::Key_Return), type("Yak")});
  auto* canvas = dynamic_cast<EditCanvas*>(source->mainView());
  auto* view = canvas ? dynamic_cast<SourceView*>(canvas->layout()) : nullptr;
  ASSERT_NE(view, nullptr);
  std::vector<std::string> lines(1);
  for (char c : markup(source)) {
    if (c == '\r') lines.emplace_back();
    else if (c != '\0') lines.back() += c;
  }
  LineArray* shown = view->textBox().lines();
  ASSERT_GT(shown->count(), 0);
  bool sawTyped = false;
  for (int32_t i = 0; i < shown->count(); ++i) {
    std::string text;
    for (TextRun* r = shown->get(i)->firstRun; r; r = r->next) text.append(r->text.begin(), r->text.end());
    const size_t at = static_cast<size_t>(view->topLine() + i);
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(text, lines[at]) << "line " << at;
    sawTyped = sawTyped || text.find("Yak") != std::string::npos;
  }
  EXPECT_TRUE(sawTyped);
  closeAll();
}

TEST_F(ViewSwitchTest, UndoReturnsToThePageAndRedoGoesForward) {
  DocView* page = open("<P>one</P><P>two</P>");
  ASSERT_NE(page, nullptr) << alerts();
  play({click("two", 1), keys("x")});
  ASSERT_EQ(body(), "<P>one</P><P>txwo</P>");
  play({menu(cmd::kShowHtmlSourceView)});
  DocView* source = active_window();
  ASSERT_NE(source, page);

  play({menu(cmd::kUndo)});
  EXPECT_EQ(active_window(), page);
  EXPECT_NE(page->frame(), nullptr);
  EXPECT_EQ(source->frame(), nullptr);
  // The page's own history is as it was: one more undo takes the typing.
  play({menu(cmd::kUndo)});
  EXPECT_EQ(body(), "<P>one</P><P>two</P>");
  play({menu(cmd::kRedo)});
  EXPECT_EQ(body(), "<P>one</P><P>txwo</P>");
  EXPECT_EQ(active_window(), page);

  play({menu(cmd::kRedo)});
  EXPECT_EQ(active_window(), source);
  EXPECT_EQ(page->frame(), nullptr);
  EXPECT_NE(markup(source).find("txwo"), std::string::npos);
  EXPECT_EQ(alerts(), "");
  closeAll();
}

// Committing in the markup window releases its half: the hidden page goes
// (and with it the other half) exactly once.  Closing the markup window
// does the same from the other side; so does closing the page after an
// undo.  AddressSanitizer watches each.
TEST_F(ViewSwitchTest, EitherHalfMayGoFirst) {
  ASSERT_NE(open("<P>first</P>"), nullptr) << alerts();
  play({menu(cmd::kShowHtmlSourceView)});
  forgetPage();
  CommandRequest commit(cmd::kCommit);
  EXPECT_TRUE(dispatch_command(active_window(), commit));
  EXPECT_NE(dynamic_cast<HtmlSourceDocView*>(active_window()), nullptr);
  closeAll();

  ASSERT_NE(open("<P>second</P>"), nullptr) << alerts();
  play({menu(cmd::kShowHtmlSourceView)});
  closeAll();

  DocView* page = open("<P>third</P>");
  ASSERT_NE(page, nullptr) << alerts();
  play({menu(cmd::kShowHtmlSourceView), menu(cmd::kUndo)});
  EXPECT_EQ(active_window(), page);
  closeAll();
  EXPECT_EQ(active_window(), nullptr);
}

// Back from the markup the page is readied as an opened one is: its table
// is a grid again (the cells of a row side by side), in both views, and
// the selection that travelled still holds.
TEST_F(ViewSwitchTest, BackFromTheMarkupTablesAreGrids) {
  install_table_commands();
  for (int16_t back : {cmd::kShowWysiwygView, cmd::kShowTagView}) {
    SCOPED_TRACE(back);
    DocView* page = open("<P>alpha beta</P><TABLE BORDER=\"1\"><TR><TD>ant</TD><TD>bee</TD></TR></TABLE>");
    ASSERT_NE(page, nullptr) << alerts();
    play({drag("beta", 0, "beta", 4)});
    play({menu(cmd::kShowHtmlSourceView)});
    ASSERT_NE(dynamic_cast<HtmlSourceDocView*>(active_window()), nullptr) << alerts();
    play({menu(back)});
    auto* parsed = dynamic_cast<HtmlView*>(active_window());
    ASSERT_NE(parsed, nullptr) << alerts();
    window_ = parsed;
    EXPECT_EQ(selected_text(parsed), "beta");
    uint32_t antAt = 0, beeAt = 0;
    DocNode* ant = find("ant", &antAt);
    DocNode* bee = find("bee", &beeAt);
    ASSERT_NE(ant, nullptr);
    ASSERT_NE(bee, nullptr);
    const win::POINT a = pointOf(ant, antAt), b = pointOf(bee, beeAt);
    EXPECT_EQ(a.y, b.y) << "the cells stand side by side";
    EXPECT_LT(a.x, b.x);
    EXPECT_EQ(parsed->changeCount(), 0);
    closeAll();
  }
}

// What reading the edited markup changed is told once the page is back,
// with the line of the markup where it happened: an end tag that closes
// nothing is dropped; text typed between two cells ends the table there,
// the next cell starting another.  A trip without edits tells nothing.
TEST_F(ViewSwitchTest, WhatReadingTheEditedMarkupChangedIsTold) {
  install_table_commands();
  const std::string table = "<TABLE BORDER=\"1\"><TR><TD>ant</TD><TD>bee</TD></TR></TABLE>";
  struct Case {
    std::string page, selected;
    bool toLineEnd;
    std::string typed, change;
  } cases[] = {
      {"<P>alpha beta gamma</P>", "beta", false, "beta</I>", "the end tag </I> closed nothing open and was dropped"},
      {table, "ant", true, " typed ", "TABLE was ended before its end tag"},
      {table, "ant", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NE(open(c.page), nullptr) << alerts();
    play({drag(c.selected, 0, c.selected, static_cast<int>(c.selected.size())), menu(cmd::kShowHtmlSourceView)});
    DocView* source = dynamic_cast<HtmlSourceDocView*>(active_window());
    ASSERT_NE(source, nullptr) << alerts();
    if (c.toLineEnd) play({key(Qt::Key_End)});
    if (!c.typed.empty()) play({type(c.typed)});
    const std::string text = markup(source);
    const size_t at = text.find(c.typed.empty() ? c.selected : c.typed);
    ASSERT_NE(at, std::string::npos) << text;
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\r');
    const size_t earlier = alerts().size();
    play({menu(cmd::kShowWysiwygView)});
    ASSERT_NE(dynamic_cast<HtmlView*>(active_window()), nullptr) << alerts();
    const std::string told = alerts().substr(earlier);
    if (c.change.empty()) {
      EXPECT_EQ(told, "");
    } else {
      EXPECT_EQ(told.rfind("info:Reading the HTML source changed the page:|", 0), 0u) << told;
      EXPECT_NE(told.find("|line " + std::to_string(line) + ": " + c.change + "|"), std::string::npos) << told;
    }
    closeAll();
  }
}

}  // namespace
}  // namespace edit_test
