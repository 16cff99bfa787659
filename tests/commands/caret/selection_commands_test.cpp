// The selection and window commands on pages imported with the HTML rules:
// set-selection from a program and a script, select-all, select-element in
// a document window and an HTML window (table parts included), the HTML
// extend commands over nested lists, the tags-view switch with its undo,
// and closing the window whose own request runs close-file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/core/application_hooks.h"
#include "commands/html/html_selection_rows.h"
#include "commands/html/html_window_hooks.h"
#include "commands/dispatch/selection_rows.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "sgml/editable_rules.h"
#include "tests/commands/editing_fixture.h"

namespace {

using edittest::EditingTest;

const char* const kLists =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two</P>"
    "<UL><LI>a<UL><LI>inner</LI><LI>b</LI></UL></LI><LI>c</LI></UL><P>last</P></BODY></HTML>";

class SelectionCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    application_hooks() = ApplicationHooks();
    html_window_hooks() = HtmlWindowHooks();
    recorded.clear();
    command_shell_hooks().macroRecordingActive = [] { return true; };
    command_shell_hooks().recordCommand = [](EditCommand* c) { recorded.push_back(c->makeMacroString()); };
  }
  void TearDown() override {
    application_hooks() = ApplicationHooks();
    html_window_hooks() = HtmlWindowHooks();
    EditingTest::TearDown();
  }
  void useHtmlRows() {
    view->factory = [this](CommandRequest& r) { return html_selection_command_for_request(r, view.get()); };
  }
  void useWindowRows() {
    view->factory = [this](CommandRequest& r) { return selection_command_for_request(r, view.get()); };
  }
  // "NAME start end s|e" of the selection (NAME: the element, "#root" or
  // "#text" for other nodes).
  std::string selection() {
    const DocLocation& s = view->selection();
    return name(s.node()) + " " + std::to_string(s.start()) + " " + std::to_string(s.end()) + " " +
           (s.activeEnd() ? "e" : "s");
  }
  std::string name(const DocNode* node) {
    if (!node) return "-";
    if (node->nodeKind() == NodeKind::Root) return "#root";
    if (!node->isElement()) return "#" + std::to_string(node->kind());
    return element_name(*doc->elementRules(), node->elementId());
  }
  DocNode* element(const char* tag, int nth = 0) {
    int id = element_index_by_name(*doc->elementRules(), tag);
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->isElement() && n->elementId() == id && nth-- == 0) return n;
    return nullptr;
  }
  static std::vector<std::string> recorded;
};

std::vector<std::string> SelectionCommandsTest::recorded;

TEST_F(SelectionCommandsTest, SetSelectionTakesALocationOfItsOwnDocumentOnly) {
  ASSERT_TRUE(load(kLists));
  useWindowRows();
  DocNode* p = element("P");
  DocLocation place(p, 1, 3);
  place.setActiveEnd(0);
  CommandRequest r(372);
  r.setPointerArg(&place);
  EXPECT_TRUE(request(r));
  EXPECT_EQ(selection(), "P 1 3 s");
  EXPECT_EQ(recorded, std::vector<std::string>{"(no-command)"});

  // A location of another document, a script without a selection object,
  // and a request without a location leave the selection as it was.
  Document other;
  DocLocation foreign(other.root(), 0, 0);
  CommandRequest r2(372);
  r2.setPointerArg(&foreign);
  EXPECT_FALSE(request(r2));
  EXPECT_FALSE(script("(set-selection)"));
  EXPECT_FALSE(send(372));
  EXPECT_EQ(selection(), "P 1 3 s");
  EXPECT_EQ(view->log, (std::vector<std::string>{"failure 0", "failure 5 LESSARGS", "failure 0"}));
}

TEST_F(SelectionCommandsTest, SelectAllCoversTheRootFromReadOnlyContent) {
  ASSERT_TRUE(load(kLists));
  useWindowRows();
  DocNode* p = element("P");
  p->setReadOnly();
  select(p, 1, 1);
  EXPECT_TRUE(send(349));
  EXPECT_EQ(selection(), "#root 0 " + std::to_string(doc->root()->length()) + " e");
}

