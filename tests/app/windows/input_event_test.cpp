/*
 * Checks how window messages become InputEvents, both inside a live window and by direct calls. A
 * fixture window's procedure converts each key-down and timer message it receives and stores the
 * result in a shared vector, which the tests read after pumping the message loop. The key tests
 * depend on a process-wide key resolver, so one that swaps it has to put the view key maps back.
 * The table test skips the queue and passes hand-made messages straight to the conversion.
 */
#include "document/command/input_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/windows/desktop_shell.h"
#include "app/windows/key_map.h"
#include "gui/toolkit/message_input_event.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_state.h"

namespace {

using namespace win;

std::vector<InputEvent> g_events;

// Builds the event of every key message the window takes, as a frame does.
LRESULT recording_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Other messages still reach the default handling but leave no event, so the recorded sequence
  // holds key-downs and timers only.
  if (message == WM_KEYDOWN || message == WM_TIMER)
    g_events.push_back(input_event_from_message(hwnd, message, wparam, lparam, nullptr));
  return def_window_proc(hwnd, message, wparam, lparam);
}

class InputEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test, so every test starts from the real key maps whatever resolver was set
    // earlier.
    connect_view_key_maps();
    // The static initializer runs once per process, while SetUp runs per test; later tests reuse
    // the stored result instead of registering the class again.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = recording_proc;
      wc.lpszClassName = "InputEventTestClass";
      return register_class(wc) != 0;
    }();
    ASSERT_TRUE(registered);
    hwnd_ = create_window(0, "InputEventTestClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, HWND(), HMENU(), 0,
                          nullptr);
    set_focus(hwnd_);
    test::pump();
    // Drops whatever was recorded while the window was created and focused, so the tests can
    // compare exact sequences.
    g_events.clear();
  }
  void TearDown() override { destroy_window(hwnd_); }
  HWND hwnd_;
  // Only its address matters: it is passed in as the event's target and compared on the way out.
  int target_ = 0;
};

