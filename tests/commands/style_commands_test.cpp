// The style property, global, affix and styles-file commands on a page
// imported with the product's display options, reached through the
// document window's dispatcher: undo and redo, the readings of a style
// dialog's fields, the recorded macro texts, and saving and loading a
// text styles file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/doc_view_dispatcher.h"
#include "commands/style_macro_text.h"
#include "document/build/html_loader.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/edit_command.h"
#include "document/model/document.h"
#include "gui/dialog_base.h"
#include "gui/entry_item_factory.h"
#include "gui/style_list_source.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/flonum.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/scio.h"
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

// Runs style commands against a small page held by a DocView with its own DisplayOptions, and
// judges them by what can be read back: property texts, affixes, the modification count, the undo
// history, recorded macros and saved files. Commands arrive either as script forms or as requests
// carrying a dialog, and both go through dispatch_command. Alerts and interpreter output are
// diverted into the running fixture through two file-level pointers, which are valid only between
// SetUp and TearDown.
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one <B>two</B> three</P></BODY></HTML>";

std::vector<std::string>* alerts = nullptr;
std::string* scriptMessages = nullptr;

// Serves as the test for whether a part of the interpreter is already installed: a name whose
// value is a procedure counts as present.
bool bound(const char* name) { return is_procedure(symbol_value(intern(name))); }

// The interpreter with the standard library and the "Styles" module, as
// the program starts it (other tests of this program may have started a
// bare one).
void start_styles_scripts() {
  // Must come first, as the checks below look up symbols. The interpreter outlives a single test,
  // so each later step is guarded by one procedure name and skipped when that name is already
  // bound.
  doctest::start_interpreter();
  if (!bound("open-input-file")) {
    install_module_tree(&io_module);
    install_module_tree(&flonum_module);
  }
  if (!bound("**set-styles**")) register_styleprims();
  // Loaded last, when the built-in procedures and the style primitives are in place.
  if (!bound("load-styles")) load_standard_library((builder_test::bin_dir() + "/psilib.scm").c_str());
}

// A style dialog as the Display Options dialogs are to be: edit fields by
// control id, the style it shows, and (for set-properties) the list.
class FieldsDialog : public DialogBase, public ShownStyle, public StyleListSource {
 public:
  // A control exists only for the ids in the map. A test that leaves out an id therefore shows the
  // command a dialog without that field.
  FieldsDialog(std::string style, uint16_t id, const std::map<int, std::string>& fields)
      : DialogBase("Style", nullptr, nullptr, nullptr, 1, false), style_(std::move(style)), id_(id) {
    for (const auto& [control, text] : fields) {
      new_edit_text(this, control, "", 20, nullptr, nullptr);
      setItemText(control, text.c_str());
    }
  }
  std::string shownStyleName() override { return style_; }
  uint16_t shownStyleId() override { return id_; }
  // Offers field 101 alone, as the top space, and makes no range check of its own, so judging the
  // value is left to whoever takes the list.
  std::unique_ptr<NamedPropertyList> propertyList() override {
    PropertyList values;
    StyleValue top = StyleValue::withProperty(StyleProperty::TopSpace);
    top.parse(getItemText(101), StyleValue::kAllowPercent);
    values.prepend(top);
    return std::make_unique<NamedPropertyList>(style_.c_str(), values);
  }

 private:
  std::string style_;
  uint16_t id_;
};