TEST_F(SelectionCommandsTest, SelectElementInTheDocumentAndTheHtmlWindow) {
  ASSERT_TRUE(load(kLists));
  DocNode* p = element("P");
  DocNode* body = element("BODY");
  select(p, 2, 2);
  useHtmlRows();
  EXPECT_TRUE(send(350));
  EXPECT_EQ(selection(), "BODY " + std::to_string(p->index()) + " " + std::to_string(p->index() + 1) + " e");
  // The selection's node is now BODY: refused in the HTML window.
  EXPECT_FALSE(send(350));
  EXPECT_EQ(selection(), "BODY " + std::to_string(p->index()) + " " + std::to_string(p->index() + 1) + " e");
  // A document window selects BODY in HTML, and then the root's content.
  useWindowRows();
  EXPECT_TRUE(send(350));
  EXPECT_EQ(view->selection().node(), body->parent());
  select(doc->root(), 0, 0);
  EXPECT_TRUE(send(350));
  EXPECT_EQ(selection(), "#root 0 " + std::to_string(doc->root()->length()) + " e");
  EXPECT_EQ(recorded, (std::vector<std::string>{"(select-element)", "(select-element)", "(select-element)"}));
}

// Table parts of a graphical table: the first request selects the cell's
// content, the next (the content reaching both ends) the whole content of
// the outermost table part above it.
TEST_F(SelectionCommandsTest, SelectElementInTableParts) {
  ASSERT_TRUE(load(kLists));
  auto* rows = new TablePartNode(1, TablePartNode::Rows);
  auto* row = new TablePartNode(2, TablePartNode::Row);
  auto* cell = new TablePartNode(3, TablePartNode::Cell);
  CountedString cellText("xyz", 3);
  cell->setText(cellText);
  DocLocation at(element("P", 1), 0, 0);
  view->insertNodeAt(at, rows);
  DocLocation inRows(rows, 0, 0);
  view->insertNodeAt(inRows, row);
  DocLocation inRow(row, 0, 0);
  view->insertNodeAt(inRow, cell);
  useWindowRows();
  select(cell, 1, 1);
  EXPECT_TRUE(send(350));
  EXPECT_EQ(view->selection().node(), cell);
  EXPECT_EQ(view->selection().start(), 0u);
  EXPECT_EQ(view->selection().end(), 3u);
  EXPECT_TRUE(send(350));
  EXPECT_EQ(view->selection().node(), rows);
  EXPECT_EQ(view->selection().start(), 0u);
  EXPECT_EQ(view->selection().end(), rows->length());
}

TEST_F(SelectionCommandsTest, HtmlSelectAllTakesBodysContentOnly) {
  ASSERT_TRUE(load(kLists));
  useHtmlRows();
  select(element("TITLE"), 0, 0);
  EXPECT_TRUE(send(349));
  DocNode* body = element("BODY");
  EXPECT_EQ(selection(), "BODY 0 " + std::to_string(body->length()) + " e");
  // Neither marked done nor recorded.
  EXPECT_TRUE(recorded.empty());
}

TEST_F(SelectionCommandsTest, ExtendClimbsOutOfNestedListsToBodysEnds) {
  ASSERT_TRUE(load(kLists));
  useHtmlRows();
  DocNode* body = element("BODY");
  DocNode* outer = element("UL");
  std::string outerStart = std::to_string(outer->index());
  std::string outerEnd = std::to_string(outer->index() + 1);
  std::string bodyEnd = std::to_string(body->length());
  DocNode* inner = element("LI", 1);
  ASSERT_TRUE(find("inner", true));
  ASSERT_EQ(view->selection().node(), inner);
  EXPECT_TRUE(send(130));
  EXPECT_EQ(selection(), "BODY " + outerStart + " " + bodyEnd + " e");
  ASSERT_TRUE(find("inner", true));
  EXPECT_TRUE(send(135));
  EXPECT_EQ(selection(), "BODY 0 " + outerEnd + " s");
  // The end active and the target before the anchor: the range flips.
  DocNode* last = element("P", 1);
  DocLocation tail(body, last->index(), last->index() + 1);
  tail.setActiveEnd(1);
  view->setSelection(tail);
  EXPECT_TRUE(send(135));
  EXPECT_EQ(selection(), "BODY 0 " + std::to_string(last->index()) + " s");
  // Outside BODY: refused, nothing changes.
  select(element("TITLE"), 0, 0);
  std::string before = selection();
  EXPECT_FALSE(send(130));
  EXPECT_EQ(selection(), before);
  EXPECT_TRUE(recorded.empty());
}

struct ViewModeLog {
  std::vector<std::string> calls;
  bool tags = false;
};
ViewModeLog* modes = nullptr;

