// ControlWindow over real windows: geometry read back from the platform,
// moving and sizing, showing, stale handles, and running a key event's
// command through the command chain.
#include "gui/toolkit/control_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"

namespace {

// The head of the command chain for a test: records every request it is
// offered and settles it, or raises when told to.
struct RecordingDispatcher : CommandContext {
  std::vector<int16_t> numbers;
  // Grows in step with numbers, so one index names the same request in both. The events stay owned
  // by the test and are compared by address.
  std::vector<InputEvent*> events;
  bool raise = false;
  EditCommand* commandForRequest(CommandRequest& request) override {
    numbers.push_back(request.commandNumber());
    events.push_back(request.event());
    // Comes after the recording, so a request that fails still counts as offered.
    if (raise) raise_failure(new AppFail(AppFail::Application));
    return handled_command();
  }
};

// At namespace level because the alert hook captures nothing.
std::vector<std::string> alerts;

class ControlWindowTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    // The services are shared by the whole process, so a full copy is kept and put back in
    // TearDown.
    saved_services_ = app_services();
    // The first line may be null, and a std::string must not be built from null.
    app_services().show_error_alert = [](const char* const* lines) { alerts.push_back(lines[0] ? lines[0] : ""); };
    alerts.clear();
    CommandContext::setChainHead(&dispatcher_);
    shell_link().applicationExists = [] { return true; };
  }
  void TearDown() override {
    shell_link() = ShellLink{};
    // The chain head points at a member of this fixture and has to be cleared before the fixture
    // is destroyed.
    CommandContext::setChainHead(nullptr);
    app_services() = saved_services_;
    // Failure state is global; clearing it keeps a failed test from affecting the next.
    reset_failure_state();
    guitest::GuiTest::TearDown();
  }

  RecordingDispatcher dispatcher_;
  AppServices saved_services_;
};

}  // namespace

// While the handle is live, the four getters follow the window even when something else moves it;
// the setters change both the window and the stored rectangle.
TEST_F(ControlWindowTest, GeometryComesFromTheRealWindow) {
  win::HWND frame = guitest::make_frame(100, 100, 300, 200);
  win::HWND child = win::create_window(0, "STATIC", "x", win::WS_CHILD | win::WS_VISIBLE, 10, 20, 30, 40, frame,
                                       win::HMENU(5), win::kInstance, nullptr);
  ControlWindow control("x", 33, 5);
  control.setHandle(child);
  EXPECT_EQ(control.left(), 10);
  EXPECT_EQ(control.top(), 20);
  EXPECT_EQ(control.width(), 30);
  EXPECT_EQ(control.height(), 40);

  // The platform moves the window behind the object's back.
  win::move_window(child, 50, 60, 70, 80, true);
  EXPECT_EQ(control.left(), 50);
  EXPECT_EQ(control.top(), 60);
  EXPECT_EQ(control.width(), 70);
  EXPECT_EQ(control.height(), 80);

  // The object moves and sizes the window and keeps what it set.
  win::POINT to{5, 6};
  control.setPosition(&to);
  win::SIZE size{11, 12};
  control.setSize(&size);
  win::RECT r;
  win::get_window_rect(child, &r);
  win::POINT origin{r.left, r.top};
  // get_window_rect answers in screen coordinates, while a child's position is relative to its
  // parent's client area.
  win::screen_to_client(frame, &origin);
  EXPECT_EQ(origin, (win::POINT{5, 6}));
  EXPECT_EQ(r.right - r.left, 11);
  EXPECT_EQ(r.bottom - r.top, 12);
  // The order is top, left, bottom, right: top 6, left 5, bottom 6 + 12 = 18, right 5 + 11 = 16.
  EXPECT_EQ(control.storedRect(), (Rect16{6, 5, 18, 16}));

  // A top-level window answers its place on the screen.
  ControlWindow top_level("Frame", 20, -1);
  top_level.setHandle(frame);
  win::RECT fr;
  win::get_window_rect(frame, &fr);
  // Without a parent there is nothing to convert, so the screen coordinates are compared directly.
  EXPECT_EQ(top_level.left(), fr.left);
  EXPECT_EQ(top_level.top(), fr.top);
  EXPECT_EQ(top_level.width(), 300);
}

