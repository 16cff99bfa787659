// Check boxes, toggles and popup buttons on real dialogs, clicked and held
// as a person would with the manual clock, and a dialog of entry items
// grabbed and probed.
#include "gui/toolkit/popup_button_item.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/popup_choice_item.h"
#include "platform/qt/button_control.h"
#include "platform/qt/clock.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/menus.h"
#include "platform/qt/messages.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

// Drives choice items in real dialogs with simulated mouse and key input, pumps the message loop,
// then checks what came out. Results appear in two places: the dialog's canClose records the id,
// value and extra of an activation, and the fixture's dispatcher records the commands offered to
// it. Some checks also ask the platform control or read pixels from a grabbed window. Item handles
// are used only after the dialog has been shown, and each test hides its dialog again before the
// local dialog object goes away.
constexpr int16_t kPopupCommand = 90;

struct Activation {
  int32_t id;
  int32_t value;
  int32_t extra;
};

// Uses canClose as the place to observe activations. Answering true lets the item carry on, so
// recording does not change the outcome.
struct LogDialog : DialogBase {
  explicit LogDialog(win::HWND owner) : DialogBase("Choices", owner, nullptr, nullptr, 1, false) {
    setPinned(true);
  }
  bool canClose(int32_t id, int32_t value, int32_t extra) override {
    seen.push_back({id, value, extra});
    return true;
  }
  // In the order of the calls and not cleared, so sizes in the tests count from the start of the
  // test.
  std::vector<Activation> seen;
};

// Asks the control, not the item, so it shows what the platform holds. An indeterminate box also
// answers false.
bool checked(win::HWND box) {
  return win::send_message(box, win::BM_GETCHECK, 0, 0) == static_cast<win::LRESULT>(win::BST_CHECKED);
}

class ChoiceButtonsTest : public guitest::GuiTest {
 protected:
  guitest::RecordingDispatcher dispatcher_;
};

}  // namespace

// Each click flips the box and reports its new state as the value: 1, then 0. The extra is -1 here
// because a lone check box has no entry index.
TEST_F(ChoiceButtonsTest, CheckBoxClickedTwiceActivatesWithOneThenZero) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  CheckBoxItem* box = new_check_box(&d, 10, "Wrap", nullptr, nullptr);
  d.show(true);
  // Both clicks come before the pump, so they must arrive as two activations and not merge into
  // one.
  for (int i = 0; i < 2; ++i) win::test::mouse_click(box->handle(), {5, 5});
  win::test::pump();
  ASSERT_EQ(d.seen.size(), 2u);
  EXPECT_EQ(d.seen[0].value, 1);
  EXPECT_EQ(d.seen[1].value, 0);
  EXPECT_EQ(d.seen[1].extra, -1);
  d.setItemValue(10, 1);
  EXPECT_TRUE(checked(box->handle()));
  d.show(false);
  EXPECT_EQ(d.getItemValue(10), 1);  // kept while closed
}

// The value is a mask in which bit i stands for entry i, while an activation reports just the
// clicked box: its new state as value and its index as extra.
TEST_F(ChoiceButtonsTest, ToggleHoldsABitSet) {
  win::HWND owner = guitest::make_frame(100, 100, 500, 300);
  LogDialog d(owner);
  ToggleItem* toggle = new_toggle(&d, 7, "Style", nullptr, nullptr);
  for (int i = 0; i < 4; ++i) d.addToggleEntry(7, ("Box " + std::to_string(i)).c_str(), i);
  // 5 is binary 101, so boxes 0 and 2 are to be set. It is given before the dialog is shown, so
  // the item has to carry it over to the boxes.
  d.setItemValue(7, 5);
  d.show(true);
  for (int i = 0; i < 4; ++i) {
    // Box ids come from the item id in steps of two: for item 7 they are 1700, 1702, 1704 and
    // 1706.
    int32_t boxId = 7 * 100 + 1000 + 2 * i;
    EXPECT_EQ(checked(win::get_dlg_item(d.handle(), boxId)), i == 0 || i == 2) << i;
    EXPECT_EQ(toggle->findBoxById(boxId), toggle) << i;
  }
  // The item's own id finds it as well as the box ids do; an id that belongs to neither gives
  // null.
  EXPECT_EQ(toggle->findBoxById(7), toggle);
  EXPECT_EQ(toggle->findBoxById(999999), nullptr);
  // Box 3 was clear, so the click sets it and the mask goes from 5 to 13.
  win::test::mouse_click(toggle->box(3)->handle(), {5, 5});
  win::test::pump();
  ASSERT_EQ(d.seen.size(), 1u);
  EXPECT_EQ(d.seen[0].id, 7);
  EXPECT_EQ(d.seen[0].value, 1);
  EXPECT_EQ(d.seen[0].extra, 3);
  // Box 0 was set, so this click clears it and the mask goes from 13 to 12, which is still
  // readable after the dialog is hidden.
  win::test::mouse_click(toggle->box(0)->handle(), {5, 5});
  win::test::pump();
  ASSERT_EQ(d.seen.size(), 2u);
  EXPECT_EQ(d.seen[1].value, 0);
  EXPECT_EQ(d.seen[1].extra, 0);
  d.show(false);
  EXPECT_EQ(d.getItemValue(7), 12);
}