// Gives each test a fresh page, options, window and scratch folder. The recording state is static
// because the hook functions capture nothing; it outlives a test, so SetUp resets it.
class StyleCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    start_styles_scripts();
    install_command_dispatchers();
    // Drops whatever an earlier test left in the slots, so that commands start from the default
    // state.
    dispatcher_slots() = DispatcherSlots();
    // The service functions installed below capture nothing and reach the fixture only through
    // these two pointers, so they are set before any of those functions can be called.
    alerts = &alerts_;
    scriptMessages = &scriptText_;
    // Kept so that TearDown can put the process-wide services back for other tests.
    savedAlert_ = app_services().show_error_alert;
    savedMessage_ = app_services().show_interpreter_message;
    savedError_ = console_output().put_error;
    app_services().show_error_alert = [](const char* const* lines) {
      std::string all;
      // The lines end with a null pointer and are joined with a bar: "a" and "b" become "a|b". A
      // null array still adds one empty alert.
      for (int i = 0; lines && lines[i]; ++i) all += std::string(i ? "|" : "") + lines[i];
      alerts->push_back(all);
    };
    app_services().show_interpreter_message = [](const char* text) {
      *scriptMessages += text;
      return 0;
    };
    console_output().put_error = [](const char* bytes, long n) { scriptMessages->append(bytes, size_t(n)); };
    CommandShellHooks& hooks = command_shell_hooks();
    // Recording is a depth counter that starts at 1: a suspend takes it to 0 and stops recording,
    // the matching resume returns it to 1. Nested suspends go below zero and need as many resumes.
    hooks.macroRecordingActive = [] { return recording_ > 0; };
    hooks.suspendMacroRecording = [] { return --recording_ > 0; };
    hooks.resumeMacroRecording = [] { return ++recording_ > 0; };
    hooks.recordCommand = [](EditCommand* command) {
      // Each recorded command ends with a newline, which the expected macro texts must include.
      if (recording_ > 0) macro_ += command->makeMacroString() + "\n";
    };
    recording_ = 1;
    macro_.clear();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("style-commands-" + std::to_string(::getpid()));
    fs::create_directories(dir_);

    colors_ = std::make_unique<ColorMap>();
    auto* page = new Document();
    {
      // The inner block ends the target and the loader before the finished page is given to the
      // options and the window.
      DocumentTarget target(*page);
      HtmlLoader loader(&batch_loader_application());
      ASSERT_TRUE(builder_test::parse_stream(loader, target, kPage));
    }
    // Set before the options are opened, so that the setting is in effect when they are read.
    setrc("styles_path", builder_test::bin_dir().c_str());
    // A failure while opening is caught here and its pending state cleared; options_ then stays
    // null and the next assertion stops the setup.
    catch_frame([&] { options_ = open_display_options(*page->rules()); }, [] { set_pending_failure(nullptr); });
    ASSERT_NE(options_, nullptr);
    window_ = std::make_unique<DocView>();
    window_->setDocument(page);
    // The window gets a plain pointer while the fixture keeps ownership, so the options must
    // outlive the window.
    window_->setDisplayOptions(options_.get());
    doc = page;
  }

  void TearDown() override {
    // The window goes first because it points at the options.
    window_.reset();
    options_.reset();
    colors_.reset();
    fs::remove_all(dir_);
    app_services().show_error_alert = savedAlert_;
    app_services().show_interpreter_message = savedMessage_;
    console_output().put_error = savedError_;
    // Cleared only after the services are restored; in the other order a late alert would write
    // through a null pointer.
    alerts = nullptr;
    scriptMessages = nullptr;
    EditingTest::TearDown();
  }

  bool run(const std::string& form) {
    doctest::ScriptRequest r(form);
    return dispatch_command(window_.get(), *r);
  }
  // The dialog travels as the request's object argument and must stay alive until the dispatch
  // returns.
  bool fromDialog(int16_t number, DialogBase& dialog) {
    CommandRequest r(number);
    r.setObjectArg(&dialog);
    return dispatch_command(window_.get(), r);
  }

  StyleRecord* style(const char* name) { return options_->styleByName(name); }
  // The style's properties in their text forms.
  std::string properties(const char* name) {
    PropertyList list;
    // The record is turned into a list with the help of the affix, ruler and tab tables, so these
    // must be the tables of the same options.
    style(name)->toPropertyList(list, StyleRecordLinks{&options_->affixes(), &options_->rulers(),
                                                      &options_->tabLists()});
    std::string out;
    for (const StyleValue& value : list) out += value.toText();
    return out;
  }
  std::string affixes(const char* name) {
    AffixRecord* record = options_->affixesOf(*style(name));
    // "none" means that the style has no affix record, which differs from "|", a record with both
    // texts missing or empty. A prefix "[" without a suffix gives "[|".
    if (!record) return "none";
    return std::string(record->prefix() ? record->prefix() : "") + "|" + (record->suffix() ? record->suffix() : "");
  }
  int changes() const { return options_->modificationCount(); }
  int undoCount() { return window_->history().undoCount(); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& file) {
    // Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened reads as
    // an empty string.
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
};

// Every command's undo puts back the record with its affixes and the
// modification count; redo applies the change again.
TEST_F(StyleCommandsTest, UndoAndRedoRestoreRecordsAffixesAndCount) {
  ASSERT_TRUE(run("(affix-properties \"B\" \"[\" \"]\")"));
  std::string before = properties("B");
  ASSERT_TRUE(run("(set-properties \"B\" ((font-size 20 points) (format-type block)))"));
  EXPECT_EQ(style("B")->kind(), 1);
  EXPECT_EQ(affixes("B"), "[|]") << "the affixes follow the new record";
  // The affix command and the property command count one each; undoing the second brings the count
  // back to 1.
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
  // The later commands are already undone, so these two steps take back the redone property change
  // and then the first affix command, which brings the count to 0.
  ASSERT_TRUE(run("(undo 1)"));
  ASSERT_TRUE(run("(undo 1)"));
  EXPECT_EQ(affixes("B"), "none");
  EXPECT_EQ(changes(), 0);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(alerts_.empty()) << alerts_.front();
}

