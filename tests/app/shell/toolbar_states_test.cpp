// The toolbar buttons as a person sees them in the program: they follow
// the commands' states after every command and when the last page
// closes, as the menu items do; F2 opens the Bookmarks dialog in a page;
// and Help that cannot show its page says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "gui/dialogs/bookmarks_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;

// The program's toolbars, which its batch start leaves out, made once as
// a start with a window makes them.
PaletteFrame* standard_toolbar() {
  PaletteFrame* standard = find_toolbar(*main_frame(), "Standard");
  if (standard && standard->items().empty()) {
    create_builtin_toolbars();
    pump();
  }
  return find_toolbar(*main_frame(), "Standard");
}

// Whether the docked Standard toolbar's button of the command is live, in
// its item and in its window.
bool standard_button_enabled(int16_t command) {
  PaletteFrame* standard = standard_toolbar();
  EXPECT_NE(standard, nullptr);
  if (!standard) return false;
  for (DialogItem* item : standard->items())
    if (item->command() == command) {
      const bool window = !item->handle() || win::is_window_enabled(item->handle());
      EXPECT_EQ(item->isEnabled(), window) << command;
      return item->isEnabled();
    }
  ADD_FAILURE() << "no button for " << command;
  return false;
}

const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>some words</P></BODY></HTML>";

// With no page open, Save, Cut, Insert Image, Insert Table and Spelling
// looked enabled while their menu items were grey; closing the last page
// left them so.
TEST(ToolbarStates, WithNoPageOpenOnlyTheApplicationsOwnButtonsAreLive) {
  close_all_windows();
  // Toolbars made with no page open (a start without files) start so.
  ASSERT_NE(standard_toolbar(), nullptr);
  EXPECT_FALSE(standard_button_enabled(cmd::kSave));
  EXPECT_FALSE(standard_button_enabled(cmd::kCut));
  EXPECT_TRUE(standard_button_enabled(cmd::kOpen));
  DocView* window = open_page(write_page("states.htm", kPage));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  type_text("x");
  EXPECT_TRUE(standard_button_enabled(cmd::kSave));
  EXPECT_TRUE(standard_button_enabled(cmd::kUndo));
  close_all_windows();
  pump();
  for (int16_t command : {cmd::kSave, cmd::kCut, cmd::kInsertImage, cmd::kInsertTable, cmd::kCheckSpelling,
                          cmd::kUndo, cmd::kCopy, cmd::kPaste})
    EXPECT_FALSE(standard_button_enabled(command)) << command;
  for (int16_t command : {cmd::kNew, cmd::kOpen, cmd::kHelp}) EXPECT_TRUE(standard_button_enabled(command)) << command;
}

// After Ctrl+Z the Undo and Redo buttons kept their old states until the
// next click.
TEST(ToolbarStates, UndoAndRedoByKeyUpdateTheirButtonsAtOnce) {
  close_all_windows();
  DocView* window = open_page(write_page("undo.htm", kPage));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  type_text("abc");
  EXPECT_TRUE(standard_button_enabled(cmd::kUndo));
  EXPECT_FALSE(standard_button_enabled(cmd::kRedo));
  press_key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(standard_button_enabled(cmd::kUndo));
  EXPECT_TRUE(standard_button_enabled(cmd::kRedo));
  press_key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(standard_button_enabled(cmd::kUndo));
  EXPECT_FALSE(standard_button_enabled(cmd::kRedo));
  close_all_windows();
}

// F2 did nothing in a page: it opens the Bookmarks dialog of the window.
TEST(ToolbarStates, F2OpensTheBookmarksDialogInAPage) {
  close_all_windows();
  DocView* window = open_page(write_page("marks2.htm", kPage));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  press_key(Qt::Key_F2);
  auto* dialog = dynamic_cast<BookmarksDialog*>(dialog_registry().dialogAt(dlg::kBookmarks));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  win::test::mouse_click(win::get_dlg_item(dialog->handle(), win::IDCANCEL), {5, 5});
  pump();
  EXPECT_FALSE(dialog->isVisible());
  close_all_windows();
}

// Help > Contents showed nothing when the desktop's browser failed to
// start: an alert says so.
TEST(ToolbarStates, HelpSaysSoWhenTheDesktopsBrowserFails) {
  close_all_windows();
  const fs::path bin = program().folder / "failing-opener";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 4\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "/usr/bin:/bin";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  win::test::clear_dialog_answers();
  win::test::answer_message_box(win::IDOK);
  choose_menu_item(cmd::kHelp);
  auto alerted = [] {
    for (const win::test::Request& r : win::test::requests())
      if (r.kind == win::test::Asked::message_box)
        for (const std::string& text : r.texts)
          if (text.find("help page could not be shown") != std::string::npos) return true;
    return false;
  };
  const win::DWORD start = win::get_tick_count();
  while (!alerted() && win::get_tick_count() - start < 5000) pump();
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(alerted());
  win::test::clear_dialog_answers();
}

}  // namespace
