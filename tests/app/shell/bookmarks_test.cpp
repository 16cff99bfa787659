// Bookmarks as a person reaches them in a page's window: set-mark without
// a name (as a menu or toolbar sends it) opens the Bookmarks dialog over
// the active window, proposing the selected words as a name; its New, Go
// To and Delete buttons set, visit and remove marks, and Undo from the
// Edit menu brings a removed mark back.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/doc_location.h"
#include "gui/dialogs/bookmarks_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "shell_fixture.h"
#include "views/docwindow/bookmark_list.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;

win::HWND item(DialogBase* d, int32_t id) { return win::get_dlg_item(d->handle(), id); }

void click(DialogBase* d, int32_t id) {
  win::test::mouse_click(item(d, id), {5, 5});
  pump();
}

TEST(Bookmarks, TheDialogsButtonsSetVisitAndRemoveMarks) {
  close_all_windows();
  DocView* window = open_page(write_page(
      "marks.htm", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                   "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>first words of a rather long paragraph</P>"
                   "<P>second</P></BODY></HTML>"));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  // The first words selected: the dialog proposes them, up to the end of
  // the word holding the sixteenth character.
  DocLocation words(window->selection());
  words.set(0, 20, window->selection().node());
  window->setSelection(words);
  choose_menu_item(cmd::kSetMark);
  auto* dialog = dynamic_cast<BookmarksDialog*>(dialog_registry().dialogAt(dlg::kBookmarks));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->nameText(), "first words of a");

  click(dialog, BookmarksDialog::kNewId);
  ASSERT_EQ(window->bookmarkCount(), 1);
  EXPECT_EQ(window->bookmarkNameAt(0), "first words of a");
  EXPECT_EQ(dialog->selectedName(), "first words of a");
  const Bookmark* mark = window->bookmarkAt(0);
  EXPECT_EQ(mark->start(), 0u);
  EXPECT_EQ(mark->end(), 20u);

  // Elsewhere, Go To selects the mark again; it is no change to undo.
  window->setSelectionAt(mark->node(), 25, 25);
  const int undoBefore = window->history().undoCount();
  click(dialog, BookmarksDialog::kGoToId);
  EXPECT_EQ(window->selection().start(), 0u);
  EXPECT_EQ(window->selection().end(), 20u);
  EXPECT_EQ(window->history().undoCount(), undoBefore);

  click(dialog, BookmarksDialog::kDeleteId);
  EXPECT_EQ(window->bookmarkCount(), 0);
  EXPECT_EQ(dialog->listRowCount(BookmarksDialog::kListId), 0);
  choose_menu_item(cmd::kUndo);
  ASSERT_EQ(window->bookmarkCount(), 1);
  EXPECT_EQ(window->bookmarkNameAt(0), "first words of a");
  EXPECT_EQ(dialog->listRowCount(BookmarksDialog::kListId), 1);

  click(dialog, win::IDCANCEL);
  EXPECT_FALSE(dialog->isVisible());
  close_all_windows();
}

}  // namespace
