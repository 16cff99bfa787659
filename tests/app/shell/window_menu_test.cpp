// The Window menu of the program's own menu bar (data/scripts/qvapp4.scm)
// lists the open documents after Next File, the active one checked, and
// choosing an entry brings that document forward, drawn.  The list holds
// also when the bar is built after the documents opened, as at start-up,
// where the command-line files open before the event loop builds the bar.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/shell/app_state.h"
#include "app/menus/menu_items.h"
#include "app/shell/shell_hooks.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/menus.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;

constexpr int kFirstEntry = 3000;

// The Window menu's document entries: "id title", " check" on a checked one.
std::vector<std::string> window_entries() {
  std::vector<std::string> entries;
  win::HMENU popup = menu_popup_with(win::get_menu(main_window()), cmd::kNextFile);
  for (int i = 0; popup && i < win::get_menu_item_count(popup); ++i) {
    int id = static_cast<int>(win::get_menu_item_id(popup, i));
    if (id < kFirstEntry || id > 3999) continue;
    char text[80] = {};
    win::get_menu_string(popup, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
    std::string entry = std::to_string(id) + " " + text;
    if (win::get_menu_state(popup, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_CHECKED) entry += " check";
    entries.push_back(entry);
  }
  return entries;
}

TEST(WindowMenu, ListsTheOpenDocumentsAndSwitchesBetweenThem) {
  close_all_windows();
  DocView* first = open_page(copy_sample("first.htm"));
  DocView* second = open_page(copy_sample("second.htm"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(window_entries(), (std::vector<std::string>{"3000 &1 first.htm", "3001 &2 second.htm check"}));

  // The bar built again, as the event loop builds it after the
  // command-line files opened.
  shell_hooks().prepareEventLoop();
  pump();
  EXPECT_EQ(window_entries(), (std::vector<std::string>{"3000 &1 first.htm", "3001 &2 second.htm check"}));

  struct Step {
    int entry;
    DocView* brought;
    std::vector<std::string> entries;
  };
  const Step steps[] = {
      {kFirstEntry, first, {"3000 &1 first.htm check", "3001 &2 second.htm"}},
      {kFirstEntry + 1, second, {"3000 &1 first.htm", "3001 &2 second.htm check"}},
      {kFirstEntry + 5, second, {"3000 &1 first.htm", "3001 &2 second.htm check"}},  // beyond the list: nothing
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    choose_menu_item(step.entry);
    EXPECT_EQ(active_window(), step.brought);
    EXPECT_EQ(window_entries(), step.entries);
    EXPECT_GT(ink(grab_view(step.brought)), 500) << "the page is drawn";
  }

  // Closing one drops its entry.
  choose_menu_item(34);  // close-file
  EXPECT_EQ(window_entries(), (std::vector<std::string>{"3000 &1 first.htm check"}));
  close_all_windows();
}

// Save As gives the window in front its new name: its Window menu entry,
// the other window's entry as it was (here the window came to the front
// by Ctrl+F6).
TEST(WindowMenu, SaveAsRenamesTheEntryOfTheWindowInFront) {
  close_all_windows();
  DocView* first = open_page(copy_sample("first.htm"));
  DocView* second = open_page(copy_sample("second.htm"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  press_key(Qt::Key_F6, Qt::ControlModifier);
  win::test::clear_dialog_answers();
  win::test::answer_file_chooser(win::test::FileAnswer{(program().folder / "renamed.htm").string(), 1, 0});
  for (int i = 0; i < 4; ++i) win::test::answer_message_box(win::IDCANCEL);
  choose_menu_item(cmd::kSaveAs);
  win::test::clear_dialog_answers();
  ASSERT_TRUE(fs::exists(program().folder / "renamed.htm"));
  EXPECT_EQ(window_entries(), (std::vector<std::string>{"3000 &1 renamed.htm check", "3001 &2 second.htm"}));
  close_all_windows();
}

// At start-up the command-line files open before the main window shows and
// before the event loop builds the menu bar.  Each window is then drawn as
// a page opened in the shown frame is (the second one opened maximised in
// its place), the Window menu lists both, and the menu bar's left end
// holds only its titles: the window buttons of a maximised document sit at
// its right end only.
TEST(WindowMenu, PagesOpenedBeforeTheFrameShowsAreListedAndDrawn) {
  close_all_windows();
  win::show_window(main_window(), win::SW_HIDE);
  pump();
  DocView* first = open_page(copy_sample("early1.htm"));
  DocView* second = open_page(copy_sample("early2.htm"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  shell_hooks().prepareEventLoop();
  pump();
  EXPECT_EQ(window_entries(), (std::vector<std::string>{"3000 &1 early1.htm", "3001 &2 early2.htm check"}));
  const QImage early = grab_view(second);

  auto* bar = win::test::widget(main_window())->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  for (QToolButton* button : bar->findChildren<QToolButton*>())
    if (button->isVisible()) {
      EXPECT_GT(button->mapTo(bar, QPoint(0, 0)).x(), bar->width() / 2);
    }

  close_all_windows();
  DocView* later = open_page(copy_sample("early2.htm"));
  ASSERT_NE(later, nullptr);
  const QImage shown = grab_view(later);
  ASSERT_EQ(early.size(), shown.size());
  EXPECT_GT(ink(shown), 500);
  EXPECT_TRUE(early == shown) << "the page opened early is drawn as one opened later";
  close_all_windows();
}

}  // namespace
