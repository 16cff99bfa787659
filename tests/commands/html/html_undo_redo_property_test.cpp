// HtmlFormattingUndoRedo: the HTML window's formatting commands (phrases on
// and off, font settings, single attributes) in random sequences on random
// selections of fixture pages, with random undos and redos.  Each command
// is one undo step and one change however many requests it issued;
// undoing everything gives back the original tree byte for byte, redoing
// everything the final one; the tree stays sound after every step.
//
// The seed of each run is printed; QV_UNDO_SEED=N replays one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "commands/html/html_request_rewriting.h"
#include "document/command/command_request.h"
#include "document/command/undo_history.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "tests/commands/html/html_window_fixture.h"

namespace {

using htmltest::HtmlWindowTest;

struct Step {
  int16_t number;
  const char* text;  // string argument, or null
};

const Step kSteps[] = {
    {cmd::kInsertBold, nullptr},        {cmd::kInsertItalic, nullptr},     {cmd::kInsertEmphasis, nullptr},
    {cmd::kInsertUnderline, nullptr},   {cmd::kIncrementFontSize, nullptr}, {cmd::kDecrementFontSize, nullptr},
    {cmd::kSetFontColor, "red"},        {cmd::kSetFontFace, "Arial"},      {cmd::kChangeOneAttr, nullptr},
};

class HtmlFormattingUndoRedo : public HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    sendSubRequests();
  }

  std::string snapshot() { return treeBytes(); }

  // A random range (or caret) in a random text-bearing element of BODY.
  void randomSelection(std::mt19937& random) {
    std::vector<DocNode*> nodes;
    DocNode* body = window->bodyElement();
    for (DocNode* n = body; n; n = n->nextInTreeWithin(body))
      if (n->hasText() && (n->kind() == 9 || n->kind() == 10)) nodes.push_back(n);
    if (nodes.empty()) return;
    DocNode* node = nodes[random() % nodes.size()];
    uint32_t length = node->length();
    uint32_t a = static_cast<uint32_t>(random() % (length + 1));
    uint32_t b = static_cast<uint32_t>(random() % (length + 1));
    if (random() % 4 == 0) b = a;
    window->setSelectionAt(node, std::min(a, b), std::max(a, b));
  }

  bool runStep(const Step& step) {
    if (step.number == cmd::kChangeOneAttr) {
      OneAttributeChange change{"ID", "x", window->selection().node()};
      CommandRequest request(step.number, &change);
      return dispatch(request);
    }
    CommandRequest request(step.number);
    if (step.text) request.setStringArg(step.text);
    return dispatch(request);
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    ASSERT_TRUE(open(fixtureText(fixture)));
    window->history().setUndoLimit(1000);
    std::mt19937 random(seed);
    std::vector<std::string> snapshots{snapshot()};
    std::vector<int32_t> changes{window->changeCount()};
    size_t cursor = 0;
    for (int i = 0; i < 40; ++i) {
      unsigned what = random() % 10;
      if (what < 6) {
        randomSelection(random);
        const Step& step = kSteps[random() % std::size(kSteps)];
        const std::string before = snapshot();
        const int undos = window->history().undoCount();
        bool done = runStep(step);
        ASSERT_EQ(treeFault(), "") << step.number;
        ASSERT_FALSE(window->history().isGrouping()) << step.number;
        if (window->history().undoCount() == undos) {
          ASSERT_EQ(snapshot(), before) << step.number << " made no undo step but changed the document";
          continue;
        }
        ASSERT_TRUE(done) << step.number;
        snapshots.resize(cursor + 1);
        changes.resize(cursor + 1);
        snapshots.push_back(snapshot());
        changes.push_back(window->changeCount());
        ++cursor;
        ASSERT_EQ(changes[cursor], changes[cursor - 1] + 1) << step.number;
      } else if (what < 8) {
        int32_t n = 1 + static_cast<int32_t>(random() % 3);
        CommandRequest undo(cmd::kUndo, &n);
        ASSERT_EQ(dispatch(undo), cursor > 0);
        cursor -= std::min<size_t>(cursor, static_cast<size_t>(n));
      } else {
        int32_t n = 1 + static_cast<int32_t>(random() % 3);
        CommandRequest redo(cmd::kRedo, &n);
        ASSERT_EQ(dispatch(redo), cursor + 1 < snapshots.size());
        cursor = std::min(snapshots.size() - 1, cursor + static_cast<size_t>(n));
      }
      ASSERT_EQ(treeFault(), "");
      ASSERT_EQ(snapshot(), snapshots[cursor]) << "step " << i;
      ASSERT_EQ(window->history().undoCount(), static_cast<int32_t>(cursor));
      ASSERT_EQ(window->changeCount(), changes[cursor]);
    }
    if (cursor > 0) {
      int32_t all = static_cast<int32_t>(cursor);
      CommandRequest undo(cmd::kUndo, &all);
      ASSERT_TRUE(dispatch(undo));
    }
    ASSERT_EQ(snapshot(), snapshots.front());
  }
};

TEST_F(HtmlFormattingUndoRedo, RandomFormattingUndoesAndRedoesExactly) {
  runWithSeeds("HtmlFormattingUndoRedo", {"html401/text.html", "html401/lists.html", "html401/tables.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

}  // namespace
