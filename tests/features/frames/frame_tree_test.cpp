// The frame model: sizes, layout, hit tests, edits and history.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "features/frames/frame_tree.h"
#include "frame_tree_fixture.h"

namespace frames_test {
namespace {

// These tests build a small frame page from a compact outline, run one operation of the model on
// it and compare the result with a one-line text of the tree, with pixel sizes or with single
// nodes. build() refills one shared model, so a tree reference and its node pointers are good
// until the next build(), and the selection it leaves on the first frame is where the edits start.
// The size tests at the top need no tree. The last test checks undo and redo over long random
// series of edits, using a fuller text of the tree that leaves the selection out.
class FrameTreeTest : public ::testing::Test {
 protected:
  // The model is shared by the tests, so it is emptied here and no nodes or undo steps carry over.
  void TearDown() override { clearFrameTree(); }
};

// Pixel sizes of the nodes in document order, parted by blanks. It starts at 1 because node 0 is
// the outermost frameset; a nested frameset is listed too, before its children. A tree with the
// root alone gives "".
std::string pixel_sizes(const FrameTree& tree) {
  std::string out;
  for (size_t i = 1; i < tree.count(); ++i) out += (i > 1 ? " " : "") + std::to_string(tree.nodeAt(i)->size.pixels());
  return out;
}

// A percentage is held as a fraction (20% is 0.2) and a bare star as one share. Parsing stops at
// what does not belong to the number, so "5,*" is 5 pixels. Nothing and 0 both become 1 pixel, and
// a number too long is held at 100000000. Printing starts from the held value, hence "0" comes
// back as "1".
TEST_F(FrameTreeTest, SizesParseCountAndPrint) {
  struct Case {
    const char* text;
    int kind;
    double value;
    const char* printed;
  } cases[] = {
      {"20%", FrameSize::kPercent, 0.2, "20%"},  {"3*", FrameSize::kRelative, 3, "3*"},
      {"*", FrameSize::kRelative, 1, "*"},       {"0", FrameSize::kPixels, 1, "1"},
      {"", FrameSize::kPixels, 1, "1"},          {"12px", FrameSize::kPixels, 12, "12"},
      {"5,*", FrameSize::kPixels, 5, "5"},       {"7 %", FrameSize::kPercent, 0.07, "7%"},
      {"99999999999999", FrameSize::kPixels, 100000000, "100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FrameSize s = FrameSize::parse(c.text);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_DOUBLE_EQ(s.value, c.value);
    EXPECT_EQ(s.total, FrameSize::kParsedTotal);
    EXPECT_EQ(s.text(), c.printed);
  }
  // Values that are not whole, as arithmetic leaves them, print without their fraction: 12.9
  // pixels as 12, and half a share as a bare star with no number.
  EXPECT_EQ((FrameSize{0.333, FrameSize::kPercent, 100}.text()), "33%");
  EXPECT_EQ((FrameSize{0.5, FrameSize::kRelative, 100}.text()), "*");
  EXPECT_EQ((FrameSize{12.9, FrameSize::kPixels, 100}.text()), "12");
}

// The right side is turned into pixels and the result is put in the left side's kind. For a
// percentage the total is the whole it is taken of; for a relative size it is the pixels of one
// share. So 25% of 200 plus 50 pixels is 100 pixels, or 0.5, and two shares of 10 plus 10 pixels
// are 30 pixels, or three shares.
TEST_F(FrameTreeTest, SizeArithmeticKeepsTheLeftKind) {
  const FrameSize px50{50, FrameSize::kPixels, 200};
  const FrameSize pc25{0.25, FrameSize::kPercent, 200};
  // Two shares of 10 pixels, 20 in all. Scaling it, or giving it an amount, keeps the 2 and
  // changes the total: withPixels(60) makes the share 30. With a value of 0 there is nothing to
  // divide by, and the total becomes 0.
  const FrameSize rel2{2, FrameSize::kRelative, 10};
  struct Case {
    const char* name;
    FrameSize got;
    int kind;
    double value;
    int total;
    int pixels;
  } cases[] = {
      {"pixels + percent", px50 + pc25, FrameSize::kPixels, 100, 200, 100},
      {"percent + pixels", pc25 + px50, FrameSize::kPercent, 0.5, 200, 100},
      {"pixels capped at the total", FrameSize{150, FrameSize::kPixels, 200} + px50 + px50, FrameSize::kPixels, 200,
       200, 200},
      {"percent - pixels", pc25 - FrameSize{10, FrameSize::kPixels, 200}, FrameSize::kPercent, 0.2, 200, 40},
      {"relative + pixels", rel2 + FrameSize{10, FrameSize::kPixels, 200}, FrameSize::kRelative, 3, 10, 30},
      {"relative scales its total", rel2 * 2, FrameSize::kRelative, 2, 20, 40},
      {"percent halves its value", pc25 / 2, FrameSize::kPercent, 0.125, 200, 25},
      {"pixels from an amount past the total", px50.withPixels(300), FrameSize::kPixels, 200, 200, 200},
      {"percent from an amount", pc25.withPixels(50), FrameSize::kPercent, 0.25, 200, 50},
      {"relative from an amount", rel2.withPixels(60), FrameSize::kRelative, 2, 30, 60},
      {"relative of no share", FrameSize{0, FrameSize::kRelative, 10}.withPixels(60), FrameSize::kRelative, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.kind, c.kind);
    EXPECT_DOUBLE_EQ(c.got.value, c.value);
    EXPECT_EQ(c.got.total, c.total);
    EXPECT_EQ(c.got.pixels(), c.pixels);
  }
  // Sizes compare by their pixels and not by kind or value: 50 pixels equal 25% of 200, and 50 is
  // less than two shares of 30.
  EXPECT_TRUE(px50 == pc25);
  EXPECT_TRUE(px50 < rel2 * 3);
  // A product past the int range is held at its maximum, as converting such a double straight to
  // int is undefined.
  EXPECT_EQ((FrameSize{1e300, FrameSize::kPercent, 1000}.pixels()), INT32_MAX);
}

// The edge cases of the model, each from a tree read as a page gives it.
TEST_F(FrameTreeTest, EdgeCases) {
  // The outer edges take 4 pixels on every side, so 508 leaves 500 to share: 20% is 100, and the
  // other 400 in three shares give 133 and 266, the fractions being cut. The default 208 leaves
  // 200, and the default height 108 leaves 100.
  struct Case {
    const char* name;
    const char* outline;
    int width;
    // Null where building the tree is the whole case; result is then not looked at.
    std::function<bool(FrameTree&)> edit;
    bool result;
    const char* tree;
    const char* pixels;  // "" not checked
  } cases[] = {
      {"a 508-pixel frameset shares out percent and relative sizes", "C:20%,*,2*@1 F F F", 508, nullptr, true,
       "C(a!=20% b=* c=2*)", "100 133 266"},
      {"a size of 0 counts as 1 pixel", "C:0,*@1 F F", 208, nullptr, true, "C(a!=1 b=*)", "1 199"},
      {"a single frame is alone at 100%", "C:30%@1 F", 208, nullptr, true, "A(a!=100%)", "100"},
      {"splitting the only frame in rows halves it", "R:100%@1 F", 208,
       [](FrameTree& t) { return t.splitFrame(FramePlacement::kRows); }, true, "R(a!=50% +=50%)", "50 50"},
      {"splitting a row in columns wraps it in a frameset", "R:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.splitFrame(FramePlacement::kColumns); }, true, "R(C(a!=50% +=50%)=50% b=50%)", ""},
      {"splitting a frameset is refused", "R:50%,50%@1 C:*,*@2 F@3 F@3 F", 208,
       [](FrameTree& t) {
         // build() leaves the first frame selected, so the nested frameset, node 1 in document
         // order, has to be selected by hand to see the split refused.
         t.selectNode(t.nodeAt(1));
         return t.splitFrame(FramePlacement::kRows);
       },
       false, "R(C(a=* b=*)!=50% c=50%)", ""},
      {"deleting one of two frames dissolves their frameset", "R:50%,50%@1 C:*,*@2 F@3 F@3 F", 208,
       [](FrameTree& t) { return t.deleteFrame(frame_named(t, "a")); }, true, "R(b!=50% c=50%)", ""},
      {"deleting the middle frame gives its size to the one before", "C:20%,30%,50%@1 F F F", 208,
       [](FrameTree& t) { return t.deleteFrame(frame_named(t, "b")); }, true, "C(a!=50% c=50%)", ""},
      {"deleting a frame at depth 2 leaves its neighbour alone", "C:20%,80%@1 F F", 208,
       [](FrameTree& t) { return t.deleteFrame(frame_named(t, "a")); }, true, "A(b!=100%)", ""},
      {"deleting beside a frameset gives the outer one its frames", "R:50%,50%@1 F C:*,2*@2 F@3 F@3", 208,
       [](FrameTree& t) { return t.deleteFrame(frame_named(t, "a")); }, true, "C(b!=* c=2*)", ""},
      {"the last child of the outer frameset stays", "R:100%@1 F", 208,
       [](FrameTree& t) { return t.deleteFrame(frame_named(t, "a")); }, false, "A(a!=100%)", ""},
      {"a size past the pair is refused", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.setFrameSizeText("201"); }, false, "C(a!=50% b=50%)", ""},
      {"a size of 0 is refused", "C:50%,50%@1 F F", 208, [](FrameTree& t) { return t.setFrameSizeText("0"); },
       false, "C(a!=50% b=50%)", ""},
      {"a pixel size takes from the sibling", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.setFrameSizeText("60"); }, true, "C(a!=60 b=70%)", "60 140"},
      {"a relative size shares with the sibling", "C:100,*@1 F F", 208,
       [](FrameTree& t) {
         // b holds 100 of the pair's 200 pixels before the edit. Afterwards its 99 are three whole
         // shares of 33, and a takes the other 101.
         t.selectNode(frame_named(t, "b"));
         return t.setFrameSizeText("3*");
       },
       true, "C(a=101 b!=3*)", "101 99"},
      {"undo after a split gives the frame and its selection back", "R:50%,50%@1 F F", 208,
       [](FrameTree& t) {
         t.selectNode(frame_named(t, "b"));
         t.splitFrame(FramePlacement::kRows);
         // Moves the selection away after the split. One undo still takes back the split, so
         // selecting is no step of its own, and it brings back b, which was selected when the
         // split began.
         t.selectNode(frame_named(t, "a"));
         return t.undoFrames();
       },
       true, "R(a=50% b!=50%)", ""},
      {"redo splits again", "R:50%,50%@1 F F", 208,
       [](FrameTree& t) {
         t.selectNode(frame_named(t, "b"));
         t.splitFrame(FramePlacement::kRows);
         // The order matters: undo, then redo, then the state of the history, which must be at its
         // end with the split still there to undo. The first false ends the chain.
         return t.undoFrames() && t.redoFrames() && !t.canRedo() && t.canUndo();
       },
       true, "R(a=50% b!=25% +=25%)", ""},
      {"nothing to undo after opening", "R:50%,50%@1 F F", 208, [](FrameTree& t) { return t.undoFrames(); }, false,
       "R(a!=50% b=50%)", ""},
      {"a border dropped near the owner's near edge removes it", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.dropBorder({103, 50}, {6, 50}); }, true, "A(b!=100%)", ""},
      {"a border dropped near the sibling's far edge removes the sibling", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.dropBorder({103, 50}, {202, 50}); }, true, "A(a!=100%)", ""},
      {"a border dropped between shares the pair", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.dropBorder({103, 50}, {54, 50}); }, true, "C(a!=25% b=75%)", "50 150"},
      {"an outer edge dragged in splits off a frame", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.dropBorder({203, 50}, {154, 50}); }, true, "C(a=50% b=25% +!=25%)", ""},
      {"an outer edge dropped where it was changes nothing", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.dropBorder({203, 50}, {201, 50}); }, false, "C(a!=50% b=50%)", ""},
      {"a border across the placement splits the parent", "C:50%,50%@1 F F", 208,
       [](FrameTree& t) { return t.dropBorder({50, 102}, {50, 79}); }, true, "R(C(a=50% b=50%)=75% +!=25%)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same model is refilled, so names start again at "a" and no edit of the case before is
    // left.
    FrameTree& tree = build(c.outline, c.width);
    if (c.edit) {
      // For a drop, the new size is the distance from the area's inner edge at 4: x 54 gives a 50
      // of 200 pixels, or 25%, and y 79 gives the row 75 of 100. A refused edit returns false, and
      // the text compared below is then that of the tree as built.
      EXPECT_EQ(c.edit(tree), c.result);
    }
    EXPECT_EQ(dump(tree), c.tree);
    // check() gives "" for a consistent tree. It is asked after refused edits too, since those
    // must not leave one half changed.
    EXPECT_EQ(tree.check(), "");
    if (*c.pixels) {
      EXPECT_EQ(pixel_sizes(tree), c.pixels);
    }
  }
}

