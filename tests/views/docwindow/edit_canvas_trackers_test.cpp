// The mouse trackers on a laid-out editing canvas: presses, moves and
// releases go through the platform's mouse messages to the canvas, which
// chooses the tracker itself and answers its hit tests from the layout.  A
// spy at the head of the command chain records what the trackers send and
// sets the selection as set-selection would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/build/document_builder.h"
#include "document/command/input_event.h"
#include "platform/qt/clock.h"
#include "platform/qt/cursors.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "tests/views/layout/layout_test_support.h"
#include "views/window/canvas_hooks.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/layout_engine.h"
#include "views/layout/structured_layout.h"
#include "views/window/view_shell_hooks.h"

namespace {

// Words: alpha 0-5, beta 6-10, gamma 11-16, delta 17-22, epsilon 23-30.
const char kWords[] = "alpha beta gamma delta epsilon";
const char* const kLongText =
    "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau";

class Spy : public CommandContext {
 public:
  EditCommand* commandForRequest(CommandRequest& r) override {
    std::string what = std::to_string(r.commandNumber()) + " kind " + std::to_string(r.eventKind()) + " clicks " +
                       std::to_string(r.clickCount());
    if (r.commandNumber() == 372) {
      auto* l = static_cast<DocLocation*>(r.argPointer());
      what += " " + std::to_string(l->start()) + "-" + std::to_string(l->end()) + (l->activeEnd() ? " e" : " s");
      window->setSelection(*l);
    }
    sent.push_back(what);
    return handled_command();
  }
  std::vector<std::string> sent;
  DocView* window = nullptr;
};

class CanvasTrackersTest : public layouttest::LayoutTest {
 protected:
  void SetUp() override {
    layouttest::LayoutTest::SetUp();
    if (HasFatalFailure()) return;
    style("DOC", {measure(0, StyleKind::Pixels, StyleProperty::RightIndent)});
    // Room left of every line for presses before its start.
    style("P", {measure(30, StyleKind::Pixels, StyleProperty::LeftIndent)});
    EditCanvas::forgetShownNode();
    // The fixture's own pane would stand over the canvas and take its
    // mouse messages.
    context_.view = nullptr;
    pane_.reset();
    CommandContext::setChainHead(&spy_);
  }
  void TearDown() override {
    CommandContext::setChainHead(nullptr);
    canvas_.reset();
    window_.reset();
    canvas_hooks() = CanvasHooks();
    layouttest::LayoutTest::TearDown();
  }

  void open(const std::string& content) {
    Document* doc = Document::withRules(rules_.get());
    ASSERT_TRUE(parse_into_document(*doc, ("<DOC>" + content + "</DOC>").c_str()));
    window_ = std::make_unique<DocView>(doc, options_.get());
    window_->rebuildFormatValues();
    canvas_ = std::make_unique<EditCanvas>(frame_.get(), window_.get());
    window_->addView(canvas_.get());
    const int s = canvas_->scrollBarHeight();
    viewtest::place_view(*canvas_, 400 + s, 300 + s);
    canvas_->relayout(true);
    ASSERT_TRUE(canvas_->hasLayout());
    spy_.window = window_.get();
    draw_ = canvas_->drawWindow();
    win::test::pump();
  }
  DocNode* paragraph(int n) {
    return layouttest::find_element(*window_->document(), window_->document()->root(), "P", n);
  }
  // The window point on the middle of the line just right of a position.
  win::POINT at(DocNode* node, uint32_t offset, bool bias = true) {
    int32_t x = 0, y = 0, h = 0;
    EXPECT_TRUE(canvas_->positionToView(node, static_cast<int32_t>(offset), bias, x, y, h));
    return {x + 1, y - h / 2};
  }
  int32_t baseline(DocNode* node, uint32_t offset, bool bias) {
    int32_t x = 0, y = 0, h = 0;
    canvas_->layout()->caretBox(node, static_cast<int32_t>(offset), bias, x, y, h);
    return y;
  }
  // The first and last offsets of the nth line of a paragraph.
  void lineOf(DocNode* node, int n, uint32_t& first, uint32_t& last) {
    int32_t y = baseline(node, 0, true);
    first = 0;
    for (int line = 0; line < n; ++line) {
      while (first < node->length() && baseline(node, first, true) == y) ++first;
      y = baseline(node, first, true);
    }
    last = first;
    while (last < node->length() && baseline(node, last + 1, false) == y) ++last;
  }
  // A press at `from`, the moves, and the release at the last point; a
  // second press of a double click follows the previous gesture at once.
  void drag(win::POINT from, std::vector<win::POINT> moves, Qt::KeyboardModifiers keys = Qt::NoModifier,
            bool secondClick = false, std::function<void()> during = nullptr) {
    if (!secondClick) win::test::advance_clock(2000);
    if (secondClick) win::test::advance_clock(lastPress_ + 50 - win::get_tick_count());
    win::DWORD t = lastPress_ = win::get_tick_count();
    for (const win::POINT& p : moves) win::test::schedule(t += 50, [this, p] { win::test::mouse_move(draw_, p); });
    if (during) win::test::schedule(t += 25, during);
    win::POINT last = moves.empty() ? from : moves.back();
    win::test::schedule(t + 50, [this, last, keys] { win::test::mouse_release(draw_, last, Qt::LeftButton, keys); });
    win::test::mouse_press(draw_, from, Qt::LeftButton, keys);
    win::test::pump();
  }
  std::string selected() {
    const DocLocation& s = window_->selection();
    return std::to_string(s.start()) + "-" + std::to_string(s.end());
  }

