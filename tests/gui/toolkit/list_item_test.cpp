// The list item: sorted insertion, row cutting and cell texts in its
// buffer, and on a real dialog the selection rules, double clicks that
// press the list's button, and header columns that the user drags.
#include "gui/toolkit/list_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "platform/qt/header_control.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

// Ids within one dialog have to differ, because the tests look controls up by id: the second list
// takes kListId + 1, the header 20 and the button 30.
constexpr int32_t kListId = 10;
constexpr int32_t kHeaderId = 20;

// A dialog that logs what its items tell it.
struct LogDialog : DialogBase {
  explicit LogDialog(win::HWND owner) : DialogBase("Lists", owner, nullptr, nullptr, 1, false) {}
  // Agrees to every request and logs only the id, as in "can 10;".
  bool canClose(int32_t id, int32_t, int32_t) override {
    log += "can " + std::to_string(id) + ";";
    return true;
  }
  // Logs the id and the extra value, so row 1 chosen in list 10 reads "after 10 1;". The middle
  // argument is dropped.
  void afterCommand(int32_t id, int32_t, int32_t extra) override {
    log += "after " + std::to_string(id) + " " + std::to_string(extra) + ";";
  }
  std::string log;
};

// Reads the list's own buffer, not the control, so it also works for lists that have no open
// dialog.
std::vector<std::string> rows_of(ListItem& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.rowCount(); ++i) out.push_back(list.bufferedRow(i));
  return out;
}

// LB_GETTEXT takes no buffer length, so a row must fit in 255 characters and the terminator. The
// zeroed array makes the result an empty string when nothing is written.
std::string control_row(win::HWND list, int n) {
  char text[256] = {};
  win::send_message(list, win::LB_GETTEXT, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(text));
  return text;
}

// Assumes rows 15 pixels high and an unscrolled list: row 0 is hit at y 8, row 1 at y 23. Another
// row height would make the clicks land on other rows.
win::POINT row_point(win::HWND list, int n) {
  (void)list;
  return {10, 8 + n * 15};
}

class ListItemTest : public guitest::GuiTest {
 protected:
  // Collects the commands offered during a test. It lives as long as the fixture, so a test with
  // several cases has to empty offered between them.
  guitest::RecordingDispatcher dispatcher_;
};

}  // namespace

// The third case pins the direction of the case folding: as lower case, "[" (0x5B) and "_" (0x5F)
// come before "a" (0x61). Folding to upper case would put the letters (0x41) first and fail.
TEST_F(ListItemTest, SortedInsertionIsStableAndIgnoresAsciiCase) {
  struct Case {
    const char* name;
    int sortColumn;  // 1 as constructed, else re-sorted after inserting
    std::vector<const char*> inserted;
    std::vector<std::string> expected;
  } cases[] = {
      {"equal keys keep insertion order", 1, {"b\t1", "a\t2", "B\t3", "b\t4"}, {"a\t2", "b\t1", "B\t3", "b\t4"}},
      {"the key runs from the sort column to the row's end", 2, {"x\tb", "y\ta", "z\tB"}, {"y\ta", "x\tb", "z\tB"}},
      {"letters only ignore case", 1, {"_\t1", "a\t1", "A\t1", "[\t1"}, {"[\t1", "_\t1", "a\t1", "A\t1"}},
  };
  for (const Case& c : cases) {
    int widths[] = {10, 10};
    ListItem list("", nullptr, nullptr, 2, widths, kListId, nullptr, false, 0, nullptr, true, true, 4);
    EXPECT_FALSE(list.sortByColumn(1)) << c.name;  // no rows
    list.clearRows();
    for (const char* row : c.inserted) list.insertRowText(row);
    // Rows go in under column 1 first, so this checks a re-sort of existing rows: x, y, z become
    // y, x, z, as "b" and "B" tie and keep their order.
    if (c.sortColumn != 1) {
      EXPECT_TRUE(list.sortByColumn(c.sortColumn)) << c.name;
    }
    // Column 3 of a two-column list is refused, and the next check shows that the refusal leaves
    // the order alone.
    EXPECT_FALSE(list.sortByColumn(3)) << c.name;
    EXPECT_EQ(rows_of(list), c.expected) << c.name;
  }
}

