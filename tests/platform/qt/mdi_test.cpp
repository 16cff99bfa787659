#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>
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

LRESULT query_open_answer = 1;
LPARAM created_with = 0;
POINT program_min_track{0, 0};  // the child's minimum tracking size when not 0

LRESULT child_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  if (message == WM_QUERYOPEN) return query_open_answer;
  if (message == WM_GETMINMAXINFO && program_min_track.x) {
    reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = program_min_track;
    return 0;
  }
  if (message == WM_CREATE) {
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
    program_min_track = {0, 0};
    frame_ = create_window(0, test_class("MdiFrame", recording_proc), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                           500, 400, HWND(), HMENU(), kInstance, nullptr);
    CLIENTCREATESTRUCT ccs{HMENU(), 8000};
    client_ = create_window(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 360, frame_,
                            HMENU(1), kInstance, &ccs);
    ASSERT_TRUE(client_);
    test_class("MdiChild", child_proc);
    for (int i = 0; i < 3; ++i) {
      MDICREATESTRUCT mcs{"MdiChild", "doc", kInstance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          0, 100 + i};
      children_[i] = HWND(static_cast<uint32_t>(send_message(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
      ASSERT_TRUE(children_[i]);
      EXPECT_EQ(created_with, 100 + i);
      EXPECT_EQ(get_dlg_ctrl_id(children_[i]), 8000 + i);
    }
  }
  void TearDown() override {
    destroy_window(frame_);
    WindowTest::TearDown();
  }
  HWND active(BOOL* maximized = nullptr) {
    return HWND(static_cast<uint32_t>(send_message(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized))));
  }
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
  BOOL maximized = TRUE;
  EXPECT_EQ(active(&maximized), c);
  EXPECT_FALSE(maximized);
  send_message(client_, WM_MDIMAXIMIZE, c.value, 0);
  EXPECT_EQ(active(&maximized), c);
  EXPECT_TRUE(maximized);

  logged_messages() = {WM_MDIACTIVATE};
  message_log().clear();
  send_message(client_, WM_MDINEXT, 0, 0);
  EXPECT_TRUE(matches(message_log(), {{&c, WM_MDIACTIVATE, kWparam | kLparam, c.value, static_cast<LPARAM>(b.value)},
                                      {&b, WM_MDIACTIVATE, kWparam | kLparam, c.value, static_cast<LPARAM>(b.value)}}));
  EXPECT_EQ(active(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_FALSE(is_zoomed(c));
  EXPECT_EQ(get_focus(), b);
  // Order now b, a, c: forward reaches a, then c; backward goes to the last.
  send_message(client_, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
  send_message(client_, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), c);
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
  EXPECT_TRUE(matches(message_log(), {{&a, WM_QUERYOPEN}}));
  EXPECT_TRUE(is_iconic(a));
  query_open_answer = 1;
  send_message(a, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(is_iconic(a));
}

// Takes the queued messages as the program's loop does, offering keys to
// translate_mdi_sys_accel first; answers how many it took.
int pump_with_mdi_keys(HWND client) {
  int taken = 0;
  MSG msg;
  while (peek_message(&msg, HWND(), 0, 0, 1)) {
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
  EXPECT_EQ(active(), children_[0]);
}

// Control+F6 onto a minimised child opens it and the keys go there.
TEST_F(MdiTest, ControlF6OntoAMinimisedChildRestoresItAndGivesItTheFocus) {
  HWND a = children_[0];
  show_window(a, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(is_iconic(a));
  for (int step = 0; step < 3 && active() != a; ++step) {
    test::key_click(active(), Qt::Key_F6, Qt::ControlModifier);
    pump_with_mdi_keys(client_);
  }
  ASSERT_EQ(active(), a);
  EXPECT_FALSE(is_iconic(a));
  EXPECT_EQ(get_focus(), a);
}

TEST_F(MdiTest, TileAndCascadeArrangeTheChildren) {
  RECT area;
  get_client_rect(client_, &area);
  send_message(client_, WM_MDITILE, MDITILE_HORIZONTAL, 0);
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
    EXPECT_NEAR(r.right - r.left, area.right / 3, 1);
  }
  send_message(client_, WM_MDICASCADE, 0, 0);
  // The least recently active child at the origin, the active one last and on top.
  EXPECT_EQ(in_client(children_[0]).left, 0);
  EXPECT_EQ(in_client(children_[1]).top, 20);
  EXPECT_EQ(in_client(children_[2]).left, 40);
  EXPECT_EQ(get_window(client_, GW_CHILD), children_[2]);
}

// A frame made smaller leaves no child out of reach: children that still
// stand as the last tiling left them are tiled again to the new size; once
// one was moved, only a child whose left edge or caption would lie past the
// client's edge moves, back in with its size kept.
TEST_F(MdiTest, ShrinkingTheClientTilesAgainOrKeepsEveryChildInReach) {
  send_message(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
  move_window(client_, 0, 0, 300, 200, true);
  for (HWND h : children_) {
    RECT r = in_client(h);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 200);
    EXPECT_NEAR(r.right - r.left, 100, 1);
  }

  move_window(client_, 0, 0, 480, 360, true);
  send_message(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
  move_window(children_[1], 150, 0, 160, 360, true);  // moved by hand: no longer tiled
  RECT before[3];
  for (int i = 0; i < 3; ++i) before[i] = in_client(children_[i]);
  const int width = 300, height = 200;
  move_window(client_, 0, 0, width, height, true);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    RECT r = in_client(children_[i]);
    EXPECT_EQ(r.right - r.left, before[i].right - before[i].left) << "the size is kept";
    EXPECT_EQ(r.bottom - r.top, before[i].bottom - before[i].top);
    if (before[i].left < width - 32) {
      EXPECT_EQ(r.left, before[i].left) << "a child in reach stays";
      continue;
    }
    EXPECT_EQ(r.right, width) << "moved back in as far as it fits";
    EXPECT_EQ(r.top, before[i].top);
  }
}

// The middle of a caption button, found by looking along the bar.
QPoint button_in(const QRect& bar, const detail::CaptionLook& look, WPARAM command) {
  int first = -1, last = -1;
  for (int x = bar.left(); x <= bar.right(); ++x) {
    if (detail::caption_command_at(bar, look, QPoint(x, bar.center().y())) != command) continue;
    if (first < 0) first = x;
    last = x;
  }
  EXPECT_GE(first, 0) << command;
  return QPoint((first + last) / 2, bar.center().y());
}

// A child's caption bar in its widget, and how it looks.
QRect caption_bar_of(HWND child) {
  RECT r;
  get_window_rect(child, &r);
  POINT origin{0, 0};
  client_to_screen(child, &origin);
  int left = origin.x - r.left, top = origin.y - r.top, height = get_system_metrics(SM_CYCAPTION);
  return QRect(left, top - height, r.right - r.left - 2 * left, height);
}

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
  QTest::mouseClick(shown, Qt::LeftButton, {}, button_in(caption_bar_of(a), look_of(a), SC_MAXIMIZE));
  test::pump();
  EXPECT_TRUE(is_zoomed(a));
  EXPECT_EQ(active(), a);
  send_message(client_, WM_MDIRESTORE, a.value, 0);
  // Minimise two children: their icons take the first slots at the bottom.
  for (HWND h : {c, b}) {
    shown = test::widget(h);
    QTest::mouseClick(shown, Qt::LeftButton, {}, button_in(caption_bar_of(h), look_of(h), SC_MINIMIZE));
    test::pump();
    EXPECT_TRUE(is_iconic(h));
  }
  RECT area;
  get_client_rect(client_, &area);
  int frame = get_system_metrics(SM_CXFRAME), height = get_system_metrics(SM_CYCAPTION) + 2 * frame;
  auto slot_bar = [&](int slot) { return QRect(slot * 160 + frame, area.bottom - height + frame, 160 - 2 * frame,
                                               height - 2 * frame); };
  COLORREF ws = get_sys_color(COLOR_APPWORKSPACE);
  QColor workspace(get_r_value(ws), get_g_value(ws), get_b_value(ws));
  // An icon's frame shows round its caption bar.
  auto icon_shown = [&](int slot) {
    return test::picture(client_).pixelColor(slot_bar(slot).topLeft() - QPoint(1, 1)) != workspace;
  };
  EXPECT_TRUE(icon_shown(0));
  EXPECT_TRUE(icon_shown(1));
  EXPECT_FALSE(icon_shown(2));
  // Restoring c from its icon leaves a gap until the icons are arranged.
  QPoint restore = button_in(slot_bar(0), look_of(c), SC_RESTORE);
  test::mouse_click(client_, POINT{restore.x(), restore.y()});
  test::pump();
  EXPECT_FALSE(is_iconic(c));
  EXPECT_FALSE(icon_shown(0));
  EXPECT_TRUE(icon_shown(1));
  send_message(client_, WM_MDIICONARRANGE, 0, 0);
  test::pump();
  EXPECT_TRUE(icon_shown(0));
  EXPECT_FALSE(icon_shown(1));
  // Close on a caption closes that child.
  shown = test::widget(c);
  QTest::mouseClick(shown, Qt::LeftButton, {}, button_in(caption_bar_of(c), look_of(c), SC_CLOSE));
  test::pump();
  EXPECT_FALSE(is_window(c));
  EXPECT_TRUE(matches(message_log(), {{&a, WM_SYSCOMMAND, kWparam, SC_MAXIMIZE},
                                      {&c, WM_SYSCOMMAND, kWparam, SC_MINIMIZE},
                                      {&b, WM_SYSCOMMAND, kWparam, SC_MINIMIZE},
                                      {&c, WM_SYSCOMMAND, kWparam, SC_RESTORE},
                                      {&c, WM_SYSCOMMAND, kWparam, SC_CLOSE}}));
}

// A person's drag on a child's widget: a press at a point of the window
// rectangle, the pointer moved by `by` on the screen in a few steps, and
// the release there.
void drag(HWND child, QPoint at, QPoint by) {
  QWidget* shown = test::widget(child);
  QPoint start = shown->mapToGlobal(at);
  QTest::mousePress(shown, Qt::LeftButton, {}, at);
  for (int step = 1; step <= 3; ++step) QTest::mouseMove(shown, shown->mapFromGlobal(start + by * step / 3));
  QTest::mouseRelease(shown, Qt::LeftButton, {}, shown->mapFromGlobal(start + by));
  test::pump();
}

// The last logged message of a kind to a window.
const Seen* last_of(HWND hwnd, UINT message) {
  const Seen* found = nullptr;
  for (const Seen& seen : message_log())
    if (seen.hwnd == hwnd && seen.message == message) found = &seen;
  return found;
}

TEST_F(MdiTest, DraggingTheCaptionActivatesAndMovesTheChildKeepingTheCaptionInReach) {
  HWND a = children_[0], c = children_[2];
  RECT area;
  get_client_rect(client_, &area);
  RECT before = in_client(a);
  logged_messages() = {WM_MDIACTIVATE, WM_MOVE, WM_SIZE};
  message_log().clear();
  QRect bar = caption_bar_of(a);
  QPoint grip(bar.left() + 10, bar.center().y());
  drag(a, grip, {30, 25});
  EXPECT_EQ(active(), a);
  RECT after = in_client(a);
  EXPECT_EQ(after.left, before.left + 30);
  EXPECT_EQ(after.top, before.top + 25);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  ASSERT_GE(message_log().size(), 2u);
  EXPECT_TRUE(matches({message_log().begin(), message_log().begin() + 2},
                      {{&c, WM_MDIACTIVATE, kLparam, 0, static_cast<LPARAM>(a.value)},
                       {&a, WM_MDIACTIVATE, kLparam, 0, static_cast<LPARAM>(a.value)}}));
  const Seen* moved = last_of(a, WM_MOVE);
  ASSERT_TRUE(moved);
  POINT origin{0, 0};
  map_window_points(a, client_, &origin, 1);
  EXPECT_EQ(moved->lparam, make_lparam(origin.x, origin.y));
  EXPECT_FALSE(last_of(a, WM_SIZE));
  // The pointer is held within the client: the grip ends at its far
  // corner, or at its origin, with the rest of the child outside.
  drag(a, grip, {3000, 3000});
  EXPECT_EQ(in_client(a).left, area.right - 1 - grip.x());
  EXPECT_EQ(in_client(a).top, area.bottom - 1 - grip.y());
  drag(a, grip, {-6000, -6000});
  EXPECT_EQ(in_client(a).left, -grip.x());
  EXPECT_EQ(in_client(a).top, -grip.y());
}

TEST_F(MdiTest, DraggingTheFrameSizesTheChildDownToItsMinimum) {
  HWND a = children_[0];
  const int width = 200, height = 150;
  struct Case {
    const char* what;
    QPoint at;  // in the window rectangle
    QPoint by;
    POINT program_minimum;
    RECT expected;
    Qt::CursorShape pointer;  // over the point before the press
  };
  const Case cases[] = {
      {"right edge", {width - 2, height / 2}, {40, 30}, {0, 0}, {50, 40, 290, 190}, Qt::SizeHorCursor},
      {"bottom edge", {width / 2, height - 2}, {-20, -50}, {0, 0}, {50, 40, 250, 140}, Qt::SizeVerCursor},
      {"top edge", {width / 2, 1}, {15, -20}, {0, 0}, {50, 20, 250, 190}, Qt::SizeVerCursor},
      {"top left corner", {1, 1}, {-10, -20}, {0, 0}, {40, 20, 250, 190}, Qt::SizeFDiagCursor},
      {"right edge near the bottom corner", {width - 2, height - 10}, {25, 15}, {0, 0}, {50, 40, 275, 205}, Qt::SizeFDiagCursor},
      {"left edge near the top corner", {1, 12}, {-5, -5}, {0, 0}, {45, 35, 250, 190}, Qt::SizeFDiagCursor},
      {"past the least size", {1, 1}, {500, 500}, {0, 0}, {250 - 112, 190 - 27, 250, 190}, Qt::SizeFDiagCursor},
      {"past the program's minimum", {1, 1}, {500, 500}, {180, 120}, {250 - 180, 190 - 120, 250, 190}, Qt::SizeFDiagCursor},
  };
  logged_messages() = {WM_SIZE};
  for (const Case& k : cases) {
    move_window(a, 50, 40, width, height, true);
    program_min_track = k.program_minimum;
    message_log().clear();
    QWidget* shown = test::widget(a);
    QMouseEvent hover(QEvent::MouseMove, k.at, shown->mapToGlobal(k.at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(shown, &hover);
    EXPECT_EQ(test::widget(a)->cursor().shape(), k.pointer) << k.what;
    drag(a, k.at, k.by);
    RECT r = in_client(a);
    EXPECT_EQ(r.left, k.expected.left) << k.what;
    EXPECT_EQ(r.top, k.expected.top) << k.what;
    EXPECT_EQ(r.right, k.expected.right) << k.what;
    EXPECT_EQ(r.bottom, k.expected.bottom) << k.what;
    const Seen* sized = last_of(a, WM_SIZE);
    ASSERT_TRUE(sized) << k.what;
    RECT client;
    get_client_rect(a, &client);
    EXPECT_EQ(sized->lparam, make_lparam(client.right, client.bottom)) << k.what;
  }
  // A maximised child has no frame to drag.
  send_message(client_, WM_MDIMAXIMIZE, a.value, 0);
  RECT maximized = in_client(a);
  drag(a, {1, 1}, {20, 20});
  EXPECT_EQ(in_client(a).left, maximized.left);
  EXPECT_EQ(in_client(a).right, maximized.right);
}

TEST_F(MdiTest, ADoubleClickOnTheCaptionMaximisesAndOnAnIconRestores) {
  test::ManualClock clock;
  HWND a = children_[0];
  QWidget* shown = test::widget(a);
  QRect bar = caption_bar_of(a);
  QPoint at(bar.left() + 10, bar.center().y());
  RECT before = in_client(a);
  // What Qt delivers for a person's double click.
  QTest::mouseClick(shown, Qt::LeftButton, {}, at);
  QTest::mousePress(shown, Qt::LeftButton, {}, at);
  QTest::mouseDClick(shown, Qt::LeftButton, {}, at);
  QTest::mouseRelease(shown, Qt::LeftButton, {}, at);
  test::pump();
  EXPECT_TRUE(is_zoomed(a));
  EXPECT_EQ(active(), a);
  send_message(client_, WM_MDIRESTORE, a.value, 0);
  EXPECT_EQ(in_client(a).left, before.left);
  show_window(a, SW_MINIMIZE);
  ASSERT_TRUE(is_iconic(a));
  RECT area;
  get_client_rect(client_, &area);
  int frame = get_system_metrics(SM_CXFRAME), icon = get_system_metrics(SM_CYCAPTION) + 2 * frame;
  POINT on_icon{frame + 10, area.bottom - icon / 2};
  test::mouse_click(client_, on_icon);
  test::mouse_click(client_, on_icon);
  test::pump();
  EXPECT_FALSE(is_iconic(a));
}

TEST_F(MdiTest, AClickInAnInactiveChildActivatesIt) {
  HWND a = children_[0], c = children_[2];
  logged_messages() = {WM_CHILDACTIVATE, WM_MDIACTIVATE, WM_LBUTTONDOWN};
  message_log().clear();
  test::mouse_click(a, POINT{10, 10});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&a, WM_CHILDACTIVATE},
                                      {&c, WM_MDIACTIVATE, kLparam, 0, static_cast<LPARAM>(a.value)},
                                      {&a, WM_MDIACTIVATE, kLparam, 0, static_cast<LPARAM>(a.value)},
                                      {&a, WM_LBUTTONDOWN}}));
  EXPECT_EQ(active(), a);
  EXPECT_EQ(get_focus(), a);
  // The active child is not activated again.
  message_log().clear();
  test::mouse_click(a, POINT{10, 10});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&a, WM_LBUTTONDOWN}}));
}

