// View input: the mouse loop with a drag tracker, clicks while a macro is
// recorded, queued application requests, the display lock with deferred
// reveals, and the base reveal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "platform/qt/clock.h"
#include "platform/qt/cursors.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window_state.h"
#include "tests/views/window/view_test_support.h"
#include "views/window/drag_tracker.h"

using viewtest::HostFrame;
using viewtest::TestView;

namespace {

// The fixture adds nothing of its own. The inherited TearDown puts a fresh set of shell hooks in
// place, so a hook installed by one test does not reach the next. The hook lambdas here capture
// nothing, so what they record goes to file-level or static variables. Those outlive a test, and
// each test that uses one has to clear it first.
class ViewInputTest : public viewtest::ViewTest {};

std::vector<std::string> trace;

// Writes each call into the shared trace, so a test can check the order of feedback, tracking and
// deletion in one list. The destructor writes too, which shows when the view lets go of the
// tracker.
class RecordingTracker : public DragTracker {
 public:
  explicit RecordingTracker(ViewWindow* view) : DragTracker(view, nullptr) {}
  ~RecordingTracker() override { trace.push_back("deleted"); }
  void track(int action, InputEvent*, const win::POINT&, const win::POINT&, const win::POINT& current,
             bool) override {
    trace.push_back("track" + std::to_string(action) + " " + std::to_string(current.x) + "," +
                    std::to_string(current.y));
  }
  void feedback(InputEvent*, const win::POINT&, const win::POINT&, const win::POINT&, int phase, bool) override {
    trace.push_back("fb" + std::to_string(phase));
  }
};

class DragView : public TestView {
 public:
  using TestView::TestView;
  bool wantsSimpleClicks() override { return false; }
  // Ownership of the new tracker passes to the view's mouse loop. The test never deletes it and
  // expects "deleted" as the last trace entry.
  DragTracker* mouseDown(InputEvent*) override { return new RecordingTracker(this); }
};

int typed = 0;

TEST_F(ViewInputTest, MouseLoopDrivesTheTrackerAndScrollsAtTheEdges) {
  win::test::ManualClock clock(1000);
  HostFrame frame;
  DragView view(&frame);
  view.contentH = 5000;
  view.contentW = 5000;
  int s = view.scrollBarHeight();
  // The scroll bars take s from each side, which leaves a drawing area of 300 x 200. The later
  // move to (320, 230) is therefore 20 too far right and 30 too far down, and these are the scroll
  // steps checked below.
  viewtest::place_view(view, 300 + s, 200 + s);
  win::HWND draw = view.drawWindow();
  win::set_focus(draw);
  trace.clear();
  typed = 0;
  view_shell_hooks().runCommand = [](InputEvent*, int16_t) { ++typed; };

  // The moves, the key and the release are scheduled before the press, at times after the clock's
  // start at 1000, so that they arrive while the mouse loop is already running. Without the
  // scheduled release nothing here would end the drag.
  win::test::schedule(1100, [&] { win::test::mouse_move(draw, {60, 70}); });
  win::test::schedule(1200, [&] { win::test::key_click(draw, Qt::Key_A); });
  // Below and right of the window: the view scrolls by the excess.
  win::test::schedule(1300, [&] { win::test::mouse_move(draw, {320, 230}); });
  win::test::schedule(1400, [&] { win::test::mouse_release(draw, {320, 230}); });
  win::test::mouse_press(draw, {50, 50});
  win::test::pump();

  // The key struck at 1200 falls inside the drag, and it must not run a command.
  EXPECT_EQ(typed, 0);
  // Scrolled by the excess on every step the pointer stayed outside.
  EXPECT_GE(view.originY(), 30);
  // How many steps the loop takes with the pointer outside is not fixed, so only a multiple of the
  // excess can be checked: 30 for y, 20 for x.
  EXPECT_EQ(view.originY() % 30, 0);
  EXPECT_GE(view.originX(), 20);
  EXPECT_EQ(view.originX() % 20, 0);
  EXPECT_EQ(view.tracker(), nullptr);
  // Ten is the shortest complete drag: three entries for the start, three for one move step, and
  // four for the end with its deletion. The assertion also keeps the indexing from both ends
  // within the list.
  ASSERT_GE(trace.size(), 10u);
  EXPECT_EQ(trace[0], "fb0");
  EXPECT_EQ(trace[1], "track0 50,50");
  EXPECT_EQ(trace[2], "fb1");
  // Each step between two feedbacks; the last one ends the drag.
  std::vector<std::string> moves;
  for (const std::string& t : trace)
    if (t.rfind("track1", 0) == 0) moves.push_back(t);
  ASSERT_FALSE(moves.empty());
  EXPECT_NE(std::find(moves.begin(), moves.end(), "track1 60,70"), moves.end());
  size_t n = trace.size();
  EXPECT_EQ(trace[n - 4], "fb0");
  // Trackers get document positions, the window point plus the scroll origin. The start reads
  // 50,50 only because the origin was still 0; by the release the view has scrolled, so the origin
  // must be added.
  EXPECT_EQ(trace[n - 3],
            "track2 " + std::to_string(320 + view.originX()) + "," + std::to_string(230 + view.originY()));
  EXPECT_EQ(trace[n - 2], "fb1");
  EXPECT_EQ(trace[n - 1], "deleted");
  EXPECT_EQ(win::get_capture(), win::HWND());
}

TEST_F(ViewInputTest, ClicksWhileAMacroIsRecordedBeepThenAlert) {
  HostFrame frame;
  TestView view(&frame);
  viewtest::place_view(view, 300, 200);
  static int beeps = 0;
  static std::vector<std::string> alert;
  beeps = 0;
  alert.clear();
  view_shell_hooks().macroRecording = [] { return true; };
  view_shell_hooks().beep = [] { ++beeps; };
  view_shell_hooks().showInfoAlert = [](const char* const* lines) {
    // The lines come as an array ended by a null pointer, not with a count.
    for (; *lines; ++lines) alert.push_back(*lines);
  };
  int before = beeps;
  win::test::mouse_click(view.drawWindow(), {10, 10});
  win::test::pump();
  if (!alert.empty()) {  // the counter is shared: start from a beep
    alert.clear();
    win::test::mouse_click(view.drawWindow(), {10, 10});
    win::test::pump();
    before = beeps;
    win::test::mouse_click(view.drawWindow(), {10, 10});
    win::test::pump();
  }
  EXPECT_EQ(beeps, before + 1);
  EXPECT_TRUE(alert.empty());
  win::test::mouse_click(view.drawWindow(), {12, 12});
  win::test::pump();
  // The click that brings the alert does not beep as well, so the count stays where the previous
  // click left it.
  EXPECT_EQ(beeps, before + 1);
  EXPECT_EQ(alert, (std::vector<std::string>{"Mouse clicks are disabled while macro recording.",
                                             "Use the cursor keys to change the selection."}));
}

struct Offered {
  void* context;
  int16_t command;
  void* argument;
};
std::vector<Offered> offered;

TEST_F(ViewInputTest, QueuedRequestsReachTheirContextOrDieWithTheWindow) {
  HostFrame frame;
  TestView view(&frame);
  viewtest::place_view(view, 300, 200);
  offered.clear();
  view_shell_hooks().offerRequest = [](CommandContext* context, CommandRequest& request) {
    offered.push_back({context, request.commandNumber(), request.argPointer()});
  };
  int argument = 0;
  // Only the address matters: the hook stores the context pointer for comparison and never uses it
  // as a real command context.
  int context = 0;
  ASSERT_TRUE(view.postRequest(77, &argument, &context));
  EXPECT_EQ(view.pendingRequestCount(), 1);
  win::test::pump();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].context, &context);
  EXPECT_EQ(offered[0].command, 77);
  EXPECT_EQ(offered[0].argument, &argument);
  EXPECT_EQ(view.pendingRequestCount(), 0);

  // A record posted by hand that the view never made is not delivered.
  win::post_message(view.drawWindow(), kViewApplicationMessage, 0, 12345);
  win::test::pump();
  EXPECT_EQ(offered.size(), 1u);

  // Still queued when the window goes: freed, never delivered.
  ASSERT_TRUE(view.postRequest(78, nullptr, nullptr));
  win::destroy_window(view.handle());
  // The count drops to 0 before messages are pumped again, so it is the destruction of the window
  // that discards the request. The pump that follows gives a leftover message its chance to arrive
  // wrongly.
  EXPECT_EQ(view.pendingRequestCount(), 0);
  win::test::pump();
  EXPECT_EQ(offered.size(), 1u);
}

