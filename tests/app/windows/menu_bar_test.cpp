// The frame's menu bar by command number, the menu descriptions, and
// the descriptions scripts set and read back.
#include "app/windows/menu_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/menus/menu_bar_spec.h"
#include "app/menus/menu_items.h"
#include "views/docwindow/context_menu.h"
#include "gui/toolkit/popup_menu.h"
#include "platform/qt/mdi.h"
#include "platform/qt/menus.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

using namespace win;

// Gives each test a fresh two-column bar: File with 297, a separator and 317, and Window with 269
// and 270. The tests below rely on these numbers and positions.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MenuBarSpec spec;
    MenuSpec* file = spec.addColumn("&File");
    // The part after the slash is the shortcut letter: "/O" appears in the built item as a tab and
    // Ctrl+O.
    file->addEntry(297, "&Open.../O");
    file->addEntry(0, "-");
    file->addEntry(317, "E&xit/Q");
    MenuSpec* window = spec.addColumn("&Window");
    window->addEntry(269, "&Cascade");
    window->addEntry(270, "&Next Window");
    owner_ = create_window(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, HWND(), HMENU(), kInstance, nullptr);
    bar_ = std::make_unique<MenuBar>(owner_, false);
    bar_->build(spec);
  }
  void TearDown() override {
    // The bar goes first, while the window it was made for still exists.
    bar_.reset();
    destroy_window(owner_);
  }
  // Searches from the top of the bar, so the caller need not know which column holds the command.
  UINT state(int id) { return get_menu_state(bar_->menu(), static_cast<UINT>(id), MF_BYCOMMAND); }

  HWND owner_;
  std::unique_ptr<MenuBar> bar_;
};

TEST_F(MenuBarTest, TheDescriptionBecomesTheBar) {
  HMENU menu = bar_->menu();
  ASSERT_EQ(get_menu_item_count(menu), 2);
  char title[64] = {};
  get_menu_string(menu, 1, title, sizeof title, MF_BYPOSITION);
  EXPECT_STREQ(title, "&Window");
  EXPECT_EQ(bar_->itemText(297), "&Open...\tCtrl+O");
  EXPECT_EQ(get_menu_item_id(get_sub_menu(menu, 0), 1), 0u);  // the separator
  // The result is the column that holds the command, or a null handle when no column does, as for
  // 343.
  EXPECT_EQ(menu_popup_with(menu, 270), get_sub_menu(menu, 1));
  EXPECT_FALSE(menu_popup_with(menu, 343));
}

TEST_F(MenuBarTest, ItemsByCommand) {
  EXPECT_EQ(bar_->itemText(999), "");
  // The flag reads the other way round from the name: true greys the item and false enables it.
  bar_->enableItem(297, true);
  bar_->setItemText(297, "&Open Again");
  EXPECT_EQ(bar_->itemText(297), "&Open Again");
  EXPECT_TRUE(state(297) & MF_GRAYED);
  bar_->checkItem(317, true);
  EXPECT_TRUE(state(317) & MF_CHECKED);
  bar_->setItemText(317, "Quit");
  EXPECT_FALSE(state(317) & MF_CHECKED);  // a check mark is not kept
  // File is now Open, separator, new separator, Exit, so the new item sits at index 2 and 555 is
  // dropped.
  bar_->insertItemBefore(317, "-", 555);
  HMENU file = get_sub_menu(bar_->menu(), 0);
  EXPECT_EQ(get_menu_item_count(file), 4);
  EXPECT_EQ(get_menu_item_id(file, 2), 0u);  // a separator whatever the id
  bar_->insertItemAfter(297, "&Import...", 188);
  EXPECT_EQ(get_menu_item_id(file, 1), 188u);
  // 269 only picks the column: the new item goes into the one that holds that command.
  bar_->appendItemTo(269, "Tile", 272);
  EXPECT_TRUE(bar_->hasItem(272));
  bar_->deleteItemNear(297, false);  // the item right after 297
  EXPECT_FALSE(bar_->hasItem(188));
  bar_->deleteItem(272);
  EXPECT_FALSE(bar_->hasItem(272));
}

