// The editing canvas on the small layout document type: caret polygons,
// the tracker chosen for a press (with a scripted layout), windowed
// scrolling that keeps the picture steady, thumb, start and end, reveals,
// re-wrapping on resize, the band a keystroke repaints, and a scripted
// click and page-down.  Clicks and scroll-bar actions travel through the
// windows' message path.
#include "views/docwindow/edit_canvas.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_request.h"
#include "document/tree/counted_string.h"
#include "document/build/document_builder.h"
#include "document/command/input_event.h"
#include "document/tree/view_walker.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"
#include "tests/views/layout/layout_test_support.h"
#include "views/docwindow/doc_view.h"
#include "views/window/drag_tracker.h"
#include "views/layout/segment_list.h"
#include "views/source/source_view.h"
#include "views/layout/structured_layout.h"
#include "views/layout/text_run.h"

namespace {

using viewtest::pixel;

// A canvas whose paints are recorded (document rectangles) and whose drag
// points a test can set.
class TestCanvas : public EditCanvas {
 public:
  using EditCanvas::EditCanvas;
  void paintContent(const win::RECT& docRect) override {
    paints.push_back(docRect);
    EditCanvas::paintContent(docRect);
  }
  void setDragPoints(win::POINT p) { dragStart_ = dragPrevious_ = dragCurrent_ = p; }
  win::POINT dragStart() const { return dragStart_; }
  std::vector<win::RECT> paints;
};

// A mouse message posted to a window with the cursor at the client point,
// as the platform's input posts it, and dispatched.
void post_mouse(win::HWND hwnd, win::UINT message, win::WPARAM keys, win::POINT at) {
  win::POINT screen = at;
  win::client_to_screen(hwnd, &screen);
  win::set_cursor_pos(screen.x, screen.y);
  win::test::pump();
  win::post_message(hwnd, message, keys, win::make_lparam(at.x, at.y));
}

std::string paragraphs(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "<P>" + std::to_string(i) + " " + text + "</P>";
  return out;
}

const char* const kLongText =
    "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau";

class EditCanvasTest : public layouttest::LayoutTest {
 protected:
  void SetUp() override {
    layouttest::LayoutTest::SetUp();
    if (HasFatalFailure()) return;
    // The window's width alone sets the line width.
    style("DOC", {measure(0, StyleKind::Pixels, StyleProperty::RightIndent)});
    EditCanvas::forgetShownNode();
  }
  void TearDown() override {
    canvas_.reset();
    window_.reset();
    layouttest::LayoutTest::TearDown();
  }

  // Opens the content of DOC in a document window whose canvas is w x h
  // (drawing area) in the host frame.
  void open(const std::string& content, int w = 400, int h = 300) {
    Document* doc = Document::withRules(rules_.get());
    ASSERT_TRUE(parse_into_document(*doc, ("<DOC>" + content + "</DOC>").c_str()));
    window_ = std::make_unique<DocView>(doc, options_.get());
    window_->rebuildFormatValues();
    canvas_ = std::make_unique<TestCanvas>(frame_.get(), window_.get());
    window_->addView(canvas_.get());
    const int s = canvas_->scrollBarHeight();
    viewtest::place_view(*canvas_, w + s, h + s);
    // What the document window does once its frame is built.
    canvas_->relayout(true);
    ASSERT_TRUE(canvas_->hasLayout());
    win::test::pump();
  }
  // A paragraph: an element whose content is its own text.
  DocNode* text(int paragraph) {
    return layouttest::find_element(*window_->document(), window_->document()->root(), "P", paragraph);
  }
  StructuredLayout& layout() { return *static_cast<StructuredLayout*>(canvas_->layout()); }
  void select(DocNode* node, uint32_t start, uint32_t end) { window_->setSelection(DocLocation(node, start, end)); }
  void vscroll(int code, int position = 0) {
    const auto wparam = static_cast<win::WPARAM>((static_cast<uint32_t>(position) << 16) | static_cast<uint32_t>(code));
    win::send_message(canvas_->handle(), win::WM_VSCROLL, wparam, 0);
    win::test::pump();
  }
  // The caret box of a position in the pane's document coordinates.
  struct Box {
    int32_t x = 0, y = 0, h = 0;
  };
  Box box(DocNode* node, uint32_t offset, bool bias) {
    Box b;
    canvas_->layout()->caretBox(node, static_cast<int32_t>(offset), bias, b.x, b.y, b.h);
    return b;
  }
  QImage picture() { return win::test::picture(canvas_->drawWindow()); }

