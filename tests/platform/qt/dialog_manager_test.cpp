/*
 * Exercises the dialog manager from template bytes to finished dialog: reading templates, placing
 * controls, keyboard navigation, modal runs and the system menu. Templates come from a fixed byte
 * table or from DialogResourceBuilder, and window and dialog procedures record what reaches them
 * in function-static lists. A typical test creates a dialog, drains the queue with run, clears the
 * log, injects keys or clicks, runs again and compares the log or the focus. The modal tests
 * cannot step the loop themselves, so a posted message, a scheduled action or a control's command
 * ends the dialog from inside it.
 */
#include "platform/qt/dialog_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/button_control.h"
#include "platform/qt/clock.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/input.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/system_menu.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace {

using namespace win;

// A dialog "Find" at (10, 20), 120 x 60, "MS Sans Serif" 8, absolute
// alignment, visible, with three controls of the probe class: "&Go" (id
// 1), an owner-drawn "Owner" (id 7) and "Third" (id 3), all tab stops.
const BYTE kFindDialog[] = {
    0xC5, 0x01, 0xC8, 0x10, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x78, 0x00,
    0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x69, 0x00, 0x6E, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x4D, 0x00, 0x53, 0x00, 0x20, 0x00, 0x53, 0x00, 0x61, 0x00, 0x6E, 0x00, 0x73, 0x00,
    0x20, 0x00, 0x53, 0x00, 0x65, 0x00, 0x72, 0x00, 0x69, 0x00, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x05, 0x00, 0x32, 0x00, 0x0E, 0x00,
    0x01, 0x00, 0x44, 0x00, 0x6C, 0x00, 0x67, 0x00, 0x50, 0x00, 0x72, 0x00, 0x6F, 0x00, 0x62, 0x00,
    0x65, 0x00, 0x00, 0x00, 0x26, 0x00, 0x47, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x0B, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x05, 0x00, 0x32, 0x00, 0x0E, 0x00,
    0x07, 0x00, 0x44, 0x00, 0x6C, 0x00, 0x67, 0x00, 0x50, 0x00, 0x72, 0x00, 0x6F, 0x00, 0x62, 0x00,
    0x65, 0x00, 0x00, 0x00, 0x4F, 0x00, 0x77, 0x00, 0x6E, 0x00, 0x65, 0x00, 0x72, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x19, 0x00,
    0x32, 0x00, 0x0E, 0x00, 0x03, 0x00, 0x44, 0x00, 0x6C, 0x00, 0x67, 0x00, 0x50, 0x00, 0x72, 0x00,
    0x6F, 0x00, 0x62, 0x00, 0x65, 0x00, 0x00, 0x00, 0x54, 0x00, 0x68, 0x00, 0x69, 0x00, 0x72, 0x00,
    0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,};
// Where the last record's creation-data count ends; what follows is the
// padding to a 4-byte boundary.
constexpr size_t kFindDialogEnd = sizeof kFindDialog - 2;

// Has to match the message the dialog manager sends to click a button, or Alt+G would bring no
// command from a probe control.
constexpr UINT kProbeClick = 0x00F5;
// Compared with the low four bits of a control's style: 0x5001000B & 0xF is 0xB for "Owner", while
// the other two records give 0.
constexpr DWORD kProbeOwnerDraw = 0x000B;

// Window procedures are plain functions with no test object at hand, so they report through this
// shared list. It holds handles in creation order and outlives each test, which is why SetUp
// clears it.
std::vector<HWND>& created() {
  static std::vector<HWND> list;
  return list;
}

// A control: logs its creation, asks its parent for its item height when
// owner-drawn, is a button to the dialog manager and answers a click (the
// manager's or the mouse's) with WM_COMMAND to its parent.
LRESULT probe_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      created().push_back(hwnd);
      // For a child window the hMenu field carries the control id, and WM_MEASUREITEM passes it on
      // as its wparam. The send happens during creation, so the parent hears it before its own
      // WM_INITDIALOG.
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
      if ((cs->style & 0xF) == kProbeOwnerDraw)
        send_message(cs->hwndParent, WM_MEASUREITEM, static_cast<WPARAM>(cs->hMenu.value), 0);
      return 0;
    }
    // Claims neither arrows nor Tab, so the dialog manager keeps those keys for moving the focus.
    case WM_GETDLGCODE:
      return DLGC_BUTTON;
    case kProbeClick:
    case WM_LBUTTONUP:
      send_message(get_parent(hwnd), WM_COMMAND, static_cast<WPARAM>(get_dlg_ctrl_id(hwnd)),
                   static_cast<LPARAM>(hwnd.value));
      return 0;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

// One message as the dialog procedure received it. The parameters are kept raw, so a pointer in
// lparam must not be followed later.
struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// Filled by logging_dialog_proc in order of arrival. Tests clear it after the creation messages
// when they care just about what follows.
std::vector<Seen>& seen() {
  static std::vector<Seen> list;
  return list;
}

