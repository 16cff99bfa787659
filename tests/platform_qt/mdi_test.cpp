/*
 * Drives the MDI client window as a Win32 program would, by sent messages, queued keys and mouse
 * clicks on captions and icons, then checks activation, geometry and the messages the children
 * received. Each test starts with a frame, a client and three children created in turn, the last
 * of which is active. The children's window procedure logs what it gets and lets a test choose the
 * reply to WM_QUERYOPEN. Tests that compare the log first set the messages of interest and clear
 * it, so that it holds just what the next steps cause.
 */
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <vector>

#include "message_log.h"
#include "platform/qt/caption.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/mdi.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

// The reply child_proc gives to WM_QUERYOPEN; 0 refuses to open a minimised child. SetUp puts it
// back to 1, since a test that ends early could leave 0 behind.
LRESULT query_open_answer = 1;
// The lParam found at the latest WM_CREATE. SetUp can compare it right after each creation because
// WM_MDICREATE is sent, not posted, so the child's WM_CREATE has already run.
LPARAM created_with = 0;

// Logs before answering, so a message handled here is recorded too. What it doesn't answer goes to
// def_mdi_child_proc, which an MDI child needs in place of the ordinary default procedure.
LRESULT child_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  if (message == WM_QUERYOPEN) return query_open_answer;
  if (message == WM_CREATE) {
    // For an MDI child lpCreateParams points to the MDICREATESTRUCT; the creator's own value is
    // one step further, in its lParam.
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
    created_with = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams)->lParam;
  }
  return def_mdi_child_proc(hwnd, message, wparam, lparam);
}

class MdiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    query_open_answer = 1;
    frame_ = create_window(0, test_class("MdiFrame", recording_proc), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                           500, 400, HWND(), HMENU(), kInstance, nullptr);
    // No window menu, and child ids counted from 8000: the three children get 8000, 8001 and 8002,
    // as checked below.
    CLIENTCREATESTRUCT ccs{HMENU(), 8000};
    client_ = create_window(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 360, frame_,
                            HMENU(1), kInstance, &ccs);
    ASSERT_TRUE(client_);
    test_class("MdiChild", child_proc);
    for (int i = 0; i < 3; ++i) {
      // Position and size are left to the client. The last field, 100 + i, differs for each child,
      // so a stale created_with can't pass the check.
      MDICREATESTRUCT mcs{"MdiChild", "doc", kInstance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          0, 100 + i};
      children_[i] = HWND(static_cast<uint32_t>(send_message(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
      ASSERT_TRUE(children_[i]);
      EXPECT_EQ(created_with, 100 + i);
      EXPECT_EQ(get_dlg_ctrl_id(children_[i]), 8000 + i);
    }
  }
  void TearDown() override {
    // Destroying the frame takes the client and the children with it, so they are not destroyed
    // one by one.
    destroy_window(frame_);
    WindowTest::TearDown();
  }
  // The active child, and through the pointer whether it is maximised. Without a pointer lParam is
  // 0 and just the handle is asked for.
  HWND active(BOOL* maximized = nullptr) {
    return HWND(static_cast<uint32_t>(send_message(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized))));
  }
  // A child's window rectangle relative to the client's top left corner. Both are taken in screen
  // coordinates and subtracted: a left edge at 60 with the client's origin at 40 gives 20.
  RECT in_client(HWND child) {
    RECT r;
    get_window_rect(child, &r);
    POINT origin{0, 0};
    client_to_screen(client_, &origin);
    return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }

  HWND frame_;
  HWND client_;
  HWND children_[3];
};

