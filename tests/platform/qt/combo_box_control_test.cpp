#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "message_log.h"
#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

std::vector<UINT> measured_ids;
int commands = 0;

LRESULT combo_parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    EXPECT_EQ(mis->CtlType, ODT_COMBOBOX);
    measured_ids.push_back(mis->CtlID);
    mis->itemHeight = 20;
    return 1;
  }
  if (message == WM_COMMAND) ++commands;
  return def_window_proc(hwnd, message, wparam, lparam);
}

class ComboTest : public WindowTest {
 protected:
  HWND make(DWORD style, int height = 150) {
    measured_ids.clear();
    commands = 0;
    parent = create_window(0, test_class("ComboParent", combo_parent_proc), "Combos", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           10, 10, 300, 300, HWND(), HMENU(), kInstance, nullptr);
    combo = create_window(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height, parent, HMENU(12),
                          kInstance, nullptr);
    test::pump();
    return combo;
  }
  void TearDown() override {
    destroy_window(parent);
    WindowTest::TearDown();
  }
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) { return send_message(combo, message, wparam, lparam); }
  LRESULT text_message(UINT message, WPARAM wparam, const char* text) {
    return send(message, wparam, reinterpret_cast<LPARAM>(text));
  }
  HWND parent, combo;
};

TEST_F(ComboTest, SortedAddingFindingAndSelectingSendNothing) {
  make(CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS);
  for (const char* t : {"pear", "Apple", "banana"}) text_message(CB_ADDSTRING, 0, t);
  EXPECT_EQ(text_message(CB_INSERTSTRING, 0, "zz"), 0);
  char buffer[16];
  std::vector<std::string> texts;
  for (int i = 0; i < send(CB_GETCOUNT); ++i) {
    send(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
    texts.push_back(buffer);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"zz", "Apple", "banana", "pear"}));
  struct Case {
    UINT message;
    intptr_t start;
    const char* text;
    LRESULT want;
  };
  for (const Case& c : std::vector<Case>{{CB_FINDSTRING, -1, "BAN", 2},
                                         {CB_FINDSTRING, 2, "a", 1},
                                         {CB_FINDSTRINGEXACT, -1, "APPLE", 1},
                                         {CB_FINDSTRINGEXACT, -1, "App", CB_ERR}})
    EXPECT_EQ(text_message(c.message, static_cast<WPARAM>(c.start), c.text), c.want) << c.text;
  EXPECT_EQ(send(CB_SETCURSEL, 3), 3);
  EXPECT_EQ(text_message(CB_SELECTSTRING, static_cast<WPARAM>(-1), "b"), 2);
  EXPECT_EQ(send(CB_GETCURSEL), 2);
  EXPECT_EQ(test::widget(combo)->findChild<QComboBox*>()->currentText(), "banana");
  EXPECT_EQ(commands, 0);
  EXPECT_EQ(send(CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
  EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
}

TEST_F(ComboTest, AnOwnerDrawnListIsMeasuredAtCreationAndShowsWhatTheHeightHolds) {
  make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 150);
  EXPECT_EQ(measured_ids, (std::vector<UINT>{12}));
  auto* shown = test::widget(combo)->findChild<QComboBox*>();
  ASSERT_TRUE(shown);
  int closed = shown->height();
  EXPECT_LT(closed, 150);
  EXPECT_GE(closed, 20);
  EXPECT_EQ(shown->maxVisibleItems(), (150 - closed) / 20);
}

// A parent painted green, for telling its background from the combo box.
LRESULT green_parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = begin_paint(hwnd, &ps);
    HBRUSH brush = create_solid_brush(rgb(0, 160, 0));
    RECT r;
    get_client_rect(hwnd, &r);
    fill_rect(dc, r, brush);
    delete_object(HGDIOBJ(brush));
    end_paint(hwnd, &ps);
    return 0;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

