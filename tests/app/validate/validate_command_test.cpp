// The validate command through the document windows' dispatcher, in the
// product's application object with script procedures answering every
// alert: the completion texts, the quiet flag, the validated mark and the
// selection an error leaves.
#include "app/save/validate_command.h"
#include "app/save/validation_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/files/import_command.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/model/extension_sets.h"
#include "document/rules/rules_checker.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "application_starter.h"
#include "app_test_support.h"
#include "platform/qt/test_support.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as given, and the stream closes on return, so the text is on
// disk before a caller imports the page.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The application is started at the first call and reused afterwards, so tests share one instance
// and its global settings.
app_test::StartedApplication& started() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s;
  return app_test::start_application(app_test::page_windows_setup("validate_test"));
}

EditorApplication& application() { return *started().application; }

// Copies by the string's stored length rather than up to a zero byte. A value that is not a string
// gives an empty result.
std::string script_string(const char* name) {
  Cell* value = symbol_value(lookup_symbol(name));
  return is_string_like(value) ? std::string(string_bytes(value), static_cast<size_t>(string_length(value))) : "";
}

constexpr const char* kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

// Runs the command on real pages in the shared application. The alert script collects what would
// be shown in the script variable *alerts*, each text ended by a bar, and the tests compare that
// string. Because the application outlives a test, SetUp restores the script and the setting, and
// TearDown closes the windows and removes the pages.
class ValidateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = &application();
    ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
    // Some tests turn this on and do not turn it back, so each test begins by resetting it.
    app_settings().rules_checking_always_off = false;
  }
  void TearDown() override {
    // The windows are closed before the files behind them are removed.
    app_->closeEverything();
    for (const fs::path& file : files_) fs::remove(file);
  }

  // A page with the body given, read into an HTML window.
  DocView* open(const char* name, const std::string& body, const std::string& bodyAttributes = "") {
    fs::path path = started().folder / name;
    write_file(path, std::string(kDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY" + bodyAttributes + ">" + body +
                         "</BODY></HTML>\n");
    // Recorded before the import, so the file is removed even when the import fails.
    files_.push_back(path);
    CommandRequest request(cmd::kImport);
    request.setStringArg(path.c_str());
    dispatch_command(CommandContext::chainHead(), request);
    auto* view = dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str()));
    EXPECT_NE(view, nullptr);
    // Drops alerts raised by the import, so a test sees those that come after opening.
    clearAlerts();
    return view;
  }
  // Loading the script again sets *alerts* back to empty.
  static void clearAlerts() { psi_load((started().folder / "alerts.scm").c_str(), false); }
  static std::string alertsText() { return script_string("*alerts*"); }
  // Dispatches validate to the window; a quiet request carries #t.
  static bool validate(DocView* view, bool quiet = false) {
    CommandRequest request(cmd::kValidate);
    if (quiet) request.setBoolArg(true);
    return dispatch_command(view, request);
  }
  // Returns the first matching element in document order, or null. The root, references and
  // comments are passed over even when their id equals the wanted one.
  static DocNode* find(DocView* view, const char* name) {
    Document* document = view->document();
    int wanted = document->elementRules()->elementIndexByName(name);
    for (DocNode* n = document->root(); n;) {
      if (n->elementId() == wanted && n->nodeKind() != NodeKind::Root && n->nodeKind() != NodeKind::CharRef &&
          n->nodeKind() != NodeKind::EntityRef && n->nodeKind() != NodeKind::Comment)
        return n;
      // Children come before siblings. At a leaf the walk climbs to the nearest ancestor with a
      // next sibling; climbing past the root makes n null, which ends the loop.
      if (n->firstChild()) {
        n = n->firstChild();
        continue;
      }
      while (n && !n->next()) n = n->parent();
      if (n) n = n->next();
    }
    return nullptr;
  }

  EditorApplication* app_ = nullptr;
  std::vector<fs::path> files_;
};

TEST_F(ValidateCommandTest, CompletionTextsForDocumentAndSelection) {
  DocView* view = open("valid.htm", "<P>One <B>two</B> three</P>");
  ASSERT_NE(view, nullptr);
  // Cleared first, so that the mark found below must come from the command.
  view->document()->setValidated(false);

  EXPECT_TRUE(validate(view));
  EXPECT_EQ(alertsText(), "info:Validation is complete.|The file has been successfully validated.|");
  EXPECT_TRUE(view->document()->validated());

  // The next edit takes the mark away.
  DocNode* paragraph = find(view, "P");
  view->insertCharAt('x', paragraph, 0);
  EXPECT_FALSE(view->document()->validated());

  clearAlerts();
  // A range from 1 to 5 makes the command check the selection, which changes the completion text.
  view->setSelectionAt(paragraph, 1, 5);
  EXPECT_TRUE(validate(view));
  EXPECT_EQ(alertsText(), "info:Validation is complete.|The selection has been successfully validated.|");
  EXPECT_FALSE(view->document()->validated());  // only a whole validation marks it

  clearAlerts();
  // Start and end are equal, so this is a caret and the whole document is validated again. The
  // quiet request shows no text but still sets the mark.
  view->setSelectionAt(paragraph, 0, 0);
  EXPECT_TRUE(validate(view, true));
  EXPECT_EQ(alertsText(), "");
  EXPECT_TRUE(view->document()->validated());
}

