/*
 * Drives menus and accelerator tables through the Win32-style calls and checks the outcome from
 * three sides: return values, the Qt widgets behind the window, and the messages its procedure
 * recorded. The model tests need no window, while the window tests share a fixture that builds a
 * bar with one Edit sub-menu and leaves attaching it to the test. A typical test sets the message
 * filter, clears the log, acts by mouse, key or call, pumps when the result is posted, and
 * compares the log with a table. Filter and log outlive a test, so their state matters to whatever
 * runs next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "message_log.h"
#include "platform/qt/accelerators.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

// Fetches an entry's text for a direct comparison; flags say whether item is a position or a
// command id. The buffer has room for 63 characters and the terminator, and a longer label would
// be cut.
std::string label(HMENU menu, UINT item, UINT flags) {
  char buffer[64];
  get_menu_string(menu, item, buffer, sizeof buffer, flags);
  return buffer;
}

TEST(MenuModelTest, EntriesAreFoundByPositionAndByCommandInsideSubMenus) {
  HMENU bar = create_menu();
  HMENU file = create_popup_menu();
  ASSERT_TRUE(append_menu(file, MF_STRING, 10, "&Open"));
  ASSERT_TRUE(append_menu(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(append_menu(file, MF_STRING, 12, "E&xit"));
  ASSERT_TRUE(append_menu(bar, MF_POPUP, file.value, "&File"));
  ASSERT_TRUE(append_menu(bar, MF_STRING, 20, "&Help"));
  // Before the command 12 (inside the sub-menu), and before position 0 of the bar.
  ASSERT_TRUE(insert_menu(bar, 12, MF_BYCOMMAND | MF_STRING, 11, "&Save\tCtrl+S"));
  // With the 12 found inside File, that menu now holds 10, separator, 11, 12. The bar itself grows
  // by this entry and the next to First, File, Help, Last, which gives four entries in both menus.
  ASSERT_TRUE(insert_menu(bar, 0, MF_BYPOSITION | MF_STRING, 5, "First"));
  // Position -1 means append.
  ASSERT_TRUE(insert_menu(bar, UINT(-1), MF_BYPOSITION | MF_STRING, 30, "Last"));
  // No menu below the bar has a command 99, so there is no place to insert before and the call
  // fails instead of appending.
  EXPECT_FALSE(insert_menu(bar, 99, MF_BYCOMMAND, 31, "x"));

  EXPECT_EQ(get_menu_item_count(bar), 4);
  EXPECT_EQ(get_menu_item_count(file), 4);
  EXPECT_EQ(get_menu_item_id(bar, 0), 5u);
  EXPECT_EQ(get_menu_item_id(bar, 1), 0xFFFFFFFFu);  // the sub-menu
  // Position 9 is past the end and answers the same value as a sub-menu, so the value alone does
  // not tell the two cases apart.
  EXPECT_EQ(get_menu_item_id(bar, 9), 0xFFFFFFFFu);
  EXPECT_EQ(get_sub_menu(bar, 1), file);
  EXPECT_FALSE(get_sub_menu(bar, 0));
  EXPECT_EQ(get_menu_item_id(bar, 3), 30u);
  // The search by command starts at the bar but finds 11 one level down. By position, the next
  // line has to name the file menu itself.
  EXPECT_EQ(label(bar, 11, MF_BYCOMMAND), "&Save\tCtrl+S");
  EXPECT_EQ(label(file, 3, MF_BYPOSITION), "E&xit");
  // Without a buffer the call answers the length of the text: "&Open" has 5 characters, the
  // ampersand included.
  EXPECT_EQ(get_menu_string(bar, 10, nullptr, 0, MF_BYCOMMAND), 5);
  char small[4];
  // Four bytes hold three characters and the terminator, and the answer counts the characters
  // copied, not the full length.
  EXPECT_EQ(get_menu_string(bar, 11, small, sizeof small, MF_BYCOMMAND), 3);
  EXPECT_STREQ(small, "&Sa");

  // States answer the old state; the sub-menu's entry count is in the high byte.
  EXPECT_EQ(enable_menu_item(bar, 10, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(enable_menu_item(bar, 10, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(enable_menu_item(bar, 77, MF_BYCOMMAND | MF_GRAYED), -1);
  // Position 0 of the file menu is the same entry as command 10, which the next line asks for
  // through the bar.
  EXPECT_EQ(check_menu_item(file, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  // The entry was greyed and enabled again above, so the check mark is the one flag left.
  EXPECT_EQ(get_menu_state(bar, 10, MF_BYCOMMAND), MF_CHECKED);
  // The four entries of File give 4 << 8 = 1024 in the high byte, with the pop-up flag below it.
  EXPECT_EQ(get_menu_state(bar, 1, MF_BYPOSITION), (4u << 8) | MF_POPUP);
  EXPECT_EQ(get_menu_state(file, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(get_menu_state(bar, 77, MF_BYCOMMAND), 0xFFFFFFFFu);

  // The entry is found by its old id 12 and takes the new id, text and state in place: it is still
  // at position 3 of the file menu.
  ASSERT_TRUE(modify_menu(bar, 12, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 13, "Quit"));
  EXPECT_EQ(get_menu_state(bar, 13, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(label(file, 3, MF_BYPOSITION), "Quit");

  // remove_menu keeps a sub-menu, delete_menu destroys it.
  ASSERT_TRUE(remove_menu(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(is_menu(file));
  // The sub-menu has to hang in the bar again, or delete_menu would have nothing to destroy with
  // the entry.
  ASSERT_TRUE(insert_menu(bar, 1, MF_BYPOSITION | MF_POPUP, file.value, "&File"));
  ASSERT_TRUE(delete_menu(bar, 1, MF_BYPOSITION));
  EXPECT_FALSE(is_menu(file));
  // The handle of a destroyed menu is refused both as the menu to change and, on the next line, as
  // the sub-menu to attach.
  EXPECT_FALSE(append_menu(file, MF_STRING, 1, "gone"));
  EXPECT_FALSE(append_menu(bar, MF_POPUP, file.value, "stale sub-menu"));
  // First, Help and Last remain, so position 5 is out of range.
  EXPECT_FALSE(delete_menu(bar, 5, MF_BYPOSITION));

  // destroy_menu takes the sub-menus with it.
  HMENU sub = create_popup_menu();
  append_menu(bar, MF_POPUP, sub.value, "Sub");
  EXPECT_TRUE(destroy_menu(bar));
  EXPECT_FALSE(is_menu(bar));
  EXPECT_FALSE(is_menu(sub));
  EXPECT_EQ(get_menu_item_count(bar), -1);
}

TEST(AcceleratorTest, NamedTablesLoadOnceAndRegisteringAgainReplaces) {
  const ACCEL first[] = {{FVIRTKEY, VK_F1, 201}};
  const ACCEL second[] = {{FVIRTKEY, VK_F1, 202}, {FVIRTKEY, VK_F12, 203}};
  register_accelerators("MainAccel", first, 1);
  // The name was registered as "MainAccel": lookup ignores case, and a second load below answers
  // the same handle instead of a new table.
  HACCEL table = load_accelerators(kInstance, "mainaccel");
  ASSERT_TRUE(table);
  EXPECT_EQ(load_accelerators(kInstance, "MAINACCEL"), table);
  EXPECT_FALSE(load_accelerators(kInstance, "NoSuchAccel"));
  EXPECT_FALSE(load_accelerators(kInstance, nullptr));

  HWND hwnd = create_window(0, test_class("AccelTarget", recording_proc), "T", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80,
                            HWND(), HMENU(), kInstance, nullptr);
  // The message is built by hand and passed straight to translate_accelerator, so no key has to go
  // through the queue.
  MSG key;
  key.hwnd = hwnd;
  key.message = WM_KEYDOWN;
  key.wParam = VK_F1;
  logged_messages() = {WM_COMMAND};
  // Creating the window ran recording_proc before the filter was set, so those entries are dropped
  // here.
  message_log().clear();
  EXPECT_TRUE(translate_accelerator(hwnd, table, &key));
  register_accelerators("MainAccel", second, 2);
  EXPECT_FALSE(translate_accelerator(hwnd, table, &key));  // the old table is gone
  HACCEL replaced = load_accelerators(kInstance, "MainAccel");
  EXPECT_TRUE(translate_accelerator(hwnd, replaced, &key));
  // The low word is the command and the high word 1 marks an accelerator: makelong(201, 1) is
  // 65536 + 201 = 65737. The commands are in the log without a pump, so they were sent, not
  // posted. The failed translation in between adds no entry.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_COMMAND, kWparam, makelong(201, 1)},
                                      {&hwnd, WM_COMMAND, kWparam, makelong(202, 1)}}));
  // A destroyed loaded table is made again on the next load.
  EXPECT_TRUE(destroy_accelerator_table(replaced));
  EXPECT_TRUE(translate_accelerator(hwnd, load_accelerators(kInstance, "MainAccel"), &key));
  destroy_window(hwnd);
  // This test has no fixture to tidy up, and an entry left in the filter would hide messages from
  // later tests.
  logged_messages().clear();
  message_log().clear();
}

// Gives a test a shown window and an Edit sub-menu with an enabled entry 101 and a greyed entry
// 102. The bar is built but not attached, so a test can measure the window without it or open the
// sub-menu on its own.
class MenuWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hwnd_ = create_window(0, test_class("MenuWindow", recording_proc), "menus", WS_OVERLAPPEDWINDOW, 50, 40, 300, 200,
                          HWND(), HMENU(), kInstance, nullptr);
    show_window(hwnd_, SW_SHOW);
    // Lets the messages of showing the window arrive now, so that the clear at the end of the
    // set-up removes them from the log.
    test::pump();
    bar_ = create_menu();
    edit_ = create_popup_menu();
    append_menu(edit_, MF_STRING, 101, "Cu&t\tCtrl+X");
    append_menu(edit_, MF_STRING | MF_GRAYED, 102, "&Paste\tCtrl+V");
    append_menu(bar_, MF_POPUP, edit_.value, "&Edit");
    message_log().clear();
  }
  void TearDown() override {
    destroy_window(hwnd_);
    // Destroys edit_ as well, because it hangs in the bar as a sub-menu.
    destroy_menu(bar_);
    WindowTest::TearDown();
  }
  // Looks the bar up afresh at each call, since set_menu can add or remove it. findChild gives
  // null when there is none, so tests assert the result before using it.
  QMenuBar* qt_bar() { return test::widget(hwnd_)->findChild<QMenuBar*>(); }

  HWND hwnd_;
  HMENU bar_;
  HMENU edit_;
};

TEST_F(MenuWindowTest, TheBarTakesRoomFromTheClientArea) {
  RECT before, after, window_before, window_after;
  get_client_rect(hwnd_, &before);
  get_window_rect(hwnd_, &window_before);
  logged_messages() = {WM_SIZE};
  ASSERT_TRUE(set_menu(hwnd_, bar_));
  EXPECT_EQ(get_menu(hwnd_), bar_);
  get_client_rect(hwnd_, &after);
  get_window_rect(hwnd_, &window_after);
  // The outer rectangle stays as it was and the bar's height comes off the client area. The
  // procedure hears of it through one WM_SIZE with the new client size.
  EXPECT_EQ(window_after, window_before);
  EXPECT_GT(before.bottom - after.bottom, 10);
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_SIZE, kLparam, 0, make_lparam(after.right, after.bottom)}}));
  ASSERT_NE(qt_bar(), nullptr);
  EXPECT_TRUE(qt_bar()->isVisible());
  // An empty handle takes the bar away, and the client area gets its full height back.
  ASSERT_TRUE(set_menu(hwnd_, HMENU()));
  RECT without;
  get_client_rect(hwnd_, &without);
  EXPECT_EQ(without, before);

  // A menu given at creation is there from the start, as big.
  HWND other = create_window(0, "MenuWindow", "other", WS_OVERLAPPEDWINDOW, 50, 40, 300, 200, HWND(), bar_, kInstance,
                             nullptr);
  RECT created;
  // Both windows are created 300 by 200 with the same style, so their client rectangles can be
  // compared directly.
  get_client_rect(other, &created);
  EXPECT_EQ(created, after);
  EXPECT_EQ(get_menu(other), bar_);
  EXPECT_NE(test::widget(other)->findChild<QMenuBar*>(), nullptr);
  destroy_window(other);
}

TEST_F(MenuWindowTest, OpeningInitialisesFirstAndChoosingPostsTheCommand) {
  ASSERT_TRUE(set_menu(hwnd_, bar_));
  QMenuBar* bar = qt_bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  logged_messages() = {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND};
  message_log().clear();
  // The window renames the entry while it is set up: the menu shows the new label.
  set_window_proc(hwnd_, [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    // The wparam of WM_INITMENUPOPUP is the handle of the menu about to open. Changing the entry
    // here works because the message arrives before the menu is shown; the id stays 101, so the
    // later click still gives that command.
    if (message == WM_INITMENUPOPUP) modify_menu(HMENU(static_cast<uint32_t>(wparam)), 101, MF_BYCOMMAND | MF_CHECKED, 101, "Cu&t now\tCtrl+X");
    return recording_proc(hwnd, message, wparam, lparam);
  });
  // A picture for the checked state replaces the check mark.
  HBITMAP bullet = create_bitmap(8, 8, 1, 32);
  // The empty handle stands for the unchecked state and bullet for the checked one, so the picture
  // appears once the entry is checked on the next line.
  ASSERT_TRUE(set_menu_item_bitmaps(bar_, 101, MF_BYCOMMAND, HBITMAP(), bullet));
  check_menu_item(bar_, 101, MF_BYCOMMAND | MF_CHECKED);
  QAction* title = bar->actions()[0];
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  QMenu* menu = title->menu();
  ASSERT_TRUE(menu->isVisible());
  // The first message carries the bar, the second the sub-menu with its position 0 in the bar.
  // Their order matters, as matches compares row by row.
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_INITMENU, kWparam, bar_.value},
                                      {&hwnd_, WM_INITMENUPOPUP, kWparam | kLparam, edit_.value, 0}}));
  ASSERT_EQ(menu->actions().size(), 2);
  QAction* cut = menu->actions()[0];
  QAction* paste = menu->actions()[1];
  // The hint after the tab is shown, never made a shortcut.
  EXPECT_EQ(cut->text(), "Cu&t now\tCtrl+X");
  EXPECT_TRUE(cut->shortcut().isEmpty());
  EXPECT_FALSE(paste->isEnabled());
  // The picture is shown as the action's icon. The action is therefore not checkable, which would
  // bring Qt's own check mark back.
  EXPECT_FALSE(cut->icon().isNull());
  EXPECT_FALSE(cut->isCheckable());

  message_log().clear();
  // A click on the greyed entry sends no command and leaves the menu open, which the next click
  // relies on.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
  test::pump();
  EXPECT_TRUE(message_log().empty()) << "a greyed entry was chosen";
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cut).center());
  test::pump();
  // The high word of wparam is 0 for a menu choice, where an accelerator has 1.
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_COMMAND, kWparam | kLparam, 101, 0}}));
  delete_object(bullet);
}

TEST_F(MenuWindowTest, KeysOfHintsReachTheWindowAndAcceleratorsMakeCommands) {
  ASSERT_TRUE(set_menu(hwnd_, bar_));
  // Modifiers must match exactly: Ctrl+Shift+X is not Ctrl+X. Ctrl+V is named in the label of
  // Paste but has no row here, so it has to reach the window as an ordinary key.
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'X', 101}, {FVIRTKEY | FCONTROL | FSHIFT, 'V', 103}};
  HACCEL table = create_accelerator_table(entries, 2);
  ASSERT_TRUE(table);
  logged_messages() = {WM_KEYDOWN, WM_COMMAND};
  struct Case {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    bool matched;
    WORD id;
  };
  const Case cases[] = {
      {Qt::ControlModifier, Qt::Key_X, true, 101},
      {Qt::NoModifier, Qt::Key_X, false, 0},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_X, false, 0},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V, true, 103},
      {Qt::ControlModifier, Qt::Key_V, false, 0},
  };
  for (const Case& c : cases) {
    message_log().clear();
    test::key_press(hwnd_, c.key, c.modifiers);
    test::key_release(hwnd_, c.key, c.modifiers);
    MSG msg;
    bool matched = false;
    bool key_seen = false;
    // The last argument removes the message from the queue, so the loop ends when the queue is
    // empty.
    while (peek_message(&msg, HWND(), 0, 0, 1)) {
      // Qt's codes for letter keys equal the virtual key codes, Key_X being 'X', so the cast is
      // enough. Comparing the letter keeps a key-down of a modifier from counting.
      if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WPARAM>(c.key)) {
        key_seen = true;
        if (translate_accelerator(hwnd_, table, &msg)) {
          matched = true;
          // A translated key must not be dispatched too, or the window would get both the command
          // and the key.
          continue;
        }
      }
      dispatch_message(&msg);
    }
    EXPECT_TRUE(key_seen) << c.key;
    EXPECT_EQ(matched, c.matched) << c.key << " " << c.modifiers;
    // A matched key is a command and no key message; any other reaches the window.
    std::vector<Seen> commands, keys;
    for (const Seen& m : message_log()) {
      if (m.message == WM_COMMAND) commands.push_back(m);
      if (m.message == WM_KEYDOWN && m.wparam == static_cast<WPARAM>(c.key)) keys.push_back(m);
    }
    if (c.matched) {
      EXPECT_TRUE(matches(commands, {{&hwnd_, WM_COMMAND, kWparam | kLparam, makelong(c.id, 1), 0}}));
      EXPECT_TRUE(keys.empty());
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_EQ(keys.size(), 1u);
    }
  }
  // The bar's mnemonic is no shortcut of Qt's: Alt+E reaches the window,
  // and only what it leaves to def_window_proc opens the Edit menu.
  message_log().clear();
  logged_messages() = {WM_SYSKEYDOWN};
  test::key_click(hwnd_, Qt::Key_E, Qt::AltModifier);
  test::pump();
  bool alt_e = false;
  // Looks for the E alone, because pressing Alt can log a WM_SYSKEYDOWN of its own.
  for (const Seen& m : message_log()) alt_e = alt_e || m.wparam == 'E';
  EXPECT_TRUE(alt_e);
  auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(open, nullptr) << "Alt+E opens no menu";
  EXPECT_EQ(open->title(), QStringLiteral("Edit"));
  // Closes the menu so that it is not still open when the fixture destroys the window.
  open->close();
  test::pump();
  EXPECT_TRUE(destroy_accelerator_table(table));
  EXPECT_FALSE(destroy_accelerator_table(table));
}

// Keys typed while a menu of the bar is open: a mnemonic chooses its
// entry; any other key stays with the menu and never reaches the window
// (where it would be typed into the document behind the menu).
TEST_F(MenuWindowTest, KeysTypedIntoAnOpenMenuStayWithTheMenu) {
  ASSERT_TRUE(set_menu(hwnd_, bar_));
  QMenuBar* bar = qt_bar();
  ASSERT_NE(bar, nullptr);
  QAction* title = bar->actions()[0];
  struct Case {
    Qt::Key key;
    std::optional<WPARAM> command;
  };
  // Z belongs to no entry, V is the mnemonic of the greyed Paste and so chooses nothing, and T is
  // the mnemonic of "Cu&t" and gives 101.
  const Case cases[] = {{Qt::Key_Z, std::nullopt}, {Qt::Key_V, std::nullopt}, {Qt::Key_T, 101}};
  for (const Case& c : cases) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu->isVisible());
    logged_messages() = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_COMMAND};
    message_log().clear();
    QTest::keyClick(menu, c.key);
    test::pump();
    std::vector<Seen> keys, commands;
    // The filter lets through WM_COMMAND and key messages, so whatever is not a command is a key
    // that leaked to the window.
    for (const Seen& m : message_log()) (m.message == WM_COMMAND ? commands : keys).push_back(m);
    EXPECT_TRUE(keys.empty()) << c.key << ": " << keys.size() << " key messages reached the window";
    if (c.command)
      EXPECT_TRUE(matches(commands, {{&hwnd_, WM_COMMAND, kWparam | kLparam, *c.command, 0}})) << c.key;
    else
      EXPECT_TRUE(commands.empty()) << c.key;
    // A choice closes the menu by itself, but a key without effect can leave it open, and the
    // click of the next round has to open it.
    if (menu->isVisible()) menu->close();
    test::pump();
  }
  logged_messages().clear();
}

TEST_F(MenuWindowTest, ShownPopupAnswersTheEntryClicked) {
  // The pop-up runs its own loop: the click comes from a timer inside it.
  bool clicked = false;
  QTimer::singleShot(0, [&clicked] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Closing an unexpected menu lets track_popup_menu return, so the test fails on its result
    // instead of hanging.
    if (!menu || menu->actions().size() != 2) {
      if (menu) menu->close();
      return;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    clicked = true;
  });
  // Blocks until the menu closes, which is why the timer is set first and may capture clicked by
  // reference.
  EXPECT_EQ(track_popup_menu(edit_, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, hwnd_, nullptr), 101);
  EXPECT_TRUE(clicked);
}

TEST_F(MenuWindowTest, TheLayersLoopRunsWhileAPopupIsOpen) {
  // A posted message is dispatched and a scheduled action runs while the
  // menu waits for its choice; the action chooses.
  test::ManualClock clock(0);
  logged_messages() = {WM_USER + 5};
  // Nothing pumps between this post and the check of the log, so the message can be dispatched
  // only by the loop inside track_popup_menu.
  post_message(hwnd_, WM_USER + 5, 0, 0);
  bool menu_was_open = false;
  test::schedule(10, [&menu_was_open] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menu_was_open = true;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
  });
  EXPECT_EQ(track_popup_menu(edit_, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, hwnd_, nullptr), 101);
  EXPECT_TRUE(menu_was_open);
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_USER + 5}}));
}

TEST_F(MenuWindowTest, TrackedPopupAnswersThroughTheOwner) {
  logged_messages() = {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND};
  // The answer is set beforehand, so the call returns without a click and leaves a request to
  // inspect.
  test::answer_popup_menu(101);
  // Without TPM_RETURNCMD the result says that something was chosen, not what: 1 here, while the
  // 101 travels in WM_COMMAND.
  EXPECT_EQ(track_popup_menu(edit_, TPM_RIGHTBUTTON, 120, 90, 0, hwnd_, nullptr), 1);
  ASSERT_FALSE(test::requests().empty());
  EXPECT_EQ(test::requests().back().kind, test::Asked::popup_menu);
  EXPECT_EQ(test::requests().back().menu, edit_);
  EXPECT_EQ(test::requests().back().at, (POINT{120, 90}));
  test::pump();
  // A pop-up opened on its own has no bar, so both opening messages carry edit_.
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_INITMENU, kWparam, edit_.value},
                                      {&hwnd_, WM_INITMENUPOPUP, kWparam, edit_.value},
                                      {&hwnd_, WM_COMMAND, kWparam | kLparam, 101, 0}}));
  // Dismissed: nothing; with TPM_RETURNCMD the id is the answer and nothing is posted.
  message_log().clear();
  test::answer_popup_menu(0);
  EXPECT_EQ(track_popup_menu(edit_, TPM_NONOTIFY, 0, 0, 0, hwnd_, nullptr), 0);
  test::answer_popup_menu(101);
  EXPECT_EQ(track_popup_menu(edit_, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, hwnd_, nullptr), 101);
  test::pump();
  // TPM_NONOTIFY held back the opening messages of both calls, and neither the dismissal nor the
  // returned id posted a command.
  EXPECT_TRUE(message_log().empty());
}

}  // namespace
}  // namespace qvtest
