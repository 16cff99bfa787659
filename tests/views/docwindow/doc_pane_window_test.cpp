// Document panes: the caret drawn in exclusive-or mode and its blink timer,
// selection shapes, activation, and the tag and entity markers.
#include "views/docwindow/doc_pane_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/editing/rules_checked_view.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/clock.h"
#include "platform/qt/window_state.h"
#include "styles/color_map.h"
#include "styles/font_cache.h"
#include "tests/views/window/view_test_support.h"
#include "views/docwindow/tag_markers.h"

using viewtest::HostFrame;
using viewtest::pixel;

namespace {

constexpr win::COLORREF kWhite = win::rgb(255, 255, 255);
constexpr win::COLORREF kBlack = win::rgb(0, 0, 0);
// The same numbers as in the colour file that the fixture writes; the marker tests compare pixels
// with it.
constexpr win::COLORREF kSlateGrey = win::rgb(112, 128, 144);
constexpr win::COLORREF kBlue = win::rgb(0, 0, 255);

// A pane whose shape the test decides: whatever is put into next is what computeShape answers when
// changeShape asks for the new selection.
class TestPane : public viewtest::PaintedView<DocPaneWindow> {
 public:
  explicit TestPane(ViewFrame* frame, RulesCheckedView* document = nullptr)
      : PaintedView<DocPaneWindow>(frame, document) {
    setControlId(100);
  }
  // Blinks while it owns the blink timer.
  void blinkCaret() override {
    // Without this test a pane that has lost the timer could still swap its caret, and an inactive
    // caret would not stay steady.
    if (blinkOwner() == this) viewControl(kSwapShape);
  }
  void computeShape(const DocLocation*, ShapeRecord& record) override { record = next; }
  ShapeRecord next;
};

// Colours from a colour file naming slate grey, a colour map and a font
// cache for the life of each test.
class DocPaneTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    viewtest::ViewTest::SetUp();
    // The file and the settings naming it are in place before the colour map is made, so that the
    // map can find slate grey.
    std::ofstream(folder_ / "rgb.txt") << "112 128 144\t\tslate grey\n255 255 255\t\twhite\n";
    setrc("rgb_txt", (folder_ / "rgb.txt").string().c_str());
    setrc("tag_icon_color", "slate grey");
    map_ = std::make_unique<ColorMap>();
    fonts_ = std::make_unique<FontCache>(win::HDC());
  }
  void TearDown() override {
    // Taken down in the reverse order of their making, and before the base fixture clears up.
    fonts_.reset();
    map_.reset();
    viewtest::ViewTest::TearDown();
  }

  std::unique_ptr<ColorMap> map_;
  std::unique_ptr<FontCache> fonts_;
};

TEST_F(DocPaneTest, TheInsertionBarInvertsAndDrawingItAgainRestores) {
  HostFrame frame;
  TestPane pane(&frame);
  pane.stripeTop = 40;
  viewtest::place_view(pane, 300, 200);
  QImage before = win::test::picture(pane.drawWindow());
  // The bar stands at x 20 with its bottom at 50 and is 15 high, so it covers rows 35 to 49 and,
  // as the pixels below show, columns 20 and 21. Row 34 and column 22 are just outside.
  pane.caretList().setInsertionBar(20, 50, 15);
  pane.viewControl(1);
  QImage shown = win::test::picture(pane.drawWindow());
  EXPECT_EQ(pixel(shown, 20, 36), kBlack);           // white inverted
  EXPECT_EQ(pixel(shown, 21, 45), win::rgb(0, 255, 255));  // red inverted
  EXPECT_EQ(pixel(shown, 22, 45), win::rgb(255, 0, 0));    // right of the bar
  EXPECT_EQ(pixel(shown, 20, 34), kWhite);           // above it
  // Inverting the same pixels twice gives the old ones back, so the picture must equal the first
  // one exactly, over the white as well as over the red stripe.
  pane.viewControl(ViewWindow::kRedrawShape);
  EXPECT_EQ(win::test::picture(pane.drawWindow()), before);

  // Drawing mode 1 (a shape redrawn over an equal one) changes nothing.
  pane.drawShape(1, 1);
  EXPECT_EQ(win::test::picture(pane.drawWindow()), before);

  // Scrolling by bits or by a repaint keeps the shown caret consistent:
  // taking it off leaves exactly the content.
  pane.contentH = 5000;
  // Puts the bar on the screen again, since the scrolling below is about a caret that is showing.
  pane.viewControl(ViewWindow::kRedrawShape);
  // The first scroll moves 10 pixels, and most of the picture can be kept. The second moves 300,
  // more than the pane's height of 200, so nothing that was showing can be reused.
  for (int32_t origin : {10, 10 + 300}) {
    // The bar is moved under a lock: it has to be taken off where it was drawn, because inverting
    // at the new place would leave the old bar behind.
    pane.viewControl(ViewWindow::kLock);
    pane.caretList().setInsertionBar(20, origin + 60, 15);
    pane.viewControl(ViewWindow::kUnlockRedraw);
    pane.scrollToY(origin);
    pane.viewControl(ViewWindow::kLock);
    QImage off = win::test::picture(pane.drawWindow());
    // Paints the whole pane afresh with the caret off. A remnant of the bar left by the scroll
    // would differ from this picture.
    pane.invalidateDocRect(nullptr);
    win::test::pump();
    EXPECT_EQ(win::test::picture(pane.drawWindow()), off) << origin;
    pane.viewControl(ViewWindow::kUnlockRedraw);
    // The bar's bottom is at origin + 60 in the document, so at row 60 of the pane after either
    // scroll, and row 50 lies within its 15 rows.
    EXPECT_EQ(pixel(win::test::picture(pane.drawWindow()), 20, 50), kBlack) << origin;
  }
}