TEST_F(ListItemTest, RowsAreCutAndCellsRead) {
  int widths[] = {10, 10, 10};
  ListItem list("", nullptr, nullptr, 3, widths, kListId, nullptr, false, 0, nullptr, true, true, 4);
  list.clearRows();
  // 200 characters, a tab and "tail" exceed the 180 a row keeps, so the cut falls inside the first
  // field and "tail" is lost.
  std::string longText(200, 'x');
  const char* fields[] = {longText.c_str(), "tail"};
  list.insertRow(fields, 2);
  list.insertRowText("a  \tb c  ");
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(std::string(list.bufferedRow(1)).size(), 180u);  // sorted after "a"
  // A single cell loses its trailing blanks, while column -1 gives the whole row with blanks kept
  // and a closing tab. A column that exists but has no text gives "", and a row or column out of
  // range gives null.
  struct Case {
    int row;
    int column;
    const char* expected;  // null: none
  } cases[] = {
      {0, 0, "a"}, {0, 1, "b c"}, {0, -1, "a  \tb c  \t"}, {0, 2, ""}, {0, 3, nullptr}, {2, 0, nullptr}, {-1, 0, nullptr},
  };
  for (const Case& c : cases) {
    const char* cell = list.cellText(c.row, c.column);
    if (!c.expected) {
      EXPECT_EQ(cell, nullptr) << c.row << "," << c.column;
      continue;
    }
    ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
    EXPECT_STREQ(cell, c.expected) << c.row << "," << c.column;
  }
  EXPECT_EQ(list.columnWidth(2), 10);
  // Only the named column may change; column 2 is read before and after to show that it stays at
  // 10.
  list.setColumnWidth(0, 15);
  EXPECT_EQ(list.columnWidth(0), 15);
  EXPECT_EQ(list.columnWidth(2), 10);
}

TEST_F(ListItemTest, SelectionRulesOnAnOpenDialog) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  int widths[] = {20};
  ListItem* single = new_list_item(&d, kListId, "Single", 1, widths, nullptr, nullptr, 4, false, true);
  ListItem* multiple = new_list_item(&d, kListId + 1, "Multiple", 1, widths, single, nullptr, 4, true, false);
  // Both lists sort the rows to "one", "three", "two", so below index 1 means "three" and index 2
  // means "two".
  for (ListItem* list : {single, multiple}) {
    list->clearRows();
    for (const char* row : {"one", "two", "three"}) list->insertRowText(row);
  }
  // The call returns with the dialog open, so the test can go on to work with the live controls.
  // They exist only until show(false).
  d.show(true);
  ASSERT_TRUE(d.handle());
  win::HWND control = win::get_dlg_item(d.handle(), kListId);
  // The control's rows are the buffer's, in the same order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(control_row(control, i), single->bufferedRow(i));
  // Required selection: row 0 after a refresh with no flagged row.
  EXPECT_EQ(single->selection(), 0);
  EXPECT_EQ(d.listSelection(kListId), 0);
  single->selectRow(2, true);
  EXPECT_EQ(single->selection(), 2);
  single->selectRow(2, false);  // deselecting changes nothing
  EXPECT_EQ(single->selection(), 2);
  EXPECT_TRUE(single->isRowSelected(2));

  multiple->selectRow(0, true);
  multiple->selectRow(2, true);
  // With rows 0 and 2 both selected there is no single answer, so selection() gives -1 and each
  // row has to be asked for separately.
  EXPECT_EQ(multiple->selection(), -1);
  EXPECT_TRUE(d.isListRowSelected(kListId + 1, 2));
  EXPECT_FALSE(d.isListRowSelected(kListId + 1, 1));

  // Clicking a row tells the dialog with the selection as extra.
  win::test::mouse_click(control, row_point(control, 1));
  win::test::pump();
  EXPECT_EQ(single->selection(), 1);
  // Searches for the entry instead of comparing the whole log, since canClose and earlier commands
  // write to the same string.
  EXPECT_NE(d.log.find("after 10 1;"), std::string::npos) << d.log;
  EXPECT_STREQ(d.listCellText(kListId, 1, 0), "three");  // rows sorted
  EXPECT_EQ(d.listRowCount(kListId), 3);
  d.show(false);
}

