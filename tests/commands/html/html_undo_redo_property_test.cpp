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
#include "tests/support/undo_redo_property.h"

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

  // A random range (or caret) in a random text-bearing element of BODY.
  void randomSelection(std::mt19937& random) {
    std::vector<DocNode*> nodes;
    DocNode* body = window->bodyElement();
    for (DocNode* n = body; n; n = n->nextInTreeWithin(body))
      if (n->hasText() && (n->nodeKind() == NodeKind::PlainElement || n->nodeKind() == NodeKind::Element)) nodes.push_back(n);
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
    undo_property::Subject subject;
    ASSERT_TRUE(openForUndoRedo(fixture, subject));
    // A command that left its group open is as wrong as a broken tree.
    subject.fault = [&] { return treeFault() + (window->history().isGrouping() ? "a group left open" : ""); };
    subject.changeCount = [&] { return window->changeCount(); };
    subject.command = [&](std::mt19937& random) {
      randomSelection(random);
      const Step& step = kSteps[random() % std::size(kSteps)];
      return undo_property::Outcome{std::to_string(step.number), runStep(step)};
    };
    undo_property::run(subject, seed, {.stepByUndoCount = true, .oneChangePerCommand = true});
  }
};

TEST_F(HtmlFormattingUndoRedo, RandomFormattingUndoesAndRedoesExactly) {
  runWithSeeds("HtmlFormattingUndoRedo", {"html401/text.html", "html401/lists.html", "html401/tables.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

}  // namespace