// The colour of a system colour index, as the pictures hold it.
QColor colour_of(int index) {
  COLORREF c = get_sys_color(index);
  return QColor(get_r_value(c), get_g_value(c), get_b_value(c));
}

// How many pixels of a rectangle of a picture have this colour.
int count_of(const QImage& picture, const QRect& r, const QColor& colour) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += picture.pixelColor(x, y) == colour;
  return n;
}

TEST_F(MdiTest, TheActiveCaptionStandsOutAndItsButtonsShowTheirGlyphs) {
  HWND a = children_[0], c = children_[2];
  ASSERT_EQ(active(), c);
  const QColor ink = colour_of(COLOR_BTNTEXT), face = colour_of(COLOR_BTNFACE);
  for (HWND child : {a, c}) {
    SCOPED_TRACE(child == c ? "active" : "inactive");
    QImage shown = test::grab(child);
    QRect bar = caption_bar_of(child);
    // Just right of the title's first letter: the bar's own colour.
    const int background = child == c ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    EXPECT_EQ(shown.pixelColor(bar.left() + 1, bar.top() + 1), colour_of(background));
    // The title is written in the caption text colour of its state.
    const int text = child == c ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
    EXPECT_GT(count_of(shown, QRect(bar.left(), bar.top(), bar.width() / 3, bar.height()), colour_of(text)), 10);
    // Each button is a raised face with a glyph of more than a few dots.
    for (WPARAM command : {WPARAM(SC_MINIMIZE), WPARAM(SC_MAXIMIZE), WPARAM(SC_CLOSE)}) {
      QPoint middle = button_in(bar, look_of(child), command);
      QRect button(middle.x() - 5, bar.top() + 4, 11, bar.height() - 8);
      EXPECT_GT(count_of(shown, button, face), 20) << command;
      EXPECT_GE(count_of(shown, button, ink), 10) << command;
    }
  }
  // A maximised child shows restore where maximise was.
  send_message(client_, WM_MDIMAXIMIZE, c.value, 0);
  send_message(client_, WM_MDIRESTORE, c.value, 0);
  EXPECT_FALSE(is_zoomed(c));
  detail::CaptionLook zoomed = look_of(c);
  zoomed.maximized = true;
  QRect bar = caption_bar_of(c);
  EXPECT_EQ(button_in(bar, zoomed, SC_RESTORE), button_in(bar, look_of(c), SC_MAXIMIZE));
  // Saved for a look by eye when asked for.
  if (const char* path = std::getenv("QV_SAVE_CAPTIONS")) test::grab(client_).save(path);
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
  EXPECT_FALSE(shown->cornerWidget(Qt::TopRightCorner));
  // Let go of but not yet deleted, the old buttons must not show at the
  // bar's left end.
  EXPECT_FALSE(corner->isVisible());
  set_menu(frame_, HMENU());
  destroy_menu(bar);
}

