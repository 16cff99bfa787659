// The document window's dispatcher: the listing of what every command
// number of its table (and a few without a row) comes to in the states
// that matter, compared with tests/fixtures/commands/dispatch_listing.txt
// (QV_UPDATE_EXPECTED=1 writes it anew, to be read before it is
// committed), and the dispatcher's edge cases carried out.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/program/program_installer.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/tree/element_node.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "features/tables/table_command_factory.h"
#include "document/command/input_event.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "qv_test_paths.h"
#include "sgml/editable_rules.h"
#include "tests/commands/editing_fixture.h"
#include "tests/document/command/script_request.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace {

using edittest::EditingTest;

const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two three</P><P>four <!-- note --> five</P></BODY></HTML>";

std::string class_name(const EditCommand* command) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*command).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(*command).name();
  std::free(name);
  return out;
}

class DispatchTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    install_command_dispatchers();
    dispatcher_slots() = DispatcherSlots();
  }
  void TearDown() override {
    window.reset();
    plain.reset();
    dispatcher_slots() = DispatcherSlots();
    EditingTest::TearDown();
  }

  // The page in a document window with rules checking on, and a window on
  // a document without rules.
  void open() {
    auto* page = new Document();
    {
      DocumentTarget target(*page);
      HtmlLoader loader(&batch_loader_application());
      ASSERT_TRUE(builder_test::parse_stream(loader, target, kPage));
    }
    window = std::make_unique<DocView>();
    window->setDocument(page);
    doc = page;
    ASSERT_NE(doc->rules(), nullptr);
    doc->setCheckingMode(1);
    auto* text = new Document();
    DocLocation start(text->root(), 0, 0);
    text->insertTextAt(start, "plain text");
    plain = std::make_unique<DocView>();
    plain->setDocument(text);
  }

  DocNode* firstP() { return nodeAt("/0/1/0"); }

  // What the window's dispatcher makes of the request (the command is
  // deleted unrun).
  std::string outcome(DocView& w, CommandRequest& request) {
    dialogs.clear();
    EditCommand* made = nullptr;
    int kind = -1;
    w.clearMenuNeedsSetup();
    catch_frame([&] { made = w.commandForRequest(request); },
                [&] {
                  kind = current_failure() ? current_failure()->kind() : -2;
                  set_pending_failure(nullptr);
                });
    std::string out;
    if (kind == AppFail::Silent)
      out = "refused";
    else if (kind >= 0)
      out = "failed " + std::to_string(kind);
    else if (!made)
      out = "passed on";
    else if (made == handled_command())
      out = dialogs.empty() ? "handled" : "dialog " + std::to_string(dialogs.front());
    else
      out = class_name(made);
    if (made && !w.menuNeedsSetup()) out += " (menus not marked)";
    if (made && made != handled_command()) delete made;
    return out;
  }

  std::string line(int number) {
    std::string out = std::string(command_name(number)) + " " + std::to_string(number) + ":";
    auto column = [&](const char* state, DocView& w, bool readOnly, bool caret, int how) {
      DocNode* p = firstP();
      if (&w == window.get()) {
        p->setFlags(static_cast<uint16_t>(readOnly ? p->flags() | node_flag::kReadOnly
                                                   : p->flags() & ~node_flag::kReadOnly));
        w.setSelectionAt(p, 4, caret ? 4 : 7);
      } else {
        DocNode* root = w.document()->root();
        DocLocation place(root, 0, caret ? 0 : 5);
        w.setSelection(place);
      }
      std::string result;
      InputEvent event(event_kind::kMenu);
      if (how == 2) {
        doctest::ScriptRequest r("(" + std::string(command_name(number)) + ")");
        r->setCommandNumber(static_cast<int16_t>(number));
        result = outcome(w, *r);
      } else {
        CommandRequest r(static_cast<int16_t>(number), &event);
        if (how == 1) r.setStringArg("B");
        result = outcome(w, r);
      }
      p->setFlags(static_cast<uint16_t>(p->flags() & ~node_flag::kReadOnly));
      out += std::string(" ") + state + "=" + result + ";";
    };
    column("menu", *window, false, false, 0);
    column("args", *window, false, false, 1);
    column("script", *window, false, false, 2);
    column("caret", *window, false, true, 0);
    column("read-only", *window, true, false, 0);
    column("read-only+args", *window, true, false, 1);
    column("plain", *plain, false, false, 0);
    column("plain+args", *plain, false, false, 1);
    return out;
  }

  std::unique_ptr<DocView> window;
  std::unique_ptr<DocView> plain;
};

