// Where File > Open and File > Save As start, as a person meets them: the
// program started in-process with its own wiring and the desktop shell,
// a page opened from the command line out of a folder of its own, and the
// items chosen through WM_COMMAND to the main frame.  The platform's file
// chooser records what it was asked (folder, proposed name, filters) and
// takes the test's answer instead of showing.  The configuration keeps the
// default folders ("."), which would name the working folder: the choosers
// must start where the user's files are instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

#include "app/files/doc_conversion.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "application_starter.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_source_doc_view.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

struct Started {
  fs::path pages;  // the opened page's folder
  fs::path home;
  fs::path working;  // the process's working folder while the test runs
};

Started& start() {
  static std::optional<Started> s;
  if (s) return *s;
  std::string nvdir = QV_BINARY_DIR;
  app_test::ApplicationSetup setup;
  setup.name = "filedialogs";
  setup.settings = "rules_path = " + nvdir + "\nstyles_path = " + nvdir +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n"
                   "open_market_template_offer =\n";
  setup.files = {{"alerts.scm", app_test::kNotingAlertScript},
                 {"pages/page.html", "<html><head><title>Page</title></head><body><p>Text</p></body></html>\n"}};
  setup.arguments = {"-s", "{folder}/alerts.scm", "{folder}/pages/page.html"};
  setup.batch = false;
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& started = app_test::start_application(setup);
  s.emplace();
  s->pages = started.folder / "pages";
  s->home = started.folder / "home";
  s->working = started.folder / "working";
  fs::create_directories(s->home);
  fs::create_directories(s->working);
  setenv("HOME", s->home.c_str(), 1);
  EXPECT_EQ(::chdir(s->working.c_str()), 0);
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  test::pump();
  EXPECT_EQ(open_command_line_files(command_line_lists().files), 1);
  test::pump();
  return *s;
}

DocView* active_view() { return dynamic_cast<DocView*>(active_document()); }

// Chooses the item; the chooser it runs takes `answer` (none: cancel),
// the message boxes `boxes` and then Cancel.  The chooser's request.
std::optional<test::Request> choose(int16_t command, std::optional<test::FileAnswer> answer = std::nullopt,
                                    std::initializer_list<int> boxes = {}) {
  test::clear_dialog_answers();
  test::answer_file_chooser(answer);
  for (int box : boxes) test::answer_message_box(box);
  for (int i = 0; i < 4; ++i) test::answer_message_box(IDCANCEL);
  send_message(main_frame()->window(), WM_COMMAND, static_cast<WPARAM>(makelong(static_cast<WORD>(command), 0)), 0);
  test::pump();
  std::optional<test::Request> asked;
  for (const test::Request& r : test::requests())
    if (r.kind == test::Asked::open_file || r.kind == test::Asked::save_file) asked = r;
  test::clear_dialog_answers();
  return asked;
}

}  // namespace

TEST(OpenSaveAsStart, SaveAsAndOpenStartInThePagesOwnFolder) {
  Started& s = start();
  ASSERT_NE(active_view(), nullptr);

  std::optional<test::Request> saveAs = choose(cmd::kSaveAs);
  ASSERT_TRUE(saveAs);
  EXPECT_EQ(saveAs->kind, test::Asked::save_file);
  EXPECT_EQ(saveAs->folder, s.pages.string());
  EXPECT_EQ(saveAs->file, "") << "the new name is the person's to give";
  EXPECT_EQ(saveAs->default_ext, "htm");
  ASSERT_EQ(saveAs->filters.size(), 2u);
  EXPECT_EQ(saveAs->filters[saveAs->filter_index - 1].second, "*.htm;*.html");
  EXPECT_NE(saveAs->flags & OFN_OVERWRITEPROMPT, 0u);

  std::optional<test::Request> open = choose(cmd::kOpen);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->kind, test::Asked::open_file);
  EXPECT_EQ(open->folder, s.pages.string());
  EXPECT_EQ(open->file, "");
}

// Choosing the page's own file saves the page over it.
TEST(OpenSaveAsStart, SavingAsThePagesOwnFileSavesOverIt) {
  Started& s = start();
  ASSERT_NE(active_view(), nullptr);
  const fs::path file = fs::path(active_view()->filePath());
  ASSERT_EQ(file.parent_path(), s.pages);
  std::ofstream(file, std::ios::trunc) << "stale\n";
  ASSERT_TRUE(choose(cmd::kSaveAs, test::FileAnswer{file.string(), 2, 0}));
  std::ifstream saved(file);
  std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(text.find("Text"), std::string::npos) << text;
  EXPECT_EQ(std::string(active_view()->filePath()), file.string());
}

TEST(OpenSaveAsStart, AfterSavingElsewhereSaveAsStartsInTheNewFolder) {
  Started& s = start();
  ASSERT_NE(active_view(), nullptr);
  const fs::path other = s.home / "other";
  fs::create_directories(other);

  ASSERT_TRUE(choose(cmd::kSaveAs, test::FileAnswer{(other / "copy.html").string(), 2, 0}));
  ASSERT_TRUE(fs::exists(other / "copy.html"));
  EXPECT_EQ(std::string(active_view()->filePath()), (other / "copy.html").string());

  std::optional<test::Request> again = choose(cmd::kSaveAs);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->folder, other.string());
  EXPECT_EQ(again->file, "");
}

