/*
 * Drives the message loop end to end: posted messages, key and mouse input, paints, timers,
 * scheduled actions and socket events all have to come out of get_message or peek_message in the
 * right order. Window procedures record what reaches them, in the shared log or in variables at
 * namespace level, and the tests compare that record with an expected list. Those variables
 * outlive a test, so a test that counts on one starts by resetting it. Where time matters a
 * ManualClock stands in for the real one, and waiting moves it forward instead of sleeping.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTimer>

#include <vector>

#include "message_log.h"
#include "platform/event_source.h"
#include "platform/qt/clock.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/test_support.h"
#include "platform/qt/timers.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class MessageLoopTest : public WindowTest {
 protected:
  HWND make(const char* cls, DWORD style = WS_POPUP | WS_VISIBLE) {
    return create_window(0, cls, "", style, 0, 0, 100, 80, HWND(), HMENU(), kInstance, nullptr);
  }
  // Runs get_message and dispatch until WM_QUIT; answers its code.
  int run_until_quit() {
    // get_message answers 0 for WM_QUIT, which leaves the quit code in wParam, and a negative
    // value for an error, which becomes -1 here. A quit code of -1 could therefore not be told
    // from an error.
    MSG msg;
    int r;
    while ((r = get_message(&msg, HWND(), 0, 0)) > 0) {
      translate_message(&msg);
      dispatch_message(&msg);
    }
    return r < 0 ? -1 : static_cast<int>(msg.wParam);
  }
};

TEST_F(MessageLoopTest, PostedMessagesKeepTheirOrderAndQuitCarriesItsCode) {
  HWND hwnd = make(test_class("PostClass", recording_proc));
  // Pumping first gets the messages of window creation and the first paint out of the queue, so
  // they cannot mix with the ones under test.
  test::pump();
  logged_messages() = {WM_USER, WM_USER + 1, WM_USER + 2};
  message_log().clear();
  post_message(hwnd, WM_USER + 2, 1, 0);
  post_message(hwnd, WM_USER, 2, 0);
  // The quit is posted before WM_USER + 1, yet the table below expects that message too: WM_QUIT
  // is held back until the posted messages have been taken.
  post_quit_message(7);
  post_message(hwnd, WM_USER + 1, 3, 0);
  EXPECT_EQ(run_until_quit(), 7);
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_USER + 2, kWparam, 1},
                                      {&hwnd, WM_USER, kWparam, 2},
                                      {&hwnd, WM_USER + 1, kWparam, 3}}));
}

TEST_F(MessageLoopTest, PeekFilteredToOneWindowAndTheMouseLeavesKeysQueued) {
  const char* cls = test_class("PeekClass", recording_proc);
  HWND a = make(cls);
  // Placed at x = 200, clear of the first window, which ends at x = 100, so the mouse input at
  // (10, 10) belongs to a alone.
  HWND b = create_window(0, cls, "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 80, HWND(), HMENU(), kInstance, nullptr);
  set_focus(a);
  test::pump();
  test::key_click(a, Qt::Key_X);
  test::mouse_move(a, {10, 10});
  test::mouse_click(a, {10, 10});
  post_message(b, WM_USER, 0, 0);
  MSG msg;
  std::vector<UINT> mouse;
  while (peek_message(&msg, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) mouse.push_back(msg.message);
  // Both filters are at work: the key messages of a lie outside the mouse range, and WM_USER
  // belongs to b.
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  std::vector<UINT> rest;
  while (peek_message(&msg, HWND(), 0, 0, PM_REMOVE)) rest.push_back(msg.message);
  // What the filter passed over keeps its queue order. There is no WM_CHAR between the keys
  // because this loop never calls translate_message.
  EXPECT_EQ(rest, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_USER}));
}

TEST_F(MessageLoopTest, PeekWithoutRemovingLeavesTheMessage) {
  HWND hwnd = make(test_class("PeekKeepClass", recording_proc));
  test::pump();
  post_message(hwnd, WM_USER, 1, 0);
  MSG msg;
  ASSERT_TRUE(peek_message(&msg, HWND(), 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(peek_message(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  // The message was looked at twice but existed once, so after PM_REMOVE nothing is left to find.
  EXPECT_FALSE(peek_message(&msg, HWND(), WM_USER, WM_USER, PM_REMOVE));
}

RECT painted;
int paints = 0;

// Logs every message and handles WM_PAINT itself, keeping the paint rectangle in painted. The
// begin_paint and end_paint pair validates the update area; without it the window would stay due
// for painting.
LRESULT paint_recording_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  if (message != WM_PAINT) return def_window_proc(hwnd, message, wparam, lparam);
  ++paints;
  PAINTSTRUCT ps;
  begin_paint(hwnd, &ps);
  painted = ps.rcPaint;
  end_paint(hwnd, &ps);
  return 0;
}

TEST_F(MessageLoopTest, PaintComesOnceTheQueueIsEmptyOnceForTwoRectangles) {
  HWND hwnd = make(test_class("PaintClass", paint_recording_proc));
  test::pump();
  logged_messages() = {WM_PAINT, WM_USER};
  message_log().clear();
  // The rectangles are disjoint, and the second is invalidated after the post, to show that
  // neither the gap nor the order leads to two paints.
  RECT one{10, 10, 20, 20}, two{30, 5, 40, 15};
  invalidate_rect(hwnd, &one, false);
  post_message(hwnd, WM_USER, 0, 0);
  invalidate_rect(hwnd, &two, false);
  post_quit_message(0);
  run_until_quit();
  // The loop took WM_USER and then the quit while the window was still invalid: a paint ranks
  // behind both, so none is logged until the next pump.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_USER}}));
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_USER}, {&hwnd, WM_PAINT}}));
  // The paint rectangle bounds both areas: left min(10, 30) = 10, top min(10, 5) = 5, right
  // max(20, 40) = 40, bottom max(20, 15) = 20.
  EXPECT_EQ(painted, (RECT{10, 5, 40, 20}));
  RECT r;
  EXPECT_FALSE(get_update_rect(hwnd, &r, false));
}

int nested_paints = 0;
int paint_depth = 0;

// paint_depth is above zero while a WM_PAINT of this procedure is being handled, so a second one
// arriving through the inner loop is counted in nested_paints.
LRESULT nesting_paint_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return def_window_proc(hwnd, message, wparam, lparam);
  ++paints;
  if (paint_depth > 0) ++nested_paints;
  ++paint_depth;
  // A nested loop before the update area is validated (a popup button's pump).
  MSG msg;
  // The update area is still invalid here, so a queue that looked only at that would offer
  // WM_PAINT again. The fixed number of rounds ends the loop whatever the peeks answer.
  for (int i = 0; i < 20; ++i)
    if (peek_message(&msg, HWND(), 0, 0, PM_REMOVE)) dispatch_message(&msg);
  PAINTSTRUCT ps;
  begin_paint(hwnd, &ps);
  end_paint(hwnd, &ps);
  --paint_depth;
  return 0;
}

TEST_F(MessageLoopTest, NoPaintReachesAWindowStillInsideItsOwnPaint) {
  test::ManualClock clock;
  paints = nested_paints = 0;
  HWND hwnd = make(test_class("NestedPaintClass", nesting_paint_proc));
  test::pump();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(nested_paints, 0);
  invalidate_rect(hwnd, nullptr, true);
  // update_window paints at once, without a pump, so this is the second way into the same nested
  // situation.
  EXPECT_TRUE(update_window(hwnd));
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(nested_paints, 0);
}

std::vector<DWORD> timer_times;

// Notes the tick count of each firing and kills the timer from inside its own second message. The
// second kill_timer must fail because the id no longer names a timer.
LRESULT timer_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == 100) {
    timer_times.push_back(get_tick_count());
    if (timer_times.size() == 2) {
      EXPECT_TRUE(kill_timer(hwnd, 100));
      EXPECT_FALSE(kill_timer(hwnd, 100));
    }
    return 0;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(MessageLoopTest, ATimerFiresAtItsPeriodsOnTheManualClockAndNotAfterKill) {
  test::ManualClock clock(0);
  timer_times.clear();
  HWND hwnd = make(test_class("TimerClass", timer_proc));
  test::pump();
  set_timer(hwnd, 100, 530, nullptr);
  // The quit at 5000 leaves room for further periods at 1590, 2120 and so on, so a timer that
  // survived the kill would show up in timer_times.
  test::schedule(5000, [] { post_quit_message(0); });
  run_until_quit();
  EXPECT_EQ(timer_times, (std::vector<DWORD>{530, 1060}));
  // The clock stops exactly at the scheduled quit: waiting jumps to the next event and not past
  // it.
  EXPECT_EQ(get_tick_count(), 5000u);
}

std::vector<std::pair<uintptr_t, DWORD>> proc_calls;

void record_timer(HWND, UINT, uintptr_t id, DWORD time) { proc_calls.emplace_back(id, time); }

TEST_F(MessageLoopTest, ATimerProcedureIsCalledAndSettingAnIdAgainRearmsIt) {
  test::ManualClock clock(1000);
  proc_calls.clear();
  HWND hwnd = make(test_class("TimerProcClass", recording_proc));
  test::pump();
  set_timer(hwnd, 5, 100, record_timer);
  // Moves the clock to 1050, before the first due time of 1100, so nothing has fired when the
  // timer is set again.
  test::advance_clock(50);
  set_timer(hwnd, 5, 100, record_timer);  // the same timer, due 100 ms from now
  // Scheduled times are absolute. The rearmed timer fires at 1050 + 100 = 1150 and would next fire
  // at 1250, after this quit, so exactly one call is expected.
  test::schedule(1200, [] { post_quit_message(0); });
  run_until_quit();
  EXPECT_EQ(proc_calls, (std::vector<std::pair<uintptr_t, DWORD>>{{5, 1150}}));
  // A posted WM_TIMER naming a procedure that no timer has calls nothing.
  post_message(hwnd, WM_TIMER, 6, reinterpret_cast<LPARAM>(&record_timer));
  test::pump();
  EXPECT_EQ(proc_calls.size(), 1u);
  kill_timer(hwnd, 5);
}

TEST_F(MessageLoopTest, WaitingLoopsOnTheManualClockMoveItToTheNextEvent) {
  test::ManualClock clock(0);
  make(test_class("IdleClass", recording_proc));
  test::pump();
  // A loop that waits on tick counts ends, the same way every time.
  DWORD start = get_tick_count();
  MSG msg;
  int empty_peeks = 0;
  while (get_tick_count() - start < 300) {
    if (peek_message(&msg, HWND(), 0, 0, PM_REMOVE))
      dispatch_message(&msg);
    else
      ++empty_peeks;
  }
  // With nothing scheduled, each empty peek moves the manual clock by 1 ms, so 300 ms take exactly
  // 300 peeks.
  EXPECT_EQ(empty_peeks, 300);
  bool ran = false;
  test::schedule(700, [&] { ran = true; });
  // This peek only moves the clock, from 300 to 700; the action itself runs in the next peek.
  EXPECT_FALSE(peek_message(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(get_tick_count(), 700u);  // straight to the scheduled action
  EXPECT_FALSE(ran);
  EXPECT_FALSE(peek_message(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_TRUE(ran);
  // wait_message waits (here: the clock jumps) until a message is there.
  test::schedule(900, [] { post_thread_message(get_current_thread_id(), WM_USER, 0, 0); });
  EXPECT_TRUE(wait_message());
  EXPECT_EQ(get_tick_count(), 900u);
  ASSERT_TRUE(peek_message(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  // A message posted to the thread names no window.
  EXPECT_FALSE(msg.hwnd);
  EXPECT_EQ(get_message_time(), 900u);
}

// Socket events posted to a window, as the script IPC does.
HWND socket_window;
// Event words in the order the handler received them, kept apart from the messages so that both
// can be checked.
std::vector<uint32_t> socket_events;

// Passes the event word on as wParam, turning a socket event into an ordinary queued message that
// any running loop can pick up.
void socket_handler(int, uint32_t word) {
  socket_events.push_back(word);
  post_message(socket_window, WM_USER + 5, word, 0);
}

// A connected pair of TCP sockets on the loopback interface: the accepted
// end first.
bool loopback_pair(int fds[2]) {
  // The port is left at zero, so the system picks a free one and getsockname reads it back for
  // connect. A backlog of one lets connect finish before accept is called, which a single thread
  // depends on.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            listen(listener, 1) == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  fds[1] = ok ? socket(AF_INET, SOCK_STREAM, 0) : -1;
  ok = ok && fds[1] >= 0 && connect(fds[1], reinterpret_cast<sockaddr*>(&address), length) == 0;
  fds[0] = ok ? accept(listener, nullptr, nullptr) : -1;
  // The listener is needed only to make the pair; the accepted socket lives on without it.
  if (listener >= 0) close(listener);
  return ok && fds[0] >= 0;
}

class SocketLoopTest : public MessageLoopTest {
 protected:
  void SetUp() override {
    MessageLoopTest::SetUp();
    ASSERT_TRUE(loopback_pair(fds_));
    socket_events.clear();
    // Created without WS_VISIBLE, so it has no paints to add to the queue. It must exist before
    // select, since the handler posts to it.
    socket_window = make(test_class("SocketClass", recording_proc), WS_POPUP);
    event_source().select(fds_[0], kFdRead | kFdClose, socket_handler);
  }
  void TearDown() override {
    // The event source has to drop the descriptor before it is closed, or it would go on watching
    // a number that may since belong to another file.
    event_source().select(fds_[0], 0, nullptr);
    close(fds_[0]);
    close(fds_[1]);
    MessageLoopTest::TearDown();
  }
  int fds_[2];
};

TEST_F(SocketLoopTest, AReadEventArrivesWhileGetMessageWaits) {
  int writer = fds_[1];
  // Real time is used here: the write happens from a Qt timer while get_message is already
  // blocked, so the wait itself must run Qt events and notice the socket.
  QTimer::singleShot(20, [writer] { ASSERT_EQ(write(writer, "x", 1), 1); });
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { post_quit_message(99); });
  // Should no event arrive, the quit after 3 s makes get_message answer 0, and the assertion fails
  // instead of the test hanging.
  fallback.start(3000);
  MSG msg;
  ASSERT_EQ(get_message(&msg, HWND(), 0, 0), 1);
  EXPECT_EQ(msg.hwnd, socket_window);
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(msg.wParam, kFdRead);
}

bool modal_done = false;
std::vector<UINT> modal_seen;

// On WM_USER + 10 it runs a message loop inside the procedure, as a modal dialog would. The
// socket's message is dispatched before modal_done ends the loop; a WM_QUIT ends it too but leaves
// modal_done false.
LRESULT modal_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 10) {
    // A modal loop: runs until the socket's message came through it.
    MSG msg;
    while (!modal_done && get_message(&msg, HWND(), 0, 0) > 0) {
      modal_seen.push_back(msg.message);
      if (msg.message == WM_USER + 5) modal_done = true;
      dispatch_message(&msg);
    }
    return 0;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(SocketLoopTest, AReadEventArrivesWhileAModalNestedLoopRuns) {
  test::ManualClock clock(0);
  modal_done = false;
  modal_seen.clear();
  HWND dialog = make(test_class("ModalClass", modal_proc));
  test::pump();
  int writer = fds_[1];
  // The byte is written at 50, when the modal loop is already waiting, since the outer loop has
  // nothing else to do than dispatch WM_USER + 10 first.
  test::schedule(50, [writer] { ASSERT_EQ(write(writer, "y", 1), 1); });
  post_message(dialog, WM_USER + 10, 0, 0);
  // Ends the outer loop, and also the modal one if the socket event never came.
  test::schedule(5000, [] { post_quit_message(0); });
  run_until_quit();
  EXPECT_TRUE(modal_done);
  EXPECT_EQ(modal_seen, (std::vector<UINT>{WM_USER + 5}));
  // One event is expected although nobody reads the byte from the socket.
  EXPECT_EQ(socket_events, (std::vector<uint32_t>{kFdRead}));
}

}  // namespace
}  // namespace qvtest
