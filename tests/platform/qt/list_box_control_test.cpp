/*
 * Drives a ListBox control with window messages and with simulated mouse, key and wheel input,
 * then checks its replies, the notifications its parent receives and the state of the QListWidget
 * behind it. Each test first calls make with the styles it needs, which builds a parent and the
 * list and empties the shared message log. From then on send talks to the list, row turns an item
 * index into a point to click, and codes reads the notifications back from the log. Simulated
 * input is followed by a pump before its results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

#include <vector>

#include "message_log.h"
#include "platform/qt/controls.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

// Every test body has to call make: no windows are created during set-up, yet TearDown destroys
// parent regardless.
class ListBoxTest : public WindowTest {
 protected:
  void make(DWORD style) {
    parent = create_window(0, test_class("ListParent", recording_proc), "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           10, 10, 300, 300, HWND(), HMENU(), kInstance, nullptr);
    list = create_window(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 200, parent, HMENU(9),
                         kInstance, nullptr);
    test::pump();
    // Filter and clear come after the pump, so messages from creating the windows never show up in
    // codes().
    logged_messages() = {WM_COMMAND};
    message_log().clear();
  }
  void TearDown() override {
    destroy_window(parent);
    WindowTest::TearDown();
  }
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) { return send_message(list, message, wparam, lparam); }
  LRESULT add(const char* text) { return send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (LRESULT i = 0; i < send(LB_GETCOUNT); ++i) {
      // The extra byte is room for the terminating null that LB_GETTEXT writes; "beta" needs 5
      // bytes, and pop_back brings the string back to 4.
      std::string t(static_cast<size_t>(send(LB_GETTEXTLEN, i)) + 1, '\0');
      send(LB_GETTEXT, i, reinterpret_cast<LPARAM>(t.data()));
      t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  // WM_COMMAND carries the notification code in the high word of wparam and the control's handle
  // in lparam, so the handle test keeps out commands from other sources.
  std::vector<WORD> codes() {
    std::vector<WORD> out;
    for (const Seen& s : message_log())
      if (s.message == WM_COMMAND && s.lparam == static_cast<LPARAM>(list.value)) out.push_back(hiword(s.wparam));
    return out;
  }
  // A client point on the row of an item.
  POINT row(int index) {
    // The item's rectangle is relative to the viewport, while clicks are given relative to the
    // whole list widget, hence the mapping.
    QRect r = list_widget()->visualItemRect(list_widget()->item(index));
    QPoint p = list_widget()->viewport()->mapTo(list_widget(), r.center());
    return {p.x(), p.y()};
  }
  QListWidget* list_widget() { return test::widget(list)->findChild<QListWidget*>(); }
  HWND parent, list;
};

TEST_F(ListBoxTest, SortingPlacesAddedTextsButNeverInsertedOnes) {
  make(LBS_SORT | LBS_NOTIFY);
  EXPECT_EQ(add("beta"), 0);
  EXPECT_EQ(add("Alpha"), 0);
  EXPECT_EQ(add("alpha two"), 1);
  // The order ignores case: "Gamma" lands after "alpha two" and "beta", where a plain byte
  // comparison would put its capital first.
  EXPECT_EQ(add("Gamma"), 3);
  EXPECT_EQ(send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zeta")), 0);
  // Index -1 appends, even in a sorted list.
  EXPECT_EQ(send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("last")), 5);
  EXPECT_EQ(texts(), (std::vector<std::string>{"zeta", "Alpha", "alpha two", "beta", "Gamma", "last"}));
  EXPECT_EQ(list_widget()->item(0)->text(), "zeta");
  struct Case {
    UINT message;
    intptr_t start;
    const char* text;
    LRESULT want;
  };
  // The search begins at the item after start, so -1 begins at the top. From 2 it tries 3, 4, 5
  // and 0 before it finds "Alpha" at 1.
  for (const Case& c : std::vector<Case>{{LB_FINDSTRING, -1, "ALP", 1},
                                         {LB_FINDSTRING, 1, "alp", 2},
                                         {LB_FINDSTRING, 2, "alp", 1},  // wraps round
                                         {LB_FINDSTRINGEXACT, -1, "ALPHA", 1},
                                         {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR},
                                         {LB_FINDSTRING, -1, "x", LB_ERR}})
    EXPECT_EQ(send(c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.want) << c.text;
  send(LB_SETITEMDATA, 3, 77);
  EXPECT_EQ(send(LB_GETITEMDATA, 3), 77);
  // The reply is the number of items left. "beta" moves from index 3 to 2 and its item data must
  // move with it.
  EXPECT_EQ(send(LB_DELETESTRING, 0), 5);
  EXPECT_EQ(send(LB_GETITEMDATA, 2), 77);
  EXPECT_EQ(send(LB_GETTEXTLEN, 9), LB_ERR);
}

TEST_F(ListBoxTest, TextAsksForABufferAndAnIndexThatExists) {
  make(0);
  add("alpha");
  EXPECT_EQ(send(LB_GETTEXT, 0, 0), LB_ERR);
  char text[8] = {};
  EXPECT_EQ(send(LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), LB_ERR);
  // The returned length leaves out the terminating null, so "alpha" gives 5 but fills 6 bytes.
  EXPECT_EQ(send(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "alpha");
}

TEST_F(ListBoxTest, OnlyTheUsersChoicesAreReported) {
  make(LBS_NOTIFY);
  for (const char* t : {"one", "two", "three"}) add(t);
  EXPECT_EQ(send(LB_SETCURSEL, 1), 1);
  EXPECT_EQ(send(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("thr")), 2);
  EXPECT_EQ(send(LB_GETCURSEL), 2);
  EXPECT_TRUE(codes().empty());
  {
    // With the clock held by hand, the clicks are exactly 10 apart and count as a double click
    // however slowly the test runs.
    test::ManualClock clock(1000);
    test::mouse_click(list, row(0));
    test::advance_clock(10);
    test::mouse_click(list, row(0));
    test::pump();
  }
  EXPECT_EQ(send(LB_GETCURSEL), 0);
  // The second click reports only LBN_DBLCLK, because item 0 is already selected.
  EXPECT_EQ(codes(), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
  message_log().clear();
  test::key_click(list, Qt::Key_Down);
  test::pump();
  EXPECT_EQ(send(LB_GETCURSEL), 1);
  EXPECT_EQ(codes(), (std::vector<WORD>{LBN_SELCHANGE}));
  // Clearing the selection with -1 answers LB_ERR even though it succeeds.
  EXPECT_EQ(send(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
}

// A long list scrolls by the wheel over it and by a click on its scroll
// bar's arrow; neither chooses an item.
TEST_F(ListBoxTest, TheWheelAndTheScrollBarScrollALongList) {
  make(LBS_NOTIFY | WS_VSCROLL);
  for (int i = 0; i < 40; ++i) add(("item " + std::to_string(100 + i)).c_str());
  test::pump();
  message_log().clear();
  ASSERT_EQ(send(LB_GETTOPINDEX), 0);
  QWidget* viewport = list_widget()->viewport();
  QPoint at = viewport->rect().center();
  // An angle delta of -120 is one wheel notch downwards.
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  test::pump();
  LRESULT wheeled = send(LB_GETTOPINDEX);
  EXPECT_GT(wheeled, 0);
  QScrollBar* bar = list_widget()->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // Four pixels above the bar's lower end lies on its down arrow.
  QPoint arrow = bar->mapTo(list_widget(), QPoint(bar->width() / 2, bar->height() - 4));
  test::mouse_click(list, {arrow.x(), arrow.y()});
  test::pump();
  EXPECT_GT(send(LB_GETTOPINDEX), wheeled);
  EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
  // Clicking the scroll bar still gives the list the focus, but no LBN_SELCHANGE may follow.
  EXPECT_EQ(codes(), (std::vector<WORD>{LBN_SETFOCUS}));
}

TEST_F(ListBoxTest, ShiftExtendsAndCtrlTogglesAnExtendedSelection) {
  make(LBS_NOTIFY | LBS_EXTENDEDSEL);
  for (const char* t : {"a", "b", "c", "d", "e"}) add(t);
  test::mouse_click(list, row(1));
  test::mouse_click(list, row(3), Qt::LeftButton, Qt::ShiftModifier);
  test::pump();
  // The plain click on 1 sets the anchor and the Shift click on 3 selects 1 to 3; the Control
  // click then takes out only 2.
  EXPECT_EQ(send(LB_GETSELCOUNT), 3);
  test::mouse_click(list, row(2), Qt::LeftButton, Qt::ControlModifier);
  test::pump();
  std::vector<LRESULT> sel;
  for (int i = 0; i < 5; ++i) sel.push_back(send(LB_GETSEL, i));
  EXPECT_EQ(sel, (std::vector<LRESULT>{0, 1, 0, 1, 0}));
  EXPECT_TRUE(list_widget()->item(3)->isSelected());
  EXPECT_FALSE(list_widget()->item(2)->isSelected());
  // An index of -1 applies the change to all items.
  send(LB_SETSEL, 1, -1);
  EXPECT_EQ(send(LB_GETSELCOUNT), 5);
  // LB_SETCURSEL is for single-selection lists, so this one refuses it.
  EXPECT_EQ(send(LB_SETCURSEL, 1), LB_ERR);
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

TEST_F(ListBoxTest, TabSeparatedPartsStartAtTheStops) {
  make(LBS_USETABSTOPS);
  add("i\tX");
  int stops[] = {100};  // dialog units: 25 average characters in
  EXPECT_EQ(send(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)), 1);
  test::pump();  // the list lays its items out later
  QImage shown = list_widget()->viewport()->grab().toImage();
  QFontMetrics metrics(list_widget()->font());
  // Average width of the 52 letters; adding 26 before dividing rounds to the nearest pixel.
  int base_x = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
  // A horizontal dialog unit is a quarter of the average width: with base_x 8, the stop is at
  // pixel 200.
  int stop = 100 * base_x / 4;
  QRect row = list_widget()->visualItemRect(list_widget()->item(0));
  // Ink well before the stop (the "i") and after it (the "X"), none in between.
  auto ink_between = [&](int from, int to) {
    for (int x = from; x < to && x < shown.width(); ++x)
      for (int y = row.top(); y <= row.bottom(); ++y)
        if (qGray(shown.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(ink_between(0, stop / 2));
  EXPECT_FALSE(ink_between(stop / 2, stop - 1));
  EXPECT_TRUE(ink_between(stop, stop + 3 * base_x));
}

}  // namespace
}  // namespace qvtest
