// The mouse trackers driven by real mouse events on a view, with a
// fixed-pitch layout standing in for the canvas (ten characters of ten
// pixels a line, lines of twenty pixels, text from x 20) and a spy at the
// head of the command chain that records what the trackers send and sets
// the selection as set-selection would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/command/input_event.h"
#include "document/editing/rules_checked_view.h"
#include "platform/qt/clock.h"
#include "platform/qt/message_loop.h"
#include "tests/views/window/view_test_support.h"
#include "views/window/canvas_hooks.h"
#include "views/window/press_trackers.h"
#include "views/docwindow/structure_view_tracker.h"
#include "views/window/table_border_hooks.h"

namespace {

using viewtest::HostFrame;

constexpr int kLeft = 20;
constexpr int kChar = 10;
constexpr int kLine = 20;
constexpr uint32_t kPerLine = 10;
// Lines: "alpha beta", " gamma del", "ta epsilon", " zeta".
const char kText[] = "alpha beta gamma delta epsilon zeta";

DocNode* text_node = nullptr;

bool fixed_hit(ViewWindow*, win::POINT p, CanvasHit* hit) {
  uint32_t line = static_cast<uint32_t>(std::max(0, p.y / kLine));
  uint32_t column = static_cast<uint32_t>(std::clamp((p.x - kLeft + kChar / 2) / kChar, 0, static_cast<int>(kPerLine)));
  hit->node = text_node;
  hit->offset = std::min(line * kPerLine + column, text_node->length());
  hit->kind = 0;
  return true;
}

bool fixed_place(ViewWindow*, DocNode*, uint32_t offset, bool, CanvasPlace* place) {
  int32_t line = static_cast<int32_t>(offset / kPerLine);
  place->point = {kLeft + static_cast<int32_t>(offset % kPerLine) * kChar, line * kLine};
  place->lineTop = line * kLine;
  place->lineBottom = place->lineTop + kLine;
  place->lineLeft = kLeft;
  place->lineRight = kLeft + static_cast<int32_t>(kPerLine) * kChar;
  return true;
}

// A column border at x 200 (3 wide) between a column from 120 and one
// ending at 300, 0 to 100 high.
bool fixed_border(ViewWindow*, win::POINT p, TableColumnBorder* border) {
  if (p.x < 200 || p.x >= 203 || p.y < 0 || p.y >= 100) return false;
  border->body = text_node;
  border->column = 1;
  border->x = 200;
  border->width = 3;
  border->top = 0;
  border->bottom = 100;
  border->columnLeft = 120;
  border->nextRight = 300;
  return true;
}

class Spy : public CommandContext {
 public:
  EditCommand* commandForRequest(CommandRequest& r) override {
    std::string what = std::to_string(r.commandNumber()) + " kind " + std::to_string(r.eventKind()) + " clicks " +
                       std::to_string(r.clickCount());
    if (r.commandNumber() == 372) {
      auto* l = static_cast<DocLocation*>(r.argPointer());
      what += " " + std::to_string(l->start()) + "-" + std::to_string(l->end()) + (l->activeEnd() ? " e" : " s");
      window->setSelection(*l);
    } else if (r.commandNumber() == 356) {
      auto* c = static_cast<ColumnWidthChange*>(r.argPointer());
      what += " column " + std::to_string(c->column) + " " + std::to_string(c->leftWidth) + " " +
              std::to_string(c->rightWidth);
    }
    sent.push_back(what);
    return handled_command();
  }
  std::vector<std::string> sent;
  RulesCheckedView* window = nullptr;
};

class Host : public viewtest::TestView {
 public:
  Host(ViewFrame* frame, RulesCheckedView* window) : viewtest::TestView(frame), window_(window) {}
  bool wantsSimpleClicks() override { return false; }
  DragTracker* mouseDown(InputEvent* event) override {
    return tracker_for_press(this, window_, event, event->x() < kLeft);
  }