TEST_F(ChoiceButtonsTest, PopupButtonClickedHeldAndRefilled) {
  // Declared first and therefore destroyed last, so the dialog and its button live entirely under
  // this clock.
  win::test::ManualClock clock(1000);
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  PopupButtonItem* button = new_popup_button_at(&d, 5, "Size", kPopupCommand, kAnchorDialog, kAnchorDialog);
  // The null pointer ends the list; setEntries gets no count.
  const char* sizes[] = {"small", "medium", "large", nullptr};
  button->setEntries(sizes);
  // The item has id 5, yet findButton does not answer popup buttons.
  EXPECT_EQ(d.findButton(5), nullptr);
  d.show(true);
  win::HWND control = button->handle();
  ASSERT_TRUE(control);

  // A quick click repeats the current entry and shows no menu.
  win::test::mouse_press(control, {5, 5});
  // The release falls 100 ms after the press, short of the 300 ms hold. It is scheduled before the
  // pump because the pump is what handles both.
  win::test::schedule(win::get_tick_count() + 100, [&] { win::test::mouse_release(control, {5, 5}); });
  win::test::pump();
  ASSERT_EQ(dispatcher_.offered.size(), 1u);
  EXPECT_EQ(dispatcher_.offered[0].number, kPopupCommand);
  EXPECT_EQ(dispatcher_.offered[0].text, "small");
  EXPECT_TRUE(win::test::requests().empty());

  // Held 300 ms: the menu; the second entry chosen with the keyboard.
  bool flagWhileOpen = false;
  // Taken before the press, so the callback's due time and the elapsed time checked below share
  // one starting point.
  win::DWORD pressed = win::get_tick_count();
  win::test::mouse_press(control, {5, 5});
  // Runs inside the pump, while the menu is up. That is the only moment popup_menu_open can be
  // seen as true, and at 400 ms the hold has passed.
  win::test::schedule(pressed + 400, [&] {
    flagWhileOpen = popup_menu_open();
    if (QWidget* menu = QApplication::activePopupWidget()) {
      // The first Down reaches "small" and the second "medium", which has index 1.
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  win::test::pump();
  win::test::mouse_release(control, {5, 5});
  win::test::pump();
  ASSERT_EQ(win::test::requests().size(), 1u);
  EXPECT_GE(win::get_tick_count() - pressed, 300u);
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(popup_menu_open());
  ASSERT_EQ(dispatcher_.offered.size(), 2u);
  EXPECT_EQ(dispatcher_.offered[1].text, "medium");
  EXPECT_STREQ(button->currentText(), "medium");
  EXPECT_EQ(button->currentIndex(), 1);

  // Refilled: only the new entries.
  button->clearEntries();
  const char* colours[] = {"red", "blue", nullptr};
  button->setEntries(colours);
  EXPECT_EQ(button->entryCount(), 2);
  // Index 2 is one past the new end: it gives an empty string, not null and not the old "large".
  EXPECT_STREQ(button->entryText(2), "");
  // Answers the next menu in advance by command id: 5 * 100 + 1000 + 1 = 1501 is entry 1, "blue".
  // Unlike toggle boxes, menu entries step by one.
  win::test::answer_popup_menu(5 * 100 + 1000 + 1);
  win::test::mouse_press(control, {5, 5});
  win::test::pump();
  win::test::mouse_release(control, {5, 5});
  win::test::pump();
  ASSERT_EQ(dispatcher_.offered.size(), 3u);
  EXPECT_EQ(dispatcher_.offered[2].text, "blue");
  ASSERT_EQ(win::test::requests().size(), 2u);
  EXPECT_EQ(win::get_menu_item_count(win::test::requests()[1].menu), 2);

  // The item destroyed before its control: the control is a plain button
  // again and a click reaches no freed item.
  d.deleteById(5);
  // Moves far beyond the 300 ms hold, so this click stands apart from the earlier presses.
  win::test::advance_clock(1000);
  win::test::mouse_click(control, {5, 5});
  win::test::pump();
  EXPECT_EQ(dispatcher_.offered.size(), 3u);
  d.show(false);
}

TEST_F(ChoiceButtonsTest, DialogOfEntryItemsShowsTheSelectedRowUnderTheHeaderColumns) {
  win::HWND owner = guitest::make_frame(50, 50, 600, 400);
  LogDialog d(owner);
  int widths[] = {16, 16};
  ListItem* list = new_list_item(&d, 10, "Entities", 2, widths, nullptr, nullptr, 6, false, true);
  list->setHeader(20, "Name\tValue");
  // A tab separates the columns. The list sorts the rows, so the index used to select one is its
  // sorted place, not its insertion order.
  for (const char* row : {"amp\t&#38;", "lt\t&#60;", "gt\t&#62;"}) list->insertRowText(row);
  list->selectRow(1, true);  // sorted: amp, gt, lt
  ChoiceItem* choice = new_choice(&d, 11, "Kind", 10, list, nullptr);
  for (const char* entry : {"General", "Parameter"}) d.addChoiceEntry(11, entry, choice->entryCount());
  EditStackItem* stack = new_edit_stack(&d, 12, "Find", 10, choice, nullptr);
  stack->addEntry("amp", 0, nullptr);
  new_toggle(&d, 13, "Show", stack, nullptr);
  d.addToggleEntry(13, "Names", 0);
  d.addToggleEntry(13, "Values", 1);
  d.setItemValue(13, 2);
  d.show(true);
  win::test::pump();

  QImage shown = win::test::grab(d.handle());
  // Kept for a person to look at; no check reads the file.
  shown.save(QString::fromUtf8(testing::TempDir().c_str()) + "entry_dialog.png");
  QImage rows = win::test::grab(list->handle());
  ASSERT_FALSE(rows.isNull());
  win::COLORREF highlight = win::get_sys_color(win::COLOR_HIGHLIGHT);
  QColor expected(win::get_r_value(highlight), win::get_g_value(highlight), win::get_b_value(highlight));
  // The highlight band of the selected row, second of the list.
  int probeX = rows.width() - 30;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < rows.height(); ++y) {
    if (QColor(rows.pixel(probeX, y)) != expected) continue;
    if (top < 0) top = y;
    // One past the last matching line, so bottom - top is the height of the band.
    bottom = y + 1;
  }
  ASSERT_GE(top, 0) << "no highlighted row";
  int rowHeight = bottom - top;
  EXPECT_GT(rowHeight, 8);
  // Row 1 begins one row height down; the 4 pixels leave room for a border.
  EXPECT_NEAR(top, rowHeight, 4);  // row 1

  // The second column's text starts at its tab stop: a little right of
  // the header's divider (the stops keep 5 dialog units of room).
  win::HDITEM first;
  // The mask names the fields wanted; without it the header would not fill in cxy.
  first.mask = win::HDI_WIDTH;
  win::send_message(list->headerWindow(), win::HDM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&first));
  int textStart = -1;
  // Starts in the middle of the first column, past its short text, and goes right until a pixel in
  // the band is not highlight. The break leaves only the inner loop; the textStart test ends the
  // outer one.
  for (int x = first.cxy / 2; x < rows.width() && textStart < 0; ++x)
    for (int y = top; y < bottom; ++y)
      if (QColor(rows.pixel(x, y)) != expected) {
        textStart = x;
        break;
      }
  EXPECT_GT(textStart, first.cxy);
  EXPECT_LT(textStart, first.cxy + 24);
  d.show(false);
}

TEST_F(ChoiceButtonsTest, PopupChoiceActsOnlyWhenAChoiceEndsWithOk) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  d.show(true);
  // An empty dialog is small; make room for the choice.
  win::set_window_pos(d.handle(), win::HWND(), 0, 0, 300, 200, win::SWP_NOMOVE | win::SWP_NOZORDER);
  win::SIZE chars{12, 0};
  win::POINT at{10, 10};
  auto* choice = new PopupChoiceItem(&at, &chars, 40, &d, false, 95, nullptr);
  choice->createWindow();
  win::HWND combo = choice->handle();
  ASSERT_TRUE(combo);
  for (const char* entry : {"alpha", "beta", "gamma"}) choice->addEntry(entry, choice->entryCount(), nullptr);
  EXPECT_EQ(win::send_message(combo, win::CB_GETCOUNT, 0, 0), 3);

  // Choosing in the dropped list ends with OK.
  win::test::mouse_click(combo, {20, 8});
  win::test::pump();
  QWidget* hosted = win::test::widget(combo);
  auto* qcombo = hosted ? hosted->findChild<QComboBox*>() : nullptr;
  // findChild looks only at descendants, so this covers the case where the hosted widget is itself
  // the combo box.
  if (!qcombo) qcombo = qobject_cast<QComboBox*>(hosted);
  ASSERT_TRUE(qcombo);
  QAbstractItemView* view = qcombo->view();
  ASSERT_TRUE(view->isVisible());
  // visualRect is in viewport coordinates, so the click must go to the viewport. Row 1 is "beta".
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
  win::test::pump();
  ASSERT_EQ(dispatcher_.offered.size(), 1u);
  EXPECT_EQ(dispatcher_.offered[0].number, 95);
  EXPECT_EQ(choice->value(-1), 1);
  // An arrow key changes the selection but ends no choice.
  win::test::key_click(combo, Qt::Key_Down);
  win::test::pump();
  // Down moves from "beta" to "gamma", index 2, while the count of offered commands stays at one.
  EXPECT_EQ(choice->value(-1), 2);
  EXPECT_EQ(dispatcher_.offered.size(), 1u);
  d.show(false);
}