// TRUE for WM_INITDIALOG leaves the first focus to the manager, and a nonzero answer to WM_COMMAND
// marks it handled. The other logged messages answer 0, so their default handling still runs; the
// system menu test relies on that to see SC_CLOSE become a cancel command. It never ends or
// destroys the dialog.
intptr_t logging_dialog_proc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SYSCOMMAND || message == WM_SETFONT || message == WM_MEASUREITEM || message == WM_INITDIALOG || message == WM_COMMAND)
    seen().push_back({message, wparam, lparam});
  return message == WM_INITDIALOG ? TRUE : message == WM_COMMAND;
}

class DialogTest : public qvtest::WindowTest {
 protected:
  // The base fixture is set up first, then the probe class is registered, since the templates name
  // it and their controls could not be created without it.
  void SetUp() override {
    WindowTest::SetUp();
    qvtest::test_class("DlgProbe", probe_proc);
    created().clear();
    seen().clear();
  }

  // Delivers the queued messages the way a program's loop offers them to
  // a modeless dialog.
  static void run(HWND dialog) {
    MSG msg;
    // The empty handle takes messages for any window of the thread, controls included, and the
    // last argument removes them. The loop stops when the queue is empty, so it never blocks.
    while (peek_message(&msg, HWND(), 0, 0, 1)) {
      // A true answer means the message has already been dealt with; dispatching it again would
      // deliver the key or click twice.
      if (!is_dialog_message(dialog, &msg)) {
        translate_message(&msg);
        dispatch_message(&msg);
      }
    }
  }

  static std::vector<WPARAM> commands() {
    std::vector<WPARAM> ids;
    // The low word of wparam is the control id. The high word, a notification code, is dropped, so
    // an edit's notices appear here as its plain id.
    for (const Seen& s : seen())
      if (s.message == WM_COMMAND) ids.push_back(loword(s.wparam));
    return ids;
  }
};

TEST(DialogTemplateTest, ReadsTheHeaderAndRecords) {
  auto t = read_dialog_template(kFindDialog, sizeof kFindDialog);
  ASSERT_TRUE(t);
  // The fields are little-endian: the first four bytes C5 01 C8 10 read as 0x10C801C5.
  EXPECT_EQ(t->style, 0x10C801C5u);
  EXPECT_EQ(t->x, 10);
  EXPECT_EQ(t->y, 20);
  EXPECT_EQ(t->cx, 120);
  EXPECT_EQ(t->cy, 60);
  EXPECT_EQ(t->caption, "Find");
  EXPECT_EQ(t->point_size, 8);
  EXPECT_EQ(t->face, "MS Sans Serif");
  ASSERT_EQ(t->items.size(), 3u);
  EXPECT_EQ(t->items[1].style, 0x5001000Bu);
  EXPECT_EQ(t->items[1].x, 60);
  EXPECT_EQ(t->items[1].cy, 14);
  EXPECT_EQ(t->items[1].id, 7);
  EXPECT_EQ(t->items[1].class_name, "DlgProbe");
  EXPECT_EQ(t->items[0].text, "&Go");
  EXPECT_EQ(t->items[2].text, "Third");
}

TEST(DialogTemplateTest, StandardClassAtomsAndWideCharacters) {
  // One record: the STATIC atom, text "\xE9" and a character above 0xFF.
  const BYTE bytes[] = {
      0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0, 0, 0,
      0x00, 0x00, 0x00, 0x50, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0x2E, 0x01,
      0xFF, 0xFF, 0x82, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x00, 0x00, 0x00, 0x00};
  auto t = read_dialog_template(bytes, sizeof bytes);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->items.size(), 1u);
  // A class field starting with 0xFFFF holds an atom instead of a name, and atom 0x0082 is STATIC.
  EXPECT_EQ(t->items[0].class_name, "STATIC");
  // Text narrows to one byte a character: 0x00E9 fits and stays, while 0x20AC does not and becomes
  // a question mark.
  EXPECT_EQ(t->items[0].text, "\xE9?");
  // The id bytes 2E 01 read as 0x012E, which is 302.
  EXPECT_EQ(t->items[0].id, 302);
}

TEST(DialogTemplateTest, RefusesEveryTruncation) {
  // Tries each length that cuts into a header field or a record. The two padding bytes after the
  // end are not required, so kFindDialogEnd itself is accepted.
  for (size_t size = 0; size < kFindDialogEnd; ++size)
    EXPECT_FALSE(read_dialog_template(kFindDialog, size)) << size;
  EXPECT_TRUE(read_dialog_template(kFindDialog, kFindDialogEnd));
  // A record count beyond the records there are.
  std::vector<BYTE> more(kFindDialog, kFindDialog + sizeof kFindDialog);
  // Bytes 8 and 9 are the record count. Four is one more than the data holds, and 0xFFFF is the
  // largest count the field can state; both must fail without reading past the buffer.
  more[8] = 4;
  EXPECT_FALSE(read_dialog_template(more.data(), more.size()));
  more[8] = 0xFF;
  more[9] = 0xFF;
  EXPECT_FALSE(read_dialog_template(more.data(), more.size()));
}