// Releasing a done affix command deletes the affixes it replaced.
TEST_F(StyleCommandsTest, ReleasingADoneAffixCommandDeletesTheOldAffixes) {
  ASSERT_TRUE(run("(affix-properties \"B\" \"[\" \"]\")"));
  // The id is taken now because the next command removes it from the style, and the old record can
  // then be found only by number.
  uint16_t first = style("B")->affixId();
  ASSERT_TRUE(options_->affixes().isLive(first));
  ASSERT_TRUE(run("(affix-properties \"B\" \"\" \"\")"));
  EXPECT_EQ(affixes("B"), "none");
  EXPECT_TRUE(options_->affixes().isLive(first)) << "kept for undo";
  // Clearing the history releases the commands in it, and with them the last need for the replaced
  // affixes.
  window_->history().clear();
  EXPECT_FALSE(options_->affixes().isLive(first));
}

// The dialogs' fields by control id: a value that cannot be read or is out
// of range is reported with the class's texts and changes nothing.
TEST_F(StyleCommandsTest, DialogFieldsAreCheckedWithTheirFailureIndexes) {
  struct Case {
    int16_t command;
    std::map<int, std::string> fields;
    const char* report;  // "" when the change is made
  };
  // The rows mark the limits: a line height of 120% passes and 600% does not, and a right margin
  // of 100 beside a left margin of 100 is already reported as less. Where a row fills two fields
  // and one is bad, the text names the bad one.
  const Case cases[] = {
      {30, {{102, "200"}}, "character properties because the font size value is out of range"},
      {30, {{102, "12 furlongs"}}, "the font size units are incorrectly specified"},
      {30, {{102, "big"}}, "the font size value is incorrectly specified"},
      {30, {{110, "600%"}}, "the line height value is out of range"},
      {30, {{110, "4 inches"}}, "the line height value is out of range"},
      {30, {{102, "+12"}, {110, "120%"}}, ""},
      {352, {{101, "9 inches"}}, "separation properties because the top space value is out of range"},
      {352, {{102, "x"}}, "the bottom space value is incorrectly specified"},
      {352, {{101, "1 inch"}, {102, "600%"}}, "the bottom space value is out of range"},
      {339, {{101, "1 inch"}, {102, "2 zz"}}, "ruler properties because the right indent's units"},
      {150, {{101, "0"}, {102, "100"}}, "global properties because the left margin is out of range"},
      {150, {{101, "10"}, {102, "5000"}}, "the right margin is out of range"},
      {150, {{101, "100"}, {102, "100"}}, "the right margin is less than the left margin"},
      {150, {{101, "10"}, {102, "abc"}}, "the right margin value is incorrectly specified"},
      {150, {{101, "1 q"}, {102, "100"}}, "the left margin units are incorrectly specified"},
      {150, {{101, "10 points"}, {102, "6 inches"}}, ""},
      {367, {{101, "9 inches"}}, "character or format properties because the space above value is out of range"},
  };
  for (const Case& c : cases) {
    alerts_.clear();
    // The options are shared by the whole table and accepted rows change them, so the count is
    // taken anew for each row.
    int before = changes();
    FieldsDialog dialog("P", options_->styleId("P"), c.fields);
    // The result is not used; the alert and the change in the count decide the row.
    fromDialog(c.command, dialog);
    std::string shown = alerts_.empty() ? "" : alerts_.front();
    if (*c.report) {
      // The expected text is only a part of the alert, so a row needs to give just the words that
      // identify the failure.
      EXPECT_NE(shown.find(c.report), std::string::npos) << c.command << " " << shown;
      EXPECT_EQ(changes(), before) << c.command << " " << c.report;
    } else {
      EXPECT_TRUE(alerts_.empty()) << c.command << " " << shown;
      EXPECT_EQ(changes(), before + 1) << c.command;
    }
  }
  // Comes from the accepted "+12" row: the sign is kept as a relative size, and the missing unit
  // reads back as points. The rows after it leave this value alone.
  EXPECT_NE(properties("P").find("(font-size + 12 points)"), std::string::npos) << properties("P");
}