  std::unique_ptr<DocView> window_;
  std::unique_ptr<TestCanvas> canvas_;
};

// ---- caret polygons ----

TEST_F(EditCanvasTest, CaretPolygonsOfCaretsAndRanges) {
  open(paragraphs(120, kLongText));
  const int32_t h = canvas_->height();
  struct Case {
    const char* what;
    int startParagraph;
    uint32_t start;
    int endParagraph;
    uint32_t end;
    bool scrolledAway;  // the laid-out window no longer holds the top
    size_t points;
  };
  const Case cases[] = {
      {"caret: the five-point bar", 1, 4, 1, 4, false, 5},
      {"caret above the laid-out window: nothing", 0, 2, 0, 2, true, 0},
      {"range on one line", 1, 2, 1, 8, false, 5},
      {"range over lines", 1, 2, 1, 80, false, 9},
      {"range from above the window", 0, 2, -1, 8, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_->scrollToStart(true);
    if (c.scrolledAway) {
      for (int i = 0; i < 6; ++i) canvas_->scrollByY(h);
      ASSERT_GT(layout().startIndex(), 0);
    }
    DocNode* a = text(c.startParagraph);
    // End paragraph -1: the first paragraph inside the laid-out window.
    int endParagraph = c.endParagraph;
    if (endParagraph < 0) {
      endParagraph = c.startParagraph;
      while (canvas_->layout()->compareWithWindow(text(endParagraph), 0, true) != 0) ++endParagraph;
    }
    DocNode* b = text(endParagraph);
    if (a == b) {
      select(a, c.start, c.end);
    } else {
      // A range across paragraphs: the paragraphs in their parent.
      DocLocation range(a->parent(), a->index(), b->index() + 1);
      window_->setSelection(range);
    }
    std::vector<win::POINT> points(canvas_->caretList().data(),
                                   canvas_->caretList().data() + canvas_->caretList().count());
    ASSERT_EQ(points.size(), c.points);
    if (c.points == 0) continue;
    const DocLocation& s = window_->selection();
    EXPECT_EQ(points.front(), points.back()) << "closed outline";
    if (s.isCaret()) {
      Box k = box(s.node(), s.start(), true);
      const std::vector<win::POINT> bar{{k.x, k.y - k.h}, {k.x + 2, k.y - k.h}, {k.x + 2, k.y}, {k.x, k.y},
                                        {k.x, k.y - k.h}};
      EXPECT_EQ(points, bar);
      continue;
    }
    FormatState* f = window_->formatStack(0)->rebuild(s.node());
    const int32_t left = f->leftEdge();
    const int32_t right = f->rightEdge();
    Box e = box(s.node(), s.end(), false);
    if (c.scrolledAway) {
      EXPECT_EQ(points[0], (win::POINT{left, -20}));
      EXPECT_EQ(points[7], (win::POINT{left, -10}));
      EXPECT_EQ(points[3], (win::POINT{e.x, e.y - e.h}));
      continue;
    }
    Box st = box(s.node(), s.start(), true);
    EXPECT_EQ(points[0], (win::POINT{st.x, st.y - st.h}));
    if (c.points == 5) {
      EXPECT_EQ(points[1], (win::POINT{e.x, e.y - e.h}));
      EXPECT_EQ(points[2], (win::POINT{e.x, e.y}));
    } else {
      EXPECT_EQ(points[1], (win::POINT{right, st.y - st.h}));
      EXPECT_EQ(points[2], (win::POINT{right, e.y - e.h}));
      EXPECT_EQ(points[5], (win::POINT{left, e.y}));
      EXPECT_EQ(points[6], (win::POINT{left, st.y}));
    }
  }
}

TEST_F(EditCanvasTest, ACaretBlinksAndARangeOutlineDoesNot) {
  open(paragraphs(3, kLongText));
  select(text(0), 3, 3);
  const int shown = canvas_->currentShape();
  ASSERT_GE(shown, 0);
  canvas_->blinkCaret();
  EXPECT_LT(canvas_->currentShape(), 0);
  canvas_->blinkCaret();
  EXPECT_EQ(canvas_->currentShape(), shown);
  select(text(0), 3, 9);
  canvas_->blinkCaret();
  EXPECT_EQ(canvas_->currentShape(), shown);
}

TEST_F(EditCanvasTest, TheDisplayLocationIsDrawnUntilANewSelectionIsShown) {
  open(paragraphs(3, kLongText));
  select(text(0), 3, 3);
  canvas_->setDisplayLocation(DocLocation(text(1), 5, 5));
  canvas_->drawCaret();
  Box k = box(text(1), 5, true);
  ASSERT_EQ(canvas_->caretList().count(), 5);
  EXPECT_EQ(canvas_->caretList().at(0), (win::POINT{k.x, k.y - k.h}));
  select(text(0), 3, 3);
  EXPECT_EQ(canvas_->displayLocation(), nullptr);
  k = box(text(0), 3, true);
  EXPECT_EQ(canvas_->caretList().at(0), (win::POINT{k.x, k.y - k.h}));
}

TEST_F(EditCanvasTest, TheContextAreaNamesTheElementAtTheSelection) {
  open("<P>one</P><PRE>two</PRE>");
  select(text(0), 1, 1);
  EXPECT_EQ(canvas_->contextName(), "P");
  DocNode* pre = layouttest::find_element(*window_->document(), window_->document()->root(), "PRE");
  select(pre, 1, 1);
  EXPECT_EQ(canvas_->contextName(), "PRE");
}

// ---- scrolling ----

TEST_F(EditCanvasTest, ScrollingUpGrowsTheWindowUpwardAndKeepsThePictureSteady) {
  open(paragraphs(200, kLongText));
  const int32_t h = canvas_->height();
  // A thumb far down: the window is placed there, one window height of
  // content above the origin at most.
  const int32_t index = layout().segments().total() / 2;
  canvas_->scrollToThumb(true, index);
  win::test::pump();
  ASSERT_GT(layout().startIndex(), 0);
  // Scroll up until the window must grow upward.
  while (canvas_->originY() - (h - 10) >= h) {
    vscroll(win::SB_PAGEUP);
  }
  const QImage before = picture();
  const int32_t origin = canvas_->originY();
  const int32_t correction = canvas_->scrollCorrection();
  canvas_->setDragPoints({10, origin + 20});
  const int32_t startBefore = layout().startIndex();
  vscroll(win::SB_PAGEUP);
  const int32_t added = correction - canvas_->scrollCorrection();
  ASSERT_GT(added, 0) << "the laid-out window grew upward";
  EXPECT_LT(layout().startIndex(), startBefore);
  const int32_t step = h - 10;
  EXPECT_EQ(canvas_->originY(), origin + added - step);
  EXPECT_EQ(canvas_->dragStart().y, origin + 20 + added) << "drag points shift with the origin";
  // What was at window row y is now at row y + step.
  const QImage after = picture();
  before.save(QString::fromStdString((folder_ / "before.png").string()));
  after.save(QString::fromStdString((folder_ / "after.png").string()));
  int differing = 0;
  for (int y = 0; y + step < h; ++y)
    for (int x = 0; x < canvas_->width(); x += 3)
      if (pixel(before, x, y) != pixel(after, x, y + step)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(EditCanvasTest, ThumbOutsideTheWindowStartAndEnd) {
  open(paragraphs(200, kLongText));
  const int32_t total = layout().segments().total();
  const int32_t h = canvas_->height();
  const int32_t index = total * 3 / 4;
  vscroll(win::SB_THUMBPOSITION, index);
  EXPECT_LE(layout().startIndex(), index);
  EXPECT_GE(layout().endIndex(), index);
  int32_t y = 0;
  ASSERT_TRUE(layout().yOfIndex(index, y));
  EXPECT_EQ(canvas_->originY(), y);
  EXPECT_EQ(canvas_->scrollCorrection(), 0);

  vscroll(win::SB_BOTTOM);
  EXPECT_EQ(layout().endIndex(), total);
  EXPECT_EQ(canvas_->originY(), std::max(0, layout().height() - h));

  vscroll(win::SB_TOP);
  EXPECT_EQ(layout().startIndex(), 0);
  EXPECT_EQ(canvas_->originY(), 0);
  EXPECT_GE(layout().height(), 2 * h);
}

TEST_F(EditCanvasTest, ScrollBarValuesAreTheLayoutsIndexes) {
  open(paragraphs(200, kLongText));
  EXPECT_EQ(canvas_->verticalExtent(), layout().segments().total());
  EXPECT_EQ(canvas_->contentWidth(), EditCanvas::kRulesContentWidth);
  EXPECT_EQ(canvas_->yToScrollPosition(0), 0);
  EXPECT_GE(canvas_->yToScrollPosition(1), 1);
  int32_t page = 0, excess = 0, line = 0, steps = 0;
  canvas_->pageSize(page, excess);
  layout().scrollSteps(line, steps);
  EXPECT_EQ(page, steps);
}

TEST_F(EditCanvasTest, TheWheelScrollsThreeLinesANotchOverTheTextAndOverTheBar) {
  open(paragraphs(200, kLongText));
  // The fixture's own pane lies under the canvas: the wheel goes to the
  // window under the pointer.
  win::show_window(pane_->handle(), win::SW_HIDE);
  const int32_t notch = 3 * canvas_->lineHeight(true);
  const win::HWND draw = canvas_->drawWindow();
  win::test::mouse_wheel(draw, {50, 50}, -2 * win::WHEEL_DELTA);
  win::test::pump();
  EXPECT_EQ(canvas_->originY(), 2 * notch);
  // Half a notch scrolls nothing yet; the other half completes it.
  win::test::mouse_wheel(draw, {50, 50}, win::WHEEL_DELTA / 2);
  win::test::pump();
  EXPECT_EQ(canvas_->originY(), 2 * notch);
  win::test::mouse_wheel(draw, {50, 50}, win::WHEEL_DELTA / 2);
  win::test::pump();
  EXPECT_EQ(canvas_->originY(), notch);
  win::test::mouse_wheel(canvas_->verticalBar(), {5, 50}, -win::WHEEL_DELTA);
  win::test::pump();
  EXPECT_EQ(canvas_->originY(), 2 * notch);
  // Away from the user at the top: nothing above to show.
  win::test::mouse_wheel(draw, {50, 50}, 5 * win::WHEEL_DELTA);
  win::test::pump();
  EXPECT_EQ(canvas_->originY(), 0);
}

// ---- reveals ----

TEST_F(EditCanvasTest, Reveals) {
  std::string tall;
  for (int i = 0; i < 60; ++i) tall += kLongText + std::string(" ");
  open("<P>" + tall + "</P>" + paragraphs(200, kLongText));
  const int32_t h = canvas_->height();
  // A selection taller than the window, inside the laid-out window: its
  // start in the upper three quarters, its end in the lower part.
  uint32_t end = 10;
  while (box(text(0), end, false).y < h + 60) end += 10;
  ASSERT_EQ(canvas_->layout()->compareWithWindow(text(0), static_cast<int32_t>(end), false), 0);
  select(text(0), 10, end);
  canvas_->runDeferredReveal();
  EXPECT_EQ(canvas_->originY(), 0);

  // A caret in the laid-out window below the visible part: centred.
  select(text(0), end, end);
  canvas_->runDeferredReveal();
  Box k = box(text(0), end, true);
  EXPECT_EQ(canvas_->originY(), (k.y - k.h + k.y) / 2 - h / 2);

  // A caret outside the laid-out window: the window moves there and the
  // caret stands in the middle.
  ASSERT_NE(canvas_->layout()->compareWithWindow(text(150), 3, true), 0);
  select(text(150), 3, 3);
  canvas_->runDeferredReveal();
  int32_t x = 0, y = 0, ch = 0;
  ASSERT_TRUE(canvas_->positionToView(text(150), 3, true, x, y, ch));
  EXPECT_EQ(y, h / 2);
}

TEST_F(EditCanvasTest, RevealingTheDocumentsFirstOrLastPlaceShowsItsFirstOrLastWindowFull) {
  open(paragraphs(200, kLongText));
  const int32_t h = canvas_->height();
  const uint32_t last = static_cast<uint32_t>(text(199)->length());
  uint32_t second = 1;  // the first place on the first paragraph's second line
  while (box(text(0), second, true).y == box(text(0), 0, true).y) ++second;
  // From the top, the last place: the last window full, its bottom at the
  // window's bottom, not the last line alone at the top, whichever end of
  // the selection is revealed (a caret moved to the end reveals its start).
  select(text(199), last, last);
  for (bool end : {true, false}) {
    SCOPED_TRACE(end);
    canvas_->scrollToStart(true);
    end ? canvas_->revealSelectionEnd() : canvas_->revealSelectionStart();
    EXPECT_EQ(canvas_->layout()->compareWithWindow(text(199), static_cast<int32_t>(last), false), 0);
    EXPECT_EQ(canvas_->originY(), layout().height() - h);
  }
  // From the end, a place on the first paragraph's second line: the
  // document's top shows, its first line too.
  select(text(0), second, second);
  canvas_->revealSelectionStart();
  EXPECT_EQ(layout().startIndex(), 0);
  EXPECT_EQ(canvas_->originY(), 0);
  // A start far from the top keeps standing at the top of the window.
  select(text(100), 0, 0);
  canvas_->revealSelectionStart();
  Box k = box(text(100), 0, true);
  EXPECT_EQ(canvas_->originY(), k.y - k.h);
}

TEST_F(EditCanvasTest, ResizingRewrapsTheTextOnlyWhenSizedToTheWindow) {
  for (bool sized : {true, false}) {
    SCOPED_TRACE(sized);
    setrc("size_text_to_window", sized ? "yes" : "no");
    open(paragraphs(3, kLongText), 400, 300);
    const int32_t end = static_cast<int32_t>(text(0)->length());
    const int32_t before = box(text(0), static_cast<uint32_t>(end), false).y;
    auto* layout = dynamic_cast<StructuredLayout*>(canvas_->layout());
    ASSERT_NE(layout, nullptr);
    const int64_t divisions = layout->rebuilds();
    const int s = canvas_->scrollBarHeight();
    win::move_window(canvas_->handle(), 0, 0, 200 + s, 300 + s, true);
    win::test::pump();
    const int32_t after = box(text(0), static_cast<uint32_t>(end), false).y;
    if (sized)
      EXPECT_GT(after, before) << "narrower lines, more of them";
    else
      EXPECT_EQ(after, before);
    // A width divides the document no differently: only the window's boxes
    // are made again.
    EXPECT_EQ(layout->rebuilds(), divisions);
    canvas_.reset();
    window_.reset();
  }
}

TEST_F(EditCanvasTest, DocumentsWithoutRulesUseTheSourceLayoutAndRevealHorizontally) {
  auto* doc = new Document();
  const std::string wide(300, 'w');
  const std::string content = "short line\r" + wide + "\rlast line\r";
  doc->root()->setText(CountedString(content.data(), static_cast<uint32_t>(content.size())));
  window_ = std::make_unique<DocView>(doc, options_.get());
  canvas_ = std::make_unique<TestCanvas>(frame_.get(), window_.get());
  window_->addView(canvas_.get());
  const int s = canvas_->scrollBarHeight();
  viewtest::place_view(*canvas_, 400 + s, 300 + s);
  canvas_->relayout(true);
  ASSERT_NE(dynamic_cast<SourceView*>(canvas_->layout()), nullptr);
  const int32_t w = canvas_->width();
  EXPECT_GT(canvas_->contentWidth(), w);
  DocNode* root = doc->root();
  struct Case {
    const char* what;
    uint32_t offset;
    bool right;  // the position lies right of the visible area
  };
  const Case cases[] = {
      {"far right on the wide line", 11 + 280, true},
      {"back at the left", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t before = canvas_->originX();
    select(root, c.offset, c.offset);
    canvas_->revealSelectionStart();
    Box k = box(root, c.offset, true);
    const int32_t margin = std::min(w / 2, 100);
    if (c.right)
      EXPECT_EQ(canvas_->originX(), std::min(k.x + margin - w, canvas_->maxOriginX()));
    else
      EXPECT_EQ(canvas_->originX(), std::max(0, k.x - margin)) << "from " << before;
  }
}

// ---- painting ----

TEST_F(EditCanvasTest, AKeystrokeRepaintsOnlyTheDamagedBand) {
  open("<P>first</P><P>second line</P><P>third</P>" + paragraphs(20, "more text"));
  DocNode* node = text(1);
  int32_t x = 0, top = 0, bottom = 0;
  ASSERT_TRUE(canvas_->positionToViewClamped(node, 3, true, x, top));
  ASSERT_TRUE(canvas_->positionToViewTop(node, 3, true, x, bottom));
  ASSERT_LT(top, bottom);
  canvas_->paints.clear();
  window_->insertCharAt('x', node, 3);
  win::test::pump();
  ASSERT_FALSE(canvas_->paints.empty());
  for (const win::RECT& r : canvas_->paints) {
    EXPECT_GE(r.top, top);
    EXPECT_LE(r.bottom, bottom);
  }
  // The picture shows the new text.
  picture().save(QString::fromStdString((std::filesystem::temp_directory_path() / "qv_canvas_typed.png").string()));
}

// A keystroke that lays the window out again to its old height keeps it
// filled: a short document stays laid out to its end when a typed
// character adds a line (it used to leave the last paragraph out, its
// place blank and its positions unreachable by clicks).
TEST_F(EditCanvasTest, AKeystrokeThatAddsALineKeepsTheWindowFilled) {
  // The last box is one line, as high as the line the character adds.
  open("<P>first</P><P>second</P><PRE>last</PRE>");
  ASSERT_EQ(layout().endIndex(), layout().extent());
  DocNode* doc = layouttest::find_element(*window_->document(), window_->document()->root(), "DOC");
  window_->insertCharAt('x', doc, text(0)->index() + 1);
  win::test::pump();
  EXPECT_EQ(layout().endIndex(), layout().extent());
}

// Typing at a caret scrolled out of sight (the wheel, a resize) brings it
// back into view with each keystroke, whichever way it lies.
TEST_F(EditCanvasTest, TypingAtACaretOffTheScreenBringsItIntoView) {
  open(paragraphs(200, kLongText));
  const int32_t h = canvas_->height();
  struct Case {
    int paragraph;
    int scrollTo;  // SB_ code taking the view away from the caret
  } cases[] = {{1, win::SB_BOTTOM}, {195, win::SB_TOP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paragraph);
    window_->setSelection(DocLocation(text(c.paragraph), 3, 3));
    canvas_->runDeferredReveal();
    vscroll(c.scrollTo);
    window_->beginTyping();
    for (char ch : {'x', 'y', '\b'}) ASSERT_TRUE(window_->typeCharacter(ch, false)) << ch;
    win::test::pump();
    int32_t x = 0, y = 0, ch = 0;
    ASSERT_TRUE(canvas_->positionToView(text(c.paragraph), 4, true, x, y, ch));
    EXPECT_GE(y - ch, 0);
    EXPECT_LE(y, h);
    window_->endTyping();
  }
}

// Characters typed and erased in a run (one from before it), and the run's
// end, leave the canvas's division of the document as a fresh one: an
// erased character used to be taken as one more typed, and the ended
// run's text counted a second time.
TEST_F(EditCanvasTest, ATypingRunWithBackspacesKeepsTheDivisionOfTheDocument) {
  open("<P>first</P><P>second</P><P>last</P>");
  window_->setSelection(DocLocation(text(1), 3, 3));
  window_->beginTyping();
  for (char c : {'x', 'y', '\b', '\b', '\b', 'z'}) ASSERT_TRUE(window_->typeCharacter(c, false)) << c;
  window_->endTyping();
  win::test::pump();
  DocNode* root = window_->document()->root();
  SegmentList fresh(root, options_.get());
  fresh.build();
  EXPECT_EQ(layout().segments().lengths(), fresh.lengths());
  EXPECT_EQ(layout().extent(), comparePositions(root, 0, root, root->length()));
}

// A change told outside an update bracket, then the views updated (as a
// list's items are renumbered after a command): the window is laid out
// again before it is drawn.  It used to stay empty: the page drawn blank
// and every click answering the window's start.
TEST_F(EditCanvasTest, UpdatingTheViewsAfterANoticeOutsideABracketDrawsAFilledWindow) {
  open("<P>first</P><P>second</P><P>last</P>");
  window_->notifyStyleChanged(text(1));
  window_->updateViews();
  win::test::pump();
  EXPECT_FALSE(layout().boxes().empty());
  EXPECT_EQ(layout().endIndex(), layout().extent());
  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  const Box last = box(text(2), 2, true);
  canvas_->hitTestAt(last.x, last.y - 1, node, offset, atLineStart);
  EXPECT_EQ(node, text(2));
  EXPECT_EQ(offset, 2);
}

TEST_F(EditCanvasTest, PaintingFillsBelowTheLaidOutWindow) {
  open("<P>only</P>");
  ASSERT_LT(canvas_->layout()->height(), canvas_->height());
  const QImage shown = picture();
  EXPECT_EQ(pixel(shown, 10, canvas_->height() - 5), canvas_->fillColor());
}

// ---- positions ----

TEST_F(EditCanvasTest, PositionsOutsideTheWindowAnswerItsEdges) {
  open(paragraphs(200, kLongText));
  int32_t x = 0, y = 0, h = 0;
  EXPECT_FALSE(canvas_->positionToView(text(199), 1, true, x, y, h));
  EXPECT_EQ(y, canvas_->layout()->height() - canvas_->originY());
  for (int i = 0; i < 8; ++i) canvas_->scrollByY(canvas_->height());
  EXPECT_FALSE(canvas_->positionToView(text(0), 1, true, x, y, h));
  EXPECT_EQ(y, -canvas_->originY());
}

// ---- events the canvas handles itself ----

std::vector<std::string> events;

TEST_F(EditCanvasTest, RightButtonMouseMovesAndCloseRequests) {
  open(paragraphs(5, kLongText));
  events.clear();
  view_shell_hooks().offerRequest = [](CommandContext*, CommandRequest& request) {
    auto* at = static_cast<DocLocation*>(request.argPointer());
    events.push_back("request " + std::to_string(request.commandNumber()) + " at " +
                     std::to_string(at ? at->start() : 9999));
  };
  view_shell_hooks().fillContextMenu = [](DocView*, const DocLocation& at) -> PopupMenu* {
    events.push_back("menu at " + std::to_string(at.start()));
    return nullptr;
  };
  view_shell_hooks().setCursorForMouseMove = [](DocView*, ViewWindow*, const LayoutHit& hit, DocNode*,
                                                int32_t offset) {
    events.push_back("cursor " + std::to_string(hit.code) + " at " + std::to_string(offset));
  };
  view_shell_hooks().runCommand = [](InputEvent*, int16_t command) {
    events.push_back("command " + std::to_string(command));
  };
  DocNode* node = text(1);
  int32_t x = 0, y = 0, h = 0;
  ASSERT_TRUE(canvas_->positionToView(node, 6, true, x, y, h));
  const win::POINT at{x, y - h / 2};
  struct Case {
    const char* what;
    uint32_t start, end;
    win::UINT message;
    const char* expected;
  };
  const Case cases[] = {
      {"right release away from a caret", 2, 2, win::WM_RBUTTONUP, "request 372 at 6|menu at 6"},
      {"right release inside the selection", 2, 20, win::WM_RBUTTONUP, "menu at 6"},
      {"right release outside the selection", 10, 20, win::WM_RBUTTONUP, "request 372 at 6|menu at 6"},
      {"right release on the caret", 6, 6, win::WM_RBUTTONUP, "menu at 6"},
      {"mouse move", 2, 2, win::WM_MOUSEMOVE, "cursor 12 at 6"},
      {"close", 2, 2, win::WM_CLOSE, "command 34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(node, c.start, c.end);
    if (c.message == win::WM_CLOSE) {
      events.clear();
      win::post_message(canvas_->drawWindow(), c.message, 0, 0);
    } else {
      post_mouse(canvas_->drawWindow(), win::WM_MOUSEMOVE, 0, {at.x + 40, at.y});
      win::test::pump();
      events.clear();
      post_mouse(canvas_->drawWindow(), c.message, 0, at);
      // The move the cursor placement makes comes first.
      if (c.message == win::WM_MOUSEMOVE) events.clear();
    }
    win::test::pump();
    std::string got;
    for (const std::string& e : events) got += (got.empty() ? "" : "|") + e;
    EXPECT_EQ(got, c.expected);
  }
}

// ---- the tracker chosen for a press ----

// A layout that answers scripted hits; a position's caret x is ten units
// per offset.
class ScriptedLayout : public LayoutEngine {
 public:
  explicit ScriptedLayout(DocPaneWindow* view) : LayoutEngine(view) {}
  void rebuild() override {}
  void moveToIndex(int32_t) override {}
  void moveToLocation(DocNode*, int32_t) override {}
  int32_t indexAtY(int32_t) override { return 0; }
  bool yOfIndex(int32_t, int32_t& y) override {
    y = 0;
    return true;
  }
  void scrollSteps(int32_t& line, int32_t& page) override { line = page = 1; }
  int32_t extent() override { return 1; }
  void rangeRemoving(const DocLocation&) override {}
  void rangeInserted(const DocLocation&) override {}
  void nodeReplaced(DocNode*, DocNode*) override {}
  void formatChanged(DocNode*, FormatValue*) override {}
  void styleChanged(DocNode*, StyleRecord*) override {}
  int32_t extendDown(int32_t) override { return 0; }
  int32_t extendUp(int32_t) override { return 0; }
  int32_t dropTop(int32_t) override { return 0; }
  int32_t dropBottom(int32_t) override { return 0; }
  void restart(int32_t) override {}
  int32_t height() override { return 400; }
  void paint(int32_t, int32_t, const win::RECT&) override {}
  void caretBox(DocNode*, int32_t offset, bool, int32_t& x, int32_t& y, int32_t& h) override {
    x = offset * 10;
    y = 20;
    h = 16;
  }
  void lineTop(DocNode*, int32_t, bool, int32_t& x, int32_t& y, bool& at) override { x = y = 0, at = true; }
  void lineBottom(DocNode*, int32_t, bool, int32_t& x, int32_t& y, bool& at) override { x = y = 0, at = true; }
  LayoutHit hitTest(int32_t, int32_t, DocNode*& node, int32_t& offset, bool& atLineStart) override {
    node = hitNode;
    offset = hitOffset;
    atLineStart = false;
    LayoutHit hit;
    hit.code = hitCode;
    return hit;
  }
  int compareWithWindow(DocNode*, int32_t, bool) override { return 0; }
  void typingStarted() override {}
  void refreshText() override {}
  bool charInserted(DocNode*, int32_t, int) override { return false; }
  bool charDeleted(DocNode*, int32_t, int) override { return false; }
  void shiftAfterInsert(DocNode*, int32_t, int32_t) override {}
  void shiftAfterDelete(DocNode*, int32_t, int32_t) override {}
  int32_t snapY(int32_t v, int32_t, int32_t& r) override { return r = 0, v; }
  int32_t snapX(int32_t v, int32_t, int32_t& r) override { return r = 0, v; }

  DocNode* hitNode = nullptr;
  int32_t hitOffset = 0;
  int32_t hitCode = kHitText;
};

class ScriptedCanvas : public TestCanvas {
 public:
  using TestCanvas::TestCanvas;
  void makeLayout() override {
    auto layout = std::make_unique<ScriptedLayout>(this);
    scripted = layout.get();
    setLayout(std::move(layout));
  }
  ScriptedLayout* scripted = nullptr;
};

std::vector<std::string> outcomes;
bool refuseDrag = false;

const char* kind_name(TrackerKind kind) {
  switch (kind) {
    case TrackerKind::kSelection:
      return "selection";
    case TrackerKind::kLineSelect:
      return "line";
    case TrackerKind::kWordSelect:
      return "word";
    case TrackerKind::kShiftSelect:
      return "shift";
    case TrackerKind::kTableResize:
      return "column";
    case TrackerKind::kTableRowResize:
      return "row";
  }
  return "?";
}

TEST_F(EditCanvasTest, TheTrackerChosenForAPress) {
  Document* doc = Document::withRules(rules_.get());
  ASSERT_TRUE(parse_into_document(*doc, "<DOC><P>abcdefghijklmnopqrstuvwxyz</P><P>second</P></DOC>"));
  window_ = std::make_unique<DocView>(doc, options_.get());
  window_->rebuildFormatValues();
  auto canvas = std::make_unique<ScriptedCanvas>(frame_.get(), window_.get());
  window_->addView(canvas.get());
  viewtest::place_view(*canvas, 400, 300);
  ASSERT_NE(canvas->scripted, nullptr);
  view_shell_hooks().makeTracker = [](TrackerKind kind, ViewWindow* view, RulesCheckedView* w, DocNode*,
                                      int32_t) -> DragTracker* {
    outcomes.push_back(kind_name(kind));
    return new DragTracker(view, w);
  };
  view_shell_hooks().runCaptureTracker = [](DragTracker*) { outcomes.push_back("captured"); };
  view_shell_hooks().startDragFromView = [](ViewWindow*) {
    if (refuseDrag) return false;
    outcomes.push_back("drag");
    return true;
  };
  DocNode* t = text(0);
  DocNode* docElement = t->parent();
  enum Press { kSingle, kDouble, kShift };
  struct Case {
    const char* what;
    uint32_t start, end;  // the selection in the first paragraph's text
    Press press;
    int32_t code;
    bool onMarker;  // the hit: the start marker of the second paragraph
    int32_t offset;
    int x;
    bool refuse;  // no drag of the selection can start
    bool moved;   // the pointer moves past the drag distance before the release
    const char* outcome;
  };
  const Case cases[] = {
      {"at the range start, right of its caret", 5, 15, kSingle, kHitText, false, 5, 52, false, true, "drag"},
      {"at the range start, left of its caret", 5, 15, kSingle, kHitText, false, 5, 48, false, true, "selection"},
      {"at the range end, left of its caret", 5, 15, kSingle, kHitText, false, 15, 148, false, true, "drag"},
      {"at the range end, right of its caret", 5, 15, kSingle, kHitText, false, 15, 152, false, true, "selection"},
      {"inside the range", 5, 15, kSingle, kHitText, false, 10, 100, false, true, "drag"},
      {"inside the range, a plain click", 5, 15, kSingle, kHitText, false, 10, 100, false, false, "selection"},
      {"inside, but no drag starts", 5, 15, kSingle, kHitText, false, 10, 100, true, true, "selection"},
      {"a caret is never inside", 5, 5, kSingle, kHitText, false, 5, 52, false, true, "selection"},
      {"double click outside", 5, 15, kDouble, kHitText, false, 20, 200, false, false, "word"},
      {"double click inside", 5, 15, kDouble, kHitText, false, 10, 100, false, true, "drag"},
      {"left of a line", 5, 15, kSingle, kHitBeforeLine, false, 0, 2, false, false, "line"},
      {"on a tag marker", 5, 15, kSingle, kHitElementStart, true, 1, 30, true, true, "P"},
      {"on a tag marker, dragged", 5, 15, kSingle, kHitElementStart, true, 1, 30, false, true, "drag P"},
      {"on a tag marker, clicked", 5, 15, kSingle, kHitElementStart, true, 1, 30, false, false, "P"},
      {"on a column border", 5, 15, kSingle, kHitColumnBorder, false, 3, 30, false, false, "column captured"},
      {"on a row border", 5, 15, kSingle, kHitRowBorder, false, 3, 30, false, false, "row captured"},
      {"adjusting the selection", 5, 15, kShift, kHitText, false, 20, 200, false, false, "shift"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(t, c.start, c.end);
    win::test::pump();
    canvas->scripted->hitNode = c.onMarker ? docElement : t;
    canvas->scripted->hitOffset = c.offset;
    canvas->scripted->hitCode = c.code;
    outcomes.clear();
    refuseDrag = c.refuse;
    win::WPARAM keys = win::MK_LBUTTON | (c.press == kShift ? win::MK_SHIFT : 0);
    win::UINT message = c.press == kDouble ? win::WM_LBUTTONDBLCLK : win::WM_LBUTTONDOWN;
    post_mouse(canvas->drawWindow(), message, keys, {c.x, 20});
    if (c.moved)
      win::post_message(canvas->drawWindow(), win::WM_MOUSEMOVE, win::MK_LBUTTON, win::make_lparam(c.x + 10, 20));
    win::post_message(canvas->drawWindow(), win::WM_LBUTTONUP, 0, win::make_lparam(c.x, 20));
    win::test::pump();
    std::string got;
    for (const std::string& o : outcomes) got += (got.empty() ? "" : " ") + o;
    const DocLocation& s = window_->selection();
    if (s.node() == docElement && s.start() == 1 && s.end() == 2) got += got.empty() ? "P" : " P";
    EXPECT_EQ(got, c.outcome);
  }
  canvas.reset();
}

// ---- a scripted run ----

// Sets the selection at the hit where the press began.
class CaretAtHit : public DragTracker {
 public:
  CaretAtHit(ViewWindow* view, RulesCheckedView* window) : DragTracker(view, window) {}
  void track(int action, InputEvent*, const win::POINT& start, const win::POINT&, const win::POINT&,
             bool) override {
    if (action != kEnd) return;
    auto* canvas = static_cast<EditCanvas*>(view());
    DocNode* node = nullptr;
    int32_t offset = 0;
    bool atLineStart = false;
    canvas->hitTestAt(start.x - canvas->originX(), start.y - canvas->originY(), node, offset, atLineStart);
    canvas->docView()->setSelectionAt(node, static_cast<uint32_t>(offset), static_cast<uint32_t>(offset));
  }
};

// A press ends the typing run at the head of the command chain before its
// tracker takes a hit: a place hit while the run's marks stood would lie
// two offsets off once the run ends (past its node's end, for a click
// after the typed text).
TEST_F(EditCanvasTest, APressEndsTheTypingRunBeforeItsTrackerHits) {
  open("<P>first</P><P>second</P>");
  window_->setSelection(DocLocation(text(0), 2, 2));
  window_->beginTyping();
  ASSERT_TRUE(window_->document()->typingRunOpen());
  CommandContext* head = CommandContext::chainHead();
  CommandContext::setChainHead(window_.get());
  static int openAtPress = -1;
  view_shell_hooks().makeTracker = [](TrackerKind, ViewWindow*, RulesCheckedView* w, DocNode*,
                                      int32_t) -> DragTracker* {
    openAtPress = w->document()->typingRunOpen() ? 1 : 0;
    return nullptr;
  };
  int32_t x = 0, y = 0, h = 0;
  ASSERT_TRUE(canvas_->positionToView(text(1), 3, true, x, y, h));
  post_mouse(canvas_->drawWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, {x, y - 1});
  win::post_message(canvas_->drawWindow(), win::WM_LBUTTONUP, 0, win::make_lparam(x, y - 1));
  win::test::pump();
  CommandContext::setChainHead(head);
  EXPECT_EQ(openAtPress, 0);
}

TEST_F(EditCanvasTest, AClickPutsTheCaretOnTheThirdWordAndPageDownMovesThePicture) {
  open(paragraphs(60, "first second third fourth fifth"));
  view_shell_hooks().makeTracker = [](TrackerKind, ViewWindow* view, RulesCheckedView* w, DocNode*,
                                      int32_t) -> DragTracker* { return new CaretAtHit(view, w); };
  DocNode* node = text(2);
  const std::string line = std::string(static_cast<TextNode*>(node)->text().data(), node->length());
  const auto third = static_cast<uint32_t>(line.find("third"));
  int32_t x0 = 0, y = 0, h = 0;
  ASSERT_TRUE(canvas_->positionToView(node, 0, true, x0, y, h));
  // The font cache measures the words before it.
  fonts_->selectFont(mono_, 12, 1, 0);
  const int32_t x = x0 + fonts_->textWidth(line.data(), static_cast<int>(third));
  const win::POINT at{x + 1, y - h / 2};
  post_mouse(canvas_->drawWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
  win::post_message(canvas_->drawWindow(), win::WM_LBUTTONUP, 0, win::make_lparam(at.x, at.y));
  win::test::pump();
  const DocLocation& s = window_->selection();
  EXPECT_EQ(s.node(), node);
  EXPECT_EQ(s.start(), third);
  EXPECT_TRUE(s.isCaret());
  ASSERT_EQ(canvas_->caretList().count(), 5);
  EXPECT_EQ(canvas_->caretList().at(0).x, x);

  // The caret's pixels are the inverse of the same pixels without it.
  const QImage shown = picture();
  canvas_->viewControl(ViewWindow::kLock);
  const QImage hidden = picture();
  canvas_->viewControl(ViewWindow::kUnlockRedraw);
  shown.save(QString::fromStdString((std::filesystem::temp_directory_path() / "qv_canvas_caret.png").string()));
  EXPECT_EQ(pixel(shown, x, y - h / 2), ~pixel(hidden, x, y - h / 2) & 0xFFFFFF);
  EXPECT_EQ(pixel(shown, x + 4, y - h / 2), pixel(hidden, x + 4, y - h / 2));

  // Page down from the scroll bar: the picture moves up by the page step.
  const QImage before = picture();
  const int32_t origin = canvas_->originY();
  const int32_t correction = canvas_->scrollCorrection();
  vscroll(win::SB_PAGEDOWN);
  const int32_t step = canvas_->height() - 10;
  // Less what was dropped from the top of the laid-out window.
  EXPECT_EQ(canvas_->originY(), origin + step - (canvas_->scrollCorrection() - correction));
  const QImage after = picture();
  int differing = 0;
  for (int row = 0; row + step < canvas_->height(); ++row)
    for (int col = 0; col < canvas_->width(); col += 3)
      if (pixel(before, col, row + step) != pixel(after, col, row)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace
