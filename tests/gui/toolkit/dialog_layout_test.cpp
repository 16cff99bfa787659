// DialogBase's anchored layout, button rows and columns, the focus choice,
// label ids and label groups, without windows.
#include "gui/toolkit/dialog_base.h"

#include <gtest/gtest.h>

#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_factory.h"

namespace {

// Expected positions in these tests are exact pixel numbers, so the dialog base units are pinned
// before each test and reset afterwards, which keeps the fixed values from reaching other suites.
class DialogLayoutTest : public testing::Test {
 protected:
  void SetUp() override { set_dialog_base_units(6, 13); }  // margins 12 and 6, spacings 6 and 12
  void TearDown() override { reset_dialog_base_units(); }
};

// Makes an item that belongs to the given dialog. The result can be dropped because the dialog
// finds the item again by id, as the tests do with findItem. The default type is a plain label, so
// focus and button tests must pass their own type.
DialogItem* item(DialogBase& d, int32_t id, int x, int y, int w, int h, int32_t type = item_type::kLabel) {
  win::POINT p{x, y};
  win::SIZE s{w, h};
  return new DialogItem("", &p, &s, type, id, &d, false, 0, nullptr);
}

}  // namespace

TEST_F(DialogLayoutTest, AnchoredLayout) {
  // Each case fills a fresh dialog through build, then names the one item whose position is
  // compared after layout. The lambdas capture nothing, which is what lets them convert to a plain
  // function pointer.
  struct Case {
    const char* name;
    void (*build)(DialogBase& d);
    int32_t id;
    win::POINT expected;
  } cases[] = {
      {"aligned to the dialog ends flush with what came before",
       [](DialogBase& d) {
         // Item 1 starts at the left margin and covers 12 to 112. Item 2 is 30 wide and ends flush
         // at 112, so its left edge is 112 - 30 = 82. Had item 9 counted, the edge would have been
         // 350.
         item(d, 1, 0, 0, 100, 20)->placeRightOf(nullptr, false);
         item(d, 9, 300, 0, 50, 20);  // unanchored: does not widen
         item(d, 2, 0, 0, 30, 20)->placeRightOf(nullptr, true);
       },
       2, {82, 0}},
      {"x below the left margin is raised",
       [](DialogBase& d) {
         // An offset of 3 lies inside the left margin of 12, so layout lifts it to 12. There is no
         // vertical anchor, so the top stays at 0.
         DialogItem* a = item(d, 1, 0, 0, 10, 10);
         a->placeRightOf(nullptr, false);
         a->setHorizontalOffset(3);
       },
       1, {12, 0}},
      {"right of and below another item",
       [](DialogBase& d) {
         // The first item covers 12 to 52 across, and the horizontal spacing of 12 puts the second
         // at 64. Passing true to placeBelow lines the second item up with the first one's top, 6,
         // instead of putting it underneath.
         DialogItem* a = item(d, 1, 0, 0, 40, 20);
         a->placeRightOf(nullptr, false);
         a->placeBelow(nullptr, false);
         DialogItem* b = item(d, 2, 0, 0, 10, 10);
         b->placeRightOf(a, false);
         b->placeBelow(a, true);
       },
       2, {12 + 40 + 12, 6}},
      {"a cycle keeps its coordinates",
       [](DialogBase& d) {
         // Each item is anchored to the other on both axes, so neither has a settled neighbour to
         // start from. Layout must still finish, and must leave both items at the coordinates they
         // were made with.
         DialogItem* a = item(d, 1, 30, 40, 10, 10);
         DialogItem* b = item(d, 2, 70, 80, 10, 10);
         a->placeRightOf(b, false);
         b->placeRightOf(a, false);
         a->placeBelow(b, false);
         b->placeBelow(a, false);
       },
       2, {70, 80}},
      {"no anchors keeps the place",
       [](DialogBase& d) { item(d, 1, 300, 400, 10, 10); }, 1, {300, 400}},
      {"anchor by id",
       [](DialogBase& d) {
         DialogItem* a = item(d, 1, 0, 0, 40, 20);
         a->placeRightOf(nullptr, false);
         a->placeBelow(nullptr, false);
         DialogItem* b = item(d, 2, 0, 0, 10, 10);
         // Anchors given by number work like anchors given by pointer. Id 1 puts the item under
         // the first one, at 6 + 20 + 6 = 32, and -1 stands for the dialog itself, which gives the
         // left margin of 12.
         b->setVerticalAnchorId(1, false);
         b->setHorizontalAnchorId(-1, false);
       },
       2, {12, 6 + 20 + 6}},
  };
  for (const Case& c : cases) {
    // A new dialog per case lets the cases reuse the ids 1 and 2 without meeting each other's
    // items.
    DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false);
    c.build(d);
    d.layoutItems();
    DialogItem* it = d.findItem(c.id);
    EXPECT_EQ((win::POINT{it->left(), it->top()}), c.expected) << c.name;
    // Only the cycle case has a name starting with "a" and a space, and it alone needs its first
    // item checked too. The test depends on that wording, so renaming the case means changing this
    // condition.
    if (c.id == 2 && c.name[0] == 'a' && c.name[1] == ' ') {
      EXPECT_EQ(d.findItem(1)->left(), 30) << c.name;
      EXPECT_EQ(d.findItem(1)->top(), 40) << c.name;
    }
  }
}

TEST_F(DialogLayoutTest, ButtonColumnsAndRows) {
  // With same set, the buttons share one size and stand in a column. Without it they keep their
  // own sizes and stand in a row.
  for (bool same : {true, false}) {
    DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false);
    // The null entry is counted in the 4 passed below, but it takes no room: the positions that
    // follow show no gap where it stood.
    DialogItem* buttons[] = {item(d, 5, 0, 0, 40, 20, 30), nullptr, item(d, 6, 0, 0, 60, 25, 30),
                             item(d, 7, 0, 0, 50, 22, 30)};
    d.layoutButtons(buttons, 4, nullptr, nullptr, same);
    d.layoutItems();
    // Nobody called setDefaultButton, so this shows that layoutButtons makes the first button of
    // the array the default.
    EXPECT_EQ(d.defaultButtonId(), 5);
    if (same) {
      // The shared size takes the largest width and the largest height among the buttons. Here
      // both come from button 6, which is 60 by 25.
      for (DialogItem* b : {buttons[0], buttons[2], buttons[3]}) {
        EXPECT_EQ(b->width(), 60);
        EXPECT_EQ(b->height(), 25);
        EXPECT_EQ(b->left(), 12);
      }
      // The column starts at the top margin and steps by the shared height plus a gap of 3, giving
      // 6, 34 and 62.
      EXPECT_EQ(buttons[0]->top(), 6);
      EXPECT_EQ(buttons[2]->top(), 6 + 25 + 3);
      EXPECT_EQ(buttons[3]->top(), 6 + 25 + 3 + 25 + 3);
    } else {
      // Buttons in a row share the top margin although their heights differ. Each left edge is the
      // previous one plus that button's own width and the spacing of 12, giving 12, 64 and 136.
      for (DialogItem* b : {buttons[0], buttons[2], buttons[3]}) EXPECT_EQ(b->top(), 6);
      EXPECT_EQ(buttons[0]->left(), 12);
      EXPECT_EQ(buttons[2]->left(), 12 + 40 + 12);
      EXPECT_EQ(buttons[3]->left(), 12 + 40 + 12 + 60 + 12);
      EXPECT_EQ(buttons[3]->width(), 50);
    }
  }
}