TEST_F(DocPaneTest, TheBlinkTimerFollowsTheActiveViewAndAnInactiveCaretIsSteady) {
  // Time passes only when the test moves it, so each step below is exactly one blink.
  win::test::ManualClock clock(1000);
  HostFrame frame;
  TestPane a(&frame);
  TestPane b(&frame);
  viewtest::place_view(a, 300, 200);
  viewtest::place_view(b, 300, 200);
  // Both carets are shown before either pane has the focus, so both start in shape 1.
  for (TestPane* pane : {&a, &b}) {
    pane->caretList().setInsertionBar(20, 50, 15);
    pane->viewControl(1);
  }
  const win::DWORD blink = win::get_caret_blink_time();

  win::set_focus(a.drawWindow());
  win::test::pump();
  EXPECT_EQ(ViewWindow::blinkOwner(), &a);
  EXPECT_TRUE(ViewWindow::blinkTimerRunning());
  win::test::advance_clock(blink);
  win::test::pump();
  EXPECT_EQ(a.currentShape(), -1);  // blinked off

  win::set_focus(b.drawWindow());
  win::test::pump();
  EXPECT_EQ(ViewWindow::blinkOwner(), &b);
  // Pane a lost the focus while its caret was blinked off; giving up the timer has to bring it
  // back, or it would stay hidden.
  EXPECT_EQ(a.currentShape(), 1);  // steady again
  // Compares with the shape before each tick, so it holds whichever phase b starts in, and three
  // ticks cover both directions.
  for (int i = 0; i < 3; ++i) {
    int shown = b.currentShape();
    win::test::advance_clock(blink);
    win::test::pump();
    EXPECT_NE(b.currentShape(), shown);
    EXPECT_EQ(a.currentShape(), 1);
  }

  // The timer goes with the window it runs on; the next activation starts
  // it again.
  win::destroy_window(b.handle());
  EXPECT_FALSE(ViewWindow::blinkTimerRunning());
  win::set_focus(a.drawWindow());
  win::test::pump();
  EXPECT_TRUE(ViewWindow::blinkTimerRunning());
  EXPECT_EQ(ViewWindow::blinkOwner(), &a);
}

TEST_F(DocPaneTest, ActivatingAPaneMakesItsDocumentActive) {
  // Static, so the lambda can reach it without a capture. It outlives the test, which is why it is
  // cleared first.
  static std::vector<RulesCheckedView*> activated;
  activated.clear();
  view_shell_hooks().setActiveDocument = [](RulesCheckedView* document) { activated.push_back(document); };
  RulesCheckedView document;
  HostFrame frame;
  TestPane pane(&frame, &document);
  TestPane other(&frame);
  viewtest::place_view(pane, 300, 200);
  viewtest::place_view(other, 300, 200);
  win::set_focus(pane.drawWindow());
  win::test::pump();
  EXPECT_EQ(activated, (std::vector<RulesCheckedView*>{&document}));
  win::set_focus(other.drawWindow());  // deactivation, and a pane without one
  // The document is taken away while the pane is inactive, so that getting the focus back finds
  // nothing to report.
  pane.setDocument(nullptr);
  win::set_focus(pane.drawWindow());  // detached
  win::test::pump();
  // Still the one entry from the first focus: losing the focus, a pane without a document and a
  // detached pane add none.
  EXPECT_EQ(activated.size(), 1u);
  pane.setDocument(&document);
  EXPECT_EQ(pane.document(), &document);
}

