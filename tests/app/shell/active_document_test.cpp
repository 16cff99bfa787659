// The active document window is the one in front: however a window comes
// to the front of the frame (a click into a window at the back, Ctrl+F6,
// the Window menu, Back), the Window menu checks it, what is typed goes
// into it and Ctrl+S saves it; the windows behind keep their text.  And the
// other way round: a window the program makes active comes to the front.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell/app_state.h"
#include "app/program/editor_application.h"
#include "app/menus/menu_items.h"
#include "h/command_numbers.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;

constexpr int kCascade = 269;
constexpr int kFirstWindowEntry = 3000;

win::HWND frame_of(DocView* window) { return window && window->frame() ? window->frame()->handle() : win::HWND(); }

// The topmost shown document window of the frame.
win::HWND front_frame() {
  for (win::HWND child = win::get_window(mdi_client(), win::GW_CHILD); child;
       child = win::get_window(child, win::GW_HWNDNEXT))
    if (win::is_window_visible(child)) return child;
  return win::HWND();
}

// The title of the Window menu's checked entry, without its number.
std::string checked_window_entry() {
  win::HMENU popup = menu_popup_with(win::get_menu(main_window()), cmd::kNextFile);
  for (int i = 0; popup && i < win::get_menu_item_count(popup); ++i) {
    int id = static_cast<int>(win::get_menu_item_id(popup, i));
    if (id < kFirstWindowEntry || id > 3999) continue;
    if (!(win::get_menu_state(popup, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_CHECKED)) continue;
    char text[80] = {};
    win::get_menu_string(popup, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
    // After the entry's number ("&1 "), its access key.
    std::string entry = text;
    return entry.size() > 3 && entry[0] == '&' && entry[2] == ' ' ? entry.substr(3) : entry;
  }
  return "";
}

struct Page {
  fs::path path;
  std::string original;
  DocView* window = nullptr;
};

// Pages a, b and f1 opened in that order and cascaded: f1 in front, a at
// the back.
std::vector<Page> open_three_cascaded() {
  close_all_windows();
  std::vector<Page> pages;
  for (const char* name : {"a", "b", "f1"}) {
    Page page;
    page.original = std::string("<HTML><HEAD><TITLE>") + name + "</TITLE></HEAD><BODY><P>Page " + name +
                    " text.</P></BODY></HTML>\n";
    page.path = write_page(std::string(name) + ".htm", page.original);
    page.window = open_page(page.path);
    pages.push_back(page);
  }
  choose_menu_item(kCascade);
  return pages;
}

// A click into the window at the back, on its paragraph's line in the strip
// of it that the windows in front leave showing.
void click_into_back(DocView* back, DocView* next) {
  win::POINT line{0, 0};
  ASSERT_TRUE(point_in(back, "P", &line));
  win::HWND draw = back->mainView()->drawWindow();
  win::RECT in_front;
  win::get_window_rect(frame_of(next), &in_front);
  win::POINT left{in_front.left, 0};
  win::screen_to_client(draw, &left);
  ASSERT_GT(left.x, 4) << "some of the back window shows";
  win::test::mouse_click(draw, win::POINT{left.x / 2, line.y});
  pump();
}

struct Switch {
  const char* how;
  std::function<void(std::vector<Page>&)> act;
  size_t shown;  // the page brought to the front
};

TEST(ActiveDocument, TheWindowBroughtToTheFrontTakesTheTypingAndTheSave) {
  const Switch switches[] = {
      {"a click into the window at the back", [](std::vector<Page>& p) { click_into_back(p[0].window, p[1].window); },
       0},
      {"Ctrl+F6", [](std::vector<Page>&) { press_key(Qt::Key_F6, Qt::ControlModifier); }, 1},
      {"Ctrl+Shift+F6", [](std::vector<Page>&) { press_key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier); },
       0},
      {"the Window menu", [](std::vector<Page>&) { choose_menu_item(kFirstWindowEntry); }, 0},
      {"Back", [](std::vector<Page>&) { choose_menu_item(cmd::kBackDoc); }, 1},
      {"Ctrl+F6 among maximised windows",
       [](std::vector<Page>& p) {
         win::send_message(mdi_client(), win::WM_MDIMAXIMIZE, frame_of(p[2].window).value, 0);
         pump();
         press_key(Qt::Key_F6, Qt::ControlModifier);
       },
       1},
  };
  NextWindowsMaximised after;
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.how);
    std::vector<Page> pages = open_three_cascaded();
    ASSERT_EQ(pages.size(), 3u);
    for (const Page& page : pages) ASSERT_NE(page.window, nullptr);
    ASSERT_EQ(front_frame(), frame_of(pages[2].window));
    s.act(pages);
    DocView* shown = pages[s.shown].window;
    ASSERT_EQ(front_frame(), frame_of(shown)) << "the window came to the front";
    EXPECT_EQ(active_window(), shown);
    EXPECT_EQ(static_cast<uint32_t>(win::send_message(mdi_client(), win::WM_MDIGETACTIVE, 0, 0)),
              frame_of(shown).value);
    EXPECT_EQ(checked_window_entry(), pages[s.shown].path.filename().string());
    EXPECT_TRUE(win::is_child(frame_of(shown), win::get_focus())) << "the keys go to the window in front";

    // The caret into its text, now that the text shows.
    ASSERT_TRUE(click_into(shown, "P"));
    type_text("Zed");
    press_key(Qt::Key_S, Qt::ControlModifier);
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(pages[i].path.filename().string());
      std::string saved = read_file(pages[i].path);
      if (i == s.shown)
        EXPECT_NE(saved.find("Zed"), std::string::npos) << saved;
      else
        EXPECT_EQ(saved, pages[i].original);
    }
  }
  close_all_windows();
}

// A window the program makes active (here a question about its changes
// when the program closes) comes to the front before it is asked about.
TEST(ActiveDocument, AWindowMadeActiveComesToTheFront) {
  NextWindowsMaximised after;
  std::vector<Page> pages = open_three_cascaded();
  for (const Page& page : pages) ASSERT_NE(page.window, nullptr);
  program().application->setActiveDocument(pages[0].window);
  pump();
  EXPECT_EQ(front_frame(), frame_of(pages[0].window));
  EXPECT_EQ(static_cast<uint32_t>(win::send_message(mdi_client(), win::WM_MDIGETACTIVE, 0, 0)),
            frame_of(pages[0].window).value);
  EXPECT_EQ(checked_window_entry(), "a.htm");
  close_all_windows();
}

}  // namespace
