// The event loop over a main window: each message is offered to the
// shell's steps in their order, what none takes is dispatched, and the
// quit message ends the loop.
#include <gtest/gtest.h>

#include "app/shell/app_state.h"
#include "app/program/application_main.h"
#include "app/shell/shell_hooks.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"

namespace {

constexpr win::UINT kProbe = win::WM_USER + 1;

std::vector<std::string>& seen() {
  static std::vector<std::string> log;
  return log;
}

win::HWND& main_window() {
  static win::HWND hwnd;
  return hwnd;
}

win::LRESULT probe_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == kProbe) {
    seen().push_back("dispatched " + std::to_string(wparam));
    return 0;
  }
  return win::def_window_proc(hwnd, message, wparam, lparam);
}

// Each step logs the probes it is offered; the key maps take probe 2.
template <int Step>
bool step(win::MSG* msg) {
  if (msg->message != kProbe) return false;
  static const char* const names[] = {"builder", "image map", "dialogs", "key maps"};
  seen().push_back(std::string(names[Step]) + " " + std::to_string(msg->wParam));
  return Step == 3 && msg->wParam == 2;
}

class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::WNDCLASS wc;
    wc.lpfnWndProc = probe_proc;
    wc.lpszClassName = "QvLoopProbe";
    win::register_class(wc);
    main_window() = win::create_window(0, "QvLoopProbe", "Main", win::WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                       win::HWND{}, win::HMENU{}, 0, nullptr);
    ASSERT_TRUE(main_window());
    seen().clear();
    set_batch_mode(false);
  }
  void TearDown() override {
    shell_hooks() = ShellHooks();
    win::destroy_window(main_window());
    main_window() = win::HWND{};
  }
};

TEST_F(EventLoopTest, StepsInOrderThenDispatchUntilQuit) {
  ShellHooks& hooks = shell_hooks();
  EXPECT_EQ(run_event_loop(nullptr), 0);  // no main frame: at once
  hooks.mainWindow = [] { return main_window(); };
  hooks.builderTakesMessage = step<0>;
  hooks.imageMapEditorTakesKey = step<1>;
  hooks.modelessDialogTakes = step<2>;
  hooks.keyMapsTranslate = step<3>;
  win::post_message(main_window(), kProbe, 1, 0);
  win::post_message(main_window(), kProbe, 2, 0);
  post_quit(7);
  EXPECT_EQ(run_event_loop(nullptr), 0);
  EXPECT_EQ(seen(), (std::vector<std::string>{"builder 1", "image map 1", "dialogs 1", "key maps 1", "dispatched 1",
                                              "builder 2", "image map 2", "dialogs 2", "key maps 2"}));
  set_batch_mode(true);
  EXPECT_EQ(run_event_loop(nullptr), 0);  // batch mode: at once
  set_batch_mode(false);
}

}  // namespace