// Thirty frames of a hundred million pixels each: their edges lie far off
// the area, the last one still ends at the area's inner edge.
TEST_F(FrameTreeTest, SizesFarPastTheAreaStayDefined) {
  // The sizes add up to 2999999970, which is more than a 32-bit int holds, so edges summed up in
  // int would overflow. One size by itself is just under the parser's limit of 100000000.
  std::string list, frames;
  for (int i = 0; i < 30; ++i) {
    list += i ? ",99999999" : "99999999";
    frames += " F";
  }
  FrameTree& tree = build("C:" + list + "@1" + frames);
  EXPECT_EQ(tree.check(), "");
  // Node 30 is the last frame, and 204 is the width 208 less the outer edge of 4.
  EXPECT_EQ(tree.nodeAt(30)->rect.right, 204);
  EXPECT_EQ(tree.frameAt(50, 50), tree.nodeAt(1));
  // An edit of the selected first frame must still work from such sizes.
  EXPECT_TRUE(tree.setFrameSizeText("50%"));
}

// Two columns in 208 x 108: a spans 4..106 and b 102..204, 4..104 high.
TEST_F(FrameTreeTest, HitTestsOnAFixedLayout) {
  // The halves meet at 104 and each frame reaches 2 pixels past that, so the two rectangles share
  // the strip 102..106, which is the border between them.
  FrameTree& tree = build("C:50%,50%@1 F F");
  FrameNode* a = frame_named(tree, "a");
  FrameNode* b = frame_named(tree, "b");
  EXPECT_EQ(a->rect, (FrameRect{4, 4, 106, 104}));
  EXPECT_EQ(b->rect, (FrameRect{102, 4, 204, 104}));
  // No owner and an empty range mean a border that cannot be dragged with that selection, or no
  // border at all. The top and bottom edges run across the columns, so their strip and range take
  // the full width 4..204.
  struct Case {
    int x, y;
    FrameNode* selected;
    FrameNode* at;
    FrameRect border;
    FrameNode* owner;
    FrameRect range;
  } cases[] = {
      {50, 50, a, a, {}, nullptr, {}},
      {2, 2, a, nullptr, {}, nullptr, {}},
      {104, 50, a, b, {102, 4, 106, 104}, a, {4, 4, 204, 104}},
      {104, 50, b, b, {102, 4, 106, 104}, b, {102, 4, 204, 104}},
      {5, 50, b, a, {4, 4, 8, 104}, nullptr, {}},
      {50, 5, a, a, {4, 4, 204, 8}, a, {4, 4, 204, 104}},
      {150, 102, a, b, {4, 100, 204, 104}, b, {4, 4, 204, 104}},
      {202, 50, a, b, {200, 4, 204, 104}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " selected " << name_of(c.selected));
    // Must come before the queries, as the owner and the range depend on the selection: at 104,50
    // the range is the whole pair with a selected, but b's own rectangle with b selected. The
    // frame hit there is b both times.
    tree.selectNode(c.selected);
    EXPECT_EQ(tree.frameAt(c.x, c.y), c.at);
    EXPECT_EQ(tree.borderAt(c.x, c.y), c.border);
    EXPECT_EQ(tree.borderOwner(c.x, c.y), c.owner);
    EXPECT_EQ(tree.dragRange(c.x, c.y), c.range);
  }
}