TEST_F(DispatchTest, ListingOfEveryRowMatchesTheExpectedOne) {
  open();
  // The table group as the program has it: the table editor's factory.
  dispatcher_slots().table = table_command_factory;
  dispatcher_slots().tableServes = table_command_serves;
  std::vector<int> numbers;
  for (int n = -2; n <= 438; ++n)
    if (doc_view_dispatch_row(n)) numbers.push_back(n);
  // Numbers without a row take the default: the document's own requests,
  // else passed on; a marks-menu entry becomes go-to-mark.
  for (int n : {1, 36, 416, 431, 438, 1005}) numbers.push_back(n);
  std::string listing =
      "# command number: outcome per state (menu request on a writable range; with a string argument;\n"
      "# from a script; on a caret; in read-only content without and with an argument; in a document\n"
      "# without rules without and with an argument)\n";
  for (int n : numbers) listing += line(n) + "\n";
  std::string path = std::string(QV_SOURCE_DIR) + "/tests/fixtures/commands/dispatch_listing.txt";
  if (std::getenv("QV_UPDATE_EXPECTED")) std::ofstream(path, std::ios::binary) << listing;
  std::ifstream in(path, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(listing, expected.str());
}

TEST_F(DispatchTest, EveryRowHasItsOwnNumber) {
  std::vector<int> seen(440, 0);
  for (const DispatchRow& row : doc_view_dispatch_rows()) {
    ASSERT_GE(row.number, -2);
    ASSERT_LE(row.number, 434);
    EXPECT_EQ(++seen[static_cast<size_t>(row.number + 2)], 1) << row.number;
    EXPECT_EQ(doc_view_dispatch_row(row.number), &row);
  }
}

}  // namespace