// The list and the button are tied only by the command number: the button has id 30 and command
// 70, and a list with command 70 presses it.
TEST_F(ListItemTest, DoubleClickPressesTheEnabledButtonWithTheListsCommand) {
  struct Case {
    const char* name;
    int16_t listCommand;
    bool buttonEnabled;
    size_t presses;
  } cases[] = {
      {"command 0 presses no button", 0, true, 0},
      {"the same command as an enabled button presses it once", 70, true, 1},
      {"a disabled button is not pressed", 70, false, 0},
  };
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  for (const Case& c : cases) {
    // The recorder outlives each pass of the loop, so presses left from the previous case would be
    // counted again.
    dispatcher_.offered.clear();
    LogDialog d(owner);
    d.setPinned(true);
    int widths[] = {20};
    ListItem* list = new_list_item(&d, kListId, "", 1, widths, nullptr, nullptr, 4, false, true);
    list->setCommand(c.listCommand);
    list->insertRowText("only");
    ButtonItem* button = new_button(&d, 30, "Go", 70, list, nullptr);
    if (!c.buttonEnabled) button->disable(-1);
    d.show(true);
    win::HWND control = win::get_dlg_item(d.handle(), kListId);
    // Two clicks on the same point in quick succession make the double click. Exactly one press is
    // expected from the pair, so a single click must not press the button too.
    win::test::mouse_click(control, row_point(control, 0));
    win::test::mouse_click(control, row_point(control, 0));
    win::test::pump();
    EXPECT_EQ(dispatcher_.offered.size(), c.presses) << c.name;
    if (c.presses) {
      EXPECT_EQ(dispatcher_.offered[0].number, 70) << c.name;
    }
    d.show(false);
  }
}

