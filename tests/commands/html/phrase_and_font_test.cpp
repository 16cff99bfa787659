// The phrase and font commands over selections they must walk piece by
// piece: whole tables (the caption and each cell, with doubles of the
// table editor's first-cell entry and of go-to-next-table-cell), text
// around a table, and a failure in the middle of the walk.  Each whole
// effect is one undo step and one change.
#include <gtest/gtest.h>

#include <string>

#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "tests/commands/html/html_window_fixture.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace {

using htmltest::HtmlWindowTest;

std::string page(const std::string& body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
         "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>" +
         body + "</BODY></HTML>";
}

bool is_cell(HtmlView& view, const DocNode* node) {
  return view.isElement(node, view.tdId()) || view.isElement(node, view.thId());
}

// The next cell in document order after the one holding the node.
DocNode* next_cell(HtmlView& view, DocNode* node) {
  DocNode* cell = node;
  while (cell && !is_cell(view, cell)) cell = cell->parent();
  if (!cell) return nullptr;
  for (DocNode* n = cell->nextAfterSubtree(); n; n = n->nextInTree())
    if (is_cell(view, n)) return n;
  return nullptr;
}

DocNode* first_cell(DocView& view, DocNode* body) {
  auto& html = static_cast<HtmlView&>(view);
  for (DocNode* n = body->firstChild(); n; n = n->nextInTreeWithin(body))
    if (is_cell(html, n)) return n;
  return nullptr;
}

int sent = 0;
int failAt = 0;

// go-to-next-table-cell as the table editor will carry it out; the other
// sub-requests go to the window, the failAt-th one failing instead.
bool send_with_cell_moves(HtmlView& view, CommandRequest& request) {
  if (++sent == failAt) raise_failure(&out_of_memory_failure());
  if (request.commandNumber() != cmd::kGoToNextTableCell) return dispatch_command(&view, request);
  DocNode* cell = next_cell(view, view.selection().node());
  if (!cell) return false;
  DocLocation content;
  content.selectContent(cell);
  view.setSelection(content);
  return true;
}

int suspended = 0;

class PieceWalkTest : public HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    set_html_sub_request_sender(send_with_cell_moves);
    doc_view_table_hooks().firstCell = first_cell;
    sent = 0;
    failAt = 0;
    suspended = 0;
    command_shell_hooks().suspendMacroRecording = [] {
      ++suspended;
      return false;
    };
    command_shell_hooks().resumeMacroRecording = [] {
      --suspended;
      return true;
    };
  }
  void TearDown() override {
    doc_view_table_hooks().firstCell = nullptr;
    command_shell_hooks().suspendMacroRecording = nullptr;
    command_shell_hooks().resumeMacroRecording = nullptr;
    HtmlWindowTest::TearDown();
  }

  // The node selected as a whole in its parent.
  void selectNode(const std::string& path) {
    DocNode* node = nodeAt(path);
    ASSERT_NE(node, nullptr) << path;
    window->setSelectionAt(node->parent(), node->index(), node->index() + 1);
  }

  // Runs the request; then one undo must give the page back, and a redo
  // the result again.
  void runUndoneInOneStep(CommandRequest& request, const std::string& expected) {
    const std::string before = markup();
    const int32_t changes = window->changeCount();
    const int undos = window->history().undoCount();
    ASSERT_TRUE(dispatch(request));
    EXPECT_EQ(markup(), expected);
    EXPECT_EQ(window->changeCount(), changes + 1);
    EXPECT_EQ(window->history().undoCount(), undos + 1);
    EXPECT_FALSE(window->history().isGrouping());
    EXPECT_EQ(suspended, 0);
    ASSERT_TRUE(dispatch(cmd::kUndo));
    EXPECT_EQ(markup(), before);
    ASSERT_TRUE(dispatch(cmd::kRedo));
    EXPECT_EQ(markup(), expected);
  }
};

const char* const kTable =
    "<TABLE><CAPTION>cap</CAPTION><TBODY><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TBODY></TABLE>";