// Document order is the root, the nested frameset, a, b, c. Stepping passes over framesets and
// wraps at both ends.
TEST_F(FrameTreeTest, NavigationAndPropertyMoves) {
  FrameTree& tree = build("R:50%,50%@1 C:*,*@2 F@3 F@3 F");
  FrameNode* a = frame_named(tree, "a");
  FrameNode* c = frame_named(tree, "c");
  EXPECT_EQ(name_of(tree.nextFrame(true)), "b");
  // Still counted from a: nextFrame() gives the neighbour without selecting it, or going back
  // would end at a.
  EXPECT_EQ(name_of(tree.nextFrame(false)), "c");
  tree.selectNode(c);
  EXPECT_EQ(name_of(tree.nextFrame(true)), "a");

  // Properties change places while the nodes stay, so the pointers a and c keep their positions
  // and only their names tell the swap.
  EXPECT_TRUE(tree.swapFrameProperties(a, c));
  EXPECT_EQ(name_of(a), "c");
  EXPECT_EQ(name_of(c), "a");
  EXPECT_TRUE(tree.copyFrameProperties(a, c));
  EXPECT_EQ(static_cast<FrameLeaf*>(c)->props.name, "c");
  // The source comes first, the target second. Both frames now hold the same properties, so a
  // second copy has nothing to change and returns false.
  EXPECT_FALSE(tree.copyFrameProperties(a, c));
  EXPECT_TRUE(tree.moveFrameProperties(a, frame_named(tree, "b")));
  EXPECT_EQ(static_cast<FrameLeaf*>(a)->props, FrameProperties{});
  // Reached by position, because the frame that was b now bears the name "c", as another frame
  // does.
  EXPECT_EQ(static_cast<FrameLeaf*>(tree.nodeAt(3))->props.name, "c");
  EXPECT_EQ(tree.nodeAt(3)->source, source_of(3));  // sources stay with their nodes
  // Node 1 is a frameset, which has no frame properties to swap.
  EXPECT_FALSE(tree.swapFrameProperties(a, tree.nodeAt(1)));
}

