// The style property, global, affix and styles-file commands on a page
// imported with the product's display options, reached through the
// document window's dispatcher: undo and redo, the recorded macro texts,
// and saving and loading a text styles file.  The readings of the style
// dialogs' fields need the windowing layer: they are tested with the
// program's window (tests/app/edit_commands).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program/program_installer.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/style/style_macro_text.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/edit_command.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/errs.h"
#include "libpsi/flonum.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/styleprims.h"
#include "tests/commands/editing_fixture.h"
#include "tests/document/command/script_request.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;
using edittest::EditingTest;

const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one <B>two</B> three</P></BODY></HTML>";

std::vector<std::string>* alerts = nullptr;
std::string* scriptMessages = nullptr;

bool bound(const char* name) { return is_procedure(symbol_value(intern(name))); }

// The interpreter with the standard library and the "Styles" module, as
// the program starts it (other tests of this program may have started a
// bare one).
void start_styles_scripts() {
  doctest::start_interpreter();
  if (!bound("open-input-file")) {
    install_module_tree(&io_module);
    install_module_tree(&flonum_module);
  }
  if (!bound("**set-styles**")) register_styleprims();
  if (!bound("load-styles")) load_standard_library((builder_test::bin_dir() + "/psilib.scm").c_str());
}

class StyleCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    start_styles_scripts();
    install_command_dispatchers();
    dispatcher_slots() = DispatcherSlots();
    alerts = &alerts_;
    scriptMessages = &scriptText_;
    savedAlert_ = app_services().show_error_alert;
    savedMessage_ = app_services().show_interpreter_message;
    savedError_ = console_output().put_error;
    savedRecord_ = app_services().record_script_error;
    savedHandler_ = app_services().run_default_error_handler;
    // Script errors are reported as the program reports them.
    install_error_services();
    app_services().show_error_alert = [](const char* const* lines) {
      std::string all;
      for (int i = 0; lines && lines[i]; ++i) all += std::string(i ? "|" : "") + lines[i];
      alerts->push_back(all);
    };
    app_services().show_interpreter_message = [](const char* text) {
      *scriptMessages += text;
      return 0;
    };
    console_output().put_error = [](const char* bytes, long n) { scriptMessages->append(bytes, size_t(n)); };
    CommandShellHooks& hooks = command_shell_hooks();
    hooks.macroRecordingActive = [] { return recording_ > 0; };
    hooks.suspendMacroRecording = [] { return --recording_ > 0; };
    hooks.resumeMacroRecording = [] { return ++recording_ > 0; };
    hooks.recordCommand = [](EditCommand* command) {
      if (recording_ > 0) macro_ += command->makeMacroString() + "\n";
    };
    recording_ = 1;
    macro_.clear();
    dir_ = fs::temp_directory_path() / ("style-commands-" + std::to_string(::getpid()));
    fs::create_directories(dir_);

    colors_ = std::make_unique<ColorMap>();
    auto* page = new Document();
    {
      DocumentTarget target(*page);
      HtmlLoader loader(&batch_loader_application());
      ASSERT_TRUE(builder_test::parse_stream(loader, target, kPage));
    }
    setrc("styles_path", builder_test::bin_dir().c_str());
    catch_frame([&] { options_ = open_display_options(*page->rules()); }, [] { set_pending_failure(nullptr); });
    ASSERT_NE(options_, nullptr);
    window_ = std::make_unique<DocView>();
    window_->setDocument(page);
    window_->setDisplayOptions(options_.get());
    doc = page;
  }

  void TearDown() override {
    window_.reset();
    options_.reset();
    colors_.reset();
    fs::remove_all(dir_);
    app_services().show_error_alert = savedAlert_;
    app_services().show_interpreter_message = savedMessage_;
    console_output().put_error = savedError_;
    app_services().record_script_error = savedRecord_;
    app_services().run_default_error_handler = savedHandler_;
    alerts = nullptr;
    scriptMessages = nullptr;
    EditingTest::TearDown();
  }

  bool run(const std::string& form) {
    doctest::ScriptRequest r(form);
    return dispatch_command(window_.get(), *r);
  }
  StyleRecord* style(const char* name) { return options_->styleByName(name); }
  // The style's properties in their text forms.
  std::string properties(const char* name) {
    PropertyList list;
    style(name)->toPropertyList(list, StyleRecordLinks{&options_->affixes(), &options_->rulers(),
                                                      &options_->tabLists()});
    std::string out;
    for (const StyleValue& value : list) out += value.toText();
    return out;
  }
  std::string affixes(const char* name) {
    AffixRecord* record = options_->affixesOf(*style(name));
    if (!record) return "none";
    return std::string(record->prefix() ? record->prefix() : "") + "|" + (record->suffix() ? record->suffix() : "");
  }
  int changes() const { return options_->modificationCount(); }
  int undoCount() { return window_->history().undoCount(); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static inline int recording_ = 0;
  static inline std::string macro_;
  std::vector<std::string> alerts_;
  std::string scriptText_;
  fs::path dir_;
  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<DisplayOptions> options_;
  std::unique_ptr<DocView> window_;

 private:
  decltype(AppServices::show_error_alert) savedAlert_ = nullptr;
  decltype(AppServices::show_interpreter_message) savedMessage_ = nullptr;
  decltype(ConsoleOutput::put_error) savedError_ = nullptr;
  decltype(AppServices::record_script_error) savedRecord_ = nullptr;
  decltype(AppServices::run_default_error_handler) savedHandler_ = nullptr;
};