// A framed drop-down combo box given 150 pixels (closed part and list, as
// a dialog template gives it) keeps only its closed part as its window:
// the button and the parent below it show, and the list keeps the height.
TEST_F(ComboTest, ADropDownWindowIsItsClosedPartAndTheListKeepsTheGivenHeight) {
  parent = create_window(0, test_class("ComboGreen", green_parent_proc), "Combos", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                         10, 300, 300, HWND(), HMENU(), kInstance, nullptr);
  combo = create_window(WS_EX_CLIENTEDGE, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 150,
                        parent, HMENU(12), kInstance, nullptr);
  HWND button = create_window(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 60, 80, 24, parent,
                              HMENU(13), kInstance, nullptr);
  for (const char* t : {"one", "two", "three"}) text_message(CB_ADDSTRING, 0, t);
  test::pump();
  auto* shown = test::widget(combo)->findChild<QComboBox*>();
  ASSERT_TRUE(shown);
  RECT window, dropped;
  get_window_rect(combo, &window);
  int closed = window.bottom - window.top;
  EXPECT_EQ(closed, shown->height() + 4);  // the client edge's two pixels each side
  EXPECT_LT(closed, 50);
  ASSERT_TRUE(send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)));
  EXPECT_EQ(dropped.left, window.left);
  EXPECT_EQ(dropped.top, window.top);
  EXPECT_EQ(dropped.right, window.right);
  EXPECT_EQ(dropped.bottom - dropped.top, 150);
  EXPECT_EQ(shown->maxVisibleItems(), (150 - closed) / 16);

  QImage all = test::grab(parent);
  QWidget* top = test::widget(parent)->window();
  QImage face = test::widget(button)->grab().toImage();
  QPoint in_button(40, 12);
  EXPECT_EQ(all.pixelColor(test::widget(button)->mapTo(top, in_button)), face.pixelColor(in_button));
  QPoint beside = test::widget(parent)->mapTo(top, QPoint(130, 100));  // under the old whole height
  EXPECT_EQ(all.pixelColor(beside), QColor(0, 160, 0));

  // A new height is a new list extent; moving keeps it.
  move_window(combo, 10, 10, 150, 200, true);
  set_window_pos(combo, HWND(), 20, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  get_window_rect(combo, &window);
  EXPECT_EQ(window.bottom - window.top, closed);
  send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 200);
  EXPECT_EQ(shown->maxVisibleItems(), (200 - closed) / 16);
}

// The parent of the notification tests: records the combo box's
// notification codes and its WM_DRAWITEM requests, and draws each entry in
// a colour of its index (black when selected).
std::vector<WORD> codes;
std::vector<std::pair<UINT, UINT>> drawn;  // item, state

const COLORREF kEntryColours[] = {rgb(255, 0, 0), rgb(0, 160, 0), rgb(0, 0, 255)};

LRESULT notified_parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) codes.push_back(hiword(wparam));
  if (message == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = 18;
    return 1;
  }
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
    EXPECT_EQ(dis->CtlType, ODT_COMBOBOX);
    drawn.emplace_back(dis->itemID, dis->itemState);
    COLORREF c = (dis->itemState & ODS_SELECTED) || dis->itemID >= 3 ? rgb(0, 0, 0) : kEntryColours[dis->itemID];
    HBRUSH brush = create_solid_brush(c);
    fill_rect(dis->hDC, dis->rcItem, brush);
    delete_object(HGDIOBJ(brush));
    return 1;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

class ComboNotifyTest : public WindowTest {
 protected:
  HWND make(DWORD style) {
    codes.clear();
    drawn.clear();
    parent = create_window(0, test_class("ComboNotified", notified_parent_proc), "Combos",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 300, HWND(), HMENU(), kInstance, nullptr);
    combo = create_window(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 120, parent, HMENU(12),
                          kInstance, nullptr);
    for (const char* t : {"red", "green", "blue"}) send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    test::pump();
    codes.clear();
    drawn.clear();
    return combo;
  }
  void TearDown() override {
    destroy_window(parent);
    WindowTest::TearDown();
  }
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) { return send_message(combo, message, wparam, lparam); }
  QComboBox* shown() { return test::widget(combo)->findChild<QComboBox*>(); }
  std::string text() {
    char buffer[32];
    get_window_text(combo, buffer, sizeof buffer);
    return buffer;
  }
  HWND parent, combo;
};