TEST_F(ControlWindowTest, StaleHandleAnswersTheStoredGeometry) {
  win::HWND frame = guitest::make_frame(0, 0, 200, 100);
  win::HWND child = win::create_window(0, "STATIC", "x", win::WS_CHILD | win::WS_VISIBLE, 10, 20, 30, 40, frame,
                                       win::HMENU(5), win::kInstance, nullptr);
  ControlWindow control("x", 33, 5);
  win::POINT at{1, 2};
  win::SIZE size{3, 4};
  // Stored before the handle is set, with numbers unlike the window's own, so each getter reveals
  // whether it answered from the window or from the stored values.
  control.setPosition(&at);
  control.setSize(&size);
  control.setHandle(child);
  EXPECT_EQ(control.left(), 10);
  // The object still holds the handle, but no window stands behind it any more, so the getters
  // fall back to 1, 2, 3 and 4.
  win::destroy_window(child);
  EXPECT_EQ(control.left(), 1);
  EXPECT_EQ(control.top(), 2);
  EXPECT_EQ(control.width(), 3);
  EXPECT_EQ(control.height(), 4);
  EXPECT_FALSE(control.isShown());
  control.show(true);  // nothing to show
  // Must return normally although the handle is stale.
  control.setPosition(&at);
}

TEST_F(ControlWindowTest, ShowHideAndIsShown) {
  win::HWND frame = guitest::make_frame(0, 0, 200, 100);
  // Created without WS_VISIBLE, so the first check sees a hidden window and show(true) has
  // something to change.
  win::HWND child = win::create_window(0, "STATIC", "x", win::WS_CHILD, 10, 20, 30, 40, frame, win::HMENU(5),
                                       win::kInstance, nullptr);
  ControlWindow control("x", 33, 5);
  control.setHandle(child);
  EXPECT_FALSE(control.isShown());
  control.show(true);
  EXPECT_TRUE(control.isShown());
  control.hide();
  EXPECT_FALSE(win::is_window_visible(child));

  // The main frame (type 11) is shown by the shell, never here.
  ControlWindow main_frame("Main", 11, -1);
  win::HWND hidden = win::create_window(0, guitest::plain_class(), "Main", win::WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                        win::HWND(), win::HMENU(), win::kInstance, nullptr);
  main_frame.setHandle(hidden);
  // The handle is valid and the call is the same as above; only the type 11 makes it leave the
  // window hidden.
  main_frame.show(true);
  EXPECT_FALSE(win::is_window_visible(hidden));
}

// A command runs only for a key event that has a command bound to it, and only while the
// application hook is set. The same event object is passed down the chain.
TEST_F(ControlWindowTest, RunCommandItemDispatchesAKeyEventsCommand) {
  ControlWindow control;
  InputEvent key(event_kind::kKeyPress);
  key.setBoundCommand(42);
  control.runCommandItem(&key);
  ASSERT_EQ(dispatcher_.numbers, (std::vector<int16_t>{42}));
  EXPECT_EQ(dispatcher_.events[0], &key);

  // Three inputs that must be ignored: a bound command on a mouse event, a key with no command,
  // and a null event. The count stays at 1.
  InputEvent mouse(event_kind::kMouseButton1);
  mouse.setBoundCommand(42);
  control.runCommandItem(&mouse);
  InputEvent unbound(event_kind::kKeyPress);
  control.runCommandItem(&unbound);
  control.runCommandItem(nullptr);
  EXPECT_EQ(dispatcher_.numbers.size(), 1u);

  // Without the application object nothing runs.
  shell_link().applicationExists = nullptr;
  // The key that ran before is used again, so the missing hook is the only difference.
  control.runCommandItem(&key);
  EXPECT_EQ(dispatcher_.numbers.size(), 1u);
}

TEST_F(ControlWindowTest, RunCommandReportsAFailureAndReturns) {
  // Number 0 means no command and does not reach the chain.
  run_command(nullptr, 0);
  EXPECT_TRUE(dispatcher_.numbers.empty());
  dispatcher_.raise = true;
  // The dispatcher records 42 and then raises. run_command must end the failure itself: one alert,
  // no current failure left, and control back here.
  run_command(nullptr, 42);
  EXPECT_EQ(dispatcher_.numbers, (std::vector<int16_t>{42}));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(current_failure(), nullptr);
  // The typing command takes the event's key as its character.
  dispatcher_.raise = false;
  InputEvent key(event_kind::kKeyPress);
  key.setKey('q');
  // The number is passed on unchanged, negative sign included.
  run_command(&key, -2);
  EXPECT_EQ(dispatcher_.numbers.back(), -2);
}