TEST_F(ListItemTest, HeaderColumnDraggedNarrowSpringsBackAndRowsAreRecut) {
  win::HWND owner = guitest::make_frame(100, 100, 500, 300);
  LogDialog d(owner);
  int widths[] = {20, 20};
  ListItem* list = new_list_item(&d, kListId, "", 2, widths, nullptr, nullptr, 6, false, true);
  list->setHeader(kHeaderId, "Name\tValue");
  list->insertRowText("a long first field\tsecond");
  d.show(true);
  win::HWND header = list->headerWindow();
  ASSERT_TRUE(header);
  win::HDITEM item;
  item.mask = win::HDI_WIDTH;
  win::send_message(header, win::HDM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  // The width of 20 gives a stop at 20 * 5 = 100 dialog units, and at 6 pixels per 4 units that is
  // 150 pixels. The divider to grab is therefore at x 150.
  EXPECT_EQ(item.cxy, 20 * 5 * 6 / 4);  // from the tab stops
  int divider = item.cxy;
  // Press, move and release must come in this order to make a drag. It ends at x 10, narrower than
  // the minimum, so the column has to spring back.
  win::test::mouse_press(header, {divider, 5});
  win::test::mouse_move(header, {10, 5});
  win::test::mouse_release(header, {10, 5});
  win::test::pump();
  win::send_message(header, win::HDM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  EXPECT_EQ(item.cxy, kHeaderColumnMinimum);
  // The stop is worked out again from the pixel width, plus 5 units: a minimum of 40 pixels gives
  // 40 * 4 / 6 = 26, and 26 + 5 = 31.
  EXPECT_EQ(list->tabStops()[0], kHeaderColumnMinimum * 4 / 6 + 5);
  // The first field is cut to the 35 pixels of room, marked with "...".
  std::string shown = control_row(list->handle(), 0);
  EXPECT_EQ(shown.substr(shown.find('\t')), "\tsecond");
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_LT(shown.find('\t'), std::string("a long first field").size());

  // Clicking the second column's title sorts by it.
  list->insertRowText("b\tfirst");
  list->refresh();
  // The buffer still holds the full first field; only the copy in the control was shortened.
  // Sorting and cell reads therefore don't depend on column widths.
  EXPECT_STREQ(list->cellText(0, 0), "a long first field");
  // The second title starts where the first column ends, so 20 pixels past the minimum lies inside
  // it. By that column "first" precedes "second", which brings row "b" to the top.
  win::test::mouse_click(header, {kHeaderColumnMinimum + 20, 5});
  win::test::pump();
  EXPECT_EQ(list->sortColumn(), 2);
  EXPECT_STREQ(list->cellText(0, 0), "b");

  // Cutting to a column: the room is the width - 10 (+ 5 for the first).
  struct Case {
    int width;
    const char* text;
    const char* expected;
  } cases[] = {
      {200, "fits", "fits"},
      {10, "anything", ""},
      {40, "a long first field", nullptr},  // cut: ends with "..."
  };
  // The mask is still HDI_WIDTH from above, so each message changes only the width of column 1.
  // The room is then 190, 0 and 30 pixels, which gives the whole text, nothing and a cut text.
  for (const Case& c : cases) {
    item.cxy = c.width;
    win::send_message(header, win::HDM_SETITEM, 1, reinterpret_cast<win::LPARAM>(&item));
    std::string fitted = list->fitHeaderText(c.text, 1);
    if (c.expected) {
      EXPECT_EQ(fitted, c.expected) << c.width;
      continue;
    }
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    // What stands before the dots must be an unchanged beginning of the original text.
    EXPECT_EQ(std::string(c.text).substr(0, fitted.size() - 3), fitted.substr(0, fitted.size() - 3));
  }
  d.show(false);
}

// Two lists under one header: both draw their columns at the same stops,
// and the header shows the titles at the widths those stops give.
TEST_F(ListItemTest, ColumnHeadersSetBothListsAndTheHeader) {
  win::HWND frame = guitest::make_frame(100, 100, 400, 300);
  auto make = [&](const char* cls, int y, win::DWORD style, int id) {
    return win::create_window(0, cls, "", win::WS_CHILD | win::WS_VISIBLE | style, 10, y, 300, 60, frame,
                              win::HMENU(static_cast<intptr_t>(id)), win::kInstance, nullptr);
  };
  win::HWND header = make("SysHeader32", 0, 0, 1);
  // Without LBS_USETABSTOPS a list box does not expand tabs, and the stops set below would have no
  // effect on the drawing.
  win::HWND first = make("LISTBOX", 30, win::LBS_USETABSTOPS, 2);
  win::HWND second = make("LISTBOX", 100, win::LBS_USETABSTOPS, 3);
  for (win::HWND list : {first, second})
    win::send_message(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>("a\tb\tc"));
  win::test::pump();
  // Taken with the default stops, so that the later comparison proves the call moved the columns.
  // The two lists have the same size and row, which makes their pictures comparable.
  QImage before = win::test::grab(first);

  ListItem::setColumnHeaders(first, second, header, "Name\tType\tSize", {60, 100, 130});
  win::test::pump();
  QImage shown = win::test::grab(first);
  EXPECT_NE(shown, before);
  EXPECT_EQ(shown, win::test::grab(second));

  ASSERT_EQ(win::send_message(header, win::HDM_GETITEMCOUNT, 0, 0), 3);
  struct {
    const char* title;
    // The stops are positions, not widths, so each column is the difference to the stop before:
    // 60, 40 and 30 units, or 90, 60 and 45 pixels.
    int width;
  } columns[] = {{"Name", 60 * 6 / 4}, {"Type", 40 * 6 / 4}, {"Size", 30 * 6 / 4}};
  for (int i = 0; i < 3; ++i) {
    char text[32] = {};
    win::HDITEM item;
    item.mask = win::HDI_WIDTH | win::HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    win::send_message(header, win::HDM_GETITEM, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(&item));
    EXPECT_STREQ(text, columns[i].title);
    EXPECT_EQ(item.cxy, columns[i].width);
  }
}
