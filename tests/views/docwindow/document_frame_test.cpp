// The document frame: its panes with and without the structure view, the
// splitter's modes, the frame messages, the pending rectangle, and a click
// in the outline that selects an element and shows its ancestry.
#include "views/docwindow/document_frame.h"

#include <gtest/gtest.h>

#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/views/docwindow/doc_frame_test_support.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/window/drag_tracker.h"
#include "views/docwindow/structure_view.h"

using frametest::FrameTest;

namespace {

// One heading and two paragraphs, the second with a B inside it. The outline test at the end
// depends on this nesting: B's chain must come out as HTML, BODY, P, B, so reshaping the page
// means changing that expectation too.
const char* const kPage =
    "<HTML><HEAD><TITLE>Frame</TITLE></HEAD><BODY><H1>Heading</H1>"
    "<P>First paragraph of text</P><P>Second <B>bold</B> one</P></BODY></HTML>";

// A child window's rectangle in its parent's client coordinates.
win::RECT placed(win::HWND window) {
  // A null handle answers the all-zero rectangle, which empty() counts as empty.
  win::RECT r{};
  if (!window) return r;
  win::get_window_rect(window, &r);
  win::POINT corner{r.left, r.top};
  // Only the top left corner is converted to the parent's coordinates. The size comes from the
  // screen rectangle, since moving between the two systems shifts a window without resizing it.
  win::screen_to_client(win::get_parent(window), &corner);
  return {corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
}

// A rectangle without width or without height is enough, so a collapsed pane passes wherever it
// was left: {2, 2, 2, 500} is empty.
bool empty(const win::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

int count_children_of_class(win::HWND parent, const char* prefix) {
  int n = 0;
  // Walks the direct children only, in sibling order; windows nested deeper are not counted.
  for (win::HWND c = win::get_window(parent, win::GW_CHILD); c; c = win::get_window(c, win::GW_HWNDNEXT)) {
    char name[64];
    win::get_class_name(c, name, sizeof name);
    // rfind with start position 0 can match only at the beginning of the name, which makes this a
    // prefix test.
    if (std::string(name).rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

class DocumentFrameTest : public FrameTest {};

TEST_F(DocumentFrameTest, WithoutTheStructureViewOnlyTheMainViewFillsTheFrame) {
  open(kPage, false);
  EXPECT_FALSE(frame->hasStructurePane());
  EXPECT_EQ(frame->contextPane(), nullptr);
  EXPECT_FALSE(frame->splitterBox());
  EXPECT_FALSE(frame->splitterBar());
  // Looks at the real child windows as well, so a splitter window created without the frame
  // reporting it would still be caught.
  EXPECT_EQ(count_children_of_class(frame->handle(), "NVSplt"), 0);
  ASSERT_EQ(view->views().size(), 1u);
  EXPECT_EQ(view->mainView(), frame->mainView());
  EXPECT_EQ(frame->mainView()->paneId(), 100);
  EXPECT_EQ(DocumentFrame::fromWindow(frame->handle()), frame.get());
  win::RECT client;
  win::get_client_rect(frame->handle(), &client);
  win::RECT main = placed(frame->mainView()->handle());
  // The frame keeps a margin of two pixels on each side of its panes. The other layout tests count
  // from the same 2.
  EXPECT_EQ(main.left, 2);
  EXPECT_EQ(main.top, 2);
  EXPECT_EQ(main.right, client.right - 2);
  EXPECT_EQ(main.bottom, client.bottom - 2);
}

TEST_F(DocumentFrameTest, WithTheStructureViewTheFrameHoldsThreePanesAndTheSplitter) {
  open(kPage, true);
  ASSERT_TRUE(frame->hasStructurePane());
  ASSERT_NE(frame->contextPane(), nullptr);
  EXPECT_EQ(frame->structureView()->paneId(), 102);
  EXPECT_EQ(frame->contextPane()->paneId(), 101);
  EXPECT_TRUE(frame->splitterBox());
  EXPECT_TRUE(frame->splitterBar());
  // The panes follow the main view in the window's list.
  ASSERT_EQ(view->views().size(), 3u);
  EXPECT_EQ(view->views()[0], frame->mainView());
  EXPECT_EQ(view->views()[1], frame->structureView());
  EXPECT_EQ(view->views()[2], frame->contextPane());
  // Mode 1 at first: the main view with the context pane above it; the
  // splitter box sits at the left end of the main view's bottom strip.
  EXPECT_EQ(frame->paneMode(), 1);
  EXPECT_TRUE(empty(placed(frame->structureView()->handle())));
  win::RECT context = placed(frame->contextPane()->handle());
  win::RECT main = placed(frame->mainView()->handle());
  EXPECT_EQ(context.top, 2);
  // This is 74 pixels, so the context pane runs from 2 to 76 and the main view starts at 76.
  EXPECT_EQ(context.bottom - context.top, 3 * 18 + 20);
  EXPECT_EQ(main.top, context.bottom);
  win::RECT box = placed(frame->splitterBox());
  EXPECT_EQ(box.left, main.left);
  EXPECT_EQ(box.right - box.left, 6);
  EXPECT_EQ(box.bottom, main.bottom);
}

TEST_F(DocumentFrameTest, TheSplitterModesAndThePaneRectangles) {
  open(kPage, true);
  win::RECT client;
  win::get_client_rect(frame->handle(), &client);
  const int total = client.right;
  // The limits are asked of the panes instead of being written as numbers, so the cases below stay
  // exactly on the boundary, one pixel to either side, when a minimum changes.
  const int structureMin = frame->structureView()->minimumWidth();
  const int mainMin = frame->mainView()->minimumWidth();
  // With a minimum of zero the first case would ask for position -1 and no longer test the
  // boundary.
  ASSERT_GT(structureMin, 0);
  struct Case {
    int position;
    int mode;
    int splitter;  // -1: the position itself
  } cases[] = {
      {structureMin - 1, 1, 0},                    // narrower than the outline's minimum
      {structureMin, 2, -1},                       // just wide enough
      {300, 2, -1},                                // both panes
      {total - mainMin, 2, -1},                    // the main view just fits
      {total - mainMin + 1, 0, total},             // the main view would be too narrow
      {10, 1, 0},
  };
  // The cases share one frame, so each starts from the mode the case before it left. The last one
  // goes straight from the outline alone to the main view alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    frame->moveSplitter(c.position, 0, total);
    win::test::pump();
    EXPECT_EQ(frame->paneMode(), c.mode);
    // Only a split keeps the requested position. The single-pane modes replace it with an end of
    // the range: asking for 10 leaves 0, and asking for one pixel too many leaves the total width.
    EXPECT_EQ(frame->splitterPosition(), c.splitter < 0 ? c.position : c.splitter);
    win::RECT structure = placed(frame->structureView()->handle());
    win::RECT main = placed(frame->mainView()->handle());
    win::RECT bar = placed(frame->splitterBar());
    win::RECT box = placed(frame->splitterBox());
    switch (c.mode) {
      case 0:  // the outline alone, the box at the right of its strip
        EXPECT_EQ(structure.left, 2);
        EXPECT_EQ(structure.right, total - 2);
        EXPECT_TRUE(empty(main));
        EXPECT_TRUE(empty(bar));
        EXPECT_EQ(box.right, structure.right);
        EXPECT_EQ(box.bottom, structure.bottom);
        break;
      case 1:  // the main view alone, the box at the left of its strip
        EXPECT_TRUE(empty(structure));
        EXPECT_EQ(main.left, 2);
        EXPECT_EQ(main.right, total - 2);
        EXPECT_TRUE(empty(bar));
        EXPECT_EQ(box.left, main.left);
        EXPECT_EQ(box.bottom, main.bottom);
        break;
      default:  // split at the position, the bar between
        // The bar is six pixels wide and starts one pixel before the position. At 300 it covers
        // 299 to 305, the outline ends at 299 and the main view begins at 305, with no gap or
        // overlap.
        EXPECT_EQ(bar.left, c.position - 1);
        EXPECT_EQ(bar.right, c.position + 5);
        EXPECT_EQ(structure.left, 2);
        EXPECT_EQ(structure.right, bar.left);
        EXPECT_EQ(main.left, bar.right);
        EXPECT_EQ(main.right, total - 2);
        EXPECT_TRUE(empty(box));
        break;
    }
  }
}

TEST_F(DocumentFrameTest, HidingTheSidePanesGivesTheMainViewTheFrame) {
  open(kPage, true);
  frame->moveSplitter(300, 0, 760);
  frame->showPanes(false);
  win::test::pump();
  win::RECT client;
  win::get_client_rect(frame->handle(), &client);
  win::RECT main = placed(frame->mainView()->handle());
  EXPECT_EQ(main.left, 2);
  EXPECT_EQ(main.top, 2);
  EXPECT_EQ(main.right, client.right - 2);
  frame->showPanes(true);
  // The rectangles are read right after this call without pumping messages, so the frame has to
  // place its panes before the call returns.
  frame->showContextPane(false);
  EXPECT_EQ(placed(frame->mainView()->handle()).top, 2);
  // The outline's right edge is the split position less one, so 299 shows that the position 300
  // outlived the hiding of both panes.
  EXPECT_EQ(placed(frame->structureView()->handle()).right, 299);
}

// The structure pane (F11) and the context pane (F12) are shown and hidden
// each on its own; hiding and showing both side panes at once (the frame
// dropping and taking up its window) brings each back as it was.
TEST_F(DocumentFrameTest, EachSidePaneIsShownAndHiddenOnItsOwn) {
  open(kPage, true);
  frame->moveSplitter(300, 0, 760);
  struct Case {
    bool structure, context;
  } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "structure " << c.structure << ", context " << c.context);
    frame->showStructurePane(c.structure);
    frame->showContextPane(c.context);
    // The first pass checks the state the two calls above set. The second checks the same state
    // after both panes were hidden and shown together at the end of the first.
    for (int pass = 0; pass < 2; ++pass) {
      win::test::pump();
      win::RECT main = placed(frame->mainView()->handle());
      EXPECT_EQ(win::is_window_visible(frame->structureView()->handle()), c.structure);
      EXPECT_EQ(win::is_window_visible(frame->contextPane()->handle()), c.context);
      // Beside a shown outline split at 300 the main view starts at 305, otherwise at the margin
      // of 2.
      EXPECT_EQ(main.left > 2, c.structure) << "the main view beside the structure pane";
      EXPECT_EQ(main.top > 2, c.context) << "the main view below the context pane";
      frame->showPanes(false);
      EXPECT_FALSE(win::is_window_visible(frame->structureView()->handle()));
      EXPECT_FALSE(win::is_window_visible(frame->contextPane()->handle()));
      frame->showPanes(true);
    }
  }
}

TEST_F(DocumentFrameTest, FrameMessagesPassTheShownStateAndCloseThroughTheMainView) {
  open(kPage, true);
  StructureView* structure = frame->structureView();
  DocPaneWindow* main = frame->mainView();
  // Sending handles the message before returning, so the log and the flags can be read at once.
  win::send_message(frame->handle(), win::WM_CLOSE, 0, 0);
  EXPECT_EQ(view->log, std::vector<std::string>{"close"});
  EXPECT_FALSE(main->shownFlag());
  EXPECT_FALSE(structure->shownFlag());
  EXPECT_TRUE(win::is_window(frame->handle()));  // closing is the document's own work
  win::send_message(frame->handle(), win::WM_QUERYOPEN, 0, 0);
  EXPECT_TRUE(main->shownFlag());
  EXPECT_TRUE(structure->shownFlag());
  // Hiding the frame minimizes it, and the panes' shown flags follow.
  frame->show(false);
  EXPECT_TRUE(win::is_iconic(frame->handle()));
  EXPECT_FALSE(main->shownFlag());
  // The setting has to be in place before the frame is shown: with "false" the minimized frame
  // comes back at normal size, not maximized.
  setrc("max_first_doc", "false");
  frame->show(true);
  EXPECT_FALSE(win::is_iconic(frame->handle()));
  EXPECT_FALSE(win::is_zoomed(frame->handle()));
  EXPECT_TRUE(main->shownFlag());
  setrc("max_first_doc", "true");
  // The frame is already open at normal size here, and showing it again still maximizes it.
  frame->show(true);
  EXPECT_TRUE(win::is_zoomed(frame->handle()));
}

TEST_F(DocumentFrameTest, AFrameOpensAtThePendingRectangleOnce) {
  // The rectangle holds edges, not a size: 330 - 30 gives the width 300 and 290 - 40 the height
  // 250. It must be set before the frame is constructed, because construction uses it up.
  ViewWindow::setPendingRect({30, 40, 330, 290});
  setrc("enable_structure_view", "false");
  load(kPage);
  frame = std::make_unique<DocumentFrame>(view.get());
  win::RECT r = placed(frame->handle());
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 250);
  win::RECT again;
  // Nothing is left to take, so a later frame would not open at the same place.
  EXPECT_FALSE(ViewWindow::takePendingRect(again));
}

TEST_F(DocumentFrameTest, DestroyingTheFrameTakesItsPanesAndWindowAway) {
  open(kPage, true);
  // The handles are copied first, because the frame and its panes can no longer be asked once the
  // frame is gone.
  win::HWND window = frame->handle();
  win::HWND structure = frame->structureView()->handle();
  frame.reset();
  EXPECT_FALSE(win::is_window(window));
  EXPECT_FALSE(win::is_window(structure));
  // The document window outlives its frame, so its list must not keep pointers to the destroyed
  // panes.
  EXPECT_TRUE(view->views().empty());
}

// The test tracker: a press on an element's tag selects the element.
class SelectingTracker : public DragTracker {
 public:
  SelectingTracker(StructureView* view, DocView* window) : DragTracker(view, window), pane_(view), window_(window) {}
  void track(int action, InputEvent*, const win::POINT&, const win::POINT&, const win::POINT& current,
             bool) override {
    // Nothing happens while the button is held; the selection is made once, when tracking ends.
    if (action != kEnd) return;
    // The tracker's point includes the scroll origin, which is subtracted before the hit test: y
    // 100 with the origin at 36 tests 64.
    StructureView::Hit hit = pane_->hitTestAt({current.x - pane_->originX(), current.y - pane_->originY()});
    if (!hit.node || hit.part != 1) return;
    // The hit names the parent and the child's index in it. The first child stands in when no
    // child has that index.
    DocNode* node = hit.node->childAt(0);
    for (DocNode* c = hit.node->firstChild(); c; c = c->next())
      if (c->index() == hit.offset) node = c;
    // A caret at the very start of the element, not a range over its content.
    window_->setSelectionAt(node, 0, 0);
    // What the window's selection change tells its panes.
    for (ViewWindow* pane : window_->views())
      if (auto* p = dynamic_cast<DocPaneWindow*>(pane)) p->setSelectionFor(&window_->selection());
  }

 private:
  // Both pointers are borrowed, so the pane and the window must outlive the tracker.
  StructureView* pane_;
  DocView* window_;
};

TEST_F(DocumentFrameTest, AClickOnAnElementsTagInTheOutlineSelectsItAndShowsItsAncestry) {
  open(kPage, true);
  expandAll();
  frame->moveSplitter(360, 0, 760);
  win::test::pump();
  view_shell_hooks().structureTracker = [](ViewWindow* pane, DocView* window, bool) -> DragTracker* {
    return new SelectingTracker(static_cast<StructureView*>(pane), window);
  };
  StructureView* outline = frame->structureView();
  DocNode* bold = element("B");
  ASSERT_NE(bold, nullptr);
  int32_t row = outline->rowOf(bold);
  // Rows count from 1 in the point computed below; row 0 would put it above the outline.
  ASSERT_GT(row, 0);
  int level = outline->levelOf(bold);
  // The point lies five pixels past the tag's indent and six above the row's lower edge. For level
  // 3 and row 5 that is x 45 and y 84, inside the row from 72 to 90.
  win::POINT onTag{(level + 1) * 10 + 5, row * 18 - 6};
  win::HWND draw = outline->drawWindow();
  win::test::ManualClock clock(1000);
  // The release is scheduled before the press, 100 after the clock's start, so that a press which
  // tracks the mouse until the button goes up finds its end. The lambda refers to local variables,
  // which live until the pump below is done.
  win::test::schedule(1100, [&] { win::test::mouse_release(draw, onTag); });
  win::test::mouse_press(draw, onTag);
  win::test::pump();
  EXPECT_EQ(view->selection().node(), bold);
  // The context pane holds the chain from the root's child down to B.
  AncestryBar* context = frame->contextPane();
  std::vector<std::string> chain;
  for (const AncestryBar::Entry& e : context->entries()) chain.push_back(view->elementDisplayName(e.node));
  EXPECT_EQ(chain, (std::vector<std::string>{"HTML", "BODY", "P", "B"}));
  win::test::pump();
  QImage picture = win::test::picture(context->drawWindow());
  picture.save(QString::fromStdString(testing::TempDir() + "ancestry_after_click.png"));
  // Four entries at 18 pixels each make a band of 72 rows. This checks that the chain was painted,
  // where the names above only show that it was stored.
  EXPECT_TRUE(frametest::band_has_ink(picture, 0, 18 * 4));
}

}  // namespace