TEST_F(DialogTest, CreatesControlsInRecordOrderAtTheirRectangles) {
  HWND dialog = create_dialog_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(),
                                             logging_dialog_proc, 0x1234);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(is_window_visible(dialog));
  ASSERT_EQ(created().size(), 3u);
  const int ids[] = {1, 7, 3};
  // Left, top, right and bottom in dialog units, from each record's position and size: "Third" at
  // (5, 25) and 50 x 14 ends at (55, 39).
  const RECT units[] = {{5, 5, 55, 19}, {60, 5, 110, 19}, {5, 25, 55, 39}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(created()[i], get_dlg_item(dialog, ids[i]));
    // map_dialog_rect converts in place, hence the copy.
    RECT expected = units[i];
    ASSERT_TRUE(map_dialog_rect(dialog, &expected));
    RECT r;
    get_window_rect(created()[i], &r);
    POINT origin{0, 0};
    // Window rectangles are in screen coordinates, so the dialog's client origin is subtracted to
    // compare them with the template's positions.
    client_to_screen(dialog, &origin);
    EXPECT_EQ((RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y}), expected) << i;
  }
  // The client area is the template's size in dialog units.
  RECT client;
  get_client_rect(dialog, &client);
  RECT size{0, 0, 120, 60};
  map_dialog_rect(dialog, &size);
  EXPECT_EQ(client, size);
  // Tab order is record order and wraps.
  EXPECT_EQ(get_focus(), created()[0]);
  EXPECT_EQ(get_next_dlg_tab_item(dialog, created()[0], false), created()[1]);
  EXPECT_EQ(get_next_dlg_tab_item(dialog, created()[2], false), created()[0]);
  EXPECT_EQ(get_next_dlg_tab_item(dialog, created()[0], true), created()[2]);
  // Font, then the owner-drawn control's measuring, then WM_INITDIALOG
  // with the creation parameter.
  ASSERT_EQ(seen().size(), 3u);
  EXPECT_EQ(seen()[0].message, WM_SETFONT);
  EXPECT_EQ(seen()[1].message, WM_MEASUREITEM);
  EXPECT_EQ(seen()[1].wparam, 7u);
  EXPECT_EQ(seen().back().message, WM_INITDIALOG);
  EXPECT_EQ(seen().back().lparam, 0x1234);
  // WM_INITDIALOG names the control about to receive the focus, here the first tab stop.
  EXPECT_EQ(seen().back().wparam, created()[0].value);
}

TEST_F(DialogTest, BaseUnitsFollowTheFont) {
  long units = get_dialog_base_units();
  // The base units are packed in one value: the character width in the low word, the height in the
  // high word.
  int x = loword(static_cast<uintptr_t>(units));
  int y = hiword(static_cast<uintptr_t>(units));
  // Ranges instead of exact numbers, since the measured font may differ between machines.
  EXPECT_GT(x, 3);
  EXPECT_LT(x, 10);
  EXPECT_GE(y, 11);
  EXPECT_LT(y, 20);
  HWND dialog = create_dialog_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(),
                                             logging_dialog_proc, 0);
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. So 4 and 8 map to exactly x and y, and 8 and 16 to twice that, with no rounding
  // to hide an error.
  RECT r{4, 8, 8, 16};
  map_dialog_rect(dialog, &r);
  EXPECT_EQ(r, (RECT{x, y, 2 * x, 2 * y}));
}

TEST_F(DialogTest, KeysSendTheirCommands) {
  HWND dialog = create_dialog_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(),
                                             logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  HWND first = get_dlg_item(dialog, 1);
  // Drains what creation left in the queue before the log is cleared, so the list compared at the
  // end starts with the first key.
  run(dialog);
  seen().clear();
  // Enter without a default id is IDOK; with DM_SETDEFID it is that id.
  test::key_click(first, Qt::Key_Return);
  run(dialog);
  EXPECT_EQ(send_message(dialog, DM_GETDEFID, 0, 0), 0);
  send_message(dialog, DM_SETDEFID, 3, 0);
  // The flag in the high word tells a set default id from none at all, for which the answer above
  // is 0.
  EXPECT_EQ(send_message(dialog, DM_GETDEFID, 0, 0), static_cast<LRESULT>(makelong(3, DC_HASDEFID)));
  test::key_click(first, Qt::Key_Return);
  run(dialog);
  // Escape is IDCANCEL though no control has that id; so is closing.
  test::key_click(first, Qt::Key_Escape);
  run(dialog);
  send_message(dialog, WM_CLOSE, 0, 0);
  // Alt+G clicks "&Go".
  test::key_click(get_dlg_item(dialog, 3), Qt::Key_G, Qt::AltModifier, "g");
  run(dialog);
  // In order: Enter with no default id (1), Enter with default 3, Escape (2), WM_CLOSE (2) and
  // Alt+G (1).
  EXPECT_EQ(commands(), (std::vector<WPARAM>{1, 3, 2, 2, 1}));
  // Cancel merely sends the command. Closing is left to the dialog procedure, and this one does
  // not do it.
  EXPECT_TRUE(is_window(dialog));
}