TEST(OpenSaveAsStart, AnUntitledPageProposesNoNameAndStartsWhereSaveAsLastSaved) {
  Started& s = start();
  ASSERT_NE(active_view(), nullptr);
  const fs::path saved = s.home / "saved";
  const fs::path elsewhere = s.home / "elsewhere";
  fs::create_directories(saved);
  fs::create_directories(elsewhere);
  ASSERT_TRUE(choose(cmd::kSaveAs, test::FileAnswer{(saved / "saved.html").string(), 2, 0}));
  std::ofstream(elsewhere / "second.html") << "<html><body><p>Second</p></body></html>\n";
  choose(cmd::kOpen, test::FileAnswer{(elsewhere / "second.html").string(), 2, 0});
  ASSERT_NE(active_view(), nullptr);
  ASSERT_EQ(std::string(active_view()->filePath()), (elsewhere / "second.html").string());

  DocView* before = active_view();
  choose(cmd::kNew);
  ASSERT_NE(active_view(), before) << "File > New made no window";
  std::optional<test::Request> saveAs = choose(cmd::kSaveAs);
  ASSERT_TRUE(saveAs);
  EXPECT_EQ(saveAs->file, "");
  EXPECT_EQ(saveAs->folder, saved.string());
}

// A page converted from another format (`keyview_path` names the suite's
// stand-in converter) has no file of its own: the converter's page in the
// image folder is read and gone.  Its first Ctrl+S asks where, proposing
// the original's folder and name with ".htm", also after a trip through
// the HTML source; once saved, the page is that file's.
TEST(OpenSaveAsStart, AConvertedPageIsFirstSavedWhereItsOriginalLies) {
  Started& s = start();
  const fs::path letters = s.home / "letters";
  const fs::path images = s.home / "images";
  fs::create_directories(letters);
  fs::create_directories(images);
  AppSettings& settings = app_settings();
  const SettingText keyview = settings.keyview_path, gif = settings.gif_path;
  settings.keyview_path = std::string(QV_SOURCE_DIR) + "/tests/app/convert/fake_converter";
  settings.gif_path = images.string();
  const ConversionProbes probes = conversion_probes();
  conversion_probes().detect = [](const char*) { return std::string("text/rtf"); };
  conversion_probes().pollMs = 20;

  for (bool throughSource : {false, true}) {
    SCOPED_TRACE(throughSource ? "after the HTML source" : "as converted");
    const std::string name = throughSource ? "memo" : "doc";
    const fs::path original = letters / (name + ".rtf");
    std::ofstream(original) << "{\\rtf1\\ansi Dear reader,\\par}\n";
    choose(cmd::kOpen, test::FileAnswer{original.string(), 2, 0});
    ASSERT_NE(active_view(), nullptr);
    ASSERT_STREQ(active_view()->title(), (name + ".rtf [converted]").c_str());
    if (throughSource) {
      choose(cmd::kShowHtmlSourceView);
      ASSERT_NE(dynamic_cast<HtmlSourceDocView*>(active_view()), nullptr);
      choose(cmd::kShowWysiwygView);
      ASSERT_EQ(dynamic_cast<HtmlSourceDocView*>(active_view()), nullptr);
    }
    DocView* page = active_view();
    ASSERT_GT(page->changeCount(), 0) << "a converted page opens changed";

    // The stand-in's page opens with a comment that holds "--" (its
    // arguments): the save reports it and asks whether to save such
    // markup: OK to both.
    const fs::path chosen = letters / (name + ".htm");
    std::optional<test::Request> asked =
        choose(cmd::kSave, test::FileAnswer{chosen.string(), 2, 0}, {IDOK, IDOK});
    ASSERT_TRUE(asked) << "saved without asking, as " << page->filePath();
    EXPECT_EQ(asked->kind, test::Asked::save_file);
    EXPECT_EQ(asked->folder, letters.string());
    EXPECT_EQ(asked->file, name + ".htm");
    std::ifstream saved(chosen);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("Converted text"), std::string::npos);
    EXPECT_EQ(std::string(page->filePath()), chosen.string());
    for (const auto& entry : fs::directory_iterator(images))
      EXPECT_NE(entry.path().extension(), ".htm") << entry.path();
  }
  settings.keyview_path = keyview;
  settings.gif_path = gif;
  conversion_probes() = probes;
}

// Exit keeps the folders Open and Save As were left in for the next run.
TEST(OpenSaveAsStart, ExitKeepsTheOpenAndSaveAsFolders) {
  Started& s = start();
  const fs::path opened = s.home / "opened";
  const fs::path kept = s.home / "kept";
  fs::create_directories(opened);
  fs::create_directories(kept);
  std::ofstream(opened / "third.html") << "<html><body><p>Third</p></body></html>\n";
  choose(cmd::kOpen, test::FileAnswer{(opened / "third.html").string(), 2, 0});
  ASSERT_NE(active_view(), nullptr);
  ASSERT_TRUE(choose(cmd::kSaveAs, test::FileAnswer{(kept / "last.html").string(), 2, 0}));
  ASSERT_TRUE(fs::exists(kept / "last.html"));

  HWND main = main_frame()->window();
  test::clear_dialog_answers();
  for (int i = 0; i < 16; ++i) test::answer_message_box(IDNO);
  send_message(main, WM_COMMAND, static_cast<WPARAM>(makelong(static_cast<WORD>(cmd::kExit), 0)), 0);
  test::pump();
  test::clear_dialog_answers();
  ASSERT_FALSE(is_window(main));
  EXPECT_EQ(getrc_string("save_path", nullptr), kept.string());
  EXPECT_EQ(getrc_string("document_path", nullptr), opened.string());
}
