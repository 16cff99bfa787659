// View > Browsers and the choosers behind it: the list of browsers with
// Preview and Delete following the selection, "Add..." taking only a
// program, Preview showing the page in the chosen browser; and the file
// choosers the URL, image, applet, image-map and hotlist features share,
// each with its title, pattern and folder from the settings, the folder
// it was left in stored when the program quits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTimer>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "app/links/browser_launch.h"
#include "app/links/executable_choosers.h"
#include "app/links/file_choosers.h"
#include "app/links/preview_browsers_dialog.h"
#include "app/links/url_choosers.h"
#include "app/settings/app_settings.h"
#include "app/shell/shell_hooks.h"
#include "gui/toolkit/dialog_base.h"
#include "h/command_numbers.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libnvlocal/url.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "platform/spawn.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;
using Dialog = PreviewBrowsersDialog;

const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>some words</P></BODY></HTML>";

win::HWND item(Dialog& d, int32_t id) { return win::get_dlg_item(d.handle(), id); }
bool enabled(Dialog& d, int32_t id) { return win::is_window_enabled(item(d, id)); }

void click(win::HWND control, win::POINT at = {5, 5}) {
  win::test::mouse_click(control, at);
  pump();
}

std::vector<std::string> rows(Dialog& d) {
  std::vector<std::string> texts;
  win::HWND list = item(d, Dialog::kListId);
  int count = static_cast<int>(win::send_message(list, win::LB_GETCOUNT, 0, 0));
  for (int n = 0; n < count; ++n) {
    char text[256] = {};
    win::send_message(list, win::LB_GETTEXT, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

class BrowsersDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    close_all_windows();
    win::test::clear_dialog_answers();
    out_ = program().folder / "dialog_browser_args.txt";
    fs::remove(out_);
    browser_ = (program().folder / "dialog browser").string();
    std::ofstream(browser_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out_.string()
                            << "'\n";
    chmod(browser_.c_str(), 0700);
    kept_ = browser_list();
  }
  void TearDown() override {
    if (Dialog* d = browsers_dialog()) d->show(false);
    close_all_windows();
    browser_list() = kept_;
    win::test::clear_dialog_answers();
  }
  // View > Browsers over a page, `act` run on the dialog once it is shown
  // from inside its loop; the dialog is dismissed afterwards whatever
  // `act` left.
  void whileShown(const std::function<void(Dialog&)>& act) {
    DocView* window = open_page(write_page("browsers dialog.htm", kPage));
    ASSERT_NE(window, nullptr);
    bool shown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      Dialog* d = browsers_dialog();
      if (shown || !d || !d->handle() || !d->isVisible()) return;
      shown = true;
      timer.stop();
      act(*d);
      if (d->isVisible()) d->show(false);
      // The dialog's loop ends at its next message.
      win::post_message(main_window(), win::WM_NULL, 0, 0);
    });
    timer.start(20);
    choose_menu_item(cmd::kMosaicPreview);
    EXPECT_TRUE(shown);
  }
  std::string browserArguments() {
    for (int i = 0; i < 200 && !fs::exists(out_); ++i) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    win::reap_started_children();
    return fs::exists(out_) ? read_file(out_) : std::string();
  }

  fs::path out_;
  std::string browser_;
  SettingList kept_;
};

// Rows show the entries shortened; Preview and Delete need a selected
// row, and deleting the last row leaves both disabled.
TEST_F(BrowsersDialog, DeleteTakesTheSelectedEntryAndTheButtonsFollowTheSelection) {
  const std::string shortOne = "/opt/web/first";
  const std::string longOne = "/opt/a/folder/with/a/rather/long/name/and/more/browser";
  browser_list() = SettingList{shortOne + ";" + longOne, false};
  whileShown([&](Dialog& d) {
    EXPECT_EQ(rows(d), (std::vector<std::string>{shortOne, abbreviate_path(longOne, Dialog::kShownColumns)}));
    EXPECT_LE(rows(d)[1].size(), 33u);
    EXPECT_FALSE(enabled(d, Dialog::kPreviewId));
    EXPECT_FALSE(enabled(d, Dialog::kDeleteId));
    for (const std::string& left : {longOne, std::string()}) {
      click(item(d, Dialog::kListId));
      EXPECT_TRUE(enabled(d, Dialog::kPreviewId));
      EXPECT_TRUE(enabled(d, Dialog::kDeleteId));
      click(item(d, Dialog::kDeleteId));
      EXPECT_EQ(browser_list().text, left);
      EXPECT_TRUE(browser_list().changed);
      EXPECT_FALSE(enabled(d, Dialog::kPreviewId));
      EXPECT_FALSE(enabled(d, Dialog::kDeleteId));
    }
    EXPECT_TRUE(rows(d).empty());
    click(item(d, 2));  // Cancel
    EXPECT_FALSE(d.isVisible());
  });
}