// Access keys among the standard controls: a label's hands the focus to
// the control after it, a push button's clicks it (its command reaches
// the dialog), a disabled button's does nothing.
TEST_F(DialogTest, AccessKeysOfLabelsAndButtons) {
  std::vector<BYTE> bytes = DialogResourceBuilder("Replace", 10, 10, 200, 60, WS_POPUP | WS_CAPTION | WS_VISIBLE)
                                .control("static", "&To:", 10, 5, 5, 30, 10, WS_VISIBLE)
                                .control("edit", "", 11, 40, 5, 100, 12, WS_VISIBLE | WS_TABSTOP)
                                .control("button", "Replace &All", 12, 5, 25, 60, 14, WS_VISIBLE | WS_TABSTOP)
                                .control("button", "&Skip", 13, 70, 25, 60, 14, WS_VISIBLE | WS_TABSTOP | WS_DISABLED)
                                .build();
  HWND dialog = create_dialog_indirect_param(kInstance, bytes.data(), bytes.size(), HWND(), logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  HWND to = get_dlg_item(dialog, 11);
  HWND all = get_dlg_item(dialog, 12);
  // The buttons' commands (the edit's notices left out).
  auto clicked = [] {
    std::vector<WPARAM> ids = commands();
    std::erase(ids, WPARAM{11});
    return ids;
  };
  // Starts away from the edit, so the focus arriving there can only come from the label's access
  // key.
  set_focus(all);
  run(dialog);
  seen().clear();
  test::key_click(all, Qt::Key_T, Qt::AltModifier, "t");
  run(dialog);
  EXPECT_EQ(get_focus(), to);
  // A label passes the focus on and sends no command of its own.
  EXPECT_TRUE(clicked().empty());
  test::key_click(to, Qt::Key_A, Qt::AltModifier, "a");
  run(dialog);
  EXPECT_EQ(clicked(), (std::vector<WPARAM>{12}));
  seen().clear();
  test::key_click(to, Qt::Key_S, Qt::AltModifier, "s");
  run(dialog);
  EXPECT_TRUE(clicked().empty());
  // The disabled button must not take the focus either.
  EXPECT_EQ(get_focus(), to);
  destroy_window(dialog);
}

TEST_F(DialogTest, TabAndShiftTabMoveTheFocus) {
  HWND dialog = create_dialog_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(),
                                             logging_dialog_proc, 0);
  run(dialog);
  ASSERT_EQ(get_focus(), get_dlg_item(dialog, 1));
  test::key_click(get_focus(), Qt::Key_Tab);
  run(dialog);
  EXPECT_EQ(get_focus(), get_dlg_item(dialog, 7));
  test::key_click(get_focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  run(dialog);
  EXPECT_EQ(get_focus(), get_dlg_item(dialog, 1));
  // Shift+Tab from the first control wraps to the last one in record order.
  test::key_click(get_focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  run(dialog);
  EXPECT_EQ(get_focus(), get_dlg_item(dialog, 3));
}

// Tab and a label's access key into a field that holds text select all of
// it, so that what is typed replaces it; in the field the arrows are its
// own.
TEST_F(DialogTest, TabAndAccessKeysIntoAFieldSelectItsText) {
  std::vector<BYTE> bytes = DialogResourceBuilder("Image", 10, 10, 200, 60, WS_POPUP | WS_CAPTION | WS_VISIBLE)
                                .control("edit", "a.png", 10, 40, 5, 100, 12, WS_VISIBLE | WS_TABSTOP)
                                .control("static", "&Text:", 11, 5, 20, 30, 10, WS_VISIBLE)
                                .control("edit", "{short description}", 12, 40, 20, 100, 12, WS_VISIBLE | WS_TABSTOP)
                                .control("button", "OK", 1, 5, 40, 60, 14, WS_VISIBLE | WS_TABSTOP)
                                .build();
  HWND dialog = create_dialog_indirect_param(kInstance, bytes.data(), bytes.size(), HWND(), logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  run(dialog);
  HWND file = get_dlg_item(dialog, 10);
  HWND text = get_dlg_item(dialog, 12);
  // The buffer starts zeroed, so an empty field gives an empty string. It holds 63 characters,
  // enough for the texts here.
  auto text_of = [](HWND c) {
    char buffer[64] = {};
    get_window_text(c, buffer, sizeof buffer);
    return std::string(buffer);
  };
  ASSERT_EQ(get_focus(), file);
  test::key_click(file, Qt::Key_Tab);
  run(dialog);
  ASSERT_EQ(get_focus(), text);
  // One typed character shows the selection: with all text selected the field becomes "x", without
  // it the old description would remain beside the letter.
  test::key_click(text, Qt::Key_X, Qt::NoModifier, "x");
  run(dialog);
  EXPECT_EQ(text_of(text), "x");
  test::key_click(text, Qt::Key_Backtab, Qt::ShiftModifier);
  run(dialog);
  ASSERT_EQ(get_focus(), file);
  // The "b" replaces the selected "a.png" and ends the selection, so the "c" is added behind it.
  test::key_click(file, Qt::Key_B, Qt::NoModifier, "b");
  test::key_click(file, Qt::Key_C, Qt::NoModifier, "c");
  run(dialog);
  EXPECT_EQ(text_of(file), "bc");
  // The arrows move the field's caret, not the focus.
  test::key_click(file, Qt::Key_Left);
  run(dialog);
  ASSERT_EQ(get_focus(), file);
  // The caret stood after "bc" and moved one to the left, so the "d" lands between the two
  // letters.
  test::key_click(file, Qt::Key_D, Qt::NoModifier, "d");
  run(dialog);
  EXPECT_EQ(text_of(file), "bdc");
  // Gives the field fresh text while the focus is elsewhere, so the access key has something to
  // select. Alt+T belongs to label 11, and the edit behind it receives the focus.
  set_window_text(text, "again");
  set_focus(file);
  run(dialog);
  test::key_click(file, Qt::Key_T, Qt::AltModifier, "t");
  run(dialog);
  ASSERT_EQ(get_focus(), text);
  test::key_click(text, Qt::Key_Y, Qt::NoModifier, "y");
  run(dialog);
  EXPECT_EQ(text_of(text), "y");
  destroy_window(dialog);
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroup) {
  // Two groups: 11 and 12, then 13 and 14.
  std::vector<BYTE> bytes = DialogResourceBuilder("Groups", 0, 0, 100, 80, WS_VISIBLE | WS_CAPTION)
                                .control("DlgProbe", "a", 11, 5, 5, 40, 10, WS_VISIBLE | WS_GROUP | WS_TABSTOP)
                                .control("DlgProbe", "b", 12, 5, 20, 40, 10, WS_VISIBLE)
                                .control("DlgProbe", "c", 13, 5, 35, 40, 10, WS_VISIBLE | WS_GROUP | WS_TABSTOP)
                                .control("DlgProbe", "d", 14, 5, 50, 40, 10, WS_VISIBLE)
                                .build();
  HWND dialog = create_dialog_indirect_param(kInstance, bytes.data(), bytes.size(), HWND(), logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  auto item = [dialog](int id) { return get_dlg_item(dialog, id); };
  // A group runs from a control with WS_GROUP up to the next one that has it. Moving on from 12
  // therefore wraps to 11, and moving back from 13 wraps to 14.
  EXPECT_EQ(get_next_dlg_group_item(dialog, item(11), false), item(12));
  EXPECT_EQ(get_next_dlg_group_item(dialog, item(12), false), item(11));
  EXPECT_EQ(get_next_dlg_group_item(dialog, item(13), true), item(14));
  // Tab ignores groups and looks for WS_TABSTOP, which 12 lacks, so it goes from 11 straight to
  // 13.
  EXPECT_EQ(get_next_dlg_tab_item(dialog, item(11), false), item(13));
  run(dialog);
  // 12 is no tab stop but can still hold the focus. Down from the end of its group wraps to 11 and
  // does not enter the next group.
  set_focus(item(12));
  test::key_click(item(12), Qt::Key_Down);
  run(dialog);
  EXPECT_EQ(get_focus(), item(11));
  test::key_click(item(11), Qt::Key_Tab);
  run(dialog);
  EXPECT_EQ(get_focus(), item(13));
}

// A list box and a combo box keep the arrows and the page keys: the list's
// caret moves and stays in view, the combo chooses the next entry, and the
// focus stays where it was.
TEST_F(DialogTest, ListsKeepTheArrowsAndTheListFollowsItsCaret) {
  std::vector<BYTE> bytes = DialogResourceBuilder("Lists", 0, 0, 120, 120, WS_VISIBLE | WS_CAPTION)
                                .control("LISTBOX", "", 11, 5, 5, 80, 40, WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_GROUP)
                                .control("COMBOBOX", "", 12, 5, 50, 80, 60,
                                         WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST)
                                .control("DlgProbe", "c", 13, 5, 100, 40, 10, WS_VISIBLE | WS_GROUP | WS_TABSTOP)
                                .build();
  HWND dialog = create_dialog_indirect_param(kInstance, bytes.data(), bytes.size(), HWND(), logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  HWND list = get_dlg_item(dialog, 11), combo = get_dlg_item(dialog, 12);
  // Forty entries are far more than the list can show at once, so paging has to scroll it.
  for (int i = 0; i < 40; ++i)
    send_message(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(100 + i).c_str()));
  for (const char* t : {"red", "green", "blue"}) send_message(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // LB_SETCURSEL and CB_SETCURSEL give both controls a known start at entry 0, so one Down must
  // answer 1.
  send_message(list, LB_SETCURSEL, 0, 0);
  send_message(combo, CB_SETCURSEL, 0, 0);
  run(dialog);
  set_focus(list);
  test::key_click(list, Qt::Key_Down);
  run(dialog);
  EXPECT_EQ(get_focus(), list);
  EXPECT_EQ(send_message(list, LB_GETCURSEL, 0, 0), 1);
  // How far a page reaches depends on the font's height, so the checks give bounds: the caret is
  // well past the start, the view has scrolled, and its top is not below the caret.
  for (int i = 0; i < 3; ++i) test::key_click(list, Qt::Key_PageDown);
  run(dialog);
  LRESULT caret = send_message(list, LB_GETCURSEL, 0, 0);
  LRESULT top = send_message(list, LB_GETTOPINDEX, 0, 0);
  EXPECT_GT(caret, 4);
  EXPECT_GT(top, 0);
  EXPECT_LE(top, caret);
  set_focus(combo);
  test::key_click(combo, Qt::Key_Down);
  run(dialog);
  EXPECT_EQ(get_focus(), combo);
  EXPECT_EQ(send_message(combo, CB_GETCURSEL, 0, 0), 1);
  destroy_window(dialog);
}

// Shared with ending_dialog_proc, which has no other way to learn the owner. It must be set before
// the modal run starts.
HWND modal_owner;
// Starts as true, the value the modal test does not expect, so a run in which WM_APP never arrives
// fails there.
bool owner_enabled_during_run = true;

// Ends its dialog with 42 on a posted message instead of during WM_INITDIALOG. By the time WM_APP
// is fetched the modal loop is running, so the owner's state can be sampled as it is during the
// run.
intptr_t ending_dialog_proc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    post_message(hwnd, WM_APP, 0, 0);
    return TRUE;
  }
  if (message == WM_APP) {
    owner_enabled_during_run = is_window_enabled(modal_owner);
    end_dialog(hwnd, 42);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, ModalRunAnswersTheEndValueWithTheOwnerDisabledMeanwhile) {
  modal_owner = create_window(0, qvtest::test_class("DlgOwner", def_window_proc), "Owner",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), kInstance, nullptr);
  ASSERT_TRUE(modal_owner);
  // An earlier test may have left false here, which would let the check below pass without being
  // exercised.
  owner_enabled_during_run = true;
  EXPECT_EQ(dialog_box_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, modal_owner, ending_dialog_proc, 0),
            42);
  EXPECT_FALSE(owner_enabled_during_run);
  EXPECT_TRUE(is_window_enabled(modal_owner));
  // The dialog window must be gone once the call has answered.
  EXPECT_FALSE(find_window(kDialogClassName, nullptr));
}

// The end enables the owner before the dialog hides, so the owner takes
// the activation and the keys typed next reach it.
TEST_F(DialogTest, EndedModalDialogHandsActivationAndFocusBackToItsOwner) {
  modal_owner = create_window(0, qvtest::test_class("DlgOwner", def_window_proc), "Owner",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), kInstance, nullptr);
  HWND child = create_window(0, qvtest::test_class("DlgOwnerChild", def_window_proc), "", WS_CHILD | WS_VISIBLE, 0,
                             0, 50, 50, modal_owner, HMENU(), kInstance, nullptr);
  ASSERT_TRUE(child);
  // Puts the focus inside the owner before the run. Afterwards it may return to the owner itself
  // or to this child, and both are accepted.
  set_focus(child);
  EXPECT_EQ(dialog_box_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, modal_owner, ending_dialog_proc, 0),
            42);
  EXPECT_EQ(get_active_window(), modal_owner);
  HWND focus = get_focus();
  EXPECT_TRUE(focus == modal_owner || is_child(modal_owner, focus));
}