namespace {

// From a menu, insert-element over a range wraps it; at a caret it opens
// the element dialog.
TEST_F(DispatchTest, InsertElementFromAMenuOverARangeSurroundsIt) {
  open();
  window->setSelectionAt(firstP(), 4, 7);
  InputEvent event(event_kind::kMenu);
  CommandRequest r(cmd::kInsertElement, &event);
  r.setStringArg("B");
  ASSERT_TRUE(dispatch_command(window.get(), r));
  EXPECT_EQ(r.commandNumber(), cmd::kSurround);
  EXPECT_NE(markup().find("<P>one <B>two</B> three</P>"), std::string::npos) << markup();
}

// Checking off on a document that does not validate: the request is
// refused, checking stays off and the offending node is selected.
TEST_F(DispatchTest, CheckRulesOnAnInvalidDocumentSelectsTheFirstError) {
  open();
  doc->setCheckingMode(0);
  // A TITLE inside a paragraph, put there without asking the rules.
  int title = element_index_by_name(*doc->elementRules(), "TITLE");
  auto* stray = new PlainElementNode(title);
  DocLocation at(firstP(), 3, 3);
  doc->insertNodeAt(at, stray);
  window->setSelectionAt(nodeAt("/0/1/1"), 0, 0);
  CommandRequest r(31);
  EXPECT_FALSE(dispatch_command(window.get(), r));
  EXPECT_EQ(doc->checkingMode(), 0);
  EXPECT_EQ(window->selection().node(), firstP());
  EXPECT_EQ(window->selection().start(), stray->index());
  EXPECT_EQ(window->selection().end(), stray->index() + 1);
  EXPECT_EQ(window->history().undoCount(), 0);
  // Valid again, the same request turns checking on as an undoable step.
  DocLocation strayRange(window->selection());
  doc->deleteAt(strayRange);
  EXPECT_TRUE(dispatch_command(window.get(), r));
  EXPECT_EQ(doc->checkingMode(), 1);
  CommandRequest undo(cmd::kUndo);
  EXPECT_TRUE(dispatch_command(window.get(), undo));
  EXPECT_EQ(doc->checkingMode(), 0);
}

// A named document without unsaved changes: nothing is saved, asked or
// shown; an untitled one asks for a name.
TEST_F(DispatchTest, SaveWithoutChangesDoesNothing) {
  open();
  window->setFilePath("/nonexistent/page.html");
  window->setHasOwnFile(true);
  CommandRequest r(343);
  EXPECT_FALSE(dispatch_command(window.get(), r));
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(questions.empty());
  window->setFilePath(nullptr);
  window->setHasOwnFile(false);
  CommandRequest untitled(343);
  EXPECT_TRUE(dispatch_command(window.get(), untitled));
  EXPECT_EQ(dialogs, std::vector<int>{2});
}

// A marks-menu entry becomes go-to-mark; the mark slot makes its command
// (and nothing else of the dispatcher applies: the menus stay as they
// are), an empty slot refuses, and a slot that makes nothing is out of
// memory.
TEST_F(DispatchTest, MarksMenuEntriesGoToTheirMark) {
  open();
  static int seen = 0;
  struct Case {
    DispatchAction slot;
    const char* outcome;
  } cases[] = {
      {[](DispatchCall& call) {
         seen = call.request.commandNumber();
         return handled_command();
       },
       "handled (menus not marked)"},
      {nullptr, "refused"},
      {[](DispatchCall&) -> EditCommand* { return nullptr; }, "failed 2"},
  };
  for (const Case& c : cases) {
    dispatcher_slots().mark = c.slot;
    seen = 0;
    CommandRequest r(1005);
    EXPECT_EQ(outcome(*window, r), c.outcome);
    EXPECT_EQ(r.commandNumber(), 161);
    EXPECT_EQ(seen, c.slot == cases[0].slot ? 161 : 0);
  }
}

// With the real mark slot, a marks-menu entry goes to the mark whose name
// the entry shows (trailing blanks of the entry's text dropped), and the
// visit leaves no undo step.
TEST_F(DispatchTest, MarksMenuEntryGoesToTheMarkItShows) {
  open();
  install_command_dispatchers();
  window->setSelectionAt(firstP(), 4, 7);
  ASSERT_TRUE(window->addBookmark("two"));
  window->setSelectionAt(firstP(), 0, 3);
  ASSERT_TRUE(window->addBookmark("one"));
  window->setSelectionAt(firstP(), 8, 8);
  auto saved = doc_view_shell_hooks().getMenuItemString;
  doc_view_shell_hooks().getMenuItemString = [](DocView&, int16_t number) {
    return std::string(number == 1001 ? "two  " : "one");
  };
  CommandRequest request(1001);
  EXPECT_TRUE(dispatch_command(window.get(), request));
  doc_view_shell_hooks().getMenuItemString = saved;
  EXPECT_EQ(window->selection().node(), firstP());
  EXPECT_EQ(window->selection().start(), 4u);
  EXPECT_EQ(window->selection().end(), 7u);
  EXPECT_EQ(window->history().undoCount(), 0);
  // An entry naming no mark is refused.
  doc_view_shell_hooks().getMenuItemString = [](DocView&, int16_t) { return std::string("three"); };
  CommandRequest missing(1002);
  EXPECT_FALSE(dispatch_command(window.get(), missing));
  doc_view_shell_hooks().getMenuItemString = saved;
}

}  // namespace