// Replaces the actual scrolling with a record of which reveal ran, so deferral can be tested
// without any content or caret.
class RevealView : public TestView {
 public:
  using TestView::TestView;
  void doRevealCaret() override { reveals.push_back(kRevealCaret); }
  void doRevealStart() override { reveals.push_back(kRevealStart); }
  void doRevealEnd() override { reveals.push_back(kRevealEnd); }
  std::vector<int> reveals;
};

TEST_F(ViewInputTest, DisplayLockDefersReveals) {
  HostFrame frame;
  RevealView view(&frame);
  viewtest::place_view(view, 300, 200);
  struct Case {
    void (*request)(ViewWindow&);
    int unlock;
    std::vector<int> performed;
  };
  const Case cases[] = {
      {[](ViewWindow& v) { v.revealSelectionEnd(); }, ViewWindow::kUnlock, {ViewWindow::kRevealEnd}},
      {[](ViewWindow& v) { v.revealSelectionStart(); }, ViewWindow::kUnlockRedraw, {ViewWindow::kRevealStart}},
      {[](ViewWindow& v) { v.runDeferredReveal(); }, ViewWindow::kUnlock, {ViewWindow::kRevealCaret}},
      {[](ViewWindow&) {}, ViewWindow::kUnlock, {}},
  };
  for (const Case& c : cases) {
    view.reveals.clear();
    // Locks nest. With two locks the first unlock only lowers the depth, and the pending reveal
    // runs at the second, whichever of the two unlock codes is used. Running it also clears the
    // pending mark, and with no request nothing runs.
    view.viewControl(ViewWindow::kLock);
    view.viewControl(ViewWindow::kLock);
    c.request(view);
    EXPECT_TRUE(view.reveals.empty());
    view.viewControl(c.unlock);
    EXPECT_TRUE(view.reveals.empty());  // still locked once
    view.viewControl(c.unlock);
    EXPECT_EQ(view.reveals, c.performed);
    EXPECT_FALSE(view.revealPending());
  }
  // Surplus unlocks stop at depth 0. If the depth went negative, the next lock would not take
  // hold.
  view.viewControl(ViewWindow::kUnlock);
  view.viewControl(ViewWindow::kUnlock);
  EXPECT_EQ(view.lockDepth(), 0);
  view.viewControl(ViewWindow::kLock);
  EXPECT_EQ(view.lockDepth(), 1);
  view.viewControl(ViewWindow::kLock);
  view.viewControl(ViewWindow::kLock);
  // Brings a depth of 3 down to 1, not to 0: the view stays locked, and a single unlock then frees
  // it.
  view.clampLockDepth();
  EXPECT_EQ(view.lockDepth(), 1);
  view.viewControl(ViewWindow::kUnlock);
  EXPECT_FALSE(view.locked());

  // The alternate shape of a pair, and back.
  view.viewControl(3);
  // Shapes 3 and 4 form a pair. Turning the alternate on twice stays at 4, while the swap code
  // changes to the other shape of the pair.
  view.viewControl(ViewWindow::kAlternateOn);
  EXPECT_EQ(view.currentShape(), 4);
  view.viewControl(ViewWindow::kAlternateOn);
  EXPECT_EQ(view.currentShape(), 4);
  view.viewControl(ViewWindow::kAlternateOff);
  EXPECT_EQ(view.currentShape(), 3);
  view.viewControl(ViewWindow::kSwapShape);
  EXPECT_EQ(view.currentShape(), 4);
}