TEST_F(MdiTest, NextGoesThroughTheChildrenAndMaximisingFollowsTheActiveOne) {
  HWND& a = children_[0];
  HWND& b = children_[1];
  HWND& c = children_[2];
  // Starts as TRUE so that the first EXPECT_FALSE shows the message really wrote FALSE.
  BOOL maximized = TRUE;
  EXPECT_EQ(active(&maximized), c);
  EXPECT_FALSE(maximized);
  send_message(client_, WM_MDIMAXIMIZE, c.value, 0);
  EXPECT_EQ(active(&maximized), c);
  EXPECT_TRUE(maximized);

  logged_messages() = {WM_MDIACTIVATE};
  message_log().clear();
  send_message(client_, WM_MDINEXT, 0, 0);
  // Both children get the same pair, the one losing activation in wParam and the one gaining it in
  // lParam, and the loser hears first.
  EXPECT_TRUE(matches(message_log(), {{&c, WM_MDIACTIVATE, kWparam | kLparam, c.value, static_cast<LPARAM>(b.value)},
                                      {&b, WM_MDIACTIVATE, kWparam | kLparam, c.value, static_cast<LPARAM>(b.value)}}));
  EXPECT_EQ(active(&maximized), b);
  EXPECT_TRUE(maximized);
  // The maximised state moves with activation: b takes it over and c is restored.
  EXPECT_FALSE(is_zoomed(c));
  EXPECT_EQ(get_focus(), b);
  // Order now b, a, c: forward reaches a, then c; backward goes to the last.
  send_message(client_, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
  send_message(client_, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), c);
  // A nonzero lParam goes backward. Each forward step put the child it left at the end, giving a,
  // c, b and then c, b, a, so backward from c takes a.
  send_message(client_, WM_MDINEXT, 0, 1);
  EXPECT_EQ(active(), a);

  // Closing the active child activates the next one.
  send_message(a, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(is_window(a));
  EXPECT_EQ(active(), c);
}

TEST_F(MdiTest, MinimisedWithoutActivationStaysInactiveAndQueryOpenCanRefuse) {
  HWND a = children_[0];
  show_window(a, SW_SHOWMINNOACTIVE);
  EXPECT_TRUE(is_iconic(a));
  EXPECT_EQ(active(), children_[2]);
  query_open_answer = 0;
  logged_messages() = {WM_QUERYOPEN};
  message_log().clear();
  send_message(client_, WM_MDIRESTORE, a.value, 0);
  // Exactly one query shows that the child was asked and refused, not that the restore was
  // ignored.
  EXPECT_TRUE(matches(message_log(), {{&a, WM_QUERYOPEN}}));
  EXPECT_TRUE(is_iconic(a));
  query_open_answer = 1;
  // This restore goes through the child's own system command, and with the answer back at 1 it
  // succeeds.
  send_message(a, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(is_iconic(a));
}

// Takes the queued messages as the program's loop does, offering keys to
// translate_mdi_sys_accel first; answers how many it took.
int pump_with_mdi_keys(HWND client) {
  int taken = 0;
  MSG msg;
  while (peek_message(&msg, HWND(), 0, 0, 1)) {
    // A message that was translated must not be dispatched as well, or the child would also
    // receive the key.
    if (translate_mdi_sys_accel(client, &msg)) {
      ++taken;
      continue;
    }
    dispatch_message(&msg);
  }
  return taken;
}

TEST_F(MdiTest, ControlF6GoesToTheNextChildAndControlF4ClosesTheActiveOne) {
  set_focus(children_[2]);
  // Empties the queue first, so that the counts below belong to the key clicks alone.
  pump_with_mdi_keys(client_);
  test::key_click(children_[2], Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(pump_with_mdi_keys(client_), 1);
  EXPECT_EQ(active(), children_[1]);
  test::key_click(children_[1], Qt::Key_F6);  // without Control: an ordinary key
  EXPECT_EQ(pump_with_mdi_keys(client_), 0);
  EXPECT_EQ(active(), children_[1]);
  test::key_click(children_[1], Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(pump_with_mdi_keys(client_), 1);
  EXPECT_FALSE(is_window(children_[1]));
  // Control+F6 had left the order b, a, c (children 1, 0, 2), so closing child 1 makes child 0
  // active.
  EXPECT_EQ(active(), children_[0]);
}

TEST_F(MdiTest, TileAndCascadeArrangeTheChildren) {
  RECT area;
  get_client_rect(client_, &area);
  send_message(client_, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  // Collected in creation order, while the rows start with the active child, the last created. In
  // a client 360 high that gives 240, 120, 0.
  std::vector<int> tops;
  for (HWND h : children_) {
    RECT r = in_client(h);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, area.right);
    tops.push_back(r.top);
  }
  // The active child first.
  EXPECT_EQ(tops, (std::vector<int>{area.bottom * 2 / 3, area.bottom / 3, 0}));
  send_message(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
  for (HWND h : children_) {
    RECT r = in_client(h);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, area.bottom);
    // The division rounds down, so a column that takes a leftover pixel may be one wider.
    EXPECT_NEAR(r.right - r.left, area.right / 3, 1);
  }
  send_message(client_, WM_MDICASCADE, 0, 0);
  // The least recently active child at the origin, the active one last and on top.
  EXPECT_EQ(in_client(children_[0]).left, 0);
  // Each further child is 20 lower and 20 further right, so the third starts at 40.
  EXPECT_EQ(in_client(children_[1]).top, 20);
  EXPECT_EQ(in_client(children_[2]).left, 40);
  EXPECT_EQ(get_window(client_, GW_CHILD), children_[2]);
}

// The middle of a caption button, found by looking along the bar.
QPoint button_in(const QWidget* widget, const QRect& bar, const detail::CaptionLook& look, WPARAM command) {
  // Asks caption_command_at for each x at half height, so the button layout isn't repeated here.
  // Hits from 440 to 455 give 447.
  int first = -1, last = -1;
  for (int x = bar.left(); x <= bar.right(); ++x) {
    if (detail::caption_command_at(widget, bar, look, QPoint(x, bar.center().y())) != command) continue;
    if (first < 0) first = x;
    last = x;
  }
  // If nothing was hit both ends are still -1: the test fails here, yet goes on with x = -1.
  EXPECT_GE(first, 0) << command;
  return QPoint((first + last) / 2, bar.center().y());
}

// A child's caption bar in its widget, and how it looks.
QRect caption_bar_of(HWND child) {
  RECT r;
  get_window_rect(child, &r);
  POINT origin{0, 0};
  client_to_screen(child, &origin);
  // The client origin's offset from the window's corner gives the border width and the space
  // above. With left 4, top 24 and height 20 the bar starts at (4, 4) and is 8 narrower than the
  // window.
  int left = origin.x - r.left, top = origin.y - r.top, height = get_system_metrics(SM_CYCAPTION);
  return QRect(left, top - height, r.right - r.left - 2 * left, height);
}

// Reads the state at the moment of the call, so call it again after a child is minimised,
// maximised or restored.
detail::CaptionLook look_of(HWND child) {
  detail::CaptionLook look;
  look.style = static_cast<DWORD>(get_window_long(child, GWL_STYLE));
  look.minimized = is_iconic(child);
  look.maximized = is_zoomed(child);
  return look;
}

TEST_F(MdiTest, CaptionButtonsAndIconsSendSystemCommands) {
  HWND a = children_[0], b = children_[1], c = children_[2];
  logged_messages() = {WM_SYSCOMMAND};
  message_log().clear();
  test::pump();
  // Maximise on the inactive child's caption: it becomes the active one.
  QWidget* shown = test::widget(a);
  QTest::mouseClick(shown, Qt::LeftButton, {}, button_in(shown, caption_bar_of(a), look_of(a), SC_MAXIMIZE));
  test::pump();
  EXPECT_TRUE(is_zoomed(a));
  EXPECT_EQ(active(), a);
  // Activation hands on the maximised state, so a is restored before the others are clicked.
  send_message(client_, WM_MDIRESTORE, a.value, 0);
  // Minimise two children: their icons take the first slots at the bottom.
  for (HWND h : {c, b}) {
    shown = test::widget(h);
    QTest::mouseClick(shown, Qt::LeftButton, {}, button_in(shown, caption_bar_of(h), look_of(h), SC_MINIMIZE));
    test::pump();
    EXPECT_TRUE(is_iconic(h));
  }
  RECT area;
  get_client_rect(client_, &area);
  int frame = get_system_metrics(SM_CXFRAME), height = get_system_metrics(SM_CYCAPTION) + 2 * frame;
  // The caption part of an icon in its slot 160 wide. With a frame of 4 and a caption of 20, slot
  // 1 has its bar at x = 164, 152 wide and 20 high.
  auto slot_bar = [&](int slot) { return QRect(slot * 160 + frame, area.bottom - height + frame, 160 - 2 * frame,
                                               height - 2 * frame); };
  COLORREF ws = get_sys_color(COLOR_APPWORKSPACE);
  QColor workspace(get_r_value(ws), get_g_value(ws), get_b_value(ws));
  // A slot counts as taken when the pixel in the middle of its bar is not the workspace colour.
  auto icon_shown = [&](int slot) { return test::picture(client_).pixelColor(slot_bar(slot).center()) != workspace; };
  EXPECT_TRUE(icon_shown(0));
  EXPECT_TRUE(icon_shown(1));
  EXPECT_FALSE(icon_shown(2));
  // Restoring c from its icon leaves a gap until the icons are arranged.
  QPoint restore = button_in(test::widget(client_), slot_bar(0), look_of(c), SC_RESTORE);
  test::mouse_click(client_, POINT{restore.x(), restore.y()});
  test::pump();
  EXPECT_FALSE(is_iconic(c));
  EXPECT_FALSE(icon_shown(0));
  EXPECT_TRUE(icon_shown(1));
  send_message(client_, WM_MDIICONARRANGE, 0, 0);
  test::pump();
  // Arranging moved b's icon from slot 1 into the gap at slot 0.
  EXPECT_TRUE(icon_shown(0));
  EXPECT_FALSE(icon_shown(1));
  // Close on a caption closes that child.
  shown = test::widget(c);
  QTest::mouseClick(shown, Qt::LeftButton, {}, button_in(shown, caption_bar_of(c), look_of(c), SC_CLOSE));
  test::pump();
  EXPECT_FALSE(is_window(c));
  // The WM_MDIRESTORE sent to a doesn't appear, since it restores without a WM_SYSCOMMAND.
  EXPECT_TRUE(matches(message_log(), {{&a, WM_SYSCOMMAND, kWparam, SC_MAXIMIZE},
                                      {&c, WM_SYSCOMMAND, kWparam, SC_MINIMIZE},
                                      {&b, WM_SYSCOMMAND, kWparam, SC_MINIMIZE},
                                      {&c, WM_SYSCOMMAND, kWparam, SC_RESTORE},
                                      {&c, WM_SYSCOMMAND, kWparam, SC_CLOSE}}));
}

TEST_F(MdiTest, AMaximisedChildsButtonsShowInTheFramesMenuBar) {
  HMENU bar = create_menu();
  HMENU file = create_popup_menu();
  append_menu(file, MF_STRING, 10, "&Open");
  append_menu(bar, MF_POPUP, file.value, "&File");
  ASSERT_TRUE(set_menu(frame_, bar));
  auto* shown = test::widget(frame_)->findChild<QMenuBar*>();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->cornerWidget(Qt::TopRightCorner));
  HWND c = children_[2];
  send_message(client_, WM_MDIMAXIMIZE, c.value, 0);
  QWidget* corner = shown->cornerWidget(Qt::TopRightCorner);
  ASSERT_TRUE(corner);
  QList<QToolButton*> buttons = corner->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 3);
  // Minimise, restore, close: restore brings the child back.
  logged_messages() = {WM_SYSCOMMAND};
  message_log().clear();
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&c, WM_SYSCOMMAND, kWparam, SC_RESTORE}}));
  EXPECT_FALSE(is_zoomed(c));
  // The buttons leave with the maximised state, so corner and buttons must not be used after the
  // click.
  EXPECT_FALSE(shown->cornerWidget(Qt::TopRightCorner));
  // Detached before it is destroyed, so that the frame doesn't still hold the menu when TearDown
  // destroys it. Destroying the bar takes the File popup with it.
  set_menu(frame_, HMENU());
  destroy_menu(bar);
}

}  // namespace
}  // namespace qvtest
