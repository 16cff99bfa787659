// Menu label markup, menu items and popup menus over the platform's menus.
#include "gui/toolkit/popup_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/toolkit/menu_item.h"
#include "gui/toolkit/menu_label.h"
#include "platform/qt/menus.h"

namespace {

// Looks the entry up by command id, not position. The zeroed buffer gives an empty string when
// nothing is copied.
std::string menu_text(win::HMENU menu, win::UINT id) {
  char buffer[256] = {};
  win::get_menu_string(menu, id, buffer, sizeof buffer, win::MF_BYCOMMAND);
  return buffer;
}

// The flag in by decides whether item is read as a command id or as a position; a mismatch would
// ask about another entry.
bool greyed(win::HMENU menu, win::UINT item, win::UINT by) {
  return (win::get_menu_state(menu, item, by) & win::MF_GRAYED) != 0;
}

}  // namespace

// "/S" becomes a tab and the Ctrl hint. Text after @M is dropped until @W turns output on again,
// and an unknown letter such as @X also drops what follows. A backslash keeps the next character
// as it is, and one at the very end vanishes.
TEST(MenuLabelMarkup, Rules) {
  struct Case {
    const char* label;
    const char* shown;
  } cases[] = {
      {"Save/S", "Save\tCtrl+S"},
      {"@WPrint", "Print"},
      {"@MMac only@WWindows", "Windows"},
      {"@M some text @W more", " more"},
      {"Tail@Xgone", "Tail"},
      {"End@", "End"},
      {"a\\/b \\@ c\\\\", "a/b @ c\\"},
      {"drop\\", "drop"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_label_markup(c.label), c.shown) << c.label;
  // The result holds at most 127 characters, the hint included: 124 letters leave room for the tab
  // and "Ct" only.
  EXPECT_EQ(menu_label_markup(std::string(200, 'x').c_str()), std::string(127, 'x'));
  EXPECT_EQ(menu_label_markup(nullptr), "");
  // A key hint that would run past the limit is cut at it.
  EXPECT_EQ(menu_label_markup((std::string(124, 'x') + "/K").c_str()), std::string(124, 'x') + "\tCt");
}

TEST(MenuItem, SetsTheEntrysTextByCommandGreyedWhenDisabled) {
  win::HMENU menu = win::create_popup_menu();
  win::append_menu(menu, win::MF_STRING, 30, "old");
  MenuItem item("Copy/C", 30);
  EXPECT_EQ(item.typeCode(), 2);
  EXPECT_EQ(item.controlId(), -1);
  item.setMenu(menu);
  // Disabled before the text is set, because setText has to carry the item's state into the menu
  // entry along with the new label.
  item.disable(-1);
  item.setText("Cut/X");
  EXPECT_EQ(menu_text(menu, 30), "Cut\tCtrl+X");
  EXPECT_TRUE(greyed(menu, 30, win::MF_BYCOMMAND));
  item.enable(-1);
  item.setText("Cut/X");
  EXPECT_FALSE(greyed(menu, 30, win::MF_BYCOMMAND));
  item.setChecked(true);
  EXPECT_TRUE(win::get_menu_state(menu, 30, win::MF_BYCOMMAND) & win::MF_CHECKED);
  item.setChecked(false);
  EXPECT_FALSE(win::get_menu_state(menu, 30, win::MF_BYCOMMAND) & win::MF_CHECKED);
  // The test made this menu itself, so it also destroys it, after the last use through the item.
  win::destroy_menu(menu);
}

// A given id of 0 asks for a default, which is 101 plus the entry's position. Separators and
// entries with their own id use up a number too: the entry at position 3 has 500, yet the one at
// position 11 gets 101 + 11 = 112.
TEST(PopupMenu, DefaultIdsCountFrom101AndStartAgainAfterClear) {
  PopupMenu popup;
  EXPECT_EQ(popup.typeCode(), 1);
  EXPECT_EQ(popup.controlId(), 0);
  ASSERT_TRUE(popup.create());
  popup.append("One", 1, 0);
  popup.append("-", 0, 0);
  popup.append("Three", 3, 0);
  popup.append("Given", 4, 500);
  for (int n = 0; n < 8; ++n) popup.append("more", 9, 0);  // past the first growth
  EXPECT_EQ(popup.entry(0)->menuId, 101);
  EXPECT_EQ(popup.entry(1)->menuId, 102);
  EXPECT_EQ(popup.entry(2)->menuId, 103);
  EXPECT_EQ(popup.entry(3)->menuId, 500);
  EXPECT_EQ(popup.entry(11)->menuId, 112);
  EXPECT_EQ(popup.entry(12), nullptr);
  EXPECT_EQ(popup.entry(-1), nullptr);
  EXPECT_EQ(win::get_menu_item_count(popup.menu()), 12);
  EXPECT_TRUE(win::get_menu_state(popup.menu(), 1, win::MF_BYPOSITION) & win::MF_SEPARATOR);
  EXPECT_EQ(menu_text(popup.menu(), 103), "Three");

  const PopupMenu::Entry* found = nullptr;
  // Returns the position and hands out the entry through the pointer, which may be null when only
  // the position matters. An unknown id gives -1.
  EXPECT_EQ(popup.findById(500, &found), 3);
  EXPECT_EQ(found->value, 4);
  EXPECT_EQ(popup.findById(777, nullptr), -1);

  // Empties the entries and the platform menu together but keeps the menu itself, so appending
  // works again without another create().
  popup.clear();
  EXPECT_EQ(popup.count(), 0);
  EXPECT_EQ(win::get_menu_item_count(popup.menu()), 0);
  popup.append("Again", 1, 0);
  EXPECT_EQ(popup.entry(0)->menuId, 101);
  EXPECT_EQ(menu_text(popup.menu(), 101), "Again");
}

// Values need not be unique: entries 0 and 2 share 7, and a call by value reaches both while entry
// 1 stays as it was.
TEST(PopupMenu, EnablingAndTextsByValueKeepTheGreyedState) {
  PopupMenu popup;
  ASSERT_TRUE(popup.create());
  popup.append("a", 7, 0);
  popup.append("b", 8, 0);
  popup.append("c", 7, 0);
  popup.enableByValue(7, false);
  EXPECT_TRUE(greyed(popup.menu(), 0, win::MF_BYPOSITION));
  EXPECT_FALSE(greyed(popup.menu(), 1, win::MF_BYPOSITION));
  EXPECT_TRUE(greyed(popup.menu(), 2, win::MF_BYPOSITION));
  popup.setEntryText(7, "renamed");
  EXPECT_EQ(menu_text(popup.menu(), 101), "renamed");
  EXPECT_EQ(menu_text(popup.menu(), 103), "renamed");
  EXPECT_EQ(popup.entry(2)->text, "renamed");
  EXPECT_TRUE(greyed(popup.menu(), 101, win::MF_BYCOMMAND));
  EXPECT_TRUE(greyed(popup.menu(), 103, win::MF_BYCOMMAND));
  popup.enableByPosition(0, true);
  popup.enableByPosition(9, false);  // nothing
  EXPECT_FALSE(greyed(popup.menu(), 0, win::MF_BYPOSITION));
  // A null text is kept apart from an ordinary one by hasText, though the menu shows it as empty.
  popup.setEntryText(8, nullptr);
  EXPECT_FALSE(popup.entry(1)->hasText);
  EXPECT_EQ(menu_text(popup.menu(), 102), "");
}