// Splitting the outer frameset across keeps the page's FRAMESET outermost;
// a nested one split so stays where it was and the new one has no source.
TEST_F(FrameTreeTest, SplittingAcrossKeepsTheSourcesInPlace) {
  FrameTree& outer = build("C:50%,50%@1 F F");
  // The bottom edge runs across the columns, so pulling it up adds a row. The outer node turns
  // into the rows, and a new node below it takes over the columns.
  ASSERT_TRUE(outer.dropBorder({50, 102}, {50, 79}));
  EXPECT_EQ(outer.nodeAt(0)->source, source_of(0));
  EXPECT_EQ(outer.nodeAt(1)->source, nullptr);
  EXPECT_EQ(outer.nodeAt(2)->source, source_of(1));
  // This refills the model that outer refers to as well, so the checks on outer have to stand
  // above.
  FrameTree& nested = build("R:50%,50%@1 C:*,*@2 F@3 F@3 F", 208, 208);
  const FrameRect a = nested.nodeAt(2)->rect;
  // The grip is halfway along a and 2 pixels above its lower edge, inside the border strip, and is
  // pulled up by 28. Taking it from the laid out rectangle saves working out the nested layout by
  // hand.
  ASSERT_TRUE(nested.dropBorder({(a.left + a.right) / 2, a.bottom - 2}, {(a.left + a.right) / 2, a.bottom - 30}));
  EXPECT_EQ(dump(nested), "R(R(C(a=* b=*)=68% +!=32%)=50% c=50%)");
  EXPECT_EQ(nested.nodeAt(1)->source, nullptr);
  EXPECT_EQ(nested.nodeAt(2)->source, source_of(1));
}