TEST_F(DocPaneTest, ChangingBetweenOverlappingShapesInvertsOnlyTheDifference) {
  HostFrame frame;
  TestPane pane(&frame);
  viewtest::place_view(pane, 300, 200);
  auto rect_shape = [](int l, int t, int r, int b) {
    // The corners run round the rectangle from the top left, by way of the top right.
    return ShapeRecord{{{l, t}, {r, t}, {r, b}, {l, b}}};
  };
  ShapeRecord old = rect_shape(10, 10, 60, 40);
  // The old shape has to be on the screen already, because changeShape inverts only what differs
  // from it.
  pane.drawShapeRecord(old, 2, 3);
  // The old shape is 10 to 60 by 10 to 40, the new one 30 to 80 by 20 to 50. They share 30 to 60
  // by 20 to 40, which must stay as it is: inverting the whole new shape would turn the point (40,
  // 30) white again.
  pane.next = rect_shape(30, 20, 80, 50);
  pane.changeShape(old, nullptr);
  EXPECT_TRUE(pane.selectionPending());
  // changeShape stores the new shape in the record it was given, so the caller's record always
  // describes what is on the screen. The second call below therefore finds no difference.
  EXPECT_EQ(old.points, pane.next.points);
  QImage after = win::test::picture(pane.drawWindow());
  EXPECT_EQ(pixel(after, 15, 15), kWhite);  // only in the old shape
  EXPECT_EQ(pixel(after, 40, 30), kBlack);  // in both
  EXPECT_EQ(pixel(after, 70, 45), kBlack);  // only in the new one
  EXPECT_EQ(pixel(after, 90, 55), kWhite);

  // The same shape again changes nothing.
  QImage same = win::test::picture(pane.drawWindow());
  pane.changeShape(old, nullptr);
  EXPECT_EQ(win::test::picture(pane.drawWindow()), same);
}

TEST_F(DocPaneTest, TheTagDeviceContextLivesWithThePanes) {
  HostFrame frame;
  // The fixture's font cache and the frame do not bring it about; the first pane does.
  EXPECT_FALSE(tag_marker_state().tagDc);
  auto first = std::make_unique<TestPane>(&frame);
  EXPECT_TRUE(tag_marker_state().tagDc);
  EXPECT_TRUE(tag_marker_state().tagFont);
  auto second = std::make_unique<TestPane>(&frame);
  // The pane that made it goes first. The device context is shared and counted, so it stays until
  // the second pane goes too.
  first.reset();
  EXPECT_TRUE(tag_marker_state().tagDc);
  second.reset();
  EXPECT_FALSE(tag_marker_state().tagDc);
  EXPECT_FALSE(tag_marker_state().tagFont);
  EXPECT_EQ(tag_marker_state().paneCount, 0);
}

TEST_F(DocPaneTest, MarkerSizes) {
  HostFrame frame;
  TestPane pane(&frame);
  const win::TEXTMETRIC& m = tag_marker_state().metrics;
  // Heights are expressed through the tag font's own metrics, so the test holds whatever font the
  // machine gives.
  int h = m.tmAscent + m.tmDescent;
  ASSERT_GT(h, 0);
  EXPECT_EQ(pane.tagWidth("P", true), tag_text_width("P", 1) + h / 2 + 13);
  // An end tag's marker is one pixel wider than the start tag's for the same name.
  EXPECT_EQ(pane.tagWidth("BLOCKQUOTE", false), pane.tagWidth("BLOCKQUOTE", true) + 1);
  EXPECT_EQ(pane.tagHeight(), h);
  EXPECT_EQ(pane.tagLineHeight(), h + 2);
  // With no name the width is that of the box alone, 14 pixels.
  EXPECT_EQ(pane.entityWidth(""), 14);
  EXPECT_GT(pane.entityWidth("amp"), 14);
  std::string longName(600, 'X');
  pane.drawTag(0, 100, longName.c_str(), false);
  // An end tag's text is a slash and the name, 601 characters here; it is cut to 512.
  EXPECT_EQ(tag_marker_state().markerText.size(), 512u);
}

