// Vertical caret moves through the canvas's geometry, with a canvas double
// that lays the root's text out as three lines of different lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "commands/dispatch/selection_rows.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "views/window/canvas_hooks.h"
#include "tests/commands/editing_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

// Caret places of each line: [start, end]; ten pixels a character, twenty
// a line.
struct Line {
  uint32_t start, end;
};
const Line kLines[] = {{0, 10}, {11, 13}, {14, 24}};
const char kText[] = "abcdefghij\rkl\rmnopqrstuv";

// Stands in for the canvas's remembered point. It lives at file scope because the hook lambdas
// capture nothing; SetUp clears it so that no column leaks in from an earlier test.
bool saved = false;
win::POINT savedPoint{};

int line_of(uint32_t offset) {
  for (int i = 0; i < 3; ++i)
    if (offset >= kLines[i].start && offset <= kLines[i].end) return i;
  return 2;
}

bool place(ViewWindow*, DocNode*, uint32_t offset, bool, CanvasPlace* p) {
  int i = line_of(offset);
  p->point = {static_cast<int32_t>(offset - kLines[i].start) * 10, i * 20};
  p->lineTop = i * 20;
  p->lineBottom = p->lineTop + 20;
  p->lineLeft = 0;
  p->lineRight = 200;
  return true;
}

DocNode* root = nullptr;

bool hit(ViewWindow*, win::POINT p, CanvasHit* h) {
  // Heights above or below the text fall on the first or last line, so a hit always finds one.
  int i = std::clamp(p.y / 20, 0, 2);
  h->node = root;
  h->offset = std::min(kLines[i].start + static_cast<uint32_t>((p.x + 5) / 10), kLines[i].end);
  return true;
}

class CaretPagingTest : public edittest::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    owner = std::make_unique<DocView>();
    auto* document = new Document();
    CountedString text(kText, sizeof kText - 1);
    document->root()->adoptText(text);
    owner->setDocument(document);
    root = document->root();
    saved = false;
    CanvasHooks& hooks = canvas_hooks();
    hooks.positionToView = place;
    hooks.hitTest = hit;
    // A null point means forget the column.
    hooks.savePoint = [](ViewWindow*, const win::POINT* p) {
      saved = p != nullptr;
      if (p) savedPoint = *p;
    };
    hooks.savedPoint = [](ViewWindow*, win::POINT* p) {
      if (saved) *p = savedPoint;
      return saved;
    };
  }
  void TearDown() override {
    // The hooks are shared by the whole program, so they go back to defaults before the root they
    // return is dropped.
    canvas_hooks() = CanvasHooks();
    root = nullptr;
    owner.reset();
    EditingTest::TearDown();
  }
  void caretAt(uint32_t offset) {
    DocLocation caret(root, offset, offset);
    owner->setSelection(caret);
  }
  uint32_t run(int16_t number) {
    CommandRequest request(number);
    EditCommand* command = selection_command_for_request(request, owner.get());
    EXPECT_NE(command, nullptr);
    command->readArguments(request);
    command->doIt();
    command->release();
    // For a range this is its lower end, not necessarily the end that moved.
    return owner->selection().start();
  }
  std::unique_ptr<DocView> owner;
};

TEST_F(CaretPagingTest, TwoLineMovesThroughAShortLineKeepTheStartingColumn) {
  caretAt(7);
  EXPECT_EQ(run(283), 13u);  // the short line's end
  // The remembered x of 70 gives 14 + 7. Measured from the caret at 13, x would be 20 and the
  // result 16.
  EXPECT_EQ(run(283), 21u);  // column 7 again
  EXPECT_EQ(run(284), 13u);
  EXPECT_EQ(run(284), 7u);
  // A character move forgets the column.
  run(279);
  EXPECT_FALSE(saved);
}

TEST_F(CaretPagingTest, ExtendingALineKeepsTheAnchor) {
  caretAt(3);
  run(119);
  const DocLocation& s = owner->selection();
  EXPECT_EQ(s.start(), 3u);
  EXPECT_EQ(s.end(), 13u);
  EXPECT_EQ(s.activeEnd(), 1);
  run(120);
  // The first move up already returns the active end to 3; this one starts on the top line and
  // must change nothing.
  run(120);
  EXPECT_EQ(owner->selection().start(), 3u);
  EXPECT_EQ(owner->selection().end(), 3u);
}

}  // namespace