TEST_F(FrameTreeTest, DragPreviewShowsTheSelectedSizeWithoutChangingTheTree) {
  FrameTree& tree = build("C:50%,50%@1 F F");
  EXPECT_EQ(tree.dragBorderPreview({103, 50}, {54, 50}), "25%");
  // A drop this near the edge would remove a and leave b alone, so the size shown is the 100% of
  // the frame selected after the drop.
  EXPECT_EQ(tree.dragBorderPreview({103, 50}, {6, 50}), "100%");
  EXPECT_EQ(dump(tree), "C(a!=50% b=50%)");
  // A preview must not leave an undo step either.
  EXPECT_FALSE(tree.canUndo());
}

// The tree without its selection (an undo gives back the selection the
// edit began with, which need not be the one the tree was opened with).
std::string full_dump(const FrameTree& tree) {
  std::string out = dump(tree);
  std::erase(out, '!');
  for (size_t i = 0; i < tree.count(); ++i) {
    const FrameNode* n = tree.nodeAt(i);
    // Adds what dump() leaves out: depth, placement, the laid out pixels and whether the node has
    // a source.
    out += " |" + std::to_string(n->depth) + ":" + std::to_string(static_cast<int>(n->placement)) + ":" +
           std::to_string(n->size.pixels()) + ":" + (n->source ? "s" : "-");
    // The cast to FrameLeaf holds for frames alone, so it waits for this test.
    if (n->isFrame()) {
      const FrameProperties& p = static_cast<const FrameLeaf*>(n)->props;
      out += ":" + p.src + ":" + p.name + ":" + std::to_string(p.scrolling);
    }
  }
  return out;
}

