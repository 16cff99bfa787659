// The application's command steps, driven through dispatch_command as the
// menus and scripts drive them, with the product's application object
// constructed once for this program.  The shell's parts (dialogs, the
// notice questions, starting programs, document management) are recorders
// installed by each test; alerts go to a script procedure that notes them.
#include "app/commands/application_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/macros/macro_recording.h"
#include "app/files/open_command.h"
#include "app/files/recent_files.h"
#include "app/shell/shell_hooks.h"
#include "commands/core/application_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "application_starter.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAlertScript = R"(
(define *alerts* "")
(define (error-alert lines)
  (for-each (lambda (line) (set! *alerts* (string-append *alerts* line "|"))) lines)
  #t)
)";

app_test::StartedApplication& started() {
  app_test::ApplicationSetup setup;
  setup.name = "appcmds";
  setup.files = {{"alerts.scm", kAlertScript}};
  setup.settings = "open_market_template_offer =\n";
  setup.batch = false;
  return app_test::start_application(setup);
}

EditorApplication& application() { return *started().application; }

// What the shell's recorders saw.
struct Seen {
  std::vector<int> dialogs;
  std::vector<std::string> questions;
  std::vector<int> answers;  // scripted, first first; none left: Cancel
  std::vector<int> dms;
  std::vector<std::string> runs;  // "program|file"
  int runResult = -1;
  std::vector<std::string> chooserTitles;
  std::string chosenProgram;
  int quits = 0;
  std::set<const void*> destroyed;
};
Seen& seen() {
  static Seen s;
  return s;
}

// A document window whose save question answers as the test says.
class TestWindow : public DocView {
 public:
  explicit TestWindow(const char* title, bool agrees = true) : agrees_(agrees) { setTitle(title); }
  ~TestWindow() override { seen().destroyed.insert(this); }
  bool askSaveChanges(bool) override {
    ++asked_;
    return agrees_;
  }
  int asked() const { return asked_; }

 private:
  bool agrees_;
  int asked_ = 0;
};

class ApplicationCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = &application();
    savedShell_ = shell_hooks();
    savedApplication_ = application_hooks();
    savedSettings_ = app_settings();
    ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
    seen() = Seen();
    file_command_hooks().showDialog = [](int number) { seen().dialogs.push_back(number); };
    shell_hooks().showNotice = [](const char* text, const char*, const char*, const char*, const char*) {
      seen().questions.push_back(text);
      if (seen().answers.empty()) return 3;
      int answer = seen().answers.front();
      seen().answers.erase(seen().answers.begin());
      return answer;
    };
    ApplicationCommandHooks& hooks = application_command_hooks();
    hooks.dmsCommand = [](int16_t command) {
      seen().dms.push_back(command);
      return 6;
    };
    hooks.runProgram = [](const char* file, const char* program) {
      seen().runs.push_back(std::string(program) + "|" + file);
      return seen().runResult;
    };
    hooks.chooseProgram = [](const char* title) {
      seen().chooserTitles.push_back(title);
      return seen().chosenProgram;
    };
    app_settings().access_dms_files = false;
    app_settings().own_menu_items_for_dms = false;
    set_macros_changed(false);
    clear_recent_files();
  }

  void TearDown() override {
    for (TestWindow* window : windows_) {
      if (seen().destroyed.count(window)) continue;
      app_->removeDocument(window);
      if (active_document() == window) app_->setActiveDocument(nullptr);
      delete window;
    }
    app_->setActiveDocument(nullptr);
    file_command_hooks().showDialog = nullptr;
    shell_hooks() = savedShell_;
    application_hooks() = savedApplication_;
    application_command_hooks() = ApplicationCommandHooks();
    dialog_registry().deleteDialog(dlg::kOpen);
    set_macros_changed(false);
    clear_recent_files();
    app_settings() = savedSettings_;
  }

  TestWindow* addWindow(const char* title, bool agrees = true) {
    auto* window = new TestWindow(title, agrees);
    windows_.push_back(window);
    app_->addDocument(window);
    return window;
  }
  bool listed(TestWindow* window) { return app_->documents().indexOf(window) != DocumentList::kNotFound; }

  bool send(int16_t number) {
    CommandRequest request(number);
    return dispatch_command(CommandContext::chainHead(), request);
  }

  static std::string alerts() {
    Cell* value = symbol_value(lookup_symbol("*alerts*"));
    return is_string_like(value) ? std::string(string_bytes(value), string_length(value)) : "";
  }

  EditorApplication* app_ = nullptr;
  std::vector<TestWindow*> windows_;
  ShellHooks savedShell_;
  ApplicationHooks savedApplication_;
  AppSettings savedSettings_;
};