TEST_F(DialogLayoutTest, FocusChoice) {
  // The flags decide which items exist and which are enabled, asked is the id requested (-1 for
  // none), and chosen is the id setFocusItem must return.
  struct Case {
    const char* name;
    int32_t asked;
    bool disableNamed;
    bool withList;
    bool withEdit;
    bool defaultEnabled;
    int32_t chosen;
  } cases[] = {
      {"a list wins over an earlier edit field", -1, false, true, true, true, 3},
      {"a named enabled item", 4, false, true, true, true, 4},
      {"a disabled named item counts as none", 4, true, true, true, true, 3},
      {"an edit field without a list", -1, false, false, true, true, 2},
      {"the enabled default button", -1, false, false, false, true, 5},
      {"else the first enabled item", -1, false, false, false, false, 4},
  };
  for (const Case& c : cases) {
    DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false);
    // This edit field comes first but is disabled, so it must be passed over. That is why the case
    // with an edit field and no list expects 2 and not 1.
    item(d, 1, 0, 0, 10, 10, item_type::kEditText)->disable(-1);
    if (c.withEdit) item(d, 2, 0, 0, 10, 10, item_type::kEditText);
    item(d, 4, 0, 0, 10, 10, item_type::kCheckBox);
    // The list is added after the edit field and the check box, so an answer of 3 has to come from
    // its type and not from its place in the chain.
    if (c.withList) item(d, 3, 0, 0, 10, 10, item_type::kList);
    DialogItem* ok = item(d, 5, 0, 0, 10, 10, item_type::kButton);
    d.setDefaultButton(5);
    // With the default button disabled and neither list nor second edit field present, the check
    // box with id 4 is the first enabled item left.
    if (!c.defaultEnabled) ok->disable(-1);
    if (c.disableNamed) d.findItem(4)->disable(-1);
    EXPECT_EQ(d.setFocusItem(c.asked), c.chosen) << c.name;
  }
}

TEST_F(DialogLayoutTest, LabelIdsAndGroups) {
  DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false);
  // The label ids checked in this test fit 999 + 100 * id: item 5 gives 1499, and the toggle with
  // id 7 gives 1699.
  EXPECT_EQ(item(d, 5, 0, 0, 10, 10)->labelId(), 1499);

  // A toggle of three check boxes with its label above and an explicit
  // height that holds two of them.
  win::POINT at{10, 10};
  win::SIZE size{100, 60};
  auto* toggle = new DialogItem("Options", &at, &size, item_type::kToggle, 7, &d, false, 0, nullptr);
  toggle->setLabelAbove(true);
  DialogItem* subs[3];
  for (int i = 0; i < 3; ++i) {
    // The check boxes begin as ordinary items of the dialog with ids 100 to 102. placeLabel then
    // renumbers them, positions them and moves them into the toggle's group.
    subs[i] = item(d, 100 + i, 0, 0, 80, 20, item_type::kCheckBox);
    toggle->placeLabel(subs[i], i);
  }
  // Sub-items are numbered from 1000 + 100 * 7 = 1700 in steps of two, so index 2 becomes 1704.
  EXPECT_EQ(subs[0]->controlId(), 1700);
  EXPECT_EQ(subs[2]->controlId(), 1704);
  // The step of two leaves each sub-item a pair of numbers: a command from 1704 or from 1705 leads
  // to the same check box. The search starts at the dialog's first item and still reaches into the
  // toggle's group.
  EXPECT_EQ(DialogItem::findByCommand(d.firstItem(), 1705), subs[2]);
  EXPECT_EQ(DialogItem::findByCommand(d.firstItem(), 1704), subs[2]);
  EXPECT_EQ(DialogItem::findByLabelId(d.firstItem(), 1699), toggle);
  EXPECT_EQ(d.firstItem()->findByIdOrLabel(1702), toggle);
  // The label above takes one base unit height of 13 plus a gap of 4, so the first box starts at
  // 27 and the second at 27 + 20 = 47. The second ends at 67, inside the toggle's bottom at 70,
  // while a third would end at 87.
  EXPECT_EQ((win::POINT{subs[0]->left(), subs[0]->top()}), (win::POINT{10, 10 + 13 + 4}));
  EXPECT_EQ((win::POINT{subs[1]->left(), subs[1]->top()}), (win::POINT{10, 47}));
  // The third does not fit below: a second column at the toggle's right
  // edge, and the toggle grows wider for it.
  EXPECT_EQ((win::POINT{subs[2]->left(), subs[2]->top()}), (win::POINT{90, 10}));
  // Rect16 lists top, left, bottom, right. The right edge grew from 110 to 90 + 80 = 170 to take
  // in the second column, and the explicit height still ends at 70.
  EXPECT_EQ(toggle->storedRect(), (Rect16{10, 10, 70, 170}));
  // The sub-items left the dialog's chain for the toggle's group.
  EXPECT_EQ(d.findItem(1700), nullptr);
  EXPECT_EQ(toggle->labelGroup(), subs[0]);
}