// With rules checking off for good, the parse finds the error: the parser
// reports it, the caret goes there and no completion text follows.
TEST_F(ValidateCommandTest, AnErrorSelectsItsPlace) {
  // Set before the page is opened, so that the text put into UL below stays there for validation
  // to find.
  app_settings().rules_checking_always_off = true;
  DocView* view = open("list.htm", "<UL><LI>a</LI><LI>b</LI></UL>");
  ASSERT_NE(view, nullptr);
  DocNode* list = find(view, "UL");
  ASSERT_NE(list, nullptr);
  // A child element counts as one position in its parent, so offset 0 is before the first LI and
  // offset 1 is between the two. The error must leave the caret at that same offset.
  view->insertCharAt('x', list, 1);  // text between the items
  clearAlerts();
  EXPECT_FALSE(validate(view));
  EXPECT_EQ(alertsText().find("info:"), std::string::npos) << alertsText();
  EXPECT_NE(alertsText().find("Text not allowed here."), std::string::npos) << alertsText();
  EXPECT_EQ(view->selection().node(), list);
  EXPECT_EQ(view->selection().start(), 1u);
  EXPECT_TRUE(view->selection().isCaret());
  EXPECT_FALSE(view->document()->validated());
}

// A missing required value names its element and the line of its tag, so
// that it can be found in a long page.
TEST_F(ValidateCommandTest, AMissingRequiredValueNamesItsElementAndLine) {
  // HTML 4.01 requires DIR on BDO, and this page leaves it out.
  app_settings().rules_checking_always_off = true;
  DocView* view = open("bdo.htm", "<P>a</P>\n<P>b <BDO>c</BDO></P>");
  ASSERT_NE(view, nullptr);
  clearAlerts();
  EXPECT_FALSE(validate(view));
  std::string alerts = alertsText();
  EXPECT_NE(alerts.find("required attribute \"DIR\" must be specified."), std::string::npos) << alerts;
  EXPECT_NE(alerts.find("The element is BDO, on line "), std::string::npos) << alerts;
}