// A command in two columns is greyed, enabled and checked in both.
TEST_F(MenuBarTest, ACommandInTwoColumnsChangesInBoth) {
  // 297 now stands in both File and Window.
  bar_->appendItemTo(269, "&Open Here", 297);
  HMENU file = get_sub_menu(bar_->menu(), 0);
  HMENU window = get_sub_menu(bar_->menu(), 1);
  // Asks each column on its own, since a query by command on the whole bar gives one state and
  // could hide a column that was missed.
  auto in = [](HMENU column) { return get_menu_state(column, 297, MF_BYCOMMAND); };
  // Greys both copies first, so that enabling has something to clear in each.
  bar_->grayDocumentCommands(HWND());
  bar_->enableItem(297, false);
  EXPECT_FALSE(in(file) & MF_GRAYED);
  EXPECT_FALSE(in(window) & MF_GRAYED);
  bar_->enableItem(297, true);
  EXPECT_TRUE(in(file) & MF_GRAYED);
  EXPECT_TRUE(in(window) & MF_GRAYED);
  bar_->checkItem(297, true);
  EXPECT_TRUE(in(file) & MF_CHECKED);
  EXPECT_TRUE(in(window) & MF_CHECKED);
}

TEST_F(MenuBarTest, GrayingDocumentCommandsLeavesTheWindowListAlone) {
  // 8000 plays the part of a window list entry, in the same column as the ordinary commands 269
  // and 270.
  bar_->appendItemTo(270, "1 page.htm", 8000);
  bar_->grayDocumentCommands(HWND());
  for (int id : {297, 317, 269, 270}) EXPECT_TRUE(state(id) & MF_GRAYED) << id;
  EXPECT_FALSE(state(8000) & MF_GRAYED);
}

TEST(MenuSpec, RoomGrowsByFiveWhenAnAppendWouldFillIt) {
  MenuSpec column("c");
  for (int i = 0; i < 9; ++i) column.addEntry(static_cast<int16_t>(i + 1), "x");
  // Nine entries leave one slot free. The tenth would use it up, so the room goes from 10 to 15
  // although ten entries would fit.
  EXPECT_EQ(column.room(), 10);
  column.addEntry(10, "x");
  EXPECT_EQ(column.room(), 15);
  MenuBarSpec spec;
  for (int i = 0; i < 10; ++i) spec.addColumn("t");
  EXPECT_EQ(spec.room(), 15);
  spec.clear();
  EXPECT_EQ(spec.count(), 0);
}

}  // namespace

namespace {

// The expected order is the first list, the standard editing commands, the third list, then the
// Attribute Inspector. A null list adds nothing, and each given list ends at its entry with null
// text. The two separators in a row are kept: one is standard, the other opens the third list.
TEST(ContextMenu, CallerListsAroundTheStandardLists) {
  const PopupEntry first[] = {{"&Link...", 104}, {nullptr, 0}};
  const PopupEntry third[] = {{"-", 0}, {"&Table...", 82}, {nullptr, 0}};
  std::unique_ptr<PopupMenu> menu(make_popup_menu(HWND(), first, nullptr, third));
  std::vector<std::pair<std::string, int16_t>> entries;
  for (int i = 0; i < menu->count(); ++i) entries.emplace_back(menu->entry(i)->text, menu->entry(i)->value);
  const std::vector<std::pair<std::string, int16_t>> expected = {
      {"&Link...", 104}, {"Cu&t", 50}, {"&Copy", 47}, {"&Paste", 304}, {"-", 0},
      {"&Select Element", 350}, {"&Insert Element...", 207}, {"-", 0}, {"-", 0}, {"&Table...", 82},
      {"&Attribute Inspector", 85}};
  EXPECT_EQ(entries, expected);
  // Separators count as items in the native menu too, so both counts are 11.
  EXPECT_EQ(get_menu_item_count(menu->menu()), 11);
  EXPECT_TRUE(get_menu_state(menu->menu(), 4, MF_BYPOSITION) & MF_SEPARATOR);
  // No entry has the value 99, so nothing is run and the result is false.
  EXPECT_FALSE(run_context_menu_item(*menu, 99));
}

}  // namespace
