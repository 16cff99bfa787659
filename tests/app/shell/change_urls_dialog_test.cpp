// Find and Replace URLs as a person opens it: www-publish from a page's
// window shows the modeless dialog with the settings' From and To texts;
// Cancel hides it, and the next showing is the same dialog with what was
// typed still in its fields.
#include <gtest/gtest.h>

#include <string>

#include "app/settings/app_settings.h"
#include "app/links/change_urls_dialog.h"
#include "app/windows/main_frame.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;
using D = ChangeUrlsDialog;

// The zeroed buffer reads as an empty string if nothing is written to it, and `sizeof` gives the
// full 300 because `text` is a local array.
std::string window_text(win::HWND hwnd) {
  char text[300] = {};
  win::get_window_text(hwnd, text, sizeof text);
  return text;
}

TEST(ChangeUrlsDialogTest, WwwPublishShowsTheDialogWhichKeepsItsTextsBetweenShowings) {
  close_all_windows();
  refuse_questions();
  // The settings are shared by the whole program, so a full copy is kept here and put back at the
  // end. The two publish texts must be set before the dialog opens, as its fields are expected to
  // start with them.
  const AppSettings saved = app_settings();
  app_settings().publish_change_from = std::string("images/");
  app_settings().publish_change_to = std::string("img/");
  DocView* window = open_page(write_page("urls.htm", "<HTML><BODY><P><IMG SRC=\"images/a.gif\"></P></BODY></HTML>"));
  ASSERT_NE(window, nullptr);

  choose_menu_item(cmd::kWwwPublish);
  ChangeUrlsDialog* dialog = change_urls_dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_NE(window_text(dialog->handle()).find("Find and Replace URLs"), std::string::npos);
  EXPECT_EQ(dialog->fromText(), "images/");
  EXPECT_EQ(dialog->toText(), "img/");
  for (int32_t id : {D::kFindNextId, D::kReplaceId, D::kReplaceAllId, D::kHelpId})
    EXPECT_TRUE(win::is_window_visible(win::get_dlg_item(dialog->handle(), id))) << id;

  // "pictures/" differs from the "images/" the field started with, so the later check can tell
  // kept text from a refilled field. It also matches nothing in the page, whose one URL is
  // "images/a.gif", so Find Next runs here without a hit.
  win::set_window_text(win::get_dlg_item(dialog->handle(), D::kFromId), "pictures/");
  win::test::mouse_click(win::get_dlg_item(dialog->handle(), D::kFindNextId), {5, 5});
  pump();
  EXPECT_TRUE(dialog->isVisible()) << "Find Next keeps the dialog open";
  win::test::mouse_click(win::get_dlg_item(dialog->handle(), win::IDCANCEL), {5, 5});
  pump();
  EXPECT_FALSE(dialog->isVisible());

  choose_menu_item(cmd::kWwwPublish);
  // Comparing pointers shows that the second command reused the hidden dialog and did not build
  // another.
  EXPECT_EQ(change_urls_dialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->fromText(), "pictures/");
  show_change_urls_dialog(false);
  EXPECT_FALSE(dialog->isVisible());
  close_all_windows();
  app_settings() = saved;
}

// Each character typed into the control as a person types it.
void type_into(win::HWND control, const std::string& text) {
  // Cleared first because the field may still hold text from an earlier showing or the settings,
  // which typing would add to. `type_text` is given no control, so the focus has to be on this one
  // before the keys are sent.
  win::set_window_text(control, "");
  win::set_focus(control);
  pump();
  type_text(text);
}

TEST(ChangeUrlsDialogTest, ReplaceAllRewritesThePagesLinksAndKeepsTheDialogOpen) {
  close_all_windows();
  refuse_questions();
  // Three URLs: two begin with the searched folder, one of them spelled "Images/", and "other.htm"
  // must stay as it is.
  fs::path file = write_page("replace_urls.htm",
                             "<HTML><BODY><P><A HREF=\"images/big.htm\">big</A> <IMG SRC=\"Images/a.gif\" ALT=\"a\"> "
                             "<A HREF=\"other.htm\">other</A></P></BODY></HTML>");
  DocView* window = open_page(file);
  ASSERT_NE(window, nullptr);
  choose_menu_item(cmd::kWwwPublish);
  ChangeUrlsDialog* dialog = change_urls_dialog();
  ASSERT_NE(dialog, nullptr);
  type_into(win::get_dlg_item(dialog->handle(), D::kFromId), "images/");
  type_into(win::get_dlg_item(dialog->handle(), D::kToId), "img/");
  // Read back before replacing, so that a typing failure shows up here and not as a wrong count.
  EXPECT_EQ(dialog->fromText(), "images/");
  EXPECT_EQ(dialog->toText(), "img/");

  win::test::mouse_click(win::get_dlg_item(dialog->handle(), D::kReplaceAllId), {5, 5});
  pump();
  EXPECT_TRUE(dialog->isVisible()) << "Replace All keeps the dialog open";
  // The count of 2 includes "Images/a.gif", so the match ignores case; both become "img/" plus the
  // rest of the URL.
  EXPECT_EQ(main_frame()->statusText(), "Replaced 2 URLs");
  // The checks below read the file on disk, so the changed page has to be saved first.
  choose_menu_item(cmd::kSave);
  const std::string saved = read_file(file);
  EXPECT_NE(saved.find("HREF=\"img/big.htm\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("SRC=\"img/a.gif\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("HREF=\"other.htm\""), std::string::npos) << saved;
  show_change_urls_dialog(false);
  close_all_windows();
}

}  // namespace