// The rows a list control shows.
std::vector<std::string> list_rows(win::HWND dialog, int id) {
  win::HWND list = win::get_dlg_item(dialog, id);
  std::vector<std::string> rows;
  // A missing control gives no rows, so the comparison in the test fails instead of a message
  // going to a null window.
  int count = list ? static_cast<int>(win::send_message(list, win::LB_GETCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT is given no buffer size, so a row must fit in 255 characters and the ending zero.
    char text[256] = {};
    win::send_message(list, win::LB_GETTEXT, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

std::string window_text(win::HWND window) {
  // The length leaves out the ending zero, so one byte is added for it and the resize drops it
  // again: a title of 10 characters needs 11 bytes and ends as a string of 10.
  std::string text(static_cast<size_t>(win::get_window_text_length(window)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void click(win::HWND dialog, int id) {
  win::HWND item = win::get_dlg_item(dialog, id);
  ASSERT_TRUE(item) << "no item " << id;
  win::test::mouse_click(item, {5, 5});
}

// Runs `action` on the dialog of that title once it is open.
void when_shown(const char* title, std::function<void(win::HWND)> action) {
  // A modal dialog holds its caller until it closes, so the action is queued beforehand and runs
  // from the dialog's own message loop. The lambda keeps its own copy of the action, since this
  // function has returned by then.
  win::test::schedule(win::get_tick_count() + 10, [title, action] {
    win::HWND dialog = win::find_window(nullptr, title);
    ASSERT_TRUE(dialog) << title << " is not open";
    action(dialog);
  });
}

// A page using an extension of each browser: validation counts them and
// shows its notice; More... lists the uses of the set chosen.
TEST_F(ValidateCommandTest, ExtensionsUsedAreShownPerSet) {
  // MARGINWIDTH belongs to the Netscape set and LEFTMARGIN to the Microsoft one, so each set has
  // exactly one use to list.
  DocView* view = open("margins.htm", "<P>text</P>", " MARGINWIDTH=\"4\" LEFTMARGIN=\"2\"");
  ASSERT_NE(view, nullptr);
  win::test::ManualClock clock(1000);
  std::vector<std::string> choices, first, chosen;
  // The actions write to the test's local variables by reference, which holds because validate
  // returns after both dialogs have closed.
  when_shown("Validation", [&](win::HWND notice) {
    // Queued before More... is clicked, because that click opens the second dialog.
    when_shown("HTML Extensions Used", [&](win::HWND used) {
      win::HWND choice = win::get_dlg_item(used, HtmlExtensionsDialog::kDefinedId);
      first = list_rows(used, HtmlExtensionsDialog::kDefinedListId);
      choices.push_back(window_text(choice));
      win::set_focus(choice);
      // Down chooses the second set and Up goes back to the first; the list must be filled anew
      // each time.
      win::test::key_click(choice, Qt::Key_Down);
      win::test::pump();
      choices.push_back(window_text(choice));
      chosen = list_rows(used, HtmlExtensionsDialog::kDefinedListId);
      win::test::key_click(choice, Qt::Key_Up);
      win::test::pump();
      choices.push_back(window_text(choice));
      // Replaces the first reading, so the check below covers the rows shown after returning to
      // the first set.
      first = list_rows(used, HtmlExtensionsDialog::kDefinedListId);
      click(used, win::IDOK);
    });
    click(notice, ValidationNoticeDialog::kMoreId);
    win::test::pump();
    // Closing the notice lets the waiting validate call return.
    click(notice, win::IDOK);
  });
  EXPECT_TRUE(validate(view));
  EXPECT_EQ(choices, (std::vector<std::string>{"Netscape Navigator ", "Microsoft Internet Explorer ",
                                               "Netscape Navigator "}));
  EXPECT_EQ(first, std::vector<std::string>{"attribute MARGINWIDTH for element BODY"});
  EXPECT_EQ(chosen, std::vector<std::string>{"attribute LEFTMARGIN for element BODY"});
  EXPECT_FALSE(win::find_window(nullptr, "Validation"));
  // Counts are per validation.
  ExtensionSets* sets = dynamic_cast<HtmlView*>(view)->extensionSets();
  ASSERT_NE(sets, nullptr);
  EXPECT_FALSE(sets->anyUsed());
  // Counting by hand finds uses in the same page, which shows that the sets were empty above
  // because validation had cleared them.
  ExtensionCountWalker(view, true).count(*sets);
  EXPECT_TRUE(sets->anyUsed());
  sets->clearUsage();

  // In batch mode the notice would wait for nobody: the validation ends.
  set_batch_mode(true);
  // No action is queued this time, so a notice would have nobody to close it. The result is kept
  // until batch mode is off again.
  bool validated = validate(view);
  set_batch_mode(false);
  EXPECT_TRUE(validated);
  EXPECT_TRUE(view->document()->validated());
}

// A batch run of the real program validating such a page ends normally.
TEST(ValidateBatch, ABatchValidationOfAPageWithExtensionsEnds) {
  // This run is a separate process with its own folder, so it needs its own settings file, page
  // and script.
  fs::path folder = app_test::make_test_folder("validate_batch");
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  write_file(folder / "qvapp4.ini", "scmlib_dir = " + std::string(QV_SOURCE_DIR) + "/data/scripts\nextid_map = " +
                                        QV_SOURCE_DIR + "/data/rules/extid.map\nrules_path = " + bin +
                                        "\nstyles_path = " + bin + "\ndefault_font_name = DejaVu Sans\n");
  write_file(folder / "page.htm", std::string(kDoctype) +
                                      "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY MARGINWIDTH=\"4\"><P>x</P></BODY></HTML>\n");
  // The hook runs validate once the event loop starts, after the page named on the command line
  // has been opened.
  write_file(folder / "validate.scm", "(define (*event-loop-startup-hook*) (do-command 'validate))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "validate.scm", "page.htm"});
  // The program's error output is printed if the exit code is not zero.
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

// Without used extensions the dialogs are made with an empty set list.
TEST_F(ValidateCommandTest, ExtensionDialogsAreMadeWithTheirTexts) {
  ExtensionSets sets;
  // False chooses the wording for a selection instead of the whole file.
  ValidationNoticeDialog notice(win::HWND{}, false, sets);
  EXPECT_STREQ(notice.getItemText(21), "The selection has successfully validated but uses extensions to");
  EXPECT_STREQ(notice.getItemText(24), "have been detected, and which browsers may not support them.");
  EXPECT_NE(notice.findItem(ValidationNoticeDialog::kMoreId), nullptr);
  // The template is built without showing the dialog, so no answer is needed.
  EXPECT_TRUE(notice.buildTemplate());

  HtmlExtensionsDialog used(win::HWND{}, "HTML Extensions Used", true, sets, false);
  EXPECT_STREQ(used.getItemLabel(HtmlExtensionsDialog::kDefinedId), "Extensions defined by:");
  EXPECT_EQ(used.findItem(HtmlExtensionsDialog::kUnsupportedId), nullptr);  // every set used is supported
  EXPECT_TRUE(used.buildTemplate());
}

}  // namespace