TEST_F(ComboNotifyTest, AnOwnerDrawnComboAsksForEveryEntryAndShowsThePictures) {
  make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  send(CB_SETCURSEL, 1);
  test::pump();
  // The closed part: the chosen entry as the edit field.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, 1u);
  EXPECT_TRUE(drawn.back().second & ODS_COMBOBOXEDIT);
  drawn.clear();
  send(CB_SHOWDROPDOWN, TRUE);
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_DROPDOWN}));
  std::vector<std::pair<UINT, UINT>> want;
  for (UINT i = 0; i < 3; ++i) {
    want.emplace_back(i, 0u);
    want.emplace_back(i, ODS_SELECTED | ODS_FOCUS);
  }
  EXPECT_EQ(drawn, want);
  // The dropped list shows what the parent drew: the chosen entry
  // selected (black), the others in their colours.
  QAbstractItemView* view = shown()->view();
  ASSERT_TRUE(view->isVisible());
  QImage list = view->viewport()->grab().toImage();
  for (int i = 0; i < 3; ++i) {
    QPoint at = view->visualRect(view->model()->index(i, 0)).center();
    COLORREF c = i == 1 ? rgb(0, 0, 0) : kEntryColours[i];
    EXPECT_EQ(list.pixelColor(at), QColor(get_r_value(c), get_g_value(c), get_b_value(c))) << i;
  }
  // Closed by the program: the close-up at once.
  codes.clear();
  send(CB_SHOWDROPDOWN, FALSE);
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_CLOSEUP}));
}

TEST_F(ComboNotifyTest, ChoosingInTheListSelectsThenClosesUp) {
  make(CBS_DROPDOWNLIST | CBS_HASSTRINGS);
  test::mouse_click(combo, POINT{20, 8});
  test::pump();
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
  QAbstractItemView* view = shown()->view();
  ASSERT_TRUE(view->isVisible());
  codes.clear();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
  test::pump();
  // The choice is reported before the close-up, so the close-up's handler
  // sees the chosen entry.
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(send(CB_GETCURSEL), 2);
  EXPECT_EQ(text(), "blue");
  // Dropped and closed without a choice: only the close-up.
  send(CB_SHOWDROPDOWN, TRUE);
  codes.clear();
  shown()->hidePopup();
  test::pump();
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_CLOSEUP}));
  // Arrow keys choose the next entry.
  codes.clear();
  test::key_click(combo, Qt::Key_Up);
  test::pump();
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_SELCHANGE}));
  EXPECT_EQ(send(CB_GETCURSEL), 1);
  EXPECT_EQ(send(CB_LIMITTEXT, 5), CB_ERR);
  EXPECT_EQ(send(CB_SETEDITSEL, 0, make_lparam(0, 1)), CB_ERR);
}

