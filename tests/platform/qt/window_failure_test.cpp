/*
 * Checks that a failure inside a window procedure called from Qt's own event processing is
 * reported as an alert and does not unwind through Qt. A byte written to a socket pair wakes a
 * callback, the callback sends a message, and the window procedure raises a failure or throws an
 * ordinary exception. The fixture swaps the alert service for one that stores its text.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "message_log.h"
#include "platform/event_source.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class TestFailure : public AppFail {
 public:
  TestFailure() : AppFail(Application) {}
  const char* actionText() override { return "draw the test window"; }
  const char* causeText() override { return "the test said so"; }
};

std::vector<std::string> alerts;
int after_raise = 0;

void capture_alert(const char* const* lines) {
  std::string text;
  // The lines end with a null pointer; they are joined without separators into one string to
  // search.
  for (; *lines; ++lines) text += *lines;
  alerts.push_back(text);
}

LRESULT failing_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    // The wparam chooses the outcome: 0 raises an application failure, 1 throws a standard
    // exception, and other values return normally. The counter below moves only if control gets
    // past both.
    if (wparam == 0) raise_failure(new TestFailure);
    if (wparam == 1) throw std::runtime_error("not a failure");
    ++after_raise;
    return 1;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

HWND failing_window;
WPARAM how_to_fail = 0;

void send_to_failing_window(int, uint32_t) { send_message(failing_window, WM_USER, how_to_fail, 0); }

class WindowFailureTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    saved_ = app_services().show_error_alert;
    // This service is shared by the whole program, so the old one is saved here and put back in
    // TearDown.
    app_services().show_error_alert = capture_alert;
    alerts.clear();
    after_raise = 0;
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
  }
  void TearDown() override {
    // Deselected before closing, so that no notifier still watches a closed descriptor.
    event_source().select(fds_[0], 0, nullptr);
    close(fds_[0]);
    close(fds_[1]);
    app_services().show_error_alert = saved_;
    WindowTest::TearDown();
  }
  int fds_[2];
  void (*saved_)(const char* const*) = nullptr;
};

TEST_F(WindowFailureTest, AFailureInAWindowProcedureUnderQtIsReportedAndTheProgramGoesOn) {
  failing_window = create_window(0, test_class("FailingClass", failing_proc), "", WS_POPUP, 0, 0, 10, 10, HWND(),
                                 HMENU(), kInstance, nullptr);
  for (WPARAM how : {WPARAM(0), WPARAM(1)}) {
    alerts.clear();
    how_to_fail = how;
    // The socket notifier calls in from Qt's own event processing, not
    // from the layer's loop.
    event_source().select(fds_[0], kFdRead, send_to_failing_window);
    ASSERT_EQ(write(fds_[1], "x", 1), 1);
    // Waits at most 50 rounds of about 10 ms and stops at the first alert, so a missing alert
    // fails the test instead of hanging it.
    for (int i = 0; i < 50 && alerts.empty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(alerts.size(), 1u) << "failure " << how;
    if (how == 0) {
      EXPECT_NE(alerts[0].find("draw the test window"), std::string::npos) << alerts[0];
    }
    // The failure must be fully dealt with; one still pending could surface in later, unrelated
    // code.
    EXPECT_FALSE(failure_pending());
    EXPECT_EQ(after_raise, 0);
    char byte;
    // Takes the byte out again, so the socket is quiet before the second kind of failure is set
    // up.
    ASSERT_EQ(read(fds_[0], &byte, 1), 1);
  }
  // The window and the program carry on.
  EXPECT_EQ(send_message(failing_window, WM_USER, 2, 0), 1);
  EXPECT_EQ(after_raise, 1);
}

}  // namespace
}  // namespace qvtest