TEST_F(SelectionCommandsTest, TagViewSwitchUndoesAndRedoesWithoutAChange) {
  ASSERT_TRUE(load(kLists));
  useHtmlRows();
  ViewModeLog log;
  modes = &log;
  HtmlWindowHooks& hooks = html_window_hooks();
  hooks.tagsView = [](RulesCheckedView*) { return modes->tags; };
  hooks.setTagsView = [](RulesCheckedView*, bool on) {
    modes->tags = on;
    modes->calls.push_back(on ? "flag tags" : "flag wysiwyg");
  };
  hooks.hideScripts = [](RulesCheckedView*, bool hide) { modes->calls.push_back(hide ? "hide" : "show"); };
  hooks.refreshAppletBoxes = [](RulesCheckedView*, bool icons) { modes->calls.push_back(icons ? "icons" : "live"); };
  hooks.applyViewMode = [](RulesCheckedView*) { modes->calls.push_back("apply"); };

  // Made only when it changes the window.
  EXPECT_FALSE(send(408));
  EXPECT_TRUE(send(405));
  EXPECT_TRUE(log.tags);
  EXPECT_FALSE(send(405));
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_FALSE(log.tags);
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_TRUE(log.tags);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"show", "icons", "flag tags", "apply", "hide", "live",
                                                 "flag wysiwyg", "apply", "show", "icons", "flag tags", "apply"}));
  EXPECT_EQ(view->changeCount(), 0);
  EXPECT_EQ(view->history().count(), 1);
  EXPECT_EQ(recorded, std::vector<std::string>{"(show-tag-view)"});
  modes = nullptr;
}

// The window that runs close-file is the one it closes: the window goes
// only when the dispatch is over, so its hooks still run on a live window.
class ClosingWindow : public edittest::TestView {
 public:
  explicit ClosingWindow(std::vector<std::string>* trace) : trace_(trace) {}
  ~ClosingWindow() override { trace_->push_back("destroyed"); }
  void postCommandHook(EditCommand* command, CommandRequest& request) override {
    trace_->push_back("post " + std::to_string(request.commandNumber()));
    edittest::TestView::postCommandHook(command, request);
  }
  void endBusy() override {
    trace_->push_back("end busy");
    edittest::TestView::endBusy();
  }

 private:
  std::vector<std::string>* trace_;
};

std::vector<std::string>* close_trace = nullptr;

TEST_F(SelectionCommandsTest, CloseFileClosesItsOwnWindowAfterTheDispatch) {
  std::vector<std::string> trace;
  close_trace = &trace;
  auto* window = new ClosingWindow(&trace);
  window->setDocument(new Document());
  ApplicationHooks& app = application_hooks();
  app.activeDocument = [] { return static_cast<RulesCheckedView*>(nullptr); };
  app.askSaveChanges = [](RulesCheckedView*) { return true; };
  app.notifyInfoManager = [](RulesCheckedView*, int16_t n) { close_trace->push_back("info " + std::to_string(n)); };
  app.closeDocumentWindow = [](RulesCheckedView* w) {
    close_trace->push_back("close");
    delete w;
  };
  // The window names itself as the target, twice within one dispatch:
  // closed once, after the outer dispatch.
  app.suspendInspectorUpdates = [] {};
  struct Nested : public EditCommand {
    Nested(ClosingWindow* w) : EditCommand(1, w), w_(w) {}
    void doIt() override {
      for (int i = 0; i < 2; ++i) {
        CommandRequest again(34);
        again.setPointerArg(static_cast<RulesCheckedView*>(w_));
        dispatch_command(w_, again);
      }
      EditCommand::doIt();
    }
    ClosingWindow* w_;
  };
  window->factory = [window](CommandRequest& r) -> EditCommand* {
    if (r.commandNumber() == 1) return new Nested(window);
    return selection_command_for_request(r, window);
  };
  CommandRequest first(1);
  EXPECT_TRUE(dispatch_command(window, first));
  EXPECT_EQ(trace, (std::vector<std::string>{"info 34", "post 34", "end busy", "info 34", "post 34", "end busy",
                                             "post 1", "end busy", "close", "destroyed"}));
  // A refused save question keeps the window.
  trace.clear();
  auto* kept = new ClosingWindow(&trace);
  kept->setDocument(new Document());
  kept->factory = [kept](CommandRequest& r) { return selection_command_for_request(r, kept); };
  app.askSaveChanges = [](RulesCheckedView*) { return false; };
  CommandRequest refused(34);
  refused.setPointerArg(static_cast<RulesCheckedView*>(kept));
  EXPECT_FALSE(dispatch_command(kept, refused));
  EXPECT_EQ(trace, (std::vector<std::string>{"end busy"}));
  delete kept;
  close_trace = nullptr;
}

}  // namespace