TEST_F(DialogTest, ScheduledActionsRunInsideTheModalLoop) {
  // On the real clock the loop wakes for an action ahead, and on the
  // manual clock it moves the clock there.
  for (bool manual : {false, true}) {
    if (manual) test::use_manual_clock(1000);
    // The tick is read after the clock is chosen, so the action lies 30 ms ahead on whichever
    // clock is used: on the manual one, 1000 + 30 = 1030. The dialog is found by class because its
    // handle is not known before the blocking call.
    test::schedule(get_tick_count() + 30, [] { end_dialog(find_window(kDialogClassName, nullptr), 7); });
    EXPECT_EQ(dialog_box_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(), logging_dialog_proc, 0), 7)
        << manual;
  }
  // The clock is shared by the tests, so the manual one must not stay in force.
  test::use_real_clock();
}

// Ends the dialog with the id of the control that sent the command, so the modal call's result
// tells which control was clicked.
intptr_t command_ending_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_COMMAND) end_dialog(hwnd, loword(wparam));
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

// A window of the owner holding the mouse (a busy frame captures its focus
// window) would take the dialog's clicks, and nothing inside the owner
// takes input during the run: the run ends the capture.
TEST_F(DialogTest, AClickReachesTheModalDialogWhileAnotherWindowHeldTheMouse) {
  modal_owner = create_window(0, qvtest::test_class("DlgOwner", def_window_proc), "Owner",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), kInstance, nullptr);
  HWND pane = create_window(0, qvtest::test_class("DlgOwnerChild", def_window_proc), "", WS_CHILD | WS_VISIBLE, 0,
                            0, 50, 50, modal_owner, HMENU(), kInstance, nullptr);
  set_capture(pane);
  // Starts as the pane, so the check after the run fails unless the action ran and found no
  // capture.
  HWND capture_during_run = pane;
  // Capturing locals by reference works because the modal call below does not return before the
  // dialog ends, so they are alive when the action runs.
  test::schedule(get_tick_count() + 30, [&] {
    capture_during_run = get_capture();
    // The click goes to "&Go", whose WM_LBUTTONUP sends WM_COMMAND with id 1, and
    // command_ending_proc turns that into the result 1.
    test::mouse_click(get_dlg_item(find_window(kDialogClassName, nullptr), 1), {5, 5});
  });
  // Nothing answered within two seconds: the click went nowhere.
  test::schedule(get_tick_count() + 2000, [] { end_dialog(find_window(kDialogClassName, nullptr), -7); });
  EXPECT_EQ(dialog_box_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, modal_owner, command_ending_proc,
                                      0),
            1);
  EXPECT_FALSE(capture_during_run);
  test::use_real_clock();  // drops the fallback
}

