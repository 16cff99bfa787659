// The caret and paging commands on a laid-out editing canvas: the line
// moves find their lines through the canvas's hit test and keep the column
// they started from, and page-down at the end of the document leaves the
// caret at the first visible position.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/dispatch/selection_rows.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/build/document_builder.h"
#include "document/command/edit_command.h"
#include "h/command_numbers.h"
#include "platform/qt/message_loop.h"
#include "tests/views/layout/layout_test_support.h"
#include "views/window/canvas_hooks.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/layout_engine.h"

namespace {

class CaretCanvasTest : public layouttest::LayoutTest {
 protected:
  void SetUp() override {
    layouttest::LayoutTest::SetUp();
    if (HasFatalFailure()) return;
    style("DOC", {measure(0, StyleKind::Pixels, StyleProperty::RightIndent)});
    EditCanvas::forgetShownNode();
    // The fixture's own pane would stand over the canvas and take its
    // mouse messages.
    context_.view = nullptr;
    pane_.reset();
  }
  void TearDown() override {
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
    win::test::pump();
  }
  DocNode* paragraph(int n) {
    return layouttest::find_element(*window_->document(), window_->document()->root(), "P", n);
  }
  void run(int16_t number) {
    CommandRequest request(number);
    EditCommand* command = selection_command_for_request(request, window_.get());
    ASSERT_NE(command, nullptr) << number;
    command->readArguments(request);
    command->doIt();
    command->release();
    win::test::pump();
  }
  // The caret's x in the pane's document coordinates.
  int32_t caretX() {
    const DocLocation& s = window_->selection();
    int32_t x = 0, y = 0, h = 0;
    canvas_->layout()->caretBox(s.node(), static_cast<int32_t>(s.start()), true, x, y, h);
    return x;
  }

  std::unique_ptr<DocView> window_;
  std::unique_ptr<EditCanvas> canvas_;
};

TEST_F(CaretCanvasTest, TwoLineMovesThroughAShortLineKeepTheStartingColumn) {
  open("<P>0123456789abcdef</P><P>ab</P><P>0123456789abcdef</P>");
  // Without tags: the caret stops only where a letter may be typed.
  window_->setShowTags(false);
  window_->reformatAll();
  win::test::pump();
  window_->setSelection(DocLocation(paragraph(0), 10, 10));
  const int32_t start = caretX();
  run(cmd::kMoveLineDown);
  ASSERT_EQ(window_->selection().node(), paragraph(1));
  EXPECT_EQ(window_->selection().start(), 2u) << "the end of the short line";
  EXPECT_LT(caretX(), start);
  run(cmd::kMoveLineDown);
  ASSERT_EQ(window_->selection().node(), paragraph(2));
  EXPECT_EQ(window_->selection().start(), 10u);
  EXPECT_EQ(caretX(), start);
  // A character move forgets the column.
  run(cmd::kMoveCharForward);
  EXPECT_EQ(window_->selection().start(), 11u);
}

TEST_F(CaretCanvasTest, PageDownAtTheEndLeavesTheCaretAtTheFirstVisiblePosition) {
  std::string content;
  for (int i = 0; i < 80; ++i) content += "<P>" + std::to_string(i) + " alpha beta gamma</P>";
  open(content);
  // Page down until the view stops moving.
  for (int i = 0; i < 100; ++i) {
    const int32_t before = canvas_->originY();
    run(cmd::kPageDown);
    if (canvas_->originY() == before) break;
  }
  DocNode* last = paragraph(79);
  window_->setSelection(DocLocation(last, last->length(), last->length()));
  const int32_t origin = canvas_->originY();
  run(cmd::kPageDown);
  EXPECT_EQ(canvas_->originY(), origin) << "nothing left to scroll";
  DocNode* top = nullptr;
  uint32_t offset = 0;
  ASSERT_TRUE(canvas_first_visible_position(canvas_.get(), &top, &offset));
  const DocLocation& s = window_->selection();
  EXPECT_TRUE(s.isCaret());
  EXPECT_EQ(s.node(), top);
  EXPECT_EQ(s.start(), offset);
  EXPECT_NE(s.node(), last) << "the caret left the end of the document";
  // The caret's line is the top one shown.
  int32_t x = 0, y = 0, h = 0;
  ASSERT_TRUE(canvas_->positionToView(s.node(), static_cast<int32_t>(s.start()), true, x, y, h));
  EXPECT_GE(y, 0);
  EXPECT_LE(y - h, h);
}

}  // namespace
