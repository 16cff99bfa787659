/*
 * A combo box is created inside a parent window and driven by CB_ messages, with the results
 * checked through replies, the QComboBox inside and what the parent was sent. The parent's
 * procedure is a plain function, so it reports through two globals that make() resets before it
 * creates the windows.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include <string>
#include <vector>

#include "message_log.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

std::vector<UINT> measured_ids;
int commands = 0;

// Answers WM_MEASUREITEM with a fixed item height of 20 and notes the control's id, counts
// WM_COMMAND, and leaves the rest to the default procedure.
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
  // The resets must precede creation, since WM_MEASUREITEM arrives while the combo is being
  // created. The height covers the closed box and its dropped list together.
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
    // Destroying the parent takes the combo with it. The handle comes from make(), which each test
    // calls first.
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
  // An insert at a given index ignores CBS_SORT, so "zz" stays in front of the sorted items.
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
  // The search begins after the start index and wraps round, without regard to case: from 2, "a"
  // passes "pear" and "zz" and finds "Apple" at 1. CB_FINDSTRING accepts a prefix, while the exact
  // form needs the whole text, so "App" fails.
  for (const Case& c : std::vector<Case>{{CB_FINDSTRING, -1, "BAN", 2},
                                         {CB_FINDSTRING, 2, "a", 1},
                                         {CB_FINDSTRINGEXACT, -1, "APPLE", 1},
                                         {CB_FINDSTRINGEXACT, -1, "App", CB_ERR}})
    EXPECT_EQ(text_message(c.message, static_cast<WPARAM>(c.start), c.text), c.want) << c.text;
  EXPECT_EQ(send(CB_SETCURSEL, 3), 3);
  EXPECT_EQ(text_message(CB_SELECTSTRING, static_cast<WPARAM>(-1), "b"), 2);
  EXPECT_EQ(send(CB_GETCURSEL), 2);
  EXPECT_EQ(test::widget(combo)->findChild<QComboBox*>()->currentText(), "banana");
  // Selecting by message must not notify the parent.
  EXPECT_EQ(commands, 0);
  // Clearing the selection answers CB_ERR even though it works.
  EXPECT_EQ(send(CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
  EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
}

TEST_F(ComboTest, AnOwnerDrawnListIsMeasuredAtCreationAndShowsWhatTheHeightHolds) {
  make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 150);
  // Measured once, with the id 12 that make() passes as the menu argument.
  EXPECT_EQ(measured_ids, (std::vector<UINT>{12}));
  auto* shown = test::widget(combo)->findChild<QComboBox*>();
  ASSERT_TRUE(shown);
  int closed = shown->height();
  EXPECT_LT(closed, 150);
  EXPECT_GE(closed, 20);
  // The list shows the whole items that fit below the closed box: if that were 24 high, (150 - 24)
  // / 20 would give 6.
  EXPECT_EQ(shown->maxVisibleItems(), (150 - closed) / 20);
}

}  // namespace
}  // namespace qvtest
