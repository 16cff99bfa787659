// The structure pane: row indentation, expanding and collapsing with the
// picture moved or filled, previews, hits and caret shapes.
#include "views/docwindow/structure_view.h"

#include <gtest/gtest.h>

#include <string>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "tests/views/docwindow/doc_frame_test_support.h"
#include "views/window/drag_tracker.h"

using frametest::FrameTest;

namespace {

// Wraps innermost in count DIVs that each start with their own text (d0, d1 and so on). Under the
// levels these tests expect, HTML is 0, BODY 1 and the first DIV 2, so 19 DIVs put the last one at
// level 20, the deepest level the tests look for.
std::string nested_divs(int count, const char* innermost) {
  std::string page = "<HTML><BODY>";
  for (int i = 0; i < count; ++i) page += "<DIV>d" + std::to_string(i);
  page += innermost;
  for (int i = 0; i < count; ++i) page += "</DIV>";
  return page + "</BODY></HTML>";
}

const char* const kOutlinePage =
    "<HTML><BODY><DIV><P>one</P><P>two</P><P>three</P></DIV><H2>Middle</H2>"
    "<P>Four</P><P>Last <B>bold</B></P></BODY></HTML>";

class StructureViewTest : public FrameTest {
 protected:
  // A frame showing only the outline, every element expanded.
  StructureView* openOutline(const std::string& page) {
    // The order matters: the page is opened and expanded first, then the splitter is moved to
    // leave the outline alone in the frame. The pump lets that layout settle before paneMode is
    // checked and the pane is handed out.
    open(page, true);
    expandAll();
    frame->moveSplitter(760, 0, 760);
    win::test::pump();
    EXPECT_EQ(frame->paneMode(), 0);
    StructureView* outline = frame->structureView();
    // The caret stands at the document's start from the first picture on.
    outline->showSelection();
    // Repainting here puts the caret into the window before a test grabs its first picture.
    // Otherwise a later pixel comparison could differ by the caret alone.
    outline->invalidateDocRect(nullptr);
    win::test::pump();
    return outline;
  }
  // Takes the picture without pumping first, so a test can see what a toggle left on the window
  // before any repaint. A copy goes to the test temp directory under the given name, to be looked
  // at when a comparison fails.
  QImage grab(StructureView* outline, const char* name) {
    QImage picture = win::test::picture(outline->drawWindow());
    picture.save(QString::fromStdString(testing::TempDir() + name));
    return picture;
  }
};

// Indentation grows by 10 pixels a level up to level 16 and then stops. Level 15 puts its tag at
// 160 and level 16 at 170; level 20 would come to 210 by the same sum but must also stand at 170.
TEST_F(StructureViewTest, ANodeTwentyLevelsDeepIsIndentedLikeOneAtLevelSixteen) {
  StructureView* outline = openOutline(nested_divs(19, "x"));
  DocNode* root = doc->root();
  DocNode* level16 = nullptr;
  DocNode* level20 = nullptr;
  DocNode* level15 = nullptr;
  for (DocNode* n = root->firstChild(); n; n = n->nextInTreeWithin(root)) {
    if (!StructureView::isRowNode(n)) continue;
    if (outline->levelOf(n) == 15) level15 = n;
    if (outline->levelOf(n) == 16) level16 = n;
    if (outline->levelOf(n) == 20) level20 = n;
  }
  ASSERT_TRUE(level15 && level16 && level20);
  QImage picture = grab(outline, "structure_deep.png");
  auto tagColumn = [&](DocNode* n) {
    int32_t row = outline->rowOf(n);
    // Rows count from 1 and are 18 pixels high, so row n ends at n * 18. The band leaves out the
    // top two pixel lines of the row: for row 3 it runs from 38 to 54.
    const int top = row * 18 - 16;
    const int bottom = row * 18;
    int x = frametest::first_ink_column(picture, top, bottom);
    // A row with rows below it has its triangle in its last indent step:
    // the tag is the next ink after it.
    if (x >= 0 && StructureView::hasChildRows(n)) {
      while (frametest::first_ink_column(picture, top, bottom, x) == x) ++x;
      // The loop above moves x on for as long as column x itself has ink, which ends at the first
      // empty column after the triangle. Searching again from there finds the left edge of the
      // tag.
      x = frametest::first_ink_column(picture, top, bottom, x);
    }
    return x;
  };
  EXPECT_EQ(tagColumn(level16), 170 + 3);  // the outline starts 3 in
  EXPECT_EQ(tagColumn(level20), tagColumn(level16));
  EXPECT_EQ(tagColumn(level15), 160 + 3);
  // The content is two row heights (36 pixels) taller than its rows: ten rows would give 216.
  EXPECT_EQ(outline->contentHeight(), outline->rowCount() * 18 + 36);
}

TEST_F(StructureViewTest, CollapsingRowsInTheMiddleMovesTheRowsBelowByACopy) {
  StructureView* outline = openOutline(kOutlinePage);
  DocNode* div = element("DIV");
  DocNode* h2 = element("H2");
  int32_t divRow = outline->rowOf(div);
  int32_t h2Row = outline->rowOf(h2);
  // Exactly the three P rows lie between the DIV and the H2. The figures below rest on this: three
  // rows fewer, and a shift of 3 * 18 = 54 pixels.
  ASSERT_EQ(h2Row, divRow + 4);
  int32_t rows = outline->rowCount();
  QImage before = grab(outline, "structure_before_collapse.png");
  // Five pixels above a row's bottom edge is a point well inside it. For row 3, which covers 36 to
  // 54, this is 49.
  outline->toggleRow(divRow * 18 - 5);
  EXPECT_FALSE(div->hasFlag(node_flag::kExpanded));
  EXPECT_EQ(outline->rowCount(), rows - 3);
  // Before any repaint: the rows from H2 on stand three rows higher.
  QImage copied = grab(outline, "structure_after_collapse_copy.png");
  int width = std::min(before.width(), copied.width());
  // Starts at the top of the H2's row and goes to the end of the old rows, comparing each point
  // with the one 54 pixels higher in the new picture. Every third pixel in both directions is
  // enough to notice a wrong shift and keeps the loop short.
  for (int y = (h2Row - 1) * 18; y < rows * 18; y += 3)
    for (int x = 0; x < width; x += 3)
      ASSERT_EQ(copied.pixel(x, y - 54), before.pixel(x, y)) << x << "," << y;
  // A repaint gives the same picture.
  win::test::pump();
  // The comparison with the repainted picture starts just below the DIV's own row, so it makes no
  // claim about whether that row was already redrawn in the copied picture.
  QImage repainted = grab(outline, "structure_after_collapse.png");
  for (int y = (divRow) * 18; y < (rows - 3) * 18; y += 3)
    for (int x = 0; x < width; x += 3) ASSERT_EQ(repainted.pixel(x, y), copied.pixel(x, y)) << x << "," << y;
  // Expanding again moves them back down.
  outline->toggleRow(divRow * 18 - 5);
  // After the second toggle the sampled points of all rows, the DIV's own included, must match the
  // first picture again, so a collapse and an expansion cancel out.
  EXPECT_TRUE(div->hasFlag(node_flag::kExpanded));
  win::test::pump();
  QImage again = grab(outline, "structure_after_expand.png");
  for (int y = 0; y < rows * 18; y += 3)
    for (int x = 0; x < width; x += 3) ASSERT_EQ(again.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

// Here no rows follow the collapsed ones, so there is nothing to move up and the freed area has to
// be filled instead.
TEST_F(StructureViewTest, CollapsingTheLastRowsFillsTheFreedArea) {
  StructureView* outline = openOutline(kOutlinePage);
  // Elements are counted from 0 in document order, so 4 is the fifth P, the one that holds the B.
  DocNode* last = element("P", 4);
  ASSERT_NE(last, nullptr);
  int32_t row = outline->rowOf(last);
  ASSERT_EQ(row + 1, outline->rowCount());  // its B is the last row
  QImage before = grab(outline, "structure_before_last.png");
  // The B's row must show ink beforehand; without this, the check for an empty band after the
  // collapse would prove nothing.
  ASSERT_TRUE(frametest::band_has_ink(before, row * 18, row * 18 + 18));
  outline->toggleRow(row * 18 - 5);
  QImage filled = grab(outline, "structure_after_last.png");
  // No pump ran since the toggle, so the toggle itself must have cleared the band. The first pixel
  // line is left out of the check. The comparison that follows takes the top row * 18 lines, which
  // include the collapsed P's own row.
  EXPECT_FALSE(frametest::band_has_ink(filled, row * 18 + 1, row * 18 + 18));
  // The rows above are untouched.
  EXPECT_EQ(filled.copy(0, 0, filled.width(), row * 18), before.copy(0, 0, before.width(), row * 18));
}

TEST_F(StructureViewTest, APreviewThatDoesNotFitEndsWithDots) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += " word" + std::to_string(i);
  StructureView* outline = openOutline("<HTML><BODY><P>Short text</P><P>" + words + "</P></BODY></HTML>");
  auto shortItems = outline->rowPreview(element("P", 0));
  ASSERT_EQ(shortItems.size(), 2u);
  EXPECT_EQ(shortItems[0].text, "Short");
  EXPECT_EQ(shortItems[1].text, "text");
  // Each word is an item of its own, placed after the width of the word before it plus a gap of 8
  // pixels.
  EXPECT_EQ(shortItems[1].x - shortItems[0].x, font_cache()->textWidth("Short", 5) + 8);
  auto longItems = outline->rowPreview(element("P", 1));
  ASSERT_GT(longItems.size(), 3u);
  // Text that runs out of room is closed by one item of its own kind holding the dots, while the
  // words before it stay whole and in order from word0.
  EXPECT_EQ(longItems.back().kind, StructureView::PreviewItem::Kind::kEllipsis);
  EXPECT_EQ(longItems.back().text, "...");
  EXPECT_EQ(longItems.front().text, "word0");
  // Each item, the dots included, must begin left of the pane's width, or left of 400 when the
  // pane is narrower than that.
  for (const auto& item : longItems) EXPECT_LT(item.x, std::max(outline->width(), 400));
  grab(outline, "structure_preview.png");
}

TEST_F(StructureViewTest, ADeepNodesTagIsHitWhereItIsDrawn) {
  StructureView* outline = openOutline(nested_divs(19, "x"));
  DocNode* deep = nullptr;
  for (DocNode* n = doc->root()->firstChild(); n; n = n->nextInTreeWithin(doc->root()))
    if (StructureView::isRowNode(n) && outline->levelOf(n) == 20) deep = n;
  ASSERT_NE(deep, nullptr);
  int y = outline->rowOf(deep) * 18 - 6;
  int tag = outline->tagWidth("DIV", true);
  // Hits must follow the same limit on indentation as drawing, so a level 20 tag begins at 170 and
  // not at 210. The ink starts 3 pixels further in, at 173, so 175 lies on the tag both as drawn
  // and as hit.
  EXPECT_EQ(outline->hitTestAt({169, y}).part, 0);
  EXPECT_EQ(outline->hitTestAt({175, y}).part, 1);  // on the drawn tag
  StructureView::Hit beyond = outline->hitTestAt({170 + tag + 2, y});
  EXPECT_EQ(beyond.part, 2);
  EXPECT_EQ(beyond.node, deep);
}

TEST_F(StructureViewTest, HitPartsOfARow) {
  StructureView* outline = openOutline(kOutlinePage);
  DocNode* h2 = element("H2");
  int32_t row = outline->rowOf(h2);
  int level = outline->levelOf(h2);
  int tag = outline->tagWidth("H2", true);
  int y = row * 18 - 6;
  // The tag's left edge for levels up to 16. The H2 is at level 2, which gives 30.
  int k = (level + 1) * 10;
  // The parts meet without gaps: 0 runs up to k - 1, the tag is 1 from k to k + tag - 1, and 2
  // starts at k + tag. Parts 0 and 1 answer with the parent and the node's index in it, part 2
  // with the node itself and no offset.
  struct Case {
    int x;
    int part;
    bool parentAndOffset;
  } cases[] = {{0, 0, true}, {k - 1, 0, true}, {k, 1, true}, {k + tag - 1, 1, true}, {k + tag, 2, false}, {390, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    StructureView::Hit hit = outline->hitTestAt({c.x, y});
    EXPECT_EQ(hit.part, c.part);
    if (c.parentAndOffset) {
      EXPECT_EQ(hit.node, h2->parent());
      EXPECT_TRUE(hit.hasOffset);
      EXPECT_EQ(hit.offset, h2->index());
    } else {
      EXPECT_EQ(hit.node, h2);
      EXPECT_FALSE(hit.hasOffset);
    }
  }
}

// A tracker that toggles the row pressed, as the outline's trackers do.
class TogglingTracker : public DragTracker {
 public:
  explicit TogglingTracker(StructureView* view) : DragTracker(view, nullptr), pane_(view) {}
  void track(int action, InputEvent*, const win::POINT& start, const win::POINT&, const win::POINT&, bool) override {
    // Only the start of tracking toggles, so the later move and release calls of the same press
    // cannot toggle the row back. Subtracting the origin turns the window's y into the document y
    // that toggleRow takes.
    if (action == kBegin) pane_->toggleRow(start.y - pane_->originY());
  }

 private:
  StructureView* pane_;
};

TEST_F(StructureViewTest, APointBelowTheLastRowHitsNothingAndAClickThereExpandsNothing) {
  StructureView* outline = openOutline(kOutlinePage);
  int32_t below = outline->rowCount() * 18 + 5;
  StructureView::Hit hit = outline->hitTestAt({30, below});
  EXPECT_EQ(hit.node, nullptr);
  EXPECT_FALSE(hit.hasOffset);
  // A value that differs from the expected 0, so the check shows that rowAtY writes part even when
  // it finds no row.
  int part = 7;
  EXPECT_EQ(outline->rowAtY(below, 30, part), nullptr);
  EXPECT_EQ(part, 0);

  view_shell_hooks().structureTracker = [](ViewWindow* pane, DocView*, bool) -> DragTracker* {
    return new TogglingTracker(static_cast<StructureView*>(pane));
  };
  // Collects the flags of every node in document order, the root first. Comparing two such lists
  // shows a change in any node, not just in the row nearest to the click.
  auto flags = [&] {
    std::vector<uint16_t> all;
    for (DocNode* n = doc->root(); n; n = n->nextInTreeWithin(doc->root())) all.push_back(n->flags());
    return all;
  };
  std::vector<uint16_t> before = flags();
  win::HWND draw = outline->drawWindow();
  win::test::ManualClock clock(1000);
  // The release is scheduled before the press is sent, so it is already waiting when the press
  // starts tracking.
  win::test::schedule(1100, [&] { win::test::mouse_release(draw, {30, below}); });
  win::test::mouse_press(draw, {30, below});
  win::test::pump();
  EXPECT_EQ(flags(), before);
  // A click on a row does toggle it (the tracker is reached).
  DocNode* div = element("DIV");
  win::POINT onDiv{30, outline->rowOf(div) * 18 - 5};
  win::test::schedule(1200, [&] { win::test::mouse_release(draw, onDiv); });
  win::test::mouse_press(draw, onDiv);
  win::test::pump();
  EXPECT_FALSE(div->hasFlag(node_flag::kExpanded));
}

TEST_F(StructureViewTest, CaretShapes) {
  StructureView* outline = openOutline(kOutlinePage);
  DocNode* body = element("BODY");
  DocNode* div = element("DIV");
  DocNode* firstP = element("P", 0);
  DocNode* h2 = element("H2");
  DocNode* html = element("HTML");
  int bodyLevel = outline->levelOf(body);
  int divLevel = outline->levelOf(div);
  auto row = [&](DocNode* n) { return outline->rowOf(n) * 18; };
  int divTag = outline->tagWidth("DIV", true);
  using P = std::vector<win::POINT>;
  // A triangle standing on the row's bottom edge, 8 pixels wide and 8 high with its tip up. up(4,
  // 18) gives (4,18), (12,18) and (8,10).
  auto up = [](int x, int base) { return P{{x, base}, {x + 8, base}, {x + 4, base - 8}}; };
  // A triangle pointing right from halfway down the row. With a base of 54 its left edge runs from
  // 41 to 49 and its tip is at 45.
  auto right = [](int x, int base) { return P{{x, base - 13}, {x, base - 5}, {x + 8, base - 9}}; };
  int visibleRight = outline->width();
  // A caret inside text or collapsed content points at the nearest shown row, so one in the hidden
  // P uses the DIV's level and row. The range ends one past the H2's index and therefore covers
  // the H2's row: with the DIV in row 3 and the H2 in row 7, the rectangle runs from 36 to 126.
  struct Case {
    const char* what;
    DocNode* node;
    uint32_t start;
    uint32_t end;
    bool collapseDiv;
    P expected;
  } cases[] = {
      {"start of an element", div, 0, 0, false, up(std::max(88, divTag) + divLevel * 10 + 17, row(div))},
      {"before a shown child", body, h2->index(), h2->index(), false, up(outline->levelOf(h2) * 10 + 4, row(h2))},
      {"inside text", firstP, 2, 2, false, right(outline->levelOf(firstP) * 10 + 2, row(firstP))},
      {"inside collapsed content", firstP, 1, 1, true, right(divLevel * 10 + 2, row(div))},
      {"range over rows", body, div->index(), h2->index() + 1, false,
       P{{0, row(div) - 18}, {visibleRight, row(div) - 18}, {visibleRight, row(h2)}, {0, row(h2)}}},
      {"root before its child", doc->root(), html->index(), html->index(), false, up(4, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag is changed directly, without toggleRow, so computeShape has to go by the flags as
    // they stand. The expected points were worked out with everything expanded and still hold,
    // because the DIV's row lies above the rows it hides.
    if (c.collapseDiv) div->setFlags(div->flags() & ~node_flag::kExpanded);
    DocLocation location(c.node, c.start, c.end);
    ShapeRecord shape;
    outline->computeShape(&location, shape);
    EXPECT_EQ(shape.points, c.expected);
    // Expands the DIV again after every case, so a collapsed case does not leak into the next one.
    div->setFlags(div->flags() | node_flag::kExpanded);
  }
  (void)bodyLevel;
}

// The pane's own trackers, without a shell: a press right of a row's tag
// selects the row's node through one set-selection; a press on the margin
// selects nothing.
class SelectionSpy : public CommandContext {
 public:
  // Copies the node and offsets while the request is being handled, as the location belongs to the
  // sender. Every request, recorded or not, is reported as handled.
  EditCommand* commandForRequest(CommandRequest& r) override {
    if (r.commandNumber() == 372) {
      auto* l = static_cast<DocLocation*>(r.argPointer());
      sent.push_back({l->node(), l->start(), l->end()});
    }
    return handled_command();
  }
  struct Sent {
    DocNode* node;
    uint32_t start, end;
  };
  std::vector<Sent> sent;
};

TEST_F(StructureViewTest, APressOnARowSelectsItsNodeThroughTheChain) {
  StructureView* outline = openOutline(kOutlinePage);
  SelectionSpy spy;
  CommandContext::setChainHead(&spy);
  DocNode* two = element("P", 1);
  win::HWND draw = outline->drawWindow();
  const win::POINT onRow{400, outline->rowOf(two) * 18 - 5};
  const win::POINT margin{2, onRow.y};
  win::test::ManualClock clock(1000);
  win::test::schedule(1100, [&] { win::test::mouse_release(draw, onRow); });
  win::test::mouse_press(draw, onRow);
  win::test::pump();
  // The second release must still lie ahead when the margin is pressed. If the first release
  // brought the clock to 1100, the step of 2000 brings it to 3100, short of 3200.
  win::test::schedule(3200, [&] { win::test::mouse_release(draw, margin); });
  win::test::advance_clock(2000);
  win::test::mouse_press(draw, margin);
  win::test::pump();
  // The spy is a local, so it has to leave the chain before the test returns. This comes ahead of
  // the ASSERT, which would return early on failure.
  CommandContext::setChainHead(nullptr);
  ASSERT_EQ(spy.sent.size(), 1u);
  // A node is selected as a range in its parent, from its index to one past it. A single entry
  // also shows that the press on the margin sent nothing.
  EXPECT_EQ(spy.sent[0].node, two->parent());
  EXPECT_EQ(spy.sent[0].start, two->index());
  EXPECT_EQ(spy.sent[0].end, two->index() + 1);
}

}  // namespace