// WM_MOVE parameters in order of arrival. SetUp does not clear this list, so a test using it must
// do so itself.
std::vector<LPARAM>& moves() {
  static std::vector<LPARAM> list;
  return list;
}

// Answers 0 to WM_MOVE after logging it, leaving the default handling in place.
intptr_t move_logging_proc(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_MOVE) moves().push_back(lparam);
  return message == WM_INITDIALOG;
}

TEST_F(DialogTest, MovingTheDialogSendsItsNewClientOrigin) {
  HWND dialog = create_dialog_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(),
                                             move_logging_proc, 0);
  ASSERT_TRUE(dialog);
  // Creating and showing the window can send moves of its own; they are delivered and dropped
  // here, so what is logged later comes from move_window.
  test::pump();
  moves().clear();
  // Offscreen, Qt's own moves are not reported; a move of the window
  // takes the same path as the user's.
  RECT r;
  get_window_rect(dialog, &r);
  move_window(dialog, 300, 200, r.right - r.left, r.bottom - r.top, true);
  test::pump();
  ASSERT_FALSE(moves().empty());
  POINT origin{0, 0};
  client_to_screen(dialog, &origin);
  // WM_MOVE carries the client area's corner, not the window's. The frame puts it at or right of
  // the window's x, hence "at least 300" below.
  EXPECT_EQ(moves().back(), make_lparam(origin.x, origin.y));
  EXPECT_GE(origin.x, 300);
}