TEST_F(DialogLayoutTest, ItemsById) {
  DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false, true);
  LabelItem* label = create_label(&d, 3, "abc");
  EXPECT_STREQ(d.getItemText(3), "abc");
  d.setItemText(3, "xyz");
  EXPECT_STREQ(label->valueText(-1), "xyz");
  // An unknown id is answered quietly: null for the text, -1 for the value, and hidden for the
  // visibility. Callers therefore cannot tell a hidden item from a missing one through
  // isItemHidden.
  EXPECT_EQ(d.getItemText(99), nullptr);
  EXPECT_EQ(d.getItemValue(99), -1);
  EXPECT_TRUE(d.isItemHidden(99));
  EXPECT_FALSE(d.isItemHidden(3));
  // The new state comes first and the item id second, the same order as in setItemTop and
  // setItemLeft.
  d.setItemHidden(true, 3);
  EXPECT_TRUE(d.isItemHidden(3));
  // Item 3 exists but is a label, so looking it up as a button finds nothing.
  EXPECT_EQ(d.findButton(3), nullptr);
  EXPECT_STREQ(d.statusText(), "");
  // The status label is checked only after the template is built, and building needs no window.
  // Both checks are assertions because the next lines use the label pointer.
  ASSERT_TRUE(d.buildTemplate());
  ASSERT_NE(d.statusLabel(), nullptr);
  EXPECT_EQ(d.statusLabel()->controlId(), 13);
  d.setStatusText("Ready");
  EXPECT_STREQ(d.statusText(), "Ready");
}

TEST_F(DialogLayoutTest, FixingOneCoordinateKeepsTheOtherAxissAnchor) {
  DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false);
  DialogItem* a = item(d, 1, 0, 0, 40, 20);
  a->placeRightOf(nullptr, false);
  a->placeBelow(nullptr, false);
  DialogItem* b = item(d, 2, 0, 0, 10, 10);
  b->placeRightOf(a, false);
  b->placeBelow(a, false);
  // Under its anchors the item would sit at (64, 32). Setting the top drops only the vertical
  // anchor, so layout keeps 100 there and still works out 12 + 40 + 12 = 64 for the left.
  d.setItemTop(100, 2);
  d.layoutItems();
  EXPECT_EQ(b->top(), 100);
  EXPECT_EQ(b->left(), 12 + 40 + 12);
  // Now the horizontal anchor goes as well, and a second layout must leave 7 alone, even though it
  // lies inside the left margin.
  d.setItemLeft(7, 2);
  d.setItemVerticalOffset(9, 2);
  EXPECT_EQ(d.itemVerticalOffset(2), 9);
  d.layoutItems();
  EXPECT_EQ(b->left(), 7);
  EXPECT_EQ(d.itemLeft(99), 0);
}

TEST_F(DialogLayoutTest, DistributeARowBelowARectangle) {
  // Mode 0 packs the items to the left, 1 to the right, 2 in the centre, and 3 makes the gaps
  // equal. In mode 1 the second item starts at 128 and ends at 188, one spacing short of 200; in
  // mode 2 the pair covers 44 to 156, leaving 44 on both sides.
  struct Case {
    int mode;
    int first;
    int second;
  } cases[] = {
      // room 200, items 40 and 60, spacing 12: free 200 - 100 - 36 = 64
      {0, 12, 12 + 40 + 12},
      {1, 12 + 64, 12 + 64 + 52},
      {2, 12 + 32, 12 + 32 + 52},
      {3, 33, 33 + 40 + 33},  // (200 - 100) / 3
  };
  for (const Case& c : cases) {
    DialogBase d("D", win::HWND(), nullptr, nullptr, 1, false);
    DialogItem* items[] = {item(d, 1, 0, 0, 40, 20), item(d, 2, 0, 0, 60, 20)};
    // The rectangle runs from 0 to 200 across and ends at 50, so the row's top is 50 plus the
    // vertical margin of 6. The items are placed at once, without a call to layoutItems.
    d.distributeItems(0, c.mode, Rect16{10, 0, 50, 200}, 2, items);
    EXPECT_EQ(items[0]->left(), c.first) << c.mode;
    EXPECT_EQ(items[1]->left(), c.second) << c.mode;
    EXPECT_EQ(items[0]->top(), 50 + 6) << c.mode;
  }
}