TEST_F(DocPaneTest, FontCacheModeAndTheTagFontSize) {
  HostFrame frame;
  TestPane pane(&frame);
  int face = fonts_->defaultFace();
  fonts_->selectFont(face, 12, 1, 0);
  // The expected sizes are measured at size 8 and the cache is then set back to 12. The pane only
  // meets them if it selects the smaller font itself while it measures.
  fonts_->selectFont(face, 8, 1, 0);
  int w = fonts_->textWidth("P", 1);
  int h = fonts_->ascent() + fonts_->descent();
  fonts_->selectFont(face, 12, 1, 0);
  pane.setFontCacheMode(true);
  EXPECT_EQ(pane.tagWidth("P", true), w + h / 2 + 13);
  EXPECT_EQ(pane.tagHeight(), h);
  // The cache's own font is selected again afterwards.
  int f = 0, size = 0, quality = 0;
  unsigned flags = 0;
  fonts_->currentFont(f, size, quality, flags);
  EXPECT_EQ(size, 12);

  // The tag font size is kept within 4 to 200.
  auto tag_height = [] {
    // Reads the metrics at each call, since select_tag_font changes them.
    const win::TEXTMETRIC& m = tag_marker_state().metrics;
    return m.tmAscent + m.tmDescent;
  };
  int normal = tag_height();
  setrc("tag_font_size", "1000");
  select_tag_font();
  // 1000 must be cut to 200, so asking for 200 outright has to give the same height.
  int largest = tag_height();
  setrc("tag_font_size", "200");
  select_tag_font();
  EXPECT_EQ(tag_height(), largest);
  // Equal heights could also mean that both settings were ignored; being more than ten times the
  // normal height rules that out.
  EXPECT_GT(largest, 10 * normal);
  // Below the range, so it is raised to 4, which is still smaller than the normal size.
  setrc("tag_font_size", "1");
  select_tag_font();
  EXPECT_LT(tag_height(), normal);
}

TEST_F(DocPaneTest, TagMarkersAreDrawnInTheColourSettings) {
  struct Case {
    const char* outlineSetting;
    win::COLORREF outline;
  };
  // A name that the colour file does not have and an empty setting both fall back to black.
  const Case cases[] = {{"slate grey", kSlateGrey}, {"no such colour", kBlack}, {"", kBlack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlineSetting);
    setrc("tag_icon_color", c.outlineSetting);
    // Frame and pane are made anew for each case, after the setting has changed.
    HostFrame frame;
    TestPane pane(&frame);
    viewtest::place_view(pane, 300, 200);
    // A blue background tells the marker's white fill apart from the pane around it.
    pane.setViewColors(kBlack, kBlue);
    pane.invalidateDocRect(nullptr);
    win::test::pump();
    const int x = 20;
    const int y = 60;
    int width = pane.drawTag(x, y, "P", true);
    const win::TEXTMETRIC& m = tag_marker_state().metrics;
    int h = m.tmAscent + m.tmDescent;
    // The outline ends two pixels above the y that was passed, at 58 here, while the marker's
    // rectangle reaches down to y itself.
    int T = y - h - 2;
    int B = y - 2;
    EXPECT_EQ(tag_marker_state().markerRect, (win::RECT{x, T, x + width, y}));
    QImage image = win::test::picture(pane.drawWindow());
    int w = tag_text_width("P", 1);
    EXPECT_EQ(pixel(image, x + 5, T), c.outline);
    EXPECT_EQ(pixel(image, x + w + 9, T), c.outline);
    // The outline is slanted at this corner: two rows below the top edge it is already two pixels
    // further left.
    EXPECT_EQ(pixel(image, x + 3, T + 2), c.outline);
    EXPECT_EQ(pixel(image, x + 6, B), c.outline);
    EXPECT_EQ(pixel(image, x + 4, T + h / 2), kWhite);  // the fill
    // At half height the left edge lies between x + 2, still background, and x + 4, already fill.
    EXPECT_EQ(pixel(image, x + 2, T + h / 2), kBlue);   // outside
  }
  // Settings outlast the test, so the usual colour is put back.
  setrc("tag_icon_color", "slate grey");
}

TEST_F(DocPaneTest, EndTagAndEntityMarkers) {
  HostFrame frame;
  TestPane pane(&frame);
  viewtest::place_view(pane, 300, 200);
  pane.setViewColors(kBlack, kBlue);
  pane.invalidateDocRect(nullptr);
  win::test::pump();
  int width = pane.drawTag(20, 60, "P", false);
  EXPECT_EQ(width, pane.tagWidth("P", true) + 1);
  EXPECT_EQ(tag_marker_state().outlineCount, 20);
  // The slash is added in the drawing; the caller passes the bare name for both kinds of tag.
  EXPECT_EQ(tag_marker_state().markerText, "/P");
  int entity = pane.drawEntity(120, 60, "amp");
  EXPECT_EQ(entity, pane.entityWidth("amp"));
  // The marker state describes the marker drawn last, so from here on it is the entity's and no
  // longer the tag's.
  EXPECT_EQ(tag_marker_state().markerRect.right, 120 + entity);
  QImage image = win::test::picture(pane.drawWindow());
  // The entity box's top-right corner and its shadow below-right.
  const win::POINT corner = tag_marker_state().outline[0];
  EXPECT_EQ(pixel(image, corner.x - 1, corner.y), kSlateGrey);
  EXPECT_EQ(pixel(image, corner.x + 1, 59), kSlateGrey);
}

}  // namespace