// The page is its file's and unchanged: the file itself is shown, with no
// question and no temporary copy.
TEST_F(BrowsersDialog, PreviewShowsThePageInTheSelectedBrowser) {
  browser_list() = SettingList{browser_, false};
  whileShown([&](Dialog& d) {
    click(item(d, Dialog::kListId));
    click(item(d, Dialog::kPreviewId));
    EXPECT_TRUE(d.isVisible()) << "the list stays for another preview";
  });
  DocView* window = active_window();
  ASSERT_TRUE(window && window->previewTempFile().empty());
  EXPECT_EQ(browserArguments(), file_path_to_url(window->filePath()) + "\n");
}

// "Add..." runs "Choose Browser": a file that is no program is refused
// with an alert, a program joins the list and is selected.
TEST_F(BrowsersDialog, AddTakesOnlyAProgram) {
  browser_list() = SettingList{"/opt/web/first", false};
  const std::string text = (program().folder / "notes.txt").string();
  std::ofstream(text) << "not a program";
  win::test::answer_file_chooser(win::test::FileAnswer{text, 1, 0});
  win::test::answer_message_box(win::IDOK);
  win::test::answer_file_chooser(win::test::FileAnswer{browser_, 1, 0});
  whileShown([&](Dialog& d) {
    click(item(d, Dialog::kAddId));
    EXPECT_EQ(browser_list().text, "/opt/web/first");
    click(item(d, Dialog::kAddId));
    EXPECT_EQ(browser_list().text, "/opt/web/first;" + browser_);
    EXPECT_EQ(d.selectedEntry(), browser_);
    EXPECT_TRUE(enabled(d, Dialog::kPreviewId));
  });
  std::vector<std::string> asked;
  for (const win::test::Request& r : win::test::requests())
    asked.push_back(r.kind == win::test::Asked::message_box ? r.texts.at(0) : r.title);
  EXPECT_EQ(asked, (std::vector<std::string>{"Choose Browser", "\"" + text + "\" is not a program that can be started",
                                             "Choose Browser"}));
}

class FileChoosers : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    win::test::clear_dialog_answers();
    folder_ = program().folder / "chooser folder";
    fs::create_directories(folder_ / "picked");
  }
  void TearDown() override { win::test::clear_dialog_answers(); }
  fs::path folder_;
};