// Whatever the user does, undoing it all gives the page's tree back, and
// redoing it all the tree the edits made.
TEST_F(FrameTreeTest, AnySequenceUndoneGivesTheOriginal) {
  const char* outlines[] = {"C:20%,*,2*@1 F F F", "R:50%,50%@1 C:*,*@2 F@3 F@3 F", "R:100%@1 F",
                         "C:100,2*,10%@1 R:1*,40@2 F@3 F@3 F F"};
  // Sixty seeds over four outlines give each outline fifteen runs. The seed is in the trace, so a
  // failing run can be repeated.
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const char* outline = outlines[seed % 4];
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " " << outline);
    FrameTree& tree = build(outline, 300, 240);
    const std::string original = full_dump(tree);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Counts the nodes anew at every call, as edits change their number. Framesets and the root
    // can come up too, so refusals are part of the run.
    auto any = [&] { return tree.nodeAt(static_cast<size_t>(pick(static_cast<int>(tree.count())))); };
    // Some of these cannot be taken: 0 is refused, and 500 is more than the 300 pixels of the
    // whole area.
    const char* texts[] = {"*", "3*", "33%", "80", "0", "500", "x"};
    for (int step = 0; step < 25; ++step) {
      switch (pick(9)) {
        case 0: tree.selectNode(any()); break;
        case 1: tree.splitFrame(pick(2) ? FramePlacement::kRows : FramePlacement::kColumns); break;
        case 2: tree.deleteFrame(tree.selectedNode()); break;
        case 3: tree.setFrameSizeText(texts[pick(7)]); break;
        case 4: tree.dropBorder({pick(300), pick(240)}, {pick(300), pick(240)}); break;
        case 5: tree.copyFrameProperties(any(), any()); break;
        case 6: tree.moveFrameProperties(any(), any()); break;
        case 7: tree.swapFrameProperties(any(), any()); break;
        case 8: pick(2) ? tree.undoFrames() : tree.redoFrames(); break;
      }
      // Stops at the first step that breaks the tree, instead of editing a broken one further.
      ASSERT_EQ(tree.check(), "") << "step " << step;
    }
    // The random steps may end on an undo, so the history is first run forward to its end.
    // Otherwise the text taken next would not be the one that redoing everything reaches below.
    while (tree.redoFrames()) {
    }
    const std::string last = full_dump(tree);
    // Reaching the page's tree needs a history that keeps all the edits of a run, up to 25.
    while (tree.undoFrames()) {
    }
    EXPECT_EQ(full_dump(tree), original);
    while (tree.redoFrames()) {
    }
    EXPECT_EQ(full_dump(tree), last);
  }
}

}  // namespace
}  // namespace frames_test