// A menu's open asks document management first when it is on and has no
// menu items of its own; a script's open never does.  Without a system the
// Open chooser imports.
TEST_F(ApplicationCommandsTest, DocumentManagementRedirectsOnlyMenuRequests) {
  struct Case {
    bool access, own, fromScript;
    bool asksDms;
  };
  const Case cases[] = {
      {true, false, false, true},
      {true, false, true, false},
      {true, true, false, false},
      {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.access << c.own << c.fromScript);
    seen().dms.clear();
    seen().dialogs.clear();
    app_settings().access_dms_files = c.access;
    app_settings().own_menu_items_for_dms = c.own;
    CommandRequest request(cmd::kOpen);
    request.setFromScript(c.fromScript);
    dispatch_command(CommandContext::chainHead(), request);
    EXPECT_EQ(seen().dms, c.asksDms ? std::vector<int>{54} : std::vector<int>{});
    EXPECT_EQ(seen().dialogs, std::vector<int>{0});
    auto* chooser = dynamic_cast<FileChooserDialog*>(dialog_registry().dialogAt(dlg::kOpen));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->chooserCommand(), cmd::kImport);
  }
}

// Exit asks each window; a refusal stops it: the windows asked before are
// closed, the refusing one and the rest stay, and the program goes on.
TEST_F(ApplicationCommandsTest, ExitStopsAtARefusedSave) {
  shell_hooks().mainWindow = [] { return win::HWND(7); };
  shell_hooks().closeMainWindow = [] { ++seen().quits; };
  TestWindow* saved = addWindow("a.htm");
  TestWindow* changed = addWindow("b.htm", false);
  TestWindow* other = addWindow("c.htm");
  EXPECT_FALSE(send(cmd::kExit));
  EXPECT_EQ(seen().quits, 0);
  EXPECT_TRUE(seen().destroyed.count(saved));
  EXPECT_FALSE(seen().destroyed.count(changed));
  EXPECT_TRUE(listed(changed));
  EXPECT_TRUE(listed(other));
  EXPECT_EQ(other->asked(), 0);
}

TEST_F(ApplicationCommandsTest, ExitClosesEveryWindowThenQuits) {
  shell_hooks().mainWindow = [] { return win::HWND(7); };
  shell_hooks().closeMainWindow = [] { ++seen().quits; };
  TestWindow* first = addWindow("a.htm");
  TestWindow* second = addWindow("b.htm");
  EXPECT_TRUE(send(cmd::kExit));
  EXPECT_EQ(seen().quits, 1);
  EXPECT_TRUE(seen().destroyed.count(first));
  EXPECT_TRUE(seen().destroyed.count(second));
  EXPECT_EQ(app_->documents().count(), 0);
}