TEST_F(DialogTest, ControlOfTheDialogClassIsAPlainWindow) {
  // Creation data that a dialog record would misread.
  std::vector<BYTE> bytes = DialogResourceBuilder("Nested", 0, 0, 100, 80, WS_CAPTION)
                                .control(kDialogClassName, "inner", 5, 5, 5, 40, 10, WS_VISIBLE)
                                .build();
  HWND dialog = create_dialog_indirect_param(kInstance, bytes.data(), bytes.size(), HWND(), logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  HWND inner = get_dlg_item(dialog, 5);
  ASSERT_TRUE(inner);
  RECT r{0, 0, 4, 8};
  // The inner window shares the class but was not built from a template, so it has no dialog units
  // to map with and no default id.
  EXPECT_FALSE(map_dialog_rect(inner, &r));
  EXPECT_EQ(send_message(inner, DM_GETDEFID, 0, 0), 0);
}

// A template naming a class of its own makes the dialog of that class,
// which still runs the dialog procedure; a class nobody registered makes
// no dialog.
TEST_F(DialogTest, ADialogOfItsOwnClass) {
  WNDCLASS own;
  // A class of its own takes over the dialog behaviour by using this window procedure and
  // reserving DLGWINDOWEXTRA bytes for the dialog's data.
  own.lpfnWndProc = dialog_window_proc;
  own.cbWndExtra = DLGWINDOWEXTRA;
  own.lpszClassName = "OwnDialogClass";
  ASSERT_TRUE(register_class(own));
  for (const char* name : {"OwnDialogClass", "NoSuchClass"}) {
    SCOPED_TRACE(name);
    // Both passes run within one test, so the log has to be emptied by hand each time.
    seen().clear();
    std::vector<BYTE> bytes = DialogResourceBuilder("Own", 0, 0, 100, 80, WS_CAPTION)
                                  .window_class(name)
                                  .control("BUTTON", "OK", IDOK, 5, 5, 40, 14, WS_VISIBLE | WS_TABSTOP)
                                  .build();
    std::optional<DialogTemplate> read = read_dialog_template(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    // Reading a template does not look the class up. The unknown name is read correctly too, and
    // the failure comes at creation.
    EXPECT_EQ(read->class_name, name);
    EXPECT_EQ(read->caption, "Own");
    HWND dialog = create_dialog_indirect_param(kInstance, bytes.data(), bytes.size(), HWND(), logging_dialog_proc, 0);
    if (std::string(name) == "NoSuchClass") {
      EXPECT_FALSE(dialog);
      continue;
    }
    ASSERT_TRUE(dialog);
    char class_name[32] = {};
    get_class_name(dialog, class_name, sizeof class_name);
    EXPECT_STREQ(class_name, "OwnDialogClass");
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen().back().message, static_cast<UINT>(WM_INITDIALOG));
    // The click reaches the dialog procedure as WM_COMMAND with IDOK, showing that the custom
    // class still routes messages to it.
    send_message(get_dlg_item(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(commands(), std::vector<WPARAM>{IDOK});
    destroy_window(dialog);
  }
  // The registration would outlast the test. The window of this class was destroyed above, so
  // nothing uses it any more.
  unregister_class("OwnDialogClass", 0);
}

TEST_F(DialogTest, TruncatedTemplateIsRefused) {
  // One byte short of the last record. Creation answers an empty handle, while the modal call,
  // whose result is a number, answers -1.
  EXPECT_FALSE(create_dialog_indirect_param(kInstance, kFindDialog, kFindDialogEnd - 1, HWND(),
                                            logging_dialog_proc, 0));
  // Forty bytes end inside the font's face name, before the first control record.
  EXPECT_EQ(dialog_box_indirect_param(kInstance, kFindDialog, 40, HWND(), logging_dialog_proc, 0), -1);
  // The whole template is checked before a window is made, so even complete records ahead of the
  // cut create no control.
  EXPECT_TRUE(created().empty());
  EXPECT_TRUE(seen().empty());
}

TEST_F(DialogTest, NamedTemplatesBuiltInCodeRunByName) {
  // The same dialog as kFindDialog written through the builder. The comparison covers each byte,
  // padding included, so the builder and the hand-laid table check one another.
  std::vector<BYTE> built = DialogResourceBuilder("Find", 10, 20, 120, 60, 0x10C801C5)
                                .font(8, "MS Sans Serif")
                                .control("DlgProbe", "&Go", 1, 5, 5, 50, 14, 0x50010000)
                                .control("DlgProbe", "Owner", 7, 60, 5, 50, 14, 0x5001000B)
                                .control("DlgProbe", "Third", 3, 5, 25, 50, 14, 0x50010000)
                                .build();
  EXPECT_EQ(built, std::vector<BYTE>(kFindDialog, kFindDialog + sizeof kFindDialog));
  register_dialog_resource("FindDlg", built);
  // Names are matched without regard to case: registered as "FindDlg", found as "finddlg" and
  // "FINDDLG".
  ASSERT_TRUE(find_dialog_resource("finddlg"));
  EXPECT_EQ(dialog_box_param(kInstance, "FINDDLG", HWND(), ending_dialog_proc, 0), 42);
  // An unknown name gives the same -1 as a template that cannot be read.
  EXPECT_EQ(dialog_box_param(kInstance, "NoSuchDlg", HWND(), ending_dialog_proc, 0), -1);
  HWND dialog = create_dialog_param(kInstance, "FindDlg", HWND(), logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  // Three controls from the modal run and three from the modeless dialog; the unknown name added
  // none.
  EXPECT_EQ(created().size(), 6u);
}

TEST_F(DialogTest, SystemMenuEntriesSendTheirIdsAsSystemCommands) {
  HWND dialog = create_dialog_indirect_param(kInstance, kFindDialog, sizeof kFindDialog, HWND(),
                                             logging_dialog_proc, 0);
  ASSERT_TRUE(dialog);
  run(dialog);
  HMENU menu = get_system_menu(dialog, false);
  ASSERT_TRUE(menu);
  // Repeated calls must answer the same menu, or entries inserted by a program would be lost.
  EXPECT_EQ(get_system_menu(dialog, false), menu);
  // "&Pin" goes before the last entry, as a program inserts it.
  ASSERT_TRUE(insert_menu(menu, static_cast<UINT>(get_menu_item_count(menu) - 1), MF_BYPOSITION | MF_STRING, 999,
                          "&Pin"));
  ASSERT_EQ(get_menu_item_count(menu), 2);
  EXPECT_EQ(get_menu_item_id(menu, 0), 999u);
  EXPECT_EQ(get_menu_item_id(menu, 1), static_cast<UINT>(SC_CLOSE));
  test::clear_dialog_answers();
  seen().clear();
  // A right click on the background chooses "&Pin"; Alt+Space "&Close",
  // which the dialog takes as Cancel.
  test::answer_popup_menu(999);
  test::mouse_click(dialog, POINT{3, 60}, Qt::RightButton);
  run(dialog);
  test::answer_popup_menu(static_cast<int>(SC_CLOSE));
  test::key_click(get_dlg_item(dialog, 1), Qt::Key_Space, Qt::AltModifier, " ");
  run(dialog);
  ASSERT_EQ(test::requests().size(), 2u);
  EXPECT_EQ(test::requests()[0].menu, menu);
  std::vector<std::pair<UINT, WPARAM>> got;
  // Keeps just the two kinds of command, in order, so the test does not depend on other logged
  // messages.
  for (const Seen& s : seen())
    if (s.message == WM_SYSCOMMAND || s.message == WM_COMMAND) got.emplace_back(s.message, loword(s.wparam));
  // 999 means nothing to the default handling and stops there. SC_CLOSE goes on to close the
  // dialog, which arrives as the IDCANCEL command.
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{
                     {WM_SYSCOMMAND, 999}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_COMMAND, IDCANCEL}}));
  // Reverting drops the program's entries; a window without WS_SYSMENU has no menu.
  EXPECT_FALSE(get_system_menu(dialog, true));
  EXPECT_FALSE(is_menu(menu));
  EXPECT_EQ(get_menu_item_count(get_system_menu(dialog, false)), 1);
  HWND plain = get_dlg_item(dialog, 3);
  EXPECT_FALSE(get_system_menu(plain, false));
  test::clear_dialog_answers();
}

}  // namespace