// Each chooser starts in its folder setting with its own pattern; the
// folder it was left in goes back into that setting when the program
// quits.  Cancelled, it answers none.
TEST_F(FileChoosers, EachChooserHasItsTitlePatternAndFolder) {
  using Choose = std::optional<std::string> (*)(win::HWND);
  struct Case {
    Choose choose;
    const char* title;
    const char* pattern;  // the chooser's own filter
    const char* folderKey;
    SettingText AppSettings::*folder;
  } cases[] = {
      // An image extension offers the list of the web's image types.
      {choose_image_file, "Choose Image File", "*.GIF;*.JPG;*.PNG", "image_path", &AppSettings::image_path},
      {choose_file_for_url, "Choose File for URL", "*.htm;*.html", "url_file_path", &AppSettings::url_file_path},
      {choose_applet, "Choose Applet", "*.class", "applet_path", &AppSettings::applet_path},
      {choose_ismap_file, "Browse IsMaps", "*.map", "ISMAP_path", &AppSettings::ISMAP_path},
      {choose_hotlist_file, "Find Browser's Hotlist File", "*.htm;*.ini", "hotlist_path", &AppSettings::hotlist_path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    app_settings().*c.folder = folder_.string();
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(std::nullopt);
    EXPECT_FALSE(c.choose(win::HWND()).has_value());
    const std::string picked = (folder_ / "picked" / "chosen file.dat").string();
    win::test::answer_file_chooser(win::test::FileAnswer{picked, 2, 0});
    EXPECT_EQ(c.choose(win::HWND()).value_or("(none)"), picked);
    ASSERT_EQ(win::test::requests().size(), 2u);
    const win::test::Request& asked = win::test::requests()[0];
    EXPECT_EQ(asked.title, c.title);
    EXPECT_EQ(asked.folder, folder_.string());
    bool hasPattern = false;
    for (const auto& filter : asked.filters) hasPattern = hasPattern || filter.second == c.pattern;
    EXPECT_TRUE(hasPattern) << c.pattern;
  }
  ASSERT_TRUE(shell_hooks().storeChooserFolders);
  shell_hooks().storeChooserFolders();
  for (const Case& c : cases)
    EXPECT_EQ(getrc_string(c.folderKey, nullptr).value_or("(unset)"), (folder_ / "picked").string()) << c.title;
}

// A viewer chosen for a type is stored under its key, and the type joins
// the list of types that have one; a file that is no program is refused.
TEST_F(FileChoosers, AViewerForATypeIsStoredAndItsTypeListed) {
  const std::string program_file = (folder_ / "viewer").string();
  std::ofstream(program_file) << "#!/bin/sh\n";
  chmod(program_file.c_str(), 0700);
  const std::string plain = (folder_ / "plain").string();
  std::ofstream(plain) << "text";
  setrc("extensions", "gif");
  app_settings().extensions = "gif";
  win::test::answer_file_chooser(win::test::FileAnswer{plain, 1, 0});
  win::test::answer_message_box(win::IDOK);
  EXPECT_FALSE(choose_viewer_executable("Choose PNG Viewer", nullptr, "viewer_png").has_value());
  EXPECT_EQ(getrc_string("viewer_png", nullptr).value_or("(unset)"), "(unset)");
  win::test::answer_file_chooser(win::test::FileAnswer{program_file, 1, 0});
  EXPECT_EQ(choose_viewer_executable("Choose PNG Viewer", nullptr, "viewer_png").value_or("(none)"), program_file);
  EXPECT_EQ(getrc_string("viewer_png", nullptr).value_or("(unset)"), program_file);
  EXPECT_EQ(getrc_string("extensions", nullptr).value_or("(unset)"), "gif;png");
  EXPECT_EQ(win::test::requests().front().title, "Choose PNG Viewer");
}

// The URL choosers answer the chosen file as the active page should hold
// it (relative to the page), none when cancelled, and ask nothing while no
// HTML window is active.
TEST_F(FileChoosers, TheUrlChoosersAnswerTheFileAsSeenFromTheActivePage) {
  using Choose = const char* (*)(const char*, win::HWND);
  struct Case {
    Choose choose;
    const char* title;
    const char* file;  // under the page's folder; null: cancelled
    const char* url;   // null: none
  } cases[] = {
      {choose_image_url, "Choose Image File", "picked/shot.gif", "picked/shot.gif"},
      {choose_file_url, "Choose File for URL", "picked/next.htm", "picked/next.htm"},
      {choose_image_url, "Choose Image File", nullptr, nullptr},
      {choose_file_url, "Choose File for URL", nullptr, nullptr},
  };
  close_all_windows();
  for (const Case& c : cases) {
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(win::test::FileAnswer{(folder_ / "picked/any.gif").string(), 1, 0});
    EXPECT_EQ(c.choose(nullptr, win::HWND()), nullptr) << c.title << " without a page";
    EXPECT_TRUE(win::test::requests().empty()) << c.title << " asked without a page";
  }
  std::ofstream(folder_ / "page.htm") << kPage;
  ASSERT_NE(open_page(folder_ / "page.htm"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    win::test::clear_dialog_answers();
    if (c.file) win::test::answer_file_chooser(win::test::FileAnswer{(folder_ / c.file).string(), 1, 0});
    else win::test::answer_file_chooser(std::nullopt);
    const char* url = c.choose(nullptr, win::HWND());
    EXPECT_EQ(url ? std::string(url) : "(none)", c.url ? c.url : "(none)");
    ASSERT_EQ(win::test::requests().size(), 1u);
    EXPECT_EQ(win::test::requests()[0].title, c.title);
  }
  close_all_windows();
}

}  // namespace