// As on Windows: a maximised child keeps its client area equal to the
// client's on every resize, larger or smaller, with WM_SIZE saying
// SIZE_MAXIMIZED; restored children keep their rectangles.  An empty
// client (a frame laid out anew passes through it) leaves them alone.
TEST_F(MdiTest, AMaximisedChildFollowsTheClientsSize) {
  HWND c = children_[2];
  const RECT a = in_client(children_[0]);
  send_message(client_, WM_MDIMAXIMIZE, c.value, 0);
  RECT frame{0, 0, 0, 0};
  adjust_window_rect_ex(&frame, static_cast<DWORD>(get_window_long(c, GWL_STYLE)), false,
                        static_cast<DWORD>(get_window_long(c, GWL_EXSTYLE)));
  struct Size {
    int width, height;
    bool sends;  // whether the child hears of it
  };
  const Size sizes[] = {{600, 450, true}, {300, 200, true}, {0, 0, false}, {480, 360, true}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    logged_messages() = {WM_SIZE};
    message_log().clear();
    move_window(client_, 0, 0, size.width, size.height, true);
    std::vector<Step> expected;
    if (size.sends)
      expected.push_back({&c, WM_SIZE, kWparam | kLparam, SIZE_MAXIMIZED, make_lparam(size.width, size.height)});
    EXPECT_TRUE(matches(message_log(), expected));
    if (!size.sends) continue;
    RECT inside;
    get_client_rect(c, &inside);
    EXPECT_EQ(inside.right, size.width);
    EXPECT_EQ(inside.bottom, size.height);
    RECT r = in_client(c);
    EXPECT_EQ(r.left, frame.left);
    EXPECT_EQ(r.top, frame.top);
    EXPECT_EQ(r.right, size.width + frame.right);
    EXPECT_EQ(r.bottom, size.height + frame.bottom);
    EXPECT_TRUE(is_zoomed(c));
    RECT still = in_client(children_[0]);
    EXPECT_TRUE(still.left == a.left && still.top == a.top && still.right == a.right && still.bottom == a.bottom);
  }
}

// The focus a destroyed child held passes to the client, so that keys go
// on reaching the frame's program once the last document has closed.
TEST_F(MdiTest, ClosingTheFocusedChildLeavesTheFocusWithTheClient) {
  for (int i = 2; i >= 0; --i) {
    HWND child = children_[i];
    ASSERT_EQ(active(), child);
    set_focus(child);
    logged_messages() = {WM_SETFOCUS, WM_KILLFOCUS};
    message_log().clear();
    send_message(client_, WM_MDIDESTROY, child.value, 0);
    if (i > 0) {
      EXPECT_EQ(get_focus(), children_[i - 1]) << "the next child takes it";
    } else {
      EXPECT_EQ(get_focus(), client_);
      EXPECT_TRUE(matches(message_log(), {{&child, WM_KILLFOCUS, kWparam, client_.value}}));
    }
  }
}

}  // namespace
}  // namespace qvtest