 private:
  RulesCheckedView* window_;
};

class TrackersTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    owner = std::make_unique<RulesCheckedView>();
    window = owner.get();
    spy.window = window;
    auto* document = new Document();
    CountedString text(kText, sizeof kText - 1);
    document->root()->adoptText(text);
    window->setDocument(document);
    text_node = document->root();
    canvas_hooks().hitTest = fixed_hit;
    canvas_hooks().positionToView = fixed_place;
    table_border_hooks().columnBorderAt = fixed_border;
    CommandContext::setChainHead(&spy);
    frame = std::make_unique<HostFrame>();
    host = std::make_unique<Host>(frame.get(), window);
    viewtest::place_view(*host, 400, 300);
    draw = host->drawWindow();
  }
  void TearDown() override {
    host.reset();
    frame.reset();
    CommandContext::setChainHead(nullptr);
    canvas_hooks() = CanvasHooks();
    table_border_hooks() = TableBorderHooks();
    text_node = nullptr;
    owner.reset();
    ViewTest::TearDown();
  }
  // A press at `from`, the moves, and the release at the last point; a
  // second press of a double click follows the previous gesture at once.
  void drag(win::POINT from, std::vector<win::POINT> moves, Qt::KeyboardModifiers keys = Qt::NoModifier,
            bool secondClick = false) {
    if (!secondClick) win::test::advance_clock(2000);
    // While a loop waits the manual clock jumps to the next timer (the caret
    // blink); the second press of a double click is put back within the
    // double-click time of the first (the clock wraps like the real one).
    if (secondClick) win::test::advance_clock(lastPress_ + 50 - win::get_tick_count());
    win::DWORD at = lastPress_ = win::get_tick_count();
    for (const win::POINT& p : moves) win::test::schedule(at += 50, [this, p] { win::test::mouse_move(draw, p); });
    win::POINT last = moves.empty() ? from : moves.back();
    win::test::schedule(at + 50, [this, last, keys] { win::test::mouse_release(draw, last, Qt::LeftButton, keys); });
    win::test::mouse_press(draw, from, Qt::LeftButton, keys);
    win::test::pump();
  }

  win::test::ManualClock clock{1000};
  std::unique_ptr<RulesCheckedView> owner;
  RulesCheckedView* window = nullptr;
  Spy spy;
  std::unique_ptr<HostFrame> frame;
  std::unique_ptr<Host> host;
  win::HWND draw{};
  win::DWORD lastPress_ = 0;
};

TEST_F(TrackersTest, AClickSendsOneSetSelectionWithAMouseUp) {
  drag({55, 5}, {});
  // The caret keeps the press's bias (no after-line-end hit: the start).
  EXPECT_EQ(spy.sent, std::vector<std::string>{"372 kind 20 clicks 1 4-4 s"});
}

TEST_F(TrackersTest, ADragSelectsTheRange) {
  drag({55, 5}, {{75, 15}, {105, 25}});
  EXPECT_EQ(spy.sent, std::vector<std::string>{"372 kind 20 clicks 1 4-19 e"});
  spy.sent.clear();
  // Backwards from the press: the start is active.
  drag({105, 25}, {{55, 5}});
  EXPECT_EQ(spy.sent, std::vector<std::string>{"372 kind 20 clicks 1 4-19 s"});
}

TEST_F(TrackersTest, ADoubleClickDragExtendsByWholeWordsBothWays) {
  // "beta" is 6..10, " gamma" has "gamma" at 11..16, "alpha" 0..5.
  drag({75, 5}, {});
  drag({75, 5}, {{45, 25}}, Qt::NoModifier, true);
  drag({75, 5}, {});
  drag({75, 5}, {{25, 5}}, Qt::NoModifier, true);
  ASSERT_EQ(spy.sent.size(), 4u);
  EXPECT_EQ(spy.sent[1], "372 kind 20 clicks 2 6-16 e");
  EXPECT_EQ(spy.sent[3], "372 kind 20 clicks 2 0-10 s");
}

TEST_F(TrackersTest, APressBeforeALineStartSelectsWholeLines) {
  drag({5, 25}, {});
  drag({5, 25}, {{5, 45}});
  drag({5, 45}, {{5, 25}});
  EXPECT_EQ(spy.sent, (std::vector<std::string>{"372 kind 20 clicks 1 10-20 e", "372 kind 20 clicks 1 10-30 e",
                                                 "372 kind 20 clicks 1 10-30 s"}));
}

