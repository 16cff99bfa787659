// The side panes of a document window with the structure view enabled: F11
// and View > Hide/Show Structure View hide and show the outline only; the
// context pane above the page stays as it was, and the item's text names
// what choosing it next will do.
#include <gtest/gtest.h>

#include <string>

#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/docwindow/structure_view.h"

namespace {

using namespace shell_test;

// The frame reads the setting once per run: forgetting it makes the next
// frame read it again.
struct StructureViewSetting {
  StructureViewSetting() { use("true"); }
  ~StructureViewSetting() { use("false"); }
  static void use(const char* value) {
    setrc("enable_structure_view", value);
    DocumentFrame::forgetStructureViewSetting();
  }
};

// The structure item's text as the menu shows it after a set-up.
std::string structure_item_text() {
  win::HMENU bar = win::get_menu(main_window());
  win::send_message(main_window(), win::WM_INITMENU, static_cast<win::WPARAM>(bar.value), 0);
  char text[128] = {};
  win::get_menu_string(bar, cmd::kShowStructureWindow, text, sizeof text, win::MF_BYCOMMAND);
  return text;
}

bool starts_with(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

TEST(SidePanes, F11AndTheViewItemHideAndShowTheOutlineOnly) {
  close_all_windows();
  DocView* window = nullptr;
  {
    StructureViewSetting on;
    window = open_page(copy_sample("panes.htm"));
  }
  ASSERT_NE(window, nullptr);
  DocumentFrame* frame = window->frame();
  ASSERT_TRUE(frame && frame->hasStructurePane());
  // The outline dragged out beside the page, as with the splitter box.
  win::RECT client;
  win::get_client_rect(frame->handle(), &client);
  frame->moveSplitter(250, 0, client.right);
  ASSERT_TRUE(click_into(window, "P"));
  // The keys go to the page even where a window an earlier test of this
  // program left on the offscreen screen took the click.
  win::set_focus(window->mainView()->drawWindow());
  win::HWND outline = frame->structureView()->handle();
  win::HWND context = frame->contextPane()->handle();
  ASSERT_TRUE(win::is_window_visible(outline));
  ASSERT_TRUE(win::is_window_visible(context));
  EXPECT_TRUE(starts_with(structure_item_text(), "Hide &")) << structure_item_text();

  struct Step {
    const char* how;
    bool outlineShown;
    const char* itemStart;
  } steps[] = {{"F11", false, "Show &"}, {"F11", true, "Hide &"}, {"menu", false, "Show &"}, {"menu", true, "Hide &"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    if (std::string(step.how) == "F11")
      press_key(Qt::Key_F11);
    else
      choose_menu_item(cmd::kShowStructureWindow);
    EXPECT_EQ(win::is_window_visible(outline), step.outlineShown);
    EXPECT_TRUE(win::is_window_visible(context)) << "the context pane stays";
    win::RECT page;
    win::get_window_rect(window->mainView()->handle(), &page);
    win::POINT corner{page.left, page.top};
    win::screen_to_client(frame->handle(), &corner);
    EXPECT_EQ(corner.x > DocumentFrame::kInset, step.outlineShown) << "the page beside the outline";
    EXPECT_GT(corner.y, DocumentFrame::kInset) << "the page below the context pane";
    EXPECT_TRUE(starts_with(structure_item_text(), step.itemStart)) << structure_item_text();
  }
  close_all_windows();
}

}  // namespace
