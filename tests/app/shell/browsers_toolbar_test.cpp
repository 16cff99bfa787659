// The Browsers toolbar: a click on a browser's button shows the page in
// that browser (a fake one that writes its arguments), asking first when
// the page has changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/links/browser_launch.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "gui/toolkit/dialog_item.h"
#include "h/command_numbers.h"
#include "libnvlocal/url.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/spawn.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;

// The program's toolbars, which its batch start leaves out, made once as
// a start with a window makes them: made, then laid out in the dock's
// rows (made only, they sit in a dock without height that no click
// reaches).
PaletteFrame* browsers_toolbar() {
  PaletteFrame* standard = find_toolbar(*main_frame(), "Standard");
  if (!standard || standard->items().empty()) create_builtin_toolbars();
  // Another test of the program may have made them without their rows.
  if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  pump();
  return find_toolbar(*main_frame(), "Browsers");
}

// Whether browser n's (1 to 4) button is shown on the toolbar; when it is,
// it is clicked.
bool press_browser_button(int n) {
  PaletteFrame* browsers = browsers_toolbar();
  if (!browsers) return false;
  browsers->show(true);
  pump();
  for (DialogItem* item : browsers->items()) {
    if (item->command() != cmd::kLaunchBrowser1 + n - 1 || item->isHidden() || !item->isEnabled()) continue;
    if (!win::test::mouse_click(item->handle(), {5, 5})) return false;
    pump();
    return true;
  }
  return false;
}

class BrowsersToolbar : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    close_all_windows();
    out_ = program().folder / "browser_args.txt";
    fs::remove(out_);
    fs::path fake = program().folder / "fake browser";
    std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out_.string() << "'\n";
    chmod(fake.c_str(), 0700);
    kept_ = browser_list();
    browser_list().text = fake.string();
    browsers_toolbar();
    update_browser_buttons();
  }
  void TearDown() override {
    close_all_windows();
    browser_list() = kept_;
    update_browser_buttons();
  }
  // What the browser was given, one argument a line; empty when it never ran.
  std::string browser_arguments() {
    for (int i = 0; i < 200 && !fs::exists(out_); ++i) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    win::reap_started_children();
    return fs::exists(out_) ? read_file(out_) : std::string();
  }

  fs::path out_;
  SettingList kept_;
};

const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>some words</P></BODY></HTML>";

// A page changed since it was read from its file: the question comes
// first; the temporary copy is shown, or nothing when it is cancelled.
TEST_F(BrowsersToolbar, AChangedPageAsksAndShowsItsTemporaryCopy) {
  struct Case {
    int answer;
    bool shown;
  } cases[] = {{win::IDNO, true}, {win::IDCANCEL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    close_all_windows();
    fs::remove(out_);
    fs::path page = write_page("shown; $(x).htm", kPage);
    DocView* window = open_page(page);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(click_into(window, "P"));
    type_text("new ");
    win::test::clear_dialog_answers();
    win::test::answer_message_box(c.answer);  // IDNO: "Preview from temporary file"
    ASSERT_TRUE(press_browser_button(1));
    ASSERT_EQ(win::test::requests().size(), 1u);
    EXPECT_EQ(win::test::requests()[0].texts.at(0),
              "This document has unsaved changes.\n"
              "You may save it before previewing or preview it from a temporary file.");
    if (!c.shown) {
      EXPECT_EQ(browser_arguments(), "");
      continue;
    }
    ASSERT_FALSE(window->previewTempFile().empty());
    EXPECT_EQ(browser_arguments(), file_path_to_url(window->previewTempFile()) + "\n");
    EXPECT_NE(read_file(window->previewTempFile()).find("new "), std::string::npos);
  }
}

// A page saved and unchanged (as the editor's save leaves it) is shown by
// its file's URL at once, asking nothing.
TEST_F(BrowsersToolbar, ASavedPageIsShownByItsFileUrl) {
  fs::path page = write_page("saved; $(x).htm", kPage);
  DocView* window = open_page(page);
  ASSERT_NE(window, nullptr);
  window->setWindowStateSaved(true);
  ASSERT_EQ(window->changeCount(), 0);
  win::test::clear_dialog_answers();
  ASSERT_TRUE(press_browser_button(1));
  EXPECT_TRUE(win::test::requests().empty());
  EXPECT_EQ(browser_arguments(), file_path_to_url(page.string()) + "\n");
}

// Without browsers the second browser's command asks for one; the one
// chosen becomes the first, so the second is still missing and nothing
// is shown.
TEST_F(BrowsersToolbar, TheSecondBrowserWithAnEmptyListAsksForOne) {
  fs::path page = write_page("asks.htm", kPage);
  ASSERT_NE(open_page(page), nullptr);
  browser_list() = SettingList();
  update_browser_buttons();
  const std::string chosen = (program().folder / "fake browser").string();
  win::test::clear_dialog_answers();
  win::test::answer_file_chooser(win::test::FileAnswer{chosen, 1, 0});
  choose_menu_item(cmd::kLaunchBrowser2);
  ASSERT_EQ(win::test::requests().size(), 1u);
  EXPECT_EQ(win::test::requests()[0].title, "Choose Browser");
  EXPECT_EQ(browser_list().text, chosen);
  EXPECT_EQ(browser_arguments(), "");
}

}  // namespace