TEST_F(ViewInputTest, BaseRevealScrollsOnlyForACaretOutside) {
  HostFrame frame;
  TestView view(&frame);
  view.contentH = 5000;
  view.contentW = 5000;
  int s = view.scrollBarHeight();
  viewtest::place_view(view, 300 + s, 200 + s);
  struct Case {
    const char* name;
    int32_t x, y;
    // The expected origin centres the caret, but only on the axis where it lies outside. For
    // "right", 1400 is past the edge at 1300, so x becomes 1402 - 150 = 1252 and y stays 1000. For
    // "above", the bar's height is taken off first: 800 - 10 - 100 = 690.
    win::POINT origin;
  };
  // Visible area from (1000, 1000), 300 x 200; a bar 10 high.
  const Case cases[] = {
      {"inside", 1100, 1100, {1000, 1000}}, {"left", 500, 1100, {502 - 150, 1000}},
      {"right", 1400, 1100, {1402 - 150, 1000}}, {"above", 1100, 800, {1000, 790 - 100}},
      {"below", 1100, 1500, {1000, 1500 - 100}},
  };
  for (const Case& c : cases) {
    // Each case starts from the same origin, because the one before may have scrolled the view.
    view.scrollToX(1000);
    view.scrollToY(1000);
    view.caretList().setInsertionBar(c.x, c.y, 10);
    // The view is not locked here, so the caret reveal runs at once instead of being deferred.
    view.runDeferredReveal();
    EXPECT_EQ(view.originX(), c.origin.x) << c.name;
    EXPECT_EQ(view.originY(), c.origin.y) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(ViewInputTest, TypedKeysBecomeTheTypingRequest) {
  HostFrame frame;
  TestView view(&frame);
  viewtest::place_view(view, 300, 200);
  static std::vector<std::pair<int16_t, int32_t>> runs;
  runs.clear();
  view_shell_hooks().runCommand = [](InputEvent* event, int16_t command) {
    runs.emplace_back(command, event->keyCode());
  };
  win::test::mouse_click(view.drawWindow(), {10, 10});  // takes the focus
  win::test::pump();
  EXPECT_EQ(win::get_focus(), view.drawWindow());
  win::test::key_click(view.drawWindow(), Qt::Key_A, Qt::NoModifier, "a");
  win::test::pump();
  ASSERT_EQ(runs.size(), 1u);
  // The request carries the typed character 'a' as its key code, not the Qt key value, under
  // command number -2.
  EXPECT_EQ(runs[0], (std::pair<int16_t, int32_t>{-2, 'a'}));
}

// A window elsewhere took the keys between the two presses of a double
// click (a palette opened by a key after the first press): the second
// press, which arrives as the double click, gives them back to the pane,
// as any press does.
TEST_F(ViewInputTest, TheSecondPressOfADoubleClickTakesTheKeysBack) {
  HostFrame frame;
  TestView view(&frame);
  viewtest::place_view(view, 300, 200);
  win::HWND palette = win::create_window(0, viewtest::host_class(), "palette", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE,
                                         400, 0, 200, 100, win::HWND(), win::HMENU(), win::kInstance, nullptr);
  ASSERT_TRUE(palette);
  view_shell_hooks().runCommand = [](InputEvent*, int16_t) {};
  win::test::mouse_click(view.drawWindow(), {10, 10});
  win::test::pump();
  ASSERT_EQ(win::get_focus(), view.drawWindow());
  win::set_focus(palette);
  ASSERT_EQ(win::get_focus(), palette);
  // The same point again, straight after the first click, makes this press a double click. Another
  // point or a long wait would make it an ordinary press, and the case would go untested.
  win::test::mouse_click(view.drawWindow(), {10, 10});
  win::test::pump();
  EXPECT_EQ(win::get_focus(), view.drawWindow());
  win::destroy_window(palette);
}

TEST_F(ViewInputTest, CursorShapes) {
  HostFrame frame;
  TestView view(&frame);
  viewtest::place_view(view, 300, 200);
  win::HCURSOR arrow = win::load_cursor(0, win::IDC_ARROW);
  for (int shape = 0; shape <= 12; ++shape) {
    view.setCursorShape(shape);
    win::HCURSOR shown = win::get_cursor();
    EXPECT_TRUE(shown) << shape;
    // Comparing the two conditions checks both directions: shapes 0 and 12 must show the arrow,
    // and the shapes between them must not.
    EXPECT_EQ(shown == arrow, shape == 0 || shape == 12) << shape;
  }
  view.setBusyCursorIcon(1);
  view.showCursor(true);
  EXPECT_EQ(win::get_cursor(), win::load_cursor(0, win::IDC_CROSS));
  view.showCursor(false);
  // Hiding the busy cursor gives the I-beam, even though the last shape set in the loop, 12,
  // showed the arrow.
  EXPECT_EQ(win::get_cursor(), win::load_cursor(0, win::IDC_IBEAM));
}

}  // namespace

namespace {

// Key maps as numbers: map n binds every key to command n; map 0 binds
// nothing.
struct NumberMap : KeyBindings {
  int16_t command = 0;
  int16_t commandFor(const InputEvent&) const override { return command; }
};

TEST_F(ViewInputTest, CommandForEventSearchesTheKeyMapsInOrder) {
  HostFrame frame;
  TestView view(&frame);
  // These three are static because the hook that hands out their addresses captures nothing. The
  // other two are given to the view directly and can be locals.
  static NumberMap macroMap;
  static NumberMap installedMap;
  static NumberMap defaultMap;
  NumberMap secondMap;
  NumberMap firstMap;
  view_shell_hooks().keyMaps = [] { return KeyMapSet{&macroMap, &installedMap, &defaultMap}; };
  view.setSecondKeyMap(&secondMap);
  view.setKeyMap(&firstMap);
  struct Case {
    // The fields stand in search order: the event's own command, then the macro, installed,
    // second, first and default maps. A 0 passes the search on. Each source has its own number, so
    // the result tells which one answered: {0, 0, 0, 3, 4, 5} gives 3, the second map ahead of the
    // first, and all zeros give 0.
    int16_t own, macro, installed, second, first, fallback;
    int16_t expected;
  };
  const Case cases[] = {
      {9, 1, 2, 3, 4, 5, 9}, {0, 1, 2, 3, 4, 5, 1}, {0, 0, 2, 3, 4, 5, 2}, {0, 0, 0, 3, 4, 5, 3},
      {0, 0, 0, 0, 4, 5, 4}, {0, 0, 0, 0, 0, 5, 5}, {0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    macroMap.command = c.macro;
    installedMap.command = c.installed;
    defaultMap.command = c.fallback;
    secondMap.command = c.second;
    firstMap.command = c.first;
    InputEvent event(event_kind::kKeyPress);
    event.setBoundCommand(c.own);
    EXPECT_EQ(view.commandForEvent(&event), c.expected);
  }
}

}  // namespace