// Every command's undo puts back the record with its affixes and the
// modification count; redo applies the change again.
TEST_F(StyleCommandsTest, UndoAndRedoRestoreRecordsAffixesAndCount) {
  ASSERT_TRUE(run("(affix-properties \"B\" \"[\" \"]\")"));
  std::string before = properties("B");
  ASSERT_TRUE(run("(set-properties \"B\" ((font-size 20 points) (format-type block)))"));
  EXPECT_EQ(style("B")->kind(), 1);
  EXPECT_EQ(affixes("B"), "[|]") << "the affixes follow the new record";
  EXPECT_EQ(changes(), 2);
  ASSERT_TRUE(run("(undo 1)"));
  EXPECT_EQ(style("B")->kind(), 0);
  EXPECT_EQ(properties("B"), before);
  EXPECT_EQ(changes(), 1);
  ASSERT_TRUE(run("(redo 1)"));
  EXPECT_EQ(style("B")->kind(), 1);
  EXPECT_EQ(affixes("B"), "[|]");
  EXPECT_EQ(changes(), 2);

  // A list with affixes brings its own; undo gives the old ones back.
  ASSERT_TRUE(run("(set-properties \"B\" ((prefix \"<\") (suffix \">\")))"));
  EXPECT_EQ(affixes("B"), "<|>");
  ASSERT_TRUE(run("(undo 1)"));
  EXPECT_EQ(affixes("B"), "[|]");

  std::string left = options_->global().leftMargin().valueCopy();
  ASSERT_TRUE(run("(global-properties ((left-margin 40 pixels) (widow-lines 3)))"));
  EXPECT_EQ(options_->global().widowLines(), 3);
  ASSERT_TRUE(run("(undo 1)"));
  EXPECT_EQ(options_->global().leftMargin().valueCopy(), left);
  EXPECT_EQ(options_->global().widowLines(), 2);
  ASSERT_TRUE(run("(undo 1)"));
  ASSERT_TRUE(run("(undo 1)"));
  EXPECT_EQ(affixes("B"), "none");
  EXPECT_EQ(changes(), 0);
  EXPECT_TRUE(alerts_.empty()) << alerts_.front();
}

// Releasing a done affix command deletes the affixes it replaced.
TEST_F(StyleCommandsTest, ReleasingADoneAffixCommandDeletesTheOldAffixes) {
  ASSERT_TRUE(run("(affix-properties \"B\" \"[\" \"]\")"));
  uint16_t first = style("B")->affixId();
  ASSERT_TRUE(options_->affixes().isLive(first));
  ASSERT_TRUE(run("(affix-properties \"B\" \"\" \"\")"));
  EXPECT_EQ(affixes("B"), "none");
  EXPECT_TRUE(options_->affixes().isLive(first)) << "kept for undo";
  window_->history().clear();
  EXPECT_FALSE(options_->affixes().isLive(first));
}

