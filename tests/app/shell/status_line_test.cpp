// The status line's right field: the rules-checking mode of the active
// page, covered by the address of a link while the pointer rests on one
// and shown again when it leaves it, and kept through editing.
#include <gtest/gtest.h>

#include <string>

#include "app/windows/main_frame.h"
#include "platform/qt/test_support.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;

constexpr const char* kOn = "Rules Checking: On";

TEST(StatusLine, TheRulesCheckingModeComesBackOffALinkAndStaysThroughEdits) {
  close_all_windows();
  DocView* window = open_page(copy_sample("status.htm"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(main_frame()->statusText(), kOn);
  win::HWND pane = window->mainView()->drawWindow();

  struct Step {
    const char* what;
    const char* element;  // the pointer rests on its first character
    bool click;
    const char* typed;
    std::string status;
  };
  const Step steps[] = {
      {"on a link", "A", false, nullptr, "http://www.w3.org/TR/html401/"},
      {"off it, on a heading", "H2", false, nullptr, kOn},
      {"back on the link", "A", false, nullptr, "http://www.w3.org/TR/html401/"},
      {"a click in a paragraph", "P", true, nullptr, kOn},
      {"typing there", "P", false, "ab", kOn},
      {"a second edit elsewhere", "H1", true, "c", kOn},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    win::POINT at{0, 0};
    ASSERT_TRUE(point_in(window, step.element, &at));
    win::test::mouse_move(pane, at);
    pump();
    if (step.click) click_into(window, step.element);
    if (step.typed) type_text(step.typed);
    EXPECT_EQ(main_frame()->statusText(), step.status);
  }
  EXPECT_GT(window->changeCount(), 0) << "the page was edited";
  close_all_windows();
}

}  // namespace
