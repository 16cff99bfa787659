/*
 * Feeds simulated mouse input to windows and checks which window gets which messages, in what
 * order and with what coordinates. The usual course is to create the windows, pump away the
 * messages of creation, choose what to log, clear the log, then send input and pump again before
 * comparing. Capture, focus, held buttons, the cursor and the clock are shared by the windows, so
 * the order of these steps matters: input is made at one moment and taken from the queue at
 * another, and the shared state may change in between.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "message_log.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class MouseTest : public WindowTest {
 protected:
  // With a parent the window is a child with id 1, without one a popup. The popup has no border,
  // so its client area starts at screen position (x, 0), which the expected coordinates below rely
  // on.
  HWND make(const char* cls, int x = 0, HWND parent = HWND()) {
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    return create_window(0, cls, "", style, x, 0, 100, 80, parent, HMENU(parent ? 1 : 0), kInstance, nullptr);
  }
  // Meant to be called once the messages of creation have been pumped, so that the log then holds
  // just the input.
  void log_buttons() {
    logged_messages() = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                         WM_RBUTTONUP, WM_CONTEXTMENU, WM_CAPTURECHANGED};
    message_log().clear();
  }
};

TEST_F(MouseTest, ADoubleClickNeedsTheClassStyleOtherwiseTwoPresses) {
  // The clock moves only by advance_clock, so the time between two presses does not depend on how
  // fast the test runs.
  test::ManualClock clock(1000);
  struct Case {
    UINT style;
    UINT second;
  } cases[] = {{CS_DBLCLKS, WM_LBUTTONDBLCLK}, {0, WM_LBUTTONDOWN}};
  for (const Case& c : cases) {
    // The style belongs to the class and not to the window, so each case uses a class of its own.
    const char* cls = test_class(c.style ? "DoubleClickClass" : "SingleClickClass", recording_proc, c.style);
    HWND hwnd = make(cls);
    test::pump();
    log_buttons();
    test::mouse_click(hwnd, {10, 20});
    test::advance_clock(100);
    // One pixel off and 100 later is still within the limits of a double click. The release shows
    // MK_SHIFT without MK_LBUTTON, because the button is already up by then.
    test::mouse_click(hwnd, {11, 21}, Qt::LeftButton, Qt::ShiftModifier);
    test::pump();
    EXPECT_TRUE(matches(message_log(), {
                                           {&hwnd, WM_LBUTTONDOWN, kWparam | kLparam, MK_LBUTTON, make_lparam(10, 20)},
                                           {&hwnd, WM_LBUTTONUP, kWparam | kLparam, 0, make_lparam(10, 20)},
                                           {&hwnd, c.second, kWparam | kLparam, MK_LBUTTON | MK_SHIFT, make_lparam(11, 21)},
                                           {&hwnd, WM_LBUTTONUP, kWparam, MK_SHIFT},
                                       }))
        << "class style " << c.style;
    // The window of the next case takes the same place on the screen, so this one has to go first.
    destroy_window(hwnd);
  }
}

TEST_F(MouseTest, PressesTooFarApartOrTooLateAreNoDoubleClick) {
  test::ManualClock clock(1000);
  HWND hwnd = make(test_class("DoubleClickClass", recording_proc, CS_DBLCLKS));
  test::pump();
  log_buttons();
  test::mouse_click(hwnd, {10, 10});
  test::advance_clock(501);
  test::mouse_click(hwnd, {10, 10});  // too late
  test::advance_clock(10);
  // Each press is measured from the one before it. From x = 10 to 13 is three pixels, which is too
  // far; from (13, 10) to (14, 12) is one across and two down, which is near enough.
  test::mouse_click(hwnd, {13, 10});  // too far
  test::advance_clock(10);
  test::mouse_click(hwnd, {14, 12});  // near the last one: a double click
  test::advance_clock(10);
  test::mouse_click(hwnd, {14, 12});  // a third press starts again
  test::pump();
  logged_messages() = {};
  std::vector<UINT> downs;
  // Releases are skipped, but anything else that was logged lands in the list and makes the
  // comparison fail.
  for (const Seen& s : message_log())
    if (s.message != WM_LBUTTONUP) downs.push_back(s.message);
  EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
                                      WM_LBUTTONDOWN}));
}

TEST_F(MouseTest, TheCaptureTakesAMoveOutsideTheWindowInItsCoordinates) {
  const char* cls = test_class("CaptureClass", recording_proc);
  HWND a = make(cls, 0);
  HWND b = make(cls, 200);
  test::pump();
  log_buttons();
  // The result is the window that held the capture before, and there was none.
  EXPECT_FALSE(set_capture(a));
  EXPECT_EQ(get_capture(), a);
  // b starts at x = 200 and a at 0, so the point (5, 6) in b is (205, 6) in a, outside its width
  // of 100.
  test::mouse_move(b, {5, 6});
  test::pump();
  EXPECT_TRUE(release_capture());
  test::mouse_move(b, {7, 8});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {
                                         {&a, WM_MOUSEMOVE, kLparam, 0, make_lparam(205, 6)},
                                         {&a, WM_CAPTURECHANGED},
                                         {&b, WM_MOUSEMOVE, kLparam, 0, make_lparam(7, 8)},
                                     }));
}

// A field as the controls are: a press focuses it and captures the
// pointer until the release.
LRESULT field_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Focus and capture change when the press is taken out of the queue, not when it is made. The
  // test below works in that gap.
  if (message == WM_LBUTTONDOWN) {
    set_focus(hwnd);
    set_capture(hwnd);
  }
  if (message == WM_LBUTTONUP) release_capture();
  return recording_proc(hwnd, message, wparam, lparam);
}

// A busy program takes its queue late: the press and release of a click
// in the second field arrive while the first field still holds the
// capture of its own click, whose release waits in the queue.  Taken out,
// the second click goes to the field it was made in, and so do the keys
// typed right after it.
TEST_F(MouseTest, AClickQueuedBehindTheReleaseOfAnotherGoesWhereItWasMade) {
  const char* cls = test_class("FieldClass", field_proc);
  HWND first = make(cls, 0);
  HWND second = make(cls, 200);
  test::pump();
  logged_messages() = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN};
  message_log().clear();
  // This press is pumped on its own, so that the first field holds the capture before the rest
  // arrives.
  test::mouse_press(first, {5, 6});
  test::pump();
  ASSERT_EQ(get_capture(), first);
  // The release, the second click and the key now all wait together. The capture must be judged as
  // each is taken out: applied on arrival, it would give the second click to the first field at
  // (207, 8).
  test::mouse_release(first, {5, 6});
  test::mouse_click(second, {7, 8});
  test::key_click(second, Qt::Key_Z, Qt::NoModifier, "z");
  test::pump();
  EXPECT_TRUE(matches(message_log(), {
                                         {&first, WM_LBUTTONDOWN, kLparam, 0, make_lparam(5, 6)},
                                         {&first, WM_LBUTTONUP, kLparam, 0, make_lparam(5, 6)},
                                         {&second, WM_LBUTTONDOWN, kLparam, 0, make_lparam(7, 8)},
                                         {&second, WM_LBUTTONUP, kLparam, 0, make_lparam(7, 8)},
                                         {&second, WM_KEYDOWN, kWparam, 'Z'},
                                     }));
  // The second field's press moved the focus there, and its release gave the capture up again.
  EXPECT_EQ(get_focus(), second);
  EXPECT_FALSE(get_capture());
}

// Filled in by key_state_proc while it handles each message, and read by the test once the queue
// has run.
int16_t state_at_down = 0, state_at_up = 0;

LRESULT key_state_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) state_at_down = get_key_state(VK_LBUTTON);
  if (message == WM_LBUTTONUP) state_at_up = get_key_state(VK_LBUTTON);
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(MouseTest, KeyStateOfTheLeftButtonFollowsTheMessagesTakenOut) {
  HWND hwnd = make(test_class("KeyStateClass", key_state_proc));
  test::pump();
  test::mouse_press(hwnd, {3, 3});
  // The async state follows the button itself, so it goes down and up again before either message
  // is taken out.
  EXPECT_LT(get_async_key_state(VK_LBUTTON), 0);
  test::mouse_release(hwnd, {3, 3});
  EXPECT_EQ(get_async_key_state(VK_LBUTTON), 0);
  // Both messages still wait; each shows the state of its own moment.
  test::pump();
  EXPECT_LT(state_at_down, 0);
  // The top bit means down and the low bit is a toggle, so the release is tested for not being
  // negative instead of for zero.
  EXPECT_GE(state_at_up, 0);
}

// A desktop drag takes the release of the button that started it; once it
// ends, the button counts as up again, so the next press is one.
TEST_F(MouseTest, AButtonReleasedDuringADesktopDragCountsAsUp) {
  HWND hwnd = make(test_class("DragEndClass", recording_proc));
  test::pump();
  test::mouse_press(hwnd, {3, 3});
  test::pump();
  ASSERT_LT(get_async_key_state(VK_LBUTTON), 0);
  // Plays the end of the drag: no button is held any more, although no release was delivered.
  detail::set_held_mouse_buttons(false, false, false);
  EXPECT_EQ(get_async_key_state(VK_LBUTTON), 0);
  log_buttons();
  // The second press in a row without a release between them, and it must still arrive as an
  // ordinary WM_LBUTTONDOWN.
  test::mouse_press(hwnd, {5, 5});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_LBUTTONDOWN, kLparam, 0, make_lparam(5, 5)}}));
  // The held state does not belong to the window, so the button is let go before the window is
  // destroyed.
  test::mouse_release(hwnd, {5, 5});
  test::pump();
  destroy_window(hwnd);
}

TEST_F(MouseTest, ADisabledWindowAndItsChildrenGetNoMouseInput) {
  const char* cls = test_class("DisabledClass", recording_proc);
  HWND parent = make(cls);
  HWND child = make(cls, 10, parent);
  test::pump();
  log_buttons();
  // Only the parent is disabled. The child is shut off through it and takes clicks again as soon
  // as the parent is enabled.
  enable_window(parent, false);
  test::mouse_click(child, {2, 2});
  test::mouse_click(parent, {50, 50});
  test::pump();
  EXPECT_TRUE(message_log().empty());
  enable_window(parent, true);
  test::mouse_click(child, {2, 2});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&child, WM_LBUTTONDOWN}, {&child, WM_LBUTTONUP}}));
}

LRESULT no_activate_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  // This answer refuses the activation and also eats the press, so the palette gets no
  // WM_LBUTTONDOWN. The release is not eaten and still arrives.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(MouseTest, MouseActivateComesBeforeAClickAndItsAnswerIsHonoured) {
  HWND a = make(test_class("ActivatedClass", recording_proc), 0);
  HWND palette = create_window(WS_EX_TOOLWINDOW, test_class("PaletteClass", no_activate_proc), "",
                               WS_POPUP | WS_VISIBLE, 200, 0, 50, 50, a, HMENU(), kInstance, nullptr);
  // With a active beforehand, a palette activated by mistake would show both as a logged
  // WM_ACTIVATE and as a changed active window.
  set_active_window(a);
  test::pump();
  logged_messages() = {WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ACTIVATE};
  message_log().clear();
  test::mouse_click(palette, {5, 5});
  test::pump();
  // The word parameter names the top-level window, here the palette itself; the long one packs the
  // hit-test code with the message of the press.
  EXPECT_TRUE(matches(message_log(), {
                                         {&palette, WM_MOUSEACTIVATE, kWparam | kLparam, palette.value,
                                          make_lparam(HTCLIENT, WM_LBUTTONDOWN)},
                                         {&palette, WM_LBUTTONUP},
                                     }));
  EXPECT_EQ(get_active_window(), a);
  // A plain window is activated by the click, which then arrives.
  HWND b = make(test_class("ActivatedClass", recording_proc), 300);
  // Creating a visible window can make it the active one, so a is activated again before the
  // click.
  set_active_window(a);
  test::pump();
  message_log().clear();
  test::mouse_click(b, {5, 5});
  test::pump();
  // The question comes first, then a loses the activation before b gains it, and the press arrives
  // only after both.
  EXPECT_TRUE(matches(message_log(), {
                                         {&b, WM_MOUSEACTIVATE},
                                         {&a, WM_ACTIVATE, kWparam, WA_INACTIVE},
                                         {&b, WM_ACTIVATE, kWparam, WA_CLICKACTIVE},
                                         {&b, WM_LBUTTONDOWN},
                                         {&b, WM_LBUTTONUP},
                                     }));
  EXPECT_EQ(get_active_window(), b);
}

TEST_F(MouseTest, SetCursorBeforeAMoveShowsTheClassCursor) {
  // Registered by hand so that the class can carry a cursor.
  WNDCLASS wc;
  wc.lpfnWndProc = recording_proc;
  wc.hCursor = load_cursor(0, IDC_IBEAM);
  wc.lpszClassName = "IBeamClass";
  register_class(wc);
  HWND hwnd = make("IBeamClass");
  test::pump();
  // Starts from a different cursor, so the I-beam found afterwards must come from the move.
  set_cursor(load_cursor(0, IDC_ARROW));
  logged_messages() = {WM_SETCURSOR, WM_MOUSEMOVE};
  message_log().clear();
  test::mouse_move(hwnd, {4, 4});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_SETCURSOR, kWparam | kLparam, hwnd.value,
                                       make_lparam(HTCLIENT, WM_MOUSEMOVE)},
                                      {&hwnd, WM_MOUSEMOVE}}));
  // Comparing handles works because loading the same cursor twice gives the same handle, as the
  // next line confirms.
  EXPECT_EQ(get_cursor(), load_cursor(0, IDC_IBEAM));
  EXPECT_EQ(load_cursor(0, IDC_IBEAM), wc.hCursor);
  EXPECT_EQ(test::widget(hwnd)->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(MouseTest, ARightButtonReleaseBringsAContextMenuAtTheScreenPoint) {
  HWND hwnd = create_window(0, test_class("ContextClass", recording_proc), "", WS_POPUP | WS_VISIBLE, 40, 30, 100,
                            80, HWND(), HMENU(), kInstance, nullptr);
  test::pump();
  log_buttons();
  // The button messages use client coordinates but the context menu uses screen ones: with the
  // window at (40, 30), the point (5, 6) becomes (45, 36).
  test::mouse_click(hwnd, {5, 6}, Qt::RightButton);
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_RBUTTONDOWN, kWparam, MK_RBUTTON},
                                      {&hwnd, WM_RBUTTONUP},
                                      {&hwnd, WM_CONTEXTMENU, kWparam | kLparam, hwnd.value, make_lparam(45, 36)}}));
}

TEST_F(MouseTest, MovingThePointerMovesOverTheWindowUnderIt) {
  HWND hwnd = create_window(0, test_class("PointerClass", recording_proc), "", WS_POPUP | WS_VISIBLE, 40, 30, 100,
                            80, HWND(), HMENU(), kInstance, nullptr);
  // A plain move first: the desktop's own move after set_cursor_pos carries
  // the modifiers of the last input, which an earlier test may have left.
  test::mouse_move(hwnd, {50, 40});
  test::pump();
  log_buttons();
  // Screen point (41, 32) less the window's corner (40, 30) gives the client point (1, 2) expected
  // below.
  set_cursor_pos(41, 32);
  test::pump();
  POINT p;
  get_cursor_pos(&p);
  EXPECT_EQ(p, (POINT{41, 32}));
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_MOUSEMOVE, kLparam, 0, make_lparam(1, 2)}}));
}

TEST_F(MouseTest, AModalLoopStartingCancelsTheCapture) {
  HWND hwnd = make(test_class("CaptureClass", recording_proc));
  set_capture(hwnd);
  logged_messages() = {WM_CANCELMODE, WM_CAPTURECHANGED};
  message_log().clear();
  // Nothing is pumped here, so both messages have to reach the window while this call runs.
  detail::cancel_mode();
  EXPECT_FALSE(get_capture());
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_CANCELMODE}, {&hwnd, WM_CAPTURECHANGED}}));
}

TEST_F(MouseTest, APressInAChildTellsItsParentsFirst) {
  const char* cls = test_class("NotifyClass", recording_proc);
  HWND parent = make(cls);
  HWND child = make(cls, 10, parent);
  test::pump();
  logged_messages() = {WM_PARENTNOTIFY, WM_LBUTTONDOWN};
  message_log().clear();
  // The child lies at x = 10 in its parent, so its point (3, 4) is reported to the parent as (13,
  // 4), with the message of the press in the word parameter.
  test::mouse_click(child, {3, 4});
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&parent, WM_PARENTNOTIFY, kWparam | kLparam, WM_LBUTTONDOWN, make_lparam(13, 4)},
                                      {&child, WM_LBUTTONDOWN, kLparam, 0, make_lparam(3, 4)}}));
}

// A window takes the press only where it shows: a child lying outside
// its parent's area (a toolbar in a strip that was never given a height)
// is passed over for the window under the point, and the test's click
// says so.
TEST_F(MouseTest, AClickGoesToTheWindowThatShowsAtThePoint) {
  const char* cls = test_class("ClippedClass", recording_proc);
  HWND frame = make(cls);
  // The cover starts at y = 10 and leaves the top ten rows of the frame showing. The strip has the
  // same corner but a height of 0, so its tool, 40 by 20, is clipped away completely.
  HWND cover = create_window(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 10, 100, 70, frame, HMENU(1), kInstance, nullptr);
  HWND strip = create_window(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 10, 100, 0, frame, HMENU(2), kInstance, nullptr);
  HWND tool = create_window(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, strip, HMENU(3), kInstance, nullptr);
  test::pump();
  // reached is the result expected from mouse_click: true when the window showing at the point is
  // the clicked one or a child of it. taker is the window that gets the messages either way.
  struct Case {
    HWND* clicked;
    POINT at;
    bool reached;
    HWND* taker;
  } cases[] = {
      {&tool, {5, 5}, false, &cover},   // outside the strip: the cover shows there
      {&cover, {5, 5}, true, &cover},
      {&frame, {5, 5}, true, &frame},   // above the cover
      {&frame, {5, 30}, true, &cover},  // a child of the clicked window
  };
  for (const Case& c : cases) {
    log_buttons();
    // In the first case the tool's point (5, 5) is (5, 15) in the frame, since the strip starts at
    // y = 10, and that lies within the cover.
    EXPECT_EQ(test::mouse_click(*c.clicked, c.at), c.reached) << c.at.x << "," << c.at.y;
    test::pump();
    EXPECT_TRUE(matches(message_log(), {{c.taker, WM_LBUTTONDOWN}, {c.taker, WM_LBUTTONUP}})) << c.at.x << "," << c.at.y;
  }
  destroy_window(frame);
}

TEST_F(MouseTest, TheWheelGoesToTheWindowUnderThePointerAndOnToItsParent) {
  const char* cls = test_class("WheelClass", recording_proc);
  HWND parent = create_window(0, cls, "", WS_POPUP | WS_VISIBLE, 40, 30, 100, 80, HWND(), HMENU(), kInstance, nullptr);
  HWND child = create_window(0, cls, "", WS_CHILD | WS_VISIBLE, 10, 0, 50, 80, parent, HMENU(1), kInstance, nullptr);
  // A scroll bar is not of the recording class, so its own wheel message is not logged and only
  // the parent's shows.
  HWND bar = create_window(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 80, 0, 16, 80, parent, HMENU(2),
                           kInstance, nullptr);
  test::pump();
  logged_messages() = {WM_MOUSEWHEEL};
  message_log().clear();
  // A notch towards the user over the child; two away over the scroll bar,
  // which passes them on as a control does.
  test::mouse_wheel(child, {3, 4}, -WHEEL_DELTA);
  test::mouse_wheel(bar, {5, 6}, 2 * WHEEL_DELTA, Qt::ShiftModifier);
  test::pump();
  // The high word holds the turn as a signed 16-bit number: -120 is 0xFF88, and two notches the
  // other way are 240. The low word holds the key flags.
  const WPARAM down = WPARAM{0xFF88} << 16;
  const WPARAM up = (WPARAM{240} << 16) | MK_SHIFT;
  // Wheel positions are screen coordinates, so they stay the same when passed on to the parent.
  // For the child, 40 + 10 + 3 = 53 and 30 + 4 = 34; for the bar, 40 + 80 + 5 = 125 and 30 + 6 =
  // 36.
  EXPECT_TRUE(matches(message_log(), {{&child, WM_MOUSEWHEEL, kWparam | kLparam, down, make_lparam(53, 34)},
                                      {&parent, WM_MOUSEWHEEL, kWparam | kLparam, down, make_lparam(53, 34)},
                                      {&parent, WM_MOUSEWHEEL, kWparam | kLparam, up, make_lparam(125, 36)}}));
  // A disabled window takes no wheel.
  enable_window(parent, false);
  message_log().clear();
  test::mouse_wheel(child, {3, 4}, WHEEL_DELTA);
  test::pump();
  EXPECT_TRUE(message_log().empty());
  destroy_window(parent);
}

TEST_F(MouseTest, MessageBeepCounts) {
  // Earlier tests may have beeped too, so only the difference is checked.
  int before = test::beep_count();
  message_beep(MB_OK);
  message_beep(MB_ICONHAND);
  EXPECT_EQ(test::beep_count(), before + 2);
}

}  // namespace
}  // namespace qvtest