TEST_F(PieceWalkTest, BoldOverAWholeTableGoesInsideTheCaptionAndEachCell) {
  ASSERT_TRUE(open(page(kTable)));
  selectNode("/0/1/0");
  CommandRequest bold(cmd::kInsertBold);
  std::string expected = markup();
  for (const char* text : {">cap<", ">a<", ">b<", ">c<"}) {
    std::string inner(text + 1, std::char_traits<char>::length(text) - 2);
    size_t at = expected.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    expected.replace(at, std::char_traits<char>::length(text), "><B>" + inner + "</B><");
  }
  runUndoneInOneStep(bold, expected);
}

TEST_F(PieceWalkTest, IncrementFontSizeOverATableAndTheTextAroundIt) {
  ASSERT_TRUE(open(page(std::string("<DIV>before") + kTable + "after</DIV>")));
  DocNode* div = nodeAt("/0/1/0");
  ASSERT_NE(div, nullptr);
  DocLocation content;
  content.selectContent(div);
  window->setSelection(content);
  CommandRequest larger(cmd::kIncrementFontSize);
  std::string expected = markup();
  for (const char* text : {">before<", ">cap<", ">a<", ">b<", ">c<", ">after<"}) {
    std::string inner(text + 1, std::char_traits<char>::length(text) - 2);
    size_t at = expected.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    expected.replace(at, std::char_traits<char>::length(text), "><FONT SIZE=\"+1\">" + inner + "</FONT><");
  }
  runUndoneInOneStep(larger, expected);
}

// Text between two B elements: surround, then two joins; the third
// sub-request fails.
TEST_F(PieceWalkTest, AFailureInTheWalkTakesBackWhatItDidAndClosesEverything) {
  ASSERT_TRUE(open(page("<P><B>left</B> mid <B>right</B></P>")));
  DocNode* p = nodeAt("/0/1/0");
  ASSERT_NE(p, nullptr);
  window->setSelectionAt(p, 1, 6);
  const std::string before = markup();
  const int32_t changes = window->changeCount();
  const int undos = window->history().undoCount();
  failAt = 3;
  CommandRequest bold(cmd::kInsertBold);
  EXPECT_FALSE(dispatch(bold));
  EXPECT_EQ(sent, 3);
  EXPECT_EQ(markup(), before);
  EXPECT_EQ(window->changeCount(), changes);
  EXPECT_EQ(window->history().undoCount(), undos);
  EXPECT_FALSE(window->history().isGrouping());
  EXPECT_EQ(suspended, 0);
  // The next command is an undo step of its own.
  failAt = 0;
  CommandRequest again(cmd::kInsertBold);
  ASSERT_TRUE(dispatch(again));
  EXPECT_EQ(markup(), "<P><B>left mid right</B></P>");
  EXPECT_EQ(window->history().undoCount(), undos + 1);
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
}

// A phrase command that ends up issuing nothing (its one request refused,
// or the caret only moved into a neighbour) is no undo step, and the
// steps before it stay undoable.
TEST_F(PieceWalkTest, ARunThatDoesNothingLeavesTheUndoHistoryAlone) {
  ASSERT_TRUE(open(page("<P>one <B>two</B> three</P>")));
  ASSERT_TRUE(caretBefore("one"));
  DocNode* p = nodeAt("/0/1/0");
  ASSERT_NE(p, nullptr);
  window->setSelectionAt(p, 0, 3);
  CommandRequest italic(cmd::kInsertItalic);
  ASSERT_TRUE(dispatch(italic));
  const std::string italicised = markup();
  ASSERT_EQ(window->history().undoCount(), 1);
  // In the TITLE no B may stand; then right after the B.
  DocNode* title = nodeAt("/0/0/0");
  ASSERT_NE(title, nullptr);
  window->setSelectionAt(title, 0, 0);
  CommandRequest bold(cmd::kInsertBold);
  EXPECT_FALSE(dispatch(bold));
  window->setSelectionAt(p, 3, 3);
  CommandRequest again(cmd::kInsertBold);
  EXPECT_FALSE(dispatch(again));
  EXPECT_EQ(window->selection().node(), nodeAt("/0/1/0/1"));
  EXPECT_EQ(markup(), italicised);
  EXPECT_EQ(window->history().undoCount(), 1);
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), "<P>one <B>two</B> three</P>");
}

}  // namespace
