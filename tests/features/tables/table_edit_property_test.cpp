// The undo-redo property of the row, column and cell commands: random
// sequences of them (with undos and redos) on random valid graphical
// tables in an HTML window keep the table valid after every step, and
// undoing them all gives back the original tree: its nodes, texts and
// grid attributes.
//
// Seeds 1, 2 and 3 always run; QV_UNDO_SEED=N replays one,
// QV_UNDO_SEED=random adds a fresh one (each seed is printed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/program/program_installer.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/undo_history.h"
#include "document/tree/text_node.h"
#include "document/tree/tree_check.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_command_factory.h"
#include "h/command_numbers.h"
#include "tests/features/tables/html_table_test_support.h"
#include "tests/support/undo_redo_property.h"

namespace {

constexpr int16_t kCommands[] = {
    cmd::kDeleteRow,          cmd::kMoveRowUp,          cmd::kMoveRowDown,         cmd::kInsertRowAbove,
    cmd::kInsertRowBelow,     cmd::kDeleteColumn,       cmd::kMoveColumnLeft,      cmd::kMoveColumnRight,
    cmd::kInsertColumnLeft,   cmd::kInsertColumnRight,  cmd::kExtendCellDown,      cmd::kExtendCellLeft,
    cmd::kExtendCellRight,    cmd::kExtendCellUp,       cmd::kContractCellFromBottom, cmd::kContractCellFromLeft,
    cmd::kContractCellFromRight, cmd::kContractCellFromTop, cmd::kSplitCellColumn, cmd::kSplitCellRow,
};

// Cell contents: text that runs on, text ending in a blank, an inline
// element, a block, nothing.
constexpr const char* kContents[] = {"word", "end ", "<B>bold</B>", "<P>block</P>", ""};

class TableEditProperty : public tabletest::HtmlTableTest {
 protected:
  void SetUp() override {
    HtmlTableTest::SetUp();
    install_command_dispatchers();
    saved_ = dispatcher_slots();
    dispatcher_slots().table = table_command_factory;
    dispatcher_slots().tableServes = table_command_serves;
  }
  void TearDown() override {
    dispatcher_slots() = saved_;
    HtmlTableTest::TearDown();
  }

  // A table of 1 to 4 rows and columns, some cells over two columns.
  static std::string randomPage(std::mt19937& random) {
    const int rows = 1 + static_cast<int>(random() % 4), columns = 1 + static_cast<int>(random() % 4);
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
        "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>before</P><TABLE BORDER=\"1\">";
    for (int r = 0; r < rows; ++r) {
      page += "<TR>";
      for (int c = 0; c < columns;) {
        const int span = c + 1 < columns && random() % 4 == 0 ? 2 : 1;
        page += span == 2 ? "<TD COLSPAN=\"2\">" : "<TD>";
        page += kContents[random() % std::size(kContents)];
        page += "</TD>";
        c += span;
      }
      page += "</TR>";
    }
    return page + "</TABLE><P>after</P></BODY></HTML>";
  }

  // The tree in tree order: each node's kind and element, its text, and
  // the grid attributes, a span of 1 standing for none (an undone span
  // may keep its attribute at 1, which says the same).
  std::string snapshot() {
    std::string out;
    for (DocNode* n = doc->root(); n; n = n->nextInTree()) {
      out += std::to_string(static_cast<int>(n->nodeKind())) + ":" + std::to_string(n->elementId());
      if (n->hasText()) {
        const CountedString& text = static_cast<TextNode*>(n)->text();
        out += " '" + std::string(text.data(), text.length()) + "'";
      }
      if (n->isElement())
        for (const char* name : {"COLSTART", "COLSPAN", "ROWSPAN", "ROWSTART"}) {
          std::string value = specified(n, name);
          if (value == "1" && std::string(name).find("SPAN") != std::string::npos) value = "-";
          out += " " + value;
        }
      out += "\n";
    }
    return out;
  }

  std::string fault() {
    std::string tree = check_tree(doc->root());
    if (!tree.empty()) return tree;
    std::vector<DocNode*> found = bodies();
    if (found.size() != 1) return "the table is gone";
    GraphicalTable table(view.get(), found[0]);
    return table.validate(false) ? "" : "invalid table: " + rowsOf(found[0]);
  }

  bool dispatch(CommandRequest& request) {
    bool done = false;
    catch_frame([&] { done = dispatch_command(view.get(), request); }, [] { set_pending_failure(nullptr); });
    return done;
  }

  // The caret somewhere in a random cell.
  void randomCell(std::mt19937& random) {
    std::vector<DocNode*> cells;
    GraphicalTable table(view.get(), bodies()[0]);
    for (DocNode* row = table.firstRow(); row; row = table.nextRow())
      for (DocNode* cell = table.firstCell(); cell; cell = table.nextCell()) cells.push_back(cell);
    DocNode* cell = cells[random() % cells.size()];
    view->setSelectionAt(cell, 0, 0);
  }

  void run(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int table = 0; table < 4; ++table) {
      const std::string page = randomPage(random);
      SCOPED_TRACE(page);
      openGraphical(page);
      ASSERT_EQ(bodies().size(), 1u);
      ASSERT_EQ(fault(), "");
      view->history().setUndoLimit(1000);
      undo_property::Subject subject;
      subject.snapshot = [&] { return snapshot(); };
      subject.fault = [&] { return fault(); };
      subject.undoCount = [&] { return view->history().undoCount(); };
      subject.command = [&](std::mt19937& r) {
        randomCell(r);
        const int16_t number = kCommands[r() % std::size(kCommands)];
        CommandRequest request(number);
        undo_property::Outcome outcome;
        outcome.name = std::to_string(number);
        outcome.done = dispatch(request);
        return outcome;
      };
      subject.dispatch = [&](CommandRequest& r) { return dispatch(r); };
      undo_property::run(subject, static_cast<unsigned>(random()), {.steps = 30, .stepByUndoCount = true});
      if (HasFatalFailure()) return;
    }
  }

  DispatcherSlots saved_;
};

TEST_F(TableEditProperty, RandomCommandsKeepTablesValidAndUndoExactly) {
  std::vector<unsigned> seeds{1, 2, 3};
  const char* replay = std::getenv("QV_UNDO_SEED");
  if (replay && std::string(replay) == "random") seeds.push_back(std::random_device()());
  else if (replay) seeds = {static_cast<unsigned>(std::strtoul(replay, nullptr, 10))};
  for (unsigned seed : seeds) {
    std::printf("TableEditProperty seed %u (QV_UNDO_SEED=%u replays it)\n", seed, seed);
    run(seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