TEST_F(TrackersTest, AShiftPressExtendsTheSelection) {
  drag({55, 5}, {});
  drag({105, 25}, {}, Qt::ShiftModifier);
  ASSERT_EQ(spy.sent.size(), 2u);
  EXPECT_EQ(spy.sent[1].substr(spy.sent[1].size() - 6), "4-19 e");
}

TEST_F(TrackersTest, ColumnBorderDrags) {
  struct Case {
    const char* what;
    std::vector<win::POINT> moves;
    std::vector<std::string> sent;
  } cases[] = {
      {"one pixel", {{201, 50}}, {}},
      {"two pixels", {{202, 50}}, {}},
      {"wider", {{240, 50}}, {"356 kind 20 clicks 0 column 1 120 60"}},
      {"narrower than 6", {{160, 50}, {124, 50}}, {"356 kind 20 clicks 0 column 1 6 176"}},
  };
  for (const Case& c : cases) {
    spy.sent.clear();
    drag({200, 50}, c.moves);
    EXPECT_EQ(spy.sent, c.sent) << c.what;
  }
}

TEST_F(TrackersTest, TheFocusRectangleShowsDuringTheDragOnly) {
  QImage during;
  win::test::advance_clock(2000);
  win::DWORD at = win::get_tick_count();
  win::test::schedule(at + 50, [this] { win::test::mouse_move(draw, {160, 50}); });
  win::test::schedule(at + 100, [this, &during] { during = win::test::picture(draw); });
  win::test::schedule(at + 150, [this] { win::test::mouse_release(draw, {160, 50}); });
  win::test::mouse_press(draw, {200, 50});
  win::test::pump();
  QImage after = win::test::picture(draw);
  ASSERT_FALSE(during.isNull());
  for (int y : {5, 50, 95}) {
    EXPECT_EQ(viewtest::pixel(during, 161, y), win::rgb(0, 0, 0)) << y;
    EXPECT_EQ(viewtest::pixel(during, 201, y), win::rgb(255, 255, 255)) << y;
    EXPECT_EQ(viewtest::pixel(after, 161, y), win::rgb(255, 255, 255)) << y;
  }
  EXPECT_EQ(viewtest::pixel(during, 150, 50), win::rgb(255, 255, 255));
}

// The structure pane: one node a line (twenty pixels), the margin left of
// x 10; four elements stand in the root at 0 to 3.
class PaneHost : public viewtest::TestView {
 public:
  PaneHost(ViewFrame* frame, RulesCheckedView* window) : viewtest::TestView(frame), window_(window) {}
  bool wantsSimpleClicks() override { return false; }
  DragTracker* mouseDown(InputEvent* event) override {
    if (event->shiftDown()) return new StructureViewShiftTracker(this, window_);
    return new StructureViewTracker(this, window_);
  }

 private:
  RulesCheckedView* window_;
};

int scrolled_to = -1;

bool pane_hit(ViewWindow*, win::POINT p, CanvasHit* hit) {
  int line = std::clamp(p.y / kLine, 0, 3);
  hit->node = text_node->firstChild();
  for (int i = 0; i < line; ++i) hit->node = hit->node->next();
  hit->offset = 0;
  hit->kind = p.x < 10 ? 1 : 0;
  return true;
}

TEST_F(TrackersTest, StructurePaneDragsSelectWholeNodes) {
  host.reset();
  auto* document = new Document();
  window->setDocument(document);
  text_node = document->root();
  for (uint32_t i = 0; i < 4; ++i) {
    DocLocation at(text_node, i, i);
    window->insertNodeAt(at, new ElementNode(1));
  }
  canvas_hooks().hitTest = pane_hit;
  canvas_hooks().scrollToPosition = [](ViewWindow*, DocNode* node, uint32_t) { scrolled_to = static_cast<int>(node->index()); };
  PaneHost pane(frame.get(), window);
  viewtest::place_view(pane, 300, 200);
  draw = pane.drawWindow();
  drag({50, 25}, {{50, 45}, {50, 65}});
  drag({50, 5}, {}, Qt::ShiftModifier);
  // A margin press scrolls to its line and selects nothing.
  drag({5, 45}, {{50, 65}});
  EXPECT_EQ(scrolled_to, 2);
  EXPECT_EQ(spy.sent, (std::vector<std::string>{"372 kind 20 clicks 0 1-4 e", "372 kind 20 clicks 0 0-4 s"}));
}

}  // namespace