  win::test::ManualClock clock_{1000};
  Spy spy_;
  std::unique_ptr<DocView> window_;
  std::unique_ptr<EditCanvas> canvas_;
  win::HWND draw_{};
  win::DWORD lastPress_ = 0;
};

TEST_F(CanvasTrackersTest, AClickPlacesTheCaretThroughOneSetSelection) {
  open(std::string("<P>") + kWords + "</P><P>second</P>");
  DocNode* p = paragraph(0);
  drag(at(p, 4), {});
  // The caret keeps the press's bias: the later line at a line boundary.
  EXPECT_EQ(spy_.sent, std::vector<std::string>{"372 kind 20 clicks 1 4-4 s"});
  EXPECT_EQ(window_->selection().node(), p);
  EXPECT_EQ(selected(), "4-4");
  // The caret bar stands at the position's caret box.
  int32_t x = 0, y = 0, h = 0;
  canvas_->layout()->caretBox(p, 4, true, x, y, h);
  ASSERT_EQ(canvas_->caretList().count(), 5);
  EXPECT_EQ(canvas_->caretList().at(0).x, x);
}

TEST_F(CanvasTrackersTest, ADragSelectsTheRangeAndShowsItWhileMoving) {
  open(std::string("<P>") + kWords + "</P>");
  DocNode* p = paragraph(0);
  std::string shown;
  drag(at(p, 2), {at(p, 8), at(p, 13)}, Qt::NoModifier, false, [&] {
    if (const ViewWalker* d = canvas_->displayLocation())
      shown = std::to_string(d->start()) + "-" + std::to_string(d->end());
  });
  EXPECT_EQ(shown, "2-13") << "the provisional selection is drawn during the drag";
  EXPECT_EQ(canvas_->displayLocation(), nullptr) << "and the selection's after the release";
  EXPECT_EQ(canvas_->caretList().count(), 5) << "a one-line range outline";
  spy_.sent.clear();
  // Backwards from the press: the start is active.
  drag(at(p, 13), {at(p, 2)});
  EXPECT_EQ(spy_.sent, std::vector<std::string>{"372 kind 20 clicks 1 2-13 s"});
  EXPECT_EQ(selected(), "2-13");
}

TEST_F(CanvasTrackersTest, ADoubleClickDragExtendsByWholeWordsBothWays) {
  open(std::string("<P>") + kWords + "</P>");
  DocNode* p = paragraph(0);
  drag(at(p, 12), {});
  drag(at(p, 12), {at(p, 19)}, Qt::NoModifier, true);
  drag(at(p, 12), {});
  drag(at(p, 12), {at(p, 7)}, Qt::NoModifier, true);
  ASSERT_EQ(spy_.sent.size(), 4u);
  EXPECT_EQ(spy_.sent[1], "372 kind 20 clicks 2 11-22 e");
  EXPECT_EQ(spy_.sent[3], "372 kind 20 clicks 2 6-16 s");
}

TEST_F(CanvasTrackersTest, APressBeforeALineStartSelectsWholeLines) {
  open(std::string("<P>") + kLongText + "</P>");
  DocNode* p = paragraph(0);
  uint32_t first1 = 0, last1 = 0, first2 = 0, last2 = 0;
  lineOf(p, 1, first1, last1);
  lineOf(p, 2, first2, last2);
  ASSERT_GT(first1, 0u);
  ASSERT_GT(first2, last1 - 1);
  const win::POINT line1 = {5, at(p, first1).y};
  const win::POINT line2 = {5, at(p, first2).y};
  drag(line1, {});
  EXPECT_EQ(selected(), std::to_string(first1) + "-" + std::to_string(last1));
  drag(line1, {line2});
  EXPECT_EQ(selected(), std::to_string(first1) + "-" + std::to_string(last2));
  EXPECT_EQ(window_->selection().activeEnd(), 1);
  // A letter may be typed at the end: the text cursor.
  EXPECT_EQ(win::get_cursor(), win::load_cursor(0, win::IDC_IBEAM));
  drag(line2, {line1});
  EXPECT_EQ(selected(), std::to_string(first1) + "-" + std::to_string(last2));
  EXPECT_EQ(window_->selection().activeEnd(), 0);
}

TEST_F(CanvasTrackersTest, AShiftPressExtendsTheSelection) {
  open(std::string("<P>") + kWords + "</P>");
  DocNode* p = paragraph(0);
  drag(at(p, 4), {});
  drag(at(p, 15), {}, Qt::ShiftModifier);
  ASSERT_EQ(spy_.sent.size(), 2u);
  EXPECT_EQ(spy_.sent[1], "372 kind 20 clicks 1 4-15 e");
  EXPECT_EQ(selected(), "4-15");
}

TEST_F(CanvasTrackersTest, APressAfterAShortLineSnapsBackIntoItsText) {
  open("<P>0123456789abcdef</P><P>ab</P><P>0123456789abcdef</P>");
  DocNode* shortLine = paragraph(1);
  // Right of "ab": after the line's end, a place in DOC where no letter
  // may be typed; the nearest place that takes one is the end of "ab".
  const win::POINT after{360, at(shortLine, 1).y};
  CanvasHit hit;
  ASSERT_TRUE(canvas_hit_test(canvas_.get(), {after.x + canvas_->originX(), after.y + canvas_->originY()}, &hit));
  ASSERT_EQ(hit.kind, 16);
  ASSERT_NE(hit.node, shortLine);
  drag(after, {});
  EXPECT_EQ(window_->selection().node(), shortLine);
  EXPECT_EQ(selected(), "2-2");
}

TEST_F(CanvasTrackersTest, TheCanvasHooksAnswerForTheCanvasOnly) {
  open(std::string("<P>") + kWords + "</P>");
  DocNode* p = paragraph(0);
  const win::POINT point = at(p, 6);
  CanvasHit hit;
  ASSERT_TRUE(canvas_hit_test(canvas_.get(), {point.x + canvas_->originX(), point.y + canvas_->originY()}, &hit));
  EXPECT_EQ(hit.node, p);
  EXPECT_EQ(hit.offset, 6u);
  CanvasPlace place;
  ASSERT_TRUE(canvas_position_to_view(canvas_.get(), p, 6, false, &place));
  EXPECT_EQ(place.point.x, point.x - 1 + canvas_->originX());
  EXPECT_LT(place.lineTop, place.lineBottom);
  EXPECT_LE(place.lineLeft, place.point.x);
  EXPECT_GE(place.lineRight, place.point.x);
  win::POINT saved{};
  canvas_save_point(canvas_.get(), &point);
  ASSERT_TRUE(canvas_saved_point(canvas_.get(), &saved));
  EXPECT_EQ(saved, point);
  canvas_save_point(canvas_.get(), nullptr);
  EXPECT_FALSE(canvas_saved_point(canvas_.get(), &saved));
  DocNode* top = nullptr;
  uint32_t offset = 99;
  ASSERT_TRUE(canvas_first_visible_position(canvas_.get(), &top, &offset));
  // The top line's first position: before DOC, which starts on it.
  EXPECT_EQ(top, window_->document()->root());
  EXPECT_EQ(offset, 0u);
  // Another view answers as one without a layout.
  viewtest::TestView other(frame_.get());
  EXPECT_FALSE(canvas_hit_test(&other, point, &hit));
  EXPECT_FALSE(canvas_first_visible_position(&other, &top, &offset));
}

// A canvas whose layout counts the typing-start notices.
class CountingLayout : public StructuredLayout {
 public:
  using StructuredLayout::StructuredLayout;
  void typingStarted() override { ++started; }
  int started = 0;
};

class CountingCanvas : public EditCanvas {
 public:
  using EditCanvas::EditCanvas;
  void makeLayout() override {
    docView()->fillLayoutContext(layoutContext(), this);
    auto layout = std::make_unique<CountingLayout>(&layoutContext(), docView()->document()->root());
    counting = layout.get();
    setLayout(std::move(layout));
  }
  CountingLayout* counting = nullptr;
};

TEST_F(CanvasTrackersTest, ATypingRunTellsTheLayoutWhenItStarts) {
  Document* doc = Document::withRules(rules_.get());
  ASSERT_TRUE(parse_into_document(*doc, (std::string("<DOC><P>") + kWords + "</P></DOC>").c_str()));
  window_ = std::make_unique<DocView>(doc, options_.get());
  window_->rebuildFormatValues();
  auto canvas = std::make_unique<CountingCanvas>(frame_.get(), window_.get());
  window_->addView(canvas.get());
  viewtest::place_view(*canvas, 400, 300);
  canvas->relayout(true);
  ASSERT_NE(canvas->counting, nullptr);
  window_->setSelection(DocLocation(paragraph(0), 3, 3));
  window_->beginTyping();
  EXPECT_EQ(canvas->counting->started, 1);
  window_->endTyping();
}

}  // namespace