// The Separation dialog's Special toggle sets only "tabbed": the style's
// other switches stay.
TEST_F(StyleCommandsTest, SeparationDialogKeepsTheSwitchesItDoesNotOffer) {
  ASSERT_TRUE(run("(set-properties \"P\" ((keep #t) (page-break #t)))"));
  FieldsDialog dialog("P", options_->styleId("P"), {{101, "6 points"}, {103, "1"}});
  ASSERT_TRUE(fromDialog(cmd::kSeparationProperties, dialog));
  std::string p = properties("P");
  EXPECT_NE(p.find("(keep #t)"), std::string::npos) << p;
  EXPECT_NE(p.find("(page-break #t)"), std::string::npos) << p;
  // Shows that the dialog's own field was applied; without it, a command that did nothing would
  // also keep the two switches.
  EXPECT_NE(p.find("(top-space 6 points)"), std::string::npos) << p;
}

// Style names and string values are escaped in the recorded macro, so the
// reader gives back the same texts.
TEST_F(StyleCommandsTest, MacroTextsReadBackToTheSameStrings) {
  PropertyList list;
  // The value ends in a backslash, the hardest case: written without an escape it would join with
  // the closing quotation mark and the string would not end there.
  list.append(StyleValue::withString("say \"hi\" \\", StyleProperty::Prefix));
  list.append(StyleValue::withString("Courier \"New\"", StyleProperty::ForegroundColor));
  std::string text = set_properties_macro("P[CLASS=\"x\"]", list);
  doctest::ScriptRequest form(text);
  ArgCursor& cursor = *form->argCursor();
  EXPECT_STREQ(cursor.getString(), "P[CLASS=\"x\"]");
  // The first call enters the list of properties and the second enters its first entry, the name
  // and value of the prefix.
  cursor.enterList();
  cursor.enterList();
  EXPECT_STREQ(symbol_name(cursor.getSymbol()), "prefix");
  EXPECT_STREQ(cursor.getString(), "say \"hi\" \\");
  // Leaves the prefix entry but stays in the outer list, so the next call enters the second
  // property.
  cursor.leaveList();
  cursor.enterList();
  // Read only to step over the property's name, so that the cursor stands at its value.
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
  // Makes sure that the edit really changed P; otherwise the comparison after the load would prove
  // nothing.
  ASSERT_NE(properties("P"), p);
  // Counted after the three edits, so any entry added by the load would show as a difference.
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
  // Equal bytes cover what the checks on P and B do not, such as the left margin changed to 50
  // pixels above.
  EXPECT_EQ(read(again), text);
}

// A bad value in the third entry is reported; the two entries before it
// stay applied.  A file that is not a text styles file changes nothing.
TEST_F(StyleCommandsTest, LoadReportsABadEntryAndKeepsTheEarlierOnes) {
  std::string bad = path("bad.asf");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded. The word "nonsense" stands where a number belongs.
  std::ofstream(bad) << "(1\n (\".GLOBAL\" ((left-margin 33 pixels)))\n (\"P\" ((font-size 21 points)))\n"
                        " (\"B\" ((font-size nonsense points)))\n)\n";
  run("(load-ascii-styles \"" + bad + "\")");
  EXPECT_EQ(options_->global().leftMargin().valueCopy(), "33");
  EXPECT_NE(properties("P").find("(font-size 21 points)"), std::string::npos) << properties("P");
  // The report may arrive as interpreter output or as an alert, so both are searched together.
  std::string shown = scriptText_;
  for (const std::string& a : alerts_) shown += a;
  EXPECT_NE(shown.find("font-size"), std::string::npos) << shown;

  // Taken after the first load, whose accepted entries had already changed the options.
  int before = changes();
  alerts_.clear();
  std::string other = path("other.asf");
  // The list is well formed but starts with 2 where the file above starts with 1. It is passed
  // over without an alert, and P keeps 21 points instead of getting 9.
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
  // Mode 0555 does not stop a user such as root, for whom the save would succeed. The mode is put
  // back before the skip so that TearDown can delete the folder.
  if (::access(folder.c_str(), W_OK) == 0) {
    ::chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "the folder stays writable for this user";
  }
  // The locked folder refuses new entries, but the existing file could still be opened for
  // writing. The old text survives only if the save does not write over that file in place.
  run("(save-ascii-styles \"" + target + "\")");
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(read(target), "earlier");
  EXPECT_FALSE(alerts_.empty()) << "the failure is reported";
}

}  // namespace
