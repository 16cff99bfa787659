// The document-management link as a person reaches it: the program started
// in-process with its own wiring and the desktop shell, `access_dms_files`
// on, signed on at start to the tests' provider (fake_odma, loaded as
// libodma32.so; its documents are "::ODMA\FAKE\<local path>").  Items are
// chosen through WM_COMMAND to the main frame, their texts read after
// WM_INITMENU; the provider notes each call in a log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/links/dms_link.h"
#include "app/links/url_dialog_data.h"
#include "app/menus/menu_items.h"
#include "app/program/editor_application.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "application_starter.h"
#include "h/command_numbers.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "tests/support/scripted_builder_library.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

// Runs the whole program once in this process and works its File menu by messages, as a person
// would. start() builds the application on first use and returns the same one afterwards, so the
// tests share its settings, menu bar, script variables and provider log. The fixture therefore
// empties the log and the noted alerts before a test, and closes the windows after it. A test sets
// the provider's answers in the environment, chooses a command, and then compares windows, titles,
// alerts and the exact log.
struct Started {
  EditorApplication* application = nullptr;
  fs::path folder;
  fs::path log;
};

Started& start() {
  static Started s;
  // The application pointer doubles as the mark that the program has been started.
  if (s.application) return s;
  std::string nvdir = QV_BINARY_DIR;
  app_test::ApplicationSetup setup;
  setup.name = "dms";
  setup.settings = "rules_path = " + nvdir + "\nstyles_path = " + nvdir +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n"
                   "open_market_template_offer =\naccess_dms_files = yes\n";
  // The script notes the program's alerts in the variable *alerts*, which the tests read through
  // script_string().
  setup.files = {{"alerts.scm", app_test::kNotingAlertScript}};
  setup.arguments = {"-s", "{folder}/alerts.scm"};
  setup.batch = false;
  // The library folder has to be set before the start, because the program signs on to the
  // provider while starting.
  setup.beforeStart = [] {
    install_desktop_shell();
    set_odma_library_folder(QV_FAKE_ODMA_DIR);
  };
  // The log is named before the program starts, when the program's folder is not yet known, so it
  // lies in the temporary folder. The process id keeps test programs running at the same time
  // apart.
  s.log = fs::temp_directory_path() / ("qv_dms_calls_" + std::to_string(::getpid()) + ".log");
  setenv("FAKE_ODMA_LOG", s.log.c_str(), 1);
  app_test::StartedApplication& started = app_test::start_application(setup);
  s.application = started.application;
  s.folder = started.folder;
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  test::pump();
  return s;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value that is not a string gives "", the same as an empty string.
std::string script_string(const char* name) {
  Cell* value = symbol_value(lookup_symbol(name));
  return is_string_like(value) ? std::string(string_bytes(value), static_cast<size_t>(string_length(value))) : "";
}

HMENU menu_bar() { return get_menu(main_frame()->window()); }

// The items of the File menu, "-" for a separator, as opening it shows them.
std::string file_menu() {
  HMENU bar = menu_bar();
  // WM_INITMENU makes the program refresh its item texts and graying, and send_message returns
  // after that is done. Some tests call file_menu() just for this effect, before they look at a
  // single item.
  send_message(main_frame()->window(), WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
  // The File menu is found by the New command it holds, not by its position on the bar.
  HMENU popup = menu_popup_with(bar, cmd::kNew);
  std::string items;
  for (int i = 0; i < get_menu_item_count(popup); ++i) {
    char text[256] = {};
    get_menu_string(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    items += (menu_is_separator_at(popup, i) ? std::string("-") : std::string(text)) + "|";
  }
  return items;
}

void choose(int16_t command) {
  // The command goes in the low word with a zero high word, the form of a menu choice. The cast to
  // WORD keeps a negative number from spreading its sign into the high word.
  send_message(main_frame()->window(), WM_COMMAND, static_cast<WPARAM>(makelong(static_cast<WORD>(command), 0)), 0);
  test::pump();
}

// Gives null both when no window is active and when the active one is not a DocView.
DocView* active_view() { return dynamic_cast<DocView*>(active_document()); }

void type_character() {
  HWND focus = get_focus();
  // A failed assertion here leaves this helper and not the calling test, so a caller that depends
  // on the typing checks the change count itself.
  ASSERT_TRUE(focus);
  test::key_click(focus, Qt::Key_X, Qt::NoModifier, "x");
  test::pump();
}

class DmsMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    start();
    ASSERT_TRUE(dms_active());
    // Loading the script again empties *alerts*, so a test sees its own alerts and none from an
    // earlier test.
    ASSERT_NE(psi_load((start().folder / "alerts.scm").c_str(), false), BAD);
    // Emptying the log also drops the "register" line of the program's start, which is why the
    // expected logs in this file begin with the test's first call.
    std::ofstream(start().log, std::ios::trunc).close();
    for (const char* name : {"FAKE_ODMA_SELECT", "FAKE_ODMA_NEW", "FAKE_ODMA_SAVEAS"}) unsetenv(name);
    test::clear_dialog_answers();
    folder_ = start().folder / "documents";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Nothing is left to ask about when the windows go.
    for (uint16_t i = 0; DocumentObject* window = start().application->documents().at(i); ++i)
      window->setChangeCount(0);
    start().application->closeEverything();
    test::pump();
    // The menu bar is shared by the tests, so it is rebuilt when a test has left the own-items
    // setting on. The setting is changed first because the rebuilt bar follows it.
    if (app_settings().own_menu_items_for_dms) {
      app_settings().own_menu_items_for_dms = false;
      shell_hooks().installMenuBar();
    }
    test::clear_dialog_answers();
    fs::remove_all(folder_);
  }

  // A page kept by the provider: its id.
  std::string page(const std::string& name) {
    std::ofstream(folder_ / name) << "<HTML><HEAD><TITLE>Memo</TITLE></HEAD><BODY><P>Words</P></BODY></HTML>\n";
    return id_of(name);
  }
  // Makes an id without making a file, as the save-as and export tests need for documents that do
  // not exist yet.
  std::string id_of(const std::string& name) const { return "::ODMA\\FAKE\\" + (folder_ / name).string(); }
  static std::string calls() { return read_file(start().log); }
  static int windows() { return start().application->documents().count(); }

  fs::path folder_;
};

TEST_F(DmsMenus, TheLinksItemsTakeThePlacesOfImportAndSaveAsOrStandBesideThem) {
  struct Case {
    bool own;
    const char* items;
  };
  // With the setting off, the link's items stand in the places of Import and Save As; with it on,
  // both pairs are there. "Activate FAKE" is present either way.
  const Case cases[] = {
      {false,
       "&New...\tCtrl+N|&Open...\tCtrl+O|Open Te&mplate...|&Documents...|&Import...|&Close|-|&Save\tCtrl+S|Save &As...|-|Acti&vate FAKE|"
       "&Export...|-|&Print...\tCtrl+P|Print Set&up...|-|E&xit\tCtrl+Q|"},
      {true,
       "&New...\tCtrl+N|&Open...\tCtrl+O|Open Te&mplate...|&Documents...|&Import...|Open &from FAKE...|&Close|-|&Save\tCtrl+S|Save &As...|"
       "Save &To FAKE As...|-|Acti&vate FAKE|&Export...|-|&Print...\tCtrl+P|Print Set&up...|-|E&xit\tCtrl+Q|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own ? "own items" : "in place");
    app_settings().own_menu_items_for_dms = c.own;
    // A changed setting reaches the menu when the bar is installed again.
    shell_hooks().installMenuBar();
    EXPECT_EQ(file_menu(), c.items);
    HMENU bar = menu_bar();
    EXPECT_EQ(menu_has_item(bar, cmd::kImport), c.own);
    EXPECT_EQ(menu_has_item(bar, cmd::kSaveAs), c.own);
    for (int command : {cmd::kDmsImport, cmd::kDmsSaveAs, cmd::kDmsActivate}) EXPECT_TRUE(menu_has_item(bar, command));
    // Without a window the application's own items are live.
    EXPECT_FALSE(menu_is_grayed(bar, cmd::kDmsImport));
    EXPECT_FALSE(menu_is_grayed(bar, cmd::kDmsActivate));
  }
}

TEST_F(DmsMenus, OpenSaveAndCloseGoThroughTheProvider) {
  std::string id = page("memo.htm");
  setenv("FAKE_ODMA_SELECT", id.c_str(), 1);
  choose(cmd::kDmsImport);  // File > Import, in its place
  DocView* view = active_view();
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->title(), "memo.htm (FAKE)");
  // Called for the refresh: the Save text depends on the active window and is brought up to date
  // when the menu opens.
  file_menu();
  EXPECT_EQ(menu_item_text(menu_bar(), cmd::kSave), "&Save To FAKE\tCtrl+S");
  EXPECT_FALSE(menu_is_grayed(menu_bar(), cmd::kDmsSaveAs));
  type_character();
  ASSERT_GT(view->changeCount(), 0);
  choose(cmd::kSave);
  EXPECT_EQ(view->changeCount(), 0);
  EXPECT_NE(read_file(folder_ / "memo.htm").find("Words"), std::string::npos);
  choose(cmd::kCloseFile);
  EXPECT_EQ(windows(), 0);
  // One open and one close surround the save: the window keeps the same provider document from
  // import until it goes.
  EXPECT_EQ(calls(), "select " + id + "\nopen " + id + "\nsave " + id + "\nclose " + id + "\n");
  EXPECT_EQ(script_string("*alerts*"), "");
}

TEST_F(DmsMenus, AWindowWithoutADmsDocumentKeepsThePlainSaveText) {
  choose(cmd::kNew);
  ASSERT_NE(active_view(), nullptr);
  file_menu();
  EXPECT_EQ(menu_item_text(menu_bar(), cmd::kSave), "&Save\tCtrl+S");
  // Save As to the system stays live for a plain page, since that is how such a page gets into the
  // system.
  EXPECT_FALSE(menu_is_grayed(menu_bar(), cmd::kDmsSaveAs));
}

TEST_F(DmsMenus, ACancelledSelectionDoesNothing) {
  setenv("FAKE_ODMA_SELECT", "", 1);
  for (int16_t command : {cmd::kDmsImport, cmd::kDmsOpen}) {
    choose(command);
    EXPECT_EQ(windows(), 0);
  }
  // The blank after "select" is the provider's log of an empty choice, so both commands did reach
  // it.
  EXPECT_EQ(calls(), "select \nselect \n");
  EXPECT_EQ(script_string("*alerts*"), "");
  // Not the program's own chooser either.
  EXPECT_TRUE(test::requests().empty());
}

// Shown by the import (an HTML window) or by open (its source window).
TEST_F(DmsMenus, OpeningADocumentAlreadyShownBringsItsWindowForward) {
  std::string id = page("memo.htm");
  setenv("FAKE_ODMA_SELECT", id.c_str(), 1);
  for (int16_t first : {cmd::kDmsImport, cmd::kDmsOpen}) {
    SCOPED_TRACE(first);
    choose(first);
    DocumentObject* memo = active_document();
    ASSERT_NE(memo, nullptr);
    EXPECT_STREQ(memo->title(), "memo.htm (FAKE)");
    EXPECT_NE(memo->dmsDocument(), nullptr);
    choose(cmd::kNew);
    // Another window must be in front first, or bringing the memo forward would show no
    // difference.
    ASSERT_NE(active_document(), memo);
    choose(cmd::kDmsOpen);
    // Two windows are the memo and the new page; a second copy of the memo would make three.
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(active_document(), memo);
    EXPECT_EQ(script_string("*alerts*"), "info:The document|memo.htm (FAKE)|is already open.|");
    start().application->closeEverything();
    // The second "select" has no "open" after it: the chosen id was recognized as already shown,
    // so the provider was not asked to open it again.
    EXPECT_EQ(calls(), "select " + id + "\nopen " + id + "\nselect " + id + "\nclose " + id + "\n");
    // The second round expects the same log and alert text as the first, so both records are
    // emptied between the rounds.
    std::ofstream(start().log, std::ios::trunc).close();
    ASSERT_NE(psi_load((start().folder / "alerts.scm").c_str(), false), BAD);
  }
}

TEST_F(DmsMenus, SaveAsPutsAPageIntoANewDocumentThenIntoAnother) {
  choose(cmd::kNew);
  DocView* view = active_view();
  ASSERT_NE(view, nullptr);
  type_character();
  std::string first = id_of("first.htm");
  setenv("FAKE_ODMA_NEW", first.c_str(), 1);
  choose(cmd::kDmsSaveAs);  // File > Save As, in its place
  EXPECT_TRUE(fs::exists(folder_ / "first.htm"));
  EXPECT_STREQ(view->title(), "first.htm (FAKE)");
  EXPECT_EQ(view->changeCount(), 0);
  std::string second = id_of("second.htm");
  setenv("FAKE_ODMA_SAVEAS", second.c_str(), 1);
  choose(cmd::kDmsSaveAs);
  EXPECT_TRUE(fs::exists(folder_ / "second.htm"));
  EXPECT_STREQ(view->title(), "second.htm (FAKE)");
  // The first save finds no provider document and asks for a new one; the second asks for "saveas"
  // from the first. In both cases the answered id is opened to get a local path before the page is
  // saved. The first document is closed last, after the second has been saved.
  EXPECT_EQ(calls(), "new Text " + first + "\nopen " + first + "\nsave " + first + "\nsaveas " + first + " Text " +
                         second + "\nopen " + second + "\nsave " + second + "\nclose " + first + "\n");
  EXPECT_EQ(script_string("*alerts*"), "");
}

TEST_F(DmsMenus, ACancelledSaveAsWritesNothing) {
  choose(cmd::kNew);
  ASSERT_NE(active_view(), nullptr);
  type_character();
  choose(cmd::kDmsSaveAs);
  // The typed change still counts, so the cancelled save did not mark the page as saved.
  EXPECT_GT(active_view()->changeCount(), 0);
  EXPECT_TRUE(fs::is_empty(folder_));
  EXPECT_EQ(calls(), "new Text \n");
}

TEST_F(DmsMenus, ExportWritesTheSelectedDocumentAndLeavesTheWindowAsItWas) {
  choose(cmd::kNew);
  DocView* view = active_view();
  ASSERT_NE(view, nullptr);
  std::string title = view->title();
  std::string id = id_of("exported.htm");
  setenv("FAKE_ODMA_SELECT", id.c_str(), 1);
  choose(cmd::kDmsExport);
  EXPECT_NE(read_file(folder_ / "exported.htm").find("<HTML"), std::string::npos);
  EXPECT_EQ(view->dmsDocument(), nullptr);
  EXPECT_EQ(view->title(), title);
  // The export opens, saves and closes the chosen document in one go, so the window does not hold
  // on to it afterwards.
  EXPECT_EQ(calls(), "select " + id + "\nopen " + id + "\nsave " + id + "\nclose " + id + "\n");
  // The page was never validated: the export asks first (the test's
  // answer goes on).
  EXPECT_EQ(script_string("*alerts*"),
            "question:The file has not been validated.|If you export without validating, the document|"
            "may contain invalid SGML markup.|");
}

TEST_F(DmsMenus, ALongNameIsTitledByItsLastSixtyCharacters) {
  // 62 letters and the 8 characters of "-end.htm" make 70. The title leaves out the first 10, so
  // 52 letters and the ending follow the dots.
  std::string name = std::string(62, 'n') + "-end.htm";
  ASSERT_EQ(name.size(), 70u);
  setenv("FAKE_ODMA_SELECT", page(name).c_str(), 1);
  choose(cmd::kDmsImport);
  ASSERT_NE(active_view(), nullptr);
  EXPECT_EQ(std::string(active_view()->title()), "..." + name.substr(10) + " (FAKE)");
}

// The link dialog's choose-file button asks the system when it may: the
// chosen document's id less "::ODMA\FAKE\" becomes the URL; a cancelled
// choice leaves the URL alone and asks no chooser of the program's.
TEST_F(DmsMenus, TheUrlDialogsChooserTakesADocumentOfTheSystem) {
  ScriptedBuilderLibrary library;
  ScopedBuilderLibrary installed(library);
  // Static, so that the lambda below can count without capturing anything.
  static int localChoosers = 0;
  auto before = url_dialog_services().chooseFile;
  url_dialog_services().chooseFile = [](win::HWND, bool) {
    ++localChoosers;
    return std::optional<std::string>();
  };
  app_settings().edit_url_uses_dms = true;
  std::string id = page("memo.htm");
  // The first case selects the memo and expects its bare path as the URL text; the second cancels
  // and expects no text to be set at all.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {id, {(folder_ / "memo.htm").string()}},
      {"", {}},
  };
  for (const auto& [chosen, texts] : cases) {
    setenv("FAKE_ODMA_SELECT", chosen.c_str(), 1);
    library.urlTexts.clear();
    EXPECT_EQ(url_dialog_callback(3, "x", {}), 0);
    EXPECT_EQ(library.urlTexts, texts);
  }
  // The setting and the chooser belong to the whole process, so they are put back for the tests
  // that follow.
  app_settings().edit_url_uses_dms = false;
  url_dialog_services().chooseFile = before;
  EXPECT_EQ(localChoosers, 0);
  EXPECT_EQ(calls(), "select " + id + "\nselect \n");
  EXPECT_EQ(script_string("*alerts*"), "");
}

}  // namespace