// Changed macros are asked about before exiting: Cancel keeps the program,
// Save runs the Save Macros chooser (its cancel keeps it too), Don't Save
// goes on.
TEST_F(ApplicationCommandsTest, ExitAsksAboutChangedMacros) {
  shell_hooks().mainWindow = [] { return win::HWND(7); };
  shell_hooks().closeMainWindow = [] { ++seen().quits; };
  static bool chooserSaves = false;
  application_command_hooks().runSaveMacrosChooser = [] { return chooserSaves; };
  struct Case {
    int answer;
    bool saves;
    int quits;
  };
  const Case cases[] = {{3, false, 0}, {1, false, 0}, {1, true, 1}, {2, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    seen().quits = 0;
    seen().questions.clear();
    seen().answers = {c.answer};
    chooserSaves = c.saves;
    set_macros_changed(true);
    EXPECT_EQ(send(cmd::kExit), c.quits == 1);
    EXPECT_EQ(seen().quits, c.quits);
    ASSERT_EQ(seen().questions.size(), 1u);
    EXPECT_EQ(seen().questions[0],
              "If you do not save macros before exiting\nnewly defined macros and/or changes\nwill be lost.");
  }
}

// Window-menu entry 3000 + n activates the n-th listed window after the
// first; one beyond the list changes nothing.
TEST_F(ApplicationCommandsTest, WindowMenuEntriesActivateListedWindows) {
  TestWindow* first = addWindow("a.htm");
  addWindow("b.htm");
  TestWindow* third = addWindow("c.htm");
  app_->setActiveDocument(first);
  EXPECT_TRUE(send(3002));
  EXPECT_EQ(active_document(), third);
  EXPECT_TRUE(send(3000));
  EXPECT_EQ(active_document(), first);
  EXPECT_TRUE(send(3003));
  EXPECT_EQ(active_document(), first);
}

// A recent file whose window is open brings that window forward instead
// of reading the file again.
TEST_F(ApplicationCommandsTest, RecentEntryOfAnOpenFileBringsItsWindowForward) {
  TestWindow* open = addWindow("b.htm");
  TestWindow* other = addWindow("c.htm");
  ASSERT_EQ(active_document(), other);
  RecentFile* entry = recent_file_entry(255);
  entry->path = (started().folder / "b.htm").string();
  entry->window = open;
  EXPECT_TRUE(send(255));
  EXPECT_EQ(active_document(), open);
  EXPECT_EQ(app_->documents().count(), 2);
  // An unused entry settles the request with nothing to do.
  EXPECT_TRUE(send(257));
  EXPECT_EQ(app_->documents().count(), 2);
}

TEST_F(ApplicationCommandsTest, MacroStopWhileNotRecordingDoesNothing) {
  ASSERT_FALSE(is_recording_macro());
  EXPECT_FALSE(send(276));
  EXPECT_FALSE(is_recording_macro());
  EXPECT_TRUE(seen().dialogs.empty());
  EXPECT_TRUE(seen().questions.empty());
}

// Loading macros over changed ones asks first: Save shows the Save Macros
// chooser and then the Load Macros chooser, Don't Save only the latter,
// Cancel neither.  Unchanged macros load without a question.
TEST_F(ApplicationCommandsTest, LoadMacrosAsksAboutChangedMacros) {
  struct Case {
    bool changed;
    int answer;
    std::vector<int> dialogs;
  };
  const Case cases[] = {{false, 0, {53}}, {true, 1, {54, 53}}, {true, 2, {53}}, {true, 3, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    seen().dialogs.clear();
    seen().questions.clear();
    seen().answers = {c.answer};
    set_macros_changed(c.changed);
    app_->clearMenuNeedsSetup();
    EXPECT_TRUE(send(267));
    EXPECT_EQ(seen().dialogs, c.dialogs);
    EXPECT_TRUE(app_->menuNeedsSetup());
    if (!c.changed) {
      EXPECT_TRUE(seen().questions.empty());
      continue;
    }
    ASSERT_EQ(seen().questions.size(), 1u);
    EXPECT_EQ(seen().questions[0],
              "If you do not save macros before loading new ones\nfrom a file, newly defined and/or changed "
              "macros\nwill be lost.");
  }
}

// A helper program that cannot be started gets its alert and the command
// is still settled; an empty setting asks for the program and keeps the
// answer.
TEST_F(ApplicationCommandsTest, HelperProgramsAlertWhenTheyCannotStart) {
  struct Case {
    int16_t command;
    SettingText AppSettings::*setting;
    const char* alert;
  };
  const Case cases[] = {
      {262, &AppSettings::css_styles_editor, "CSS Editor \"my editor\" couldn't be launched|"},
      {181, &AppSettings::default_image_editor, "Image Editor \"my editor\" couldn't be launched|"},
      {136, &AppSettings::fx_chooser_viewer, "Quorvel FX Chooser \"my editor\" couldn't be launched|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
    seen().runs.clear();
    seen().runResult = 1;
    app_settings().*c.setting = "my editor";
    EXPECT_TRUE(send(c.command));
    ASSERT_EQ(seen().runs.size(), 1u);
    EXPECT_EQ(seen().runs[0].substr(0, 10), "my editor|");
    EXPECT_EQ(alerts(), c.alert);
  }
}

TEST_F(ApplicationCommandsTest, EmptyHelperSettingAsksAndKeepsTheProgram) {
  seen().chosenProgram = "/opt/thumbs/bin/thumbs";
  EXPECT_TRUE(send(187));
  EXPECT_EQ(seen().chooserTitles, std::vector<std::string>{"Choose Image Thumbnail Browser"});
  EXPECT_EQ(seen().runs, std::vector<std::string>{"/opt/thumbs/bin/thumbs|"});
  EXPECT_EQ(getrc_string("thumbnail_browser", nullptr).value_or(""), "/opt/thumbs/bin/thumbs");
  // Asked once: the next time runs the kept program.
  EXPECT_TRUE(send(187));
  EXPECT_EQ(seen().chooserTitles.size(), 1u);
  EXPECT_EQ(seen().runs.size(), 2u);
  // A cancelled chooser starts nothing.
  app_settings().css_styles_editor.reset();
  seen().chosenProgram.clear();
  EXPECT_TRUE(send(262));
  EXPECT_EQ(seen().chooserTitles.back(), "Choose CSS Styles Editor");
  EXPECT_EQ(seen().runs.size(), 2u);
  EXPECT_EQ(alerts(), "");
}

}  // namespace