TEST_F(InputEventTest, KeysDownAreResolvedThroughTheKeyMaps) {
  test::key_click(hwnd_, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
  test::key_click(hwnd_, Qt::Key_Q, Qt::ControlModifier);
  test::pump();
  // Ctrl+Alt+Q (unbound), then Ctrl+Q (exit); the modifier keys' own
  // downs are unbound too.
  std::vector<std::pair<int32_t, int16_t>> seen;
  // Keeps the Q presses alone, so downs of Ctrl and Alt do not enter the comparison.
  for (const InputEvent& e : g_events)
    if (e.keyCode() == 'Q') seen.emplace_back(e.kind(), e.command());
  const std::vector<std::pair<int32_t, int16_t>> expected = {{0, 0}, {5, 317}};
  EXPECT_EQ(seen, expected);
}

// The loop looks a key-down up as the frame does and notes it when
// unbound; the window's own conversion then takes that answer, so each
// key press asks the maps once, and the events are the same as without it.
TEST_F(InputEventTest, AKeyPassedOnByTheLoopIsLookedUpOnce) {
  // Static, so the resolver lambda can count without a capture; the reset below keeps a repeated
  // run from starting at the old count.
  static int lookups;
  lookups = 0;
  set_key_command_resolver([](InputEvent*) -> int16_t {
    ++lookups;
    return 0;
  });
  test::key_click(hwnd_, Qt::Key_Q);
  test::key_click(hwnd_, Qt::Key_W);
  test::pump([](MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    InputEvent looked = input_event_from_message(msg.hwnd, msg.message, msg.wParam, msg.lParam, nullptr);
    // This must happen before the message reaches the window, whose procedure converts it a second
    // time and would otherwise ask the resolver again.
    if (looked.command() == 0) note_unbound_key_down(msg);
    return looked.command() != 0;
  });
  connect_view_key_maps();
  // Two keys are each converted twice, in the loop's filter and in recording_proc, yet the four
  // conversions cost two lookups.
  EXPECT_EQ(lookups, 2);
  std::vector<std::pair<int32_t, int16_t>> seen;
  for (const InputEvent& e : g_events) seen.emplace_back(e.keyCode(), e.kind());
  const std::vector<std::pair<int32_t, int16_t>> expected = {{'Q', 0}, {'W', 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(InputEventTest, TheMessageTimeSplitsIntoSecondsAndMilliseconds) {
  // Set before the message is posted, so its time is 123456 ms: 123 whole seconds and 456 ms left
  // over.
  test::ManualClock clock(123456);
  post_message(hwnd_, WM_TIMER, 1, 0);
  test::pump();
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].kind(), 15);
  EXPECT_EQ(g_events[0].time().seconds(), 123);
  EXPECT_EQ(g_events[0].time().milliseconds(), 456u);
}

TEST_F(InputEventTest, MessagesGiveTheirKindsAndModifiers) {
  HWND child = create_window(0, "InputEventTestClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd_, HMENU(), 0,
                             nullptr);
  const uintptr_t other = 0x1234;
  // The parent of the child window stands as the frame: WM_MDIACTIVATE carries the window losing
  // activation in wParam and the one gaining it in lParam, so the same kind 6 is deactivating only
  // when the parent is in wParam.
  const uintptr_t frame = hwnd_.value;
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    int32_t kind;
    int16_t command;
    bool pressed, shift, control, deactivating;
    int16_t clicks;
  };
  // Pairs of rows pin down the choices: Shift alone turns a left click from kind 2 into 12, but
  // with Control held as well it stays 2. A move with the left button held gives kind 0 and still
  // does not count as pressed.
  const Case cases[] = {
      {"Escape typed", WM_CHAR, 27, 1, 0, 0, true, false, false, false, 0},
      {"a typed", WM_CHAR, 'a', 1, 5, -2, true, false, false, false, 0},
      {"shift-click", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0, 12, 0, true, true, false, false, 1},
      {"control-shift-click", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, 0, 2, 0, true, true, true, false, 1},
      {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, 0, 2, 0, true, false, false, false, 2},
      {"left up", WM_LBUTTONUP, 0, 0, 2, 0, false, false, false, false, 0},
      {"move with the left button", WM_MOUSEMOVE, MK_LBUTTON, 0, 0, 0, false, false, false, false, 0},
      {"move without buttons", WM_MOUSEMOVE, 0, 0, 21, 0, false, false, false, false, 0},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, 0, 4, 0, true, false, false, false, 1},
      {"right up", WM_RBUTTONUP, 0, 0, 8, 0, false, false, false, false, 1},
      {"focus lost", WM_KILLFOCUS, 0, 0, 6, 0, false, false, false, true, 0},
      {"size", WM_SIZE, 0, 0, 13, 0, false, false, false, false, 0},
      {"frame activated", WM_MDIACTIVATE, other, static_cast<LPARAM>(frame), 6, 0,
       false, false, false, false, 0},
      {"frame deactivated", WM_MDIACTIVATE, frame, static_cast<LPARAM>(other), 6, 0,
       false, false, false, true, 0},
      {"something else", WM_PAINT, 0, 0, 0, 0, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    InputEvent e = input_event_from_message(child, c.message, c.wparam, c.lparam, &target_);
    EXPECT_EQ(e.kind(), c.kind) << c.name;
    EXPECT_EQ(e.command(), c.command) << c.name;
    EXPECT_EQ(e.buttonDown(), c.pressed) << c.name;
    EXPECT_EQ(e.shiftDown(), c.shift) << c.name;
    EXPECT_EQ(e.controlDown(), c.control) << c.name;
    EXPECT_EQ(e.deactivating(), c.deactivating) << c.name;
    EXPECT_EQ(e.clickCount(), c.clicks) << c.name;
    EXPECT_EQ(e.target(), &target_) << c.name;
  }
  InputEvent app = input_event_from_message(child, kApplicationEventMessage, 0, 77, nullptr);
  EXPECT_EQ(app.kind(), 17);
  EXPECT_EQ(app.applicationData(), 77);
  destroy_window(child);
}

}  // namespace