// Style names and string values are escaped in the recorded macro, so the
// reader gives back the same texts.
TEST_F(StyleCommandsTest, MacroTextsReadBackToTheSameStrings) {
  PropertyList list;
  list.append(StyleValue::withString("say \"hi\" \\", StyleProperty::Prefix));
  list.append(StyleValue::withString("Courier \"New\"", StyleProperty::ForegroundColor));
  std::string text = set_properties_macro("P[CLASS=\"x\"]", list);
  doctest::ScriptRequest form(text);
  ArgCursor& cursor = *form->argCursor();
  EXPECT_STREQ(cursor.getString(), "P[CLASS=\"x\"]");
  cursor.enterList();
  cursor.enterList();
  EXPECT_STREQ(symbol_name(cursor.getSymbol()), "prefix");
  EXPECT_STREQ(cursor.getString(), "say \"hi\" \\");
  cursor.leaveList();
  cursor.enterList();
  cursor.getSymbol();
  EXPECT_STREQ(cursor.getString(), "Courier \"New\"");
}

// Saving the options and loading them into a changed copy gives them back;
// the load leaves no undo entry and records only itself.
TEST_F(StyleCommandsTest, SavedStylesLoadBackWithoutUndoEntries) {
  std::string saved = path("saved.asf");
  ASSERT_TRUE(run("(save-ascii-styles \"" + saved + "\")"));
  std::string text = read(saved);
  ASSERT_NE(text.find("\r\n"), std::string::npos) << "CR LF line ends";
  std::string p = properties("P"), b = properties("B");
  ASSERT_TRUE(run("(set-properties \"P\" ((font-size 30 points) (keep #t)))"));
  ASSERT_TRUE(run("(set-properties \"B\" ((format-type block)))"));
  ASSERT_TRUE(run("(global-properties ((left-margin 50 pixels)))"));
  ASSERT_NE(properties("P"), p);
  int undo = undoCount();
  macro_.clear();
  ASSERT_TRUE(run("(load-ascii-styles \"" + saved + "\")"));
  EXPECT_EQ(properties("P"), p);
  EXPECT_EQ(properties("B"), b);
  EXPECT_EQ(undoCount(), undo);
  EXPECT_EQ(macro_, "(load-ascii-styles \"" + saved + "\")\n");
  EXPECT_TRUE(alerts_.empty()) << alerts_.front();
  std::string again = path("again.asf");
  ASSERT_TRUE(run("(save-ascii-styles \"" + again + "\")"));
  EXPECT_EQ(read(again), text);
}

// A bad value in the third entry is reported; the two entries before it
// stay applied.  A file that is not a text styles file changes nothing.
TEST_F(StyleCommandsTest, LoadReportsABadEntryAndKeepsTheEarlierOnes) {
  std::string bad = path("bad.asf");
  std::ofstream(bad) << "(1\n (\".GLOBAL\" ((left-margin 33 pixels)))\n (\"P\" ((font-size 21 points)))\n"
                        " (\"B\" ((font-size \"big\" points)))\n)\n";
  run("(load-ascii-styles \"" + bad + "\")");
  EXPECT_EQ(options_->global().leftMargin().valueCopy(), "33");
  EXPECT_NE(properties("P").find("(font-size 21 points)"), std::string::npos) << properties("P");
  std::string shown = scriptText_;
  for (const std::string& a : alerts_) shown += a;
  EXPECT_NE(shown.find("font-size"), std::string::npos) << "[" << shown << "]" << properties("B");

  int before = changes();
  alerts_.clear();
  std::string other = path("other.asf");
  std::ofstream(other) << "(2 (\"P\" ((font-size 9 points))))\n";
  run("(load-ascii-styles \"" + other + "\")");
  EXPECT_EQ(changes(), before);
  EXPECT_NE(properties("P").find("(font-size 21 points)"), std::string::npos);
  EXPECT_TRUE(alerts_.empty()) << alerts_.front();
}

// A save that cannot write leaves the earlier file whole.
TEST_F(StyleCommandsTest, AFailedSaveLeavesTheEarlierFile) {
  fs::path folder = dir_ / "locked";
  fs::create_directories(folder);
  std::string target = (folder / "styles.asf").string();
  std::ofstream(target) << "earlier";
  ::chmod(folder.c_str(), 0555);
  bool locked = ::access(folder.c_str(), W_OK) != 0;
  // A user the folder stays writable for (root) meets a write that fails
  // instead: files may not grow beyond a few bytes.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  if (!locked) {
    rlimit small = saved;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  run("(save-ascii-styles \"" + target + "\")");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldSignal);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(read(target), "earlier");
  EXPECT_FALSE(alerts_.empty()) << "the failure is reported";
}

}  // namespace