namespace {

// Each visibility command changes what the window shows, undo gives back
// the tree and the flags exactly, redo does it again.
TEST_F(DispatchTest, VisibilityCommandsUndoAndRedoExactly) {
  open();
  struct Case {
    int16_t number;
    std::function<bool(DocView&)> changed;
  } cases[] = {
      {177, [this](DocView&) { return !firstP()->isVisible(); }},
      {388, [](DocView& w) { return !w.showComments(); }},
      {396, [](DocView& w) { return !w.showIgnoredSections(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    window->setSelectionAt(firstP(), 1, 2);
    std::string before = treeBytes();
    CommandRequest r(c.number);
    ASSERT_TRUE(dispatch_command(window.get(), r));
    EXPECT_TRUE(c.changed(*window));
    std::string after = treeBytes();
    CommandRequest undo(cmd::kUndo);
    ASSERT_TRUE(dispatch_command(window.get(), undo));
    EXPECT_FALSE(c.changed(*window));
    EXPECT_EQ(treeBytes(), before);
    EXPECT_EQ(window->selection().node(), firstP());
    EXPECT_EQ(window->selection().start(), 1u);
    CommandRequest redo(cmd::kRedo);
    ASSERT_TRUE(dispatch_command(window.get(), redo));
    EXPECT_TRUE(c.changed(*window));
    EXPECT_EQ(treeBytes(), after);
    ASSERT_TRUE(dispatch_command(window.get(), undo));
  }
  // Showing a shown element, or hiding a hidden one, is refused.
  window->setSelectionAt(firstP(), 0, 0);
  CommandRequest show(392);
  EXPECT_FALSE(dispatch_command(window.get(), show));
  CommandRequest hide(177);
  ASSERT_TRUE(dispatch_command(window.get(), hide));
  window->setSelectionAt(firstP(), 0, 0);
  EXPECT_FALSE(dispatch_command(window.get(), hide));
  EXPECT_TRUE(dispatch_command(window.get(), show));
  EXPECT_TRUE(firstP()->isVisible());
}

// The typing machinery's range delete: the caret goes to the range's
// start, undo puts it after the restored content; a rules refusal beeps.
TEST_F(DispatchTest, RangeDeleteMovesTheCaretAndBeepsWhenRefused) {
  open();
  static int beeps = 0;
  beeps = 0;
  command_shell_hooks().beepRefusal = [] { ++beeps; };
  DocLocation range(firstP(), 4, 8);
  CommandRequest r(9, &range);
  ASSERT_TRUE(dispatch_command(window.get(), r));
  EXPECT_NE(markup().find("<P>one three</P>"), std::string::npos) << markup();
  EXPECT_EQ(window->selection().start(), 4u);
  EXPECT_TRUE(window->selection().isCaret());
  CommandRequest undo(cmd::kUndo);
  ASSERT_TRUE(dispatch_command(window.get(), undo));
  EXPECT_NE(markup().find("<P>one two three</P>"), std::string::npos) << markup();
  EXPECT_EQ(window->selection().start(), 8u);
  EXPECT_EQ(beeps, 0);
  ASSERT_EQ(doc->checkingMode(), 1);
  // The HEAD of the page may not go: BODY cannot come first.
  DocLocation title(nodeAt("/0"), 0, 1);
  CommandRequest refused(9, &title);
  std::string before = treeBytes();
  EXPECT_FALSE(dispatch_command(window.get(), refused));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(treeBytes(), before);
}

}  // namespace

namespace {

// export with arguments asks first when the document was not validated
// since its last change; not going on ends the request as handled.  A
// script's export asks nothing.
TEST_F(DispatchTest, ExportOfAnUnvalidatedDocumentAsksFirst) {
  open();
  struct Case {
    bool validated;
    bool script;
    int answer;
    size_t questions;
    bool handled;
  } cases[] = {
      {false, false, 1, 1, true},   // Cancel: handled, nothing exported
      {false, false, 0, 1, false},  // go on: the export command (not here yet)
      {true, false, 1, 0, false},
      {false, true, 1, 0, false},
  };
  for (const Case& c : cases) {
    doc->setValidated(c.validated);
    questions.clear();
    questionAnswer = c.answer;
    bool handled = false;
    if (c.script) {
      doctest::ScriptRequest r("(export \"/nonexistent/out.html\")");
      handled = dispatch_command(window.get(), *r);
    } else {
      CommandRequest r(115);
      r.setStringArg("/nonexistent/out.html");
      handled = dispatch_command(window.get(), r);
    }
    EXPECT_EQ(handled, c.handled);
    ASSERT_EQ(questions.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(questions[0].substr(0, 32), "The file has not been validated.");
    }
  }
}

}  // namespace

namespace {

// The paragraphs stand in for a graphical table's body, so that a typed Tab
// there is a table Tab; the table slot takes the new row and the typing
// slot every other typing request.  The table slot also takes the cell
// moves; here it refuses them (no other cell), so a Tab then adds a row
// and a Shift+Tab beeps.
struct TabRecord {
  std::vector<int> table;
  std::vector<std::string> typed;
  int beeps = 0;
} tabs;
int paragraph_id = -1;

TableElementSet* fake_set() {
  static int set = 0;
  return reinterpret_cast<TableElementSet*>(&set);
}

TEST_F(DispatchTest, TabInAGraphicalTableWithoutAnotherCellAddsARowOrBeeps) {
  DocViewTableHooks saved = doc_view_table_hooks();
  auto& hooks = doc_view_table_hooks();
  hooks.makeSets = [](Document&) { return std::vector<TableElementSet*>{fake_set()}; };
  hooks.destroySet = [](TableElementSet*) {};
  hooks.bodyElement = [](const TableElementSet*) { return paragraph_id; };
  hooks.isGraphicalTable = [](DocView&, DocNode*) { return true; };
  command_shell_hooks().beepRefusal = [] { ++tabs.beeps; };
  dispatcher_slots().table = [](DispatchCall& call) -> EditCommand* {
    const int16_t number = call.request.commandNumber();
    tabs.table.push_back(number);
    if (number == cmd::kGoToNextTableCell || number == cmd::kGoToPreviousTableCell) {
      call.refused = true;
      return nullptr;
    }
    return handled_command();
  };
  dispatcher_slots().typing = [](DispatchCall& call) -> EditCommand* {
    tabs.typed.push_back(std::to_string(call.request.commandNumber()) + " " +
                         std::to_string(static_cast<int>(call.request.charArg())));
    return handled_command();
  };
  struct Case {
    int16_t number;
    char key;
    bool shift;
    bool inTable;
    std::vector<int> table;
    std::vector<std::string> typed;
    int beeps;
  } cases[] = {
      {-2, '\t', false, true, {163, 234}, {}, 0},  // no next cell: a new row
      {-2, '\t', true, true, {167}, {}, 1},        // no previous cell: a beep
      {-2, 'x', false, true, {}, {"-2 120"}, 0},
      {-2, '\t', false, false, {}, {"-2 9"}, 0},
      {243, 0, false, true, {}, {"-2 9"}, 0},  // insert-tab types a Tab
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.key) + (c.shift ? " shift" : ""));
    tabs = TabRecord();
    open();
    paragraph_id = firstP()->elementId();
    if (c.inTable)
      window->setSelectionAt(firstP(), 1, 1);
    else
      window->setSelectionAt(nodeAt("/0/0/0"), 0, 0);  // in the TITLE
    InputEvent event(event_kind::kKeyPress);
    event.setKey(static_cast<unsigned char>(c.key));
    event.setPressed(true);
    event.setShift(c.shift);
    CommandRequest r(c.number, &event);
    EXPECT_TRUE(dispatch_command(window.get(), r));
    EXPECT_EQ(tabs.table, c.table);
    EXPECT_EQ(tabs.typed, c.typed);
    EXPECT_EQ(tabs.beeps, c.beeps);
  }
  window.reset();
  hooks = saved;
}

}  // namespace

namespace {

// A window without a document answers only the document object's
// requests: an editing request passes on instead of reaching a command.
TEST_F(DispatchTest, AWindowWithoutADocumentPassesEditingRequestsOn) {
  DocView empty;
  for (int16_t number : {32, 304, 31, 343, 1005}) {
    CommandRequest r(number);
    EXPECT_EQ(outcome(empty, r), "passed on") << number;
  }
}

}  // namespace

namespace {

// The proofing slot answers only the numbers built: the others are
// refused and their items stay grey.
TEST_F(DispatchTest, TheProofingSlotServesOnlyTheNumbersItNames) {
  open();
  static int reached = 0;
  reached = 0;
  dispatcher_slots().proofing = [](DispatchCall&) -> EditCommand* {
    ++reached;
    return handled_command();
  };
  dispatcher_slots().proofingServes = [](int number) { return number == 138; };
  EXPECT_EQ(doc_view_command_service(138), CommandService::Serves);
  EXPECT_EQ(doc_view_command_service(411), CommandService::Later);
  CommandRequest served(138);
  EXPECT_EQ(outcome(*window, served), "handled");
  CommandRequest refused(411);
  EXPECT_EQ(outcome(*window, refused), "refused");
  EXPECT_EQ(reached, 1);
  dispatcher_slots().proofingServes = nullptr;
  EXPECT_EQ(doc_view_command_service(411), CommandService::Serves);
}

}  // namespace