// The dropped list is a popup of its own: a click on an entry of an
// owner-drawn list chooses it and reaches no window under the list; in the
// open list the arrows move and Return chooses.
TEST_F(ComboNotifyTest, TheDroppedListTakesItsOwnClicksAndKeys) {
  make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  HWND under = create_window(0, "BUTTON", "under", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 150, 100,
                             parent, HMENU(13), kInstance, nullptr);
  send(CB_SHOWDROPDOWN, TRUE);
  test::pump();
  codes.clear();
  QAbstractItemView* view = shown()->view();
  ASSERT_TRUE(view->isVisible());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
  test::pump();
  EXPECT_EQ(send(CB_GETCURSEL), 2);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(send_message(under, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  send(CB_SHOWDROPDOWN, TRUE);
  test::pump();
  ASSERT_TRUE(view->isVisible());
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  test::pump();
  EXPECT_EQ(send(CB_GETCURSEL), 1);
  EXPECT_FALSE(view->isVisible());
  destroy_window(under);
}

// A press in a drop-down combo's edit part places the caret there and
// leaves the list closed, so the keys typed next go to the edit part; the
// button drops the list.
TEST_F(ComboNotifyTest, AClickInTheEditPartPlacesTheCaretAndOnlyTheButtonDrops) {
  make(CBS_DROPDOWN | CBS_HASSTRINGS);
  set_window_text(combo, "cat");
  QLineEdit* edit = shown()->lineEdit();
  ASSERT_TRUE(edit);
  QPoint start = edit->geometry().topLeft() + QPoint(1, edit->height() / 2);
  test::mouse_click(combo, POINT{start.x(), start.y()});
  test::pump();
  EXPECT_FALSE(send(CB_GETDROPPEDSTATE));
  EXPECT_EQ(get_focus(), combo);
  test::key_click(combo, Qt::Key_A, Qt::NoModifier, "a");
  test::pump();
  EXPECT_EQ(text(), "acat");
  QRect all = shown()->rect();
  test::mouse_click(combo, POINT{all.right() - 4, all.center().y()});
  test::pump();
  EXPECT_TRUE(send(CB_GETDROPPEDSTATE));
  send(CB_SHOWDROPDOWN, FALSE);
}

// A tool window (a tip) that shows while the list is dropped leaves the
// list open; it takes no activation from the combo box's window either.
TEST_F(ComboNotifyTest, ATipShownOverTheDroppedListLeavesItOpen) {
  make(CBS_DROPDOWNLIST | CBS_HASSTRINGS);
  send(CB_SHOWDROPDOWN, TRUE);
  ASSERT_TRUE(send(CB_GETDROPPEDSTATE));
  HWND tip = create_window(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, test_class("ComboTip", def_window_proc), "",
                           WS_POPUP | WS_BORDER, 40, 40, 60, 16, parent, HMENU(), kInstance, nullptr);
  show_window(tip, SW_SHOWNOACTIVATE);
  test::pump();
  EXPECT_TRUE(shown()->view()->isVisible());
  EXPECT_TRUE(send(CB_GETDROPPEDSTATE));
  EXPECT_EQ(get_active_window(), parent);
  destroy_window(tip);
  send(CB_SHOWDROPDOWN, FALSE);
}

TEST_F(ComboNotifyTest, TheEditPartReportsTypingAndKeepsItsLimitAndSelection) {
  make(CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS);
  set_focus(combo);
  test::pump();
  codes.clear();
  test::key_click(combo, Qt::Key_A, Qt::NoModifier, "a");
  test::key_click(combo, Qt::Key_B, Qt::NoModifier, "b");
  test::pump();
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(text(), "ab");
  // Text set by the program is no edit; choosing an entry shows its text.
  codes.clear();
  set_window_text(combo, "xyz");
  send(CB_SETCURSEL, 0);
  EXPECT_EQ(text(), "red");
  EXPECT_TRUE(codes.empty());
  // A limit of 4: the fifth character is refused with a beep.
  EXPECT_EQ(send(CB_LIMITTEXT, 4), 1);
  send(CB_SETEDITSEL, 0, make_lparam(-1, 0));
  test::key_click(combo, Qt::Key_End);
  int beeps = test::beep_count();
  for (Qt::Key k : {Qt::Key_S, Qt::Key_T})
    test::key_click(combo, k, Qt::NoModifier, QString(QChar(k)).toLower());
  test::pump();
  EXPECT_EQ(text(), "reds");
  EXPECT_EQ(test::beep_count(), beeps + 1);
  // The selection set (0 to 2) is what typing replaces.
  EXPECT_EQ(send(CB_SETEDITSEL, 0, make_lparam(0, 2)), 1);
  DWORD start = 9, end = 9;
  send(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD(0), DWORD(2)));
  test::key_click(combo, Qt::Key_B, Qt::NoModifier, "b");
  test::pump();
  EXPECT_EQ(text(), "bds");
  // The font set is the font answered.
  HFONT font(get_stock_object(DEFAULT_GUI_FONT));
  send(WM_SETFONT, font.value, 0);
  EXPECT_EQ(static_cast<uint32_t>(send(WM_GETFONT)), font.value);
}

// Regression: typing "18" into a combo whose entries include "10" gave
// "180", Qt's completion adding the "0" nobody typed.
TEST_F(ComboNotifyTest, TypingTakesNoCompletionFromTheEntries) {
  make(CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS);
  for (const char* t : {"10", "12", "18"}) send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  set_focus(combo);
  set_window_text(combo, "");
  test::key_click(combo, Qt::Key_1, Qt::NoModifier, "1");
  test::pump();
  EXPECT_EQ(text(), "1");
  test::key_click(combo, Qt::Key_8, Qt::NoModifier, "8");
  test::pump();
  EXPECT_EQ(text(), "18");
}

}  // namespace
}  // namespace qvtest
