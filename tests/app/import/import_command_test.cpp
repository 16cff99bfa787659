// The import command in the product's application object (made once for
// the test program, not in batch mode, with script procedures answering
// every alert and question, so that nothing waits for a person): pages
// read into windows, rules checking turned on or left off, the failures
// and what each leaves behind.
#include "app/files/import_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/program/program_installer.h"
#include "app/files/recent_files.h"
#include "app/files/interpret_command.h"
#include "app/shell/shell_hooks.h"
#include "commands/core/application_hooks.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/writer/doc_writer.h"
#include "document/tree/text_node.h"
#include "document/command/null_context.h"
#include "document/rules/rules_checker.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/rules_file_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "application_starter.h"
#include "qv_test_paths.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/text_doc_view.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The product's identifier map, less its line for documents without a
// document type declaration, plus the small test document type.
std::string test_extid_map() {
  std::string map = "~ \"^note\\.dtd$\" note.qvr\n";
  std::istringstream product(read_file(fs::path(QV_SOURCE_DIR) / "data/rules/extid.map"));
  // The whole line is compared, so other spacing in the product's map would let that line through.
  for (std::string line; std::getline(product, line);)
    if (line != "~ ~ qvapp4.qvr") map += line + "\n";
  return map;
}

// The setup below runs on the first call only; later calls return the same application and folder.
app_test::StartedApplication& started() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s;
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "import_test";
  setup.files = {{"extid.map", test_extid_map()}, {"alerts.scm", app_test::kNotingAlertScript}};
  setup.extidMap = "{folder}/extid.map";
  // The rules are looked for in two folders, the built program's and the one with the test
  // document type.
  setup.settings = "rules_path = " + bin + ";" + QV_IMPORT_RULES_DIR + "\nstyles_path = " + bin +
                   "\ndefault_font_name = DejaVu Sans\nopen_market_template_offer =\n";
  setup.arguments = {"-s", "{folder}/alerts.scm"};
  setup.batch = false;
  app_test::StartedApplication& s = app_test::start_application(setup);
  // EXPECT, because ASSERT can only be used in a function that returns void.
  EXPECT_NE(psi_load((s.folder / "alerts.scm").c_str(), false), BAD);
  return s;
}

EditorApplication& application() { return *started().application; }

// The open command's stand-in: `open` of a path reads the file as a
// plain-text window (line ends made single CRs), as the open command does.
class OpenStandIn : public CommandContext {
 public:
  // Null for other requests leaves them to the rest of the chain. An open request is carried out
  // here, while the command is being asked for, and answered with handled_command().
  EditCommand* commandForRequest(CommandRequest& request) override {
    if (request.commandNumber() != cmd::kOpen || request.argType() != arg_kind::kString)
      return nullptr;
    std::string text = read_file(request.stringArg()), crOnly;
    // A line feed after a carriage return is dropped and a lone one becomes a carriage return, so
    // "a\r\nb\nc" is read as "a\rb\rc".
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) crOnly += text[i] == '\n' ? '\r' : text[i];
    auto* document = new Document();
    document->root()->insertText(0, CountedString(crOnly.c_str()));
    auto* window = new TextDocView(document, nullptr);
    window->setFileAndTitle(request.stringArg(), nullptr);
    the_application()->addDocument(window);
    ++opened;
    return handled_command();
  }
  // Starts at 0 in each test, as the fixture is made anew. 1 means that an import fell back to the
  // plain text of its file, 0 that it did not.
  int opened = 0;
};

// The bytes are taken by length, so a NUL inside the value is kept. A value that is not
// string-like reads as empty.
std::string script_string(const char* name) {
  Cell* value = symbol_value(lookup_symbol(name));
  return is_string_like(value) ? std::string(string_bytes(value), static_cast<size_t>(string_length(value))) : "";
}

// The application outlives the fixture, so whatever a test changes in it must either be undone in
// TearDown or be set again by the next SetUp.
class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = &application();
    // Brings back the usual answers in case the test before loaded others, and empties the record
    // of alerts.
    ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
    // Answers as if nobody chose a rules file, so an import that finds none fails and does not
    // wait for a choice.
    app_services().choose_rules_file = [](const char*, const char*, const char*, const char*, const char*,
                                          std::string&) { return false; };
    shell_hooks().showStatusText = [](const char* text) { status() = text; };
    shell_hooks().showProgressText = [](const char* text) { progress() = text; };
    // A copy of the whole set, taken before two of its entries are replaced, so that TearDown can
    // put all of them back.
    savedHooks_ = application_hooks();
    // The count goes up on suspend and down on resume, so it is 0 again only when the calls
    // balance.
    application_hooks().suspendInspectorUpdates = [] { ++suspended(); };
    application_hooks().resumeInspectorUpdates = [] { --suspended(); };
    CommandContext::insertInChain(application_dispatcher_context(), &open_);
    app_settings().rules_checking_always_off = false;
    app_settings().import_convert_ISOlat1 = false;
    // A text that is never empty in use: a test that finds "" afterwards knows that the hook was
    // called to clear the field, not that it was never called.
    status() = "unset";
    progress() = "unset";
    suspended() = 0;
  }
  void TearDown() override {
    // open_ is a member of the fixture and dies with it, so the chain must let go of it first.
    CommandContext::removeFromChain(&open_);
    // The windows close while the fixture's hooks are still in place.
    app_->closeEverything();
    shell_hooks().showStatusText = nullptr;
    shell_hooks().showProgressText = nullptr;
    // The application's own entries stay for the next test.
    application_hooks() = savedHooks_;
    // Otherwise a later test that looks for this dialog could find the one left by an earlier
    // import.
    dialog_registry().deleteDialog(dlg::kRulesFile);
    for (const fs::path& file : files_) fs::remove(file);
  }

  // Static, because the hook lambdas capture nothing and so have no fixture to write to. The text
  // therefore lasts from test to test and SetUp has to set it.
  static std::string& status() {
    static std::string text;
    return text;
  }
  // The left field: the command's progress texts.
  static std::string& progress() {
    static std::string text;
    return text;
  }
  static int& suspended() {
    static int count;
    return count;
  }

  // Writes a page and notes it for removal. A name used twice overwrites the file and is noted
  // twice, which does no harm, since removing a file that is gone is not an error.
  std::string page(const char* name, const std::string& text) {
    fs::path path = started().folder / name;
    write_file(path, text);
    files_.push_back(path);
    return path.string();
  }
  // Dispatches `import` with the path from the head of the chain.
  bool import(const std::string& path) {
    // No argument cursor is given, so the command acts as if a person had chosen it. Tests of
    // failing imports leave the result aside and look at the alerts and windows.
    CommandRequest request(cmd::kImport);
    request.setStringArg(path.c_str());
    return dispatch_command(CommandContext::chainHead(), request);
  }
  // Null both when no document has this path and when the one found is not a DocView.
  DocView* window(const std::string& path) { return dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str())); }
  // Busy off, progress text empty, inspector resumed.
  void expectSettled() {
    EXPECT_EQ(KwApplication::busyCount(), 0);
    // SetUp left "unset" here, so an empty text shows that the command cleared the field itself.
    EXPECT_EQ(progress(), "");
    EXPECT_EQ(suspended(), 0);
  }

  EditorApplication* app_ = nullptr;
  OpenStandIn open_;
  std::vector<fs::path> files_;
  ApplicationHooks savedHooks_;
};

// Keeps to the rules of its document type, so the import turns rules checking on and raises no
// alert.
constexpr const char* kValid =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><H1>Head</H1><P>Text.</P></BODY></HTML>\n";

struct CheckingCase {
  const char* name;
  const char* text;
  // The first flag is the setting the case starts with, the second the state expected after the
  // import.
  bool alwaysOff;
  bool checking;
  const char* selected;  // the element selected, or null for the caret at the start
};

TEST_F(ImportTest, RulesCheckingAfterValidation) {
  // A valid page turns checking on unless the setting forbids it. The last page has a table with
  // two captions, which breaks the rules, so checking stays off and a caption is left selected to
  // show the place.
  const CheckingCase cases[] = {
      {"valid", kValid, false, true, nullptr},
      {"always off", kValid, true, false, nullptr},
      {"invalid",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
       "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><TABLE><CAPTION>c</CAPTION><CAPTION>d</CAPTION>"
       "<TR><TD>x</TABLE></BODY></HTML>\n",
       false, false, "CAPTION"},
  };
  for (const CheckingCase& c : cases) {
    SCOPED_TRACE(c.name);
    app_settings().rules_checking_always_off = c.alwaysOff;
    std::string path = page("checking.htm", c.text);
    ASSERT_TRUE(import(path));
    DocView* w = window(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->document()->rulesChecker().checking(), c.checking);
    // The progress texts are cleared; the right field keeps the state.
    EXPECT_EQ(progress(), "");
    EXPECT_EQ(status(), c.checking ? "Rules Checking: On" : "Rules Checking: Off");
    EXPECT_EQ(KwApplication::busyCount(), 0);
    EXPECT_EQ(suspended(), 0);
    if (c.selected) {
      // The selection is a parent node with a range of child positions, so the selected element is
      // the child whose index equals the start.
      DocNode* at = w->selectionNode()->firstChild();
      for (uint32_t i = 0; at && at->index() != w->selectionStart(); at = at->next()) ++i;
      ASSERT_NE(at, nullptr);
      EXPECT_EQ(w->elementDisplayName(at), c.selected);
      // A range of one position covers just that element.
      EXPECT_EQ(w->selectionEnd(), w->selectionStart() + 1);
    }
    // Each round writes the same file name. A window left open would make the next import only
    // activate it and not read the new text.
    app_->closeEverything();
  }
}

TEST_F(ImportTest, TheWindowIsNamedAfterTheFileAndListed) {
  std::string path = page("named.htm", kValid);
  ASSERT_TRUE(import(path));
  DocView* w = window(path);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->filePath(), path.c_str());
  EXPECT_STREQ(w->title(), "named.htm");
  EXPECT_EQ(active_document(), w);
  // Building the document counts as no change, so a fresh window has nothing to save.
  EXPECT_EQ(w->changeCount(), 0);
  EXPECT_EQ(recent_file_entry(254)->path, path);
  EXPECT_EQ(recent_file_entry(254)->window, w);
}

TEST_F(ImportTest, ADoctypeNamingNoRulesIsReportedAndMakesNoWindow) {
  std::string path = page("norules.htm", "<!DOCTYPE FOO PUBLIC \"-//X//DTD Nothing//EN\">\n<FOO>x</FOO>\n");
  // The number of open documents is compared before and after, which also catches a window that
  // was made but not given this path.
  int before = app_->documents().count();
  import(path);
  EXPECT_EQ(app_->documents().count(), before);
  EXPECT_EQ(window(path), nullptr);
  EXPECT_NE(script_string("*alerts*").find("no rules file was specified in the DOCTYPE"),
            std::string::npos)
      << script_string("*alerts*");
  expectSettled();
}

// Declining to make the missing display options of a document type stops
// the import with that cause, not with a document type said to be missing;
// the rules are not kept, so the next import asks again.
TEST_F(ImportTest, DecliningToMakeDisplayOptionsSaysTheyAreMissing) {
  std::vector<fs::path> made;  // the test type's options, made by an earlier import
  // XDG_DATA_HOME must be set by now, because a path cannot be made from a null pointer.
  for (const auto& entry : fs::recursive_directory_iterator(std::getenv("XDG_DATA_HOME")))
    if (entry.path().stem() == "note") made.push_back(entry.path());
  // The files are collected first and removed afterwards, so that the folder does not change while
  // the iterator walks through it.
  for (const fs::path& file : made) fs::remove(file);
  std::string path = page("declined.sgm", "<!DOCTYPE NOTE SYSTEM \"note.dtd\">\n<NOTE><P>x</NOTE>\n");
  // Replaces one procedure of the alert script: the question is still noted, but the answer #t now
  // means cancel.
  std::string decline = page("decline.scm", "(define (want-to-cancel lines first second) (note-lines \"question\" lines) #t)\n");
  ASSERT_NE(psi_load(decline.c_str(), false), BAD);

  import(path);
  std::string alerts = script_string("*alerts*");
  EXPECT_NE(alerts.find("Do you want to create a new display options file?"), std::string::npos) << alerts;
  EXPECT_NE(alerts.find("Could not open the document because its display options file is missing."), std::string::npos) << alerts;
  EXPECT_EQ(alerts.find("DOCTYPE"), std::string::npos) << alerts;
  EXPECT_EQ(window(path), nullptr);
  expectSettled();

  // The record starts empty again, so the question found below comes from the second import and
  // not from the declined one.
  ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);  // answers "create"
  import(path);
  EXPECT_NE(script_string("*alerts*").find("Do you want to create a new display options file?"), std::string::npos)
      << script_string("*alerts*");
  EXPECT_NE(window(path), nullptr);
}

// A file that is not text is refused with a word, before anything is made
// of its bytes.
TEST_F(ImportTest, AFileThatIsNotTextIsRefused) {
  // The literal is split after \x7f because the E that follows is a hex digit and would join the
  // escape. The length of 28 is given because the bytes include zeros; read as a C string they
  // would end after seven.
  const std::string bytes("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x05\0\0", 28);
  // The markup at the end must not be enough to make the file count as a page.
  std::string path = page("binary.htm", bytes + bytes + "<P>text</P>");
  int before = app_->documents().count();
  import(path);
  EXPECT_NE(script_string("*alerts*").find("binary.htm is not a text page."), std::string::npos)
      << script_string("*alerts*");
  EXPECT_EQ(app_->documents().count(), before);
  EXPECT_EQ(window(path), nullptr);
  EXPECT_EQ(KwApplication::busyCount(), 0);
  EXPECT_EQ(suspended(), 0);
}

struct StrayControlCase {
  const char* name;
  // A std::string and not a pointer, because one case has a NUL inside its text.
  std::string body;
  const char* kept;  // the body as the page holds it
  const char* told;  // what the one warning names
};

// Control characters other than tab and the line ends, raw or referenced,
// never enter the page: they are dropped, and the person is told once.
TEST_F(ImportTest, StrayControlCharactersAreDroppedWithOneWarning) {
  using namespace std::string_literals;
  // The literals are split where the next letter would be read as part of a hex escape. A
  // referenced tab is kept as white space and comes out of the paragraph as a blank. In the last
  // case a NUL and another control character are both dropped, yet the single warning names the
  // NUL.
  const StrayControlCase cases[] = {
      {"raw in a paragraph", "<P>a\x01" "b\x1b" "c\x7f" "d\x1f" "e</P>", "<P>abcde</P>", "control characters"},
      {"PRE keeps tab and line ends", "<PRE>a\tb\x0c\nc\x08</PRE>", "<PRE>a\tb\nc</PRE>", "control characters"},
      {"references", "<P>a&#27;b&#1;c&#9;d</P>", "<P>abc d</P>", "control characters"},
      {"after a NUL", "<P>a\0b\x02" "c</P>"s, "<P>abc</P>", "NUL characters"},
  };
  for (const StrayControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
    std::string path = page("controls.htm", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                                            "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" +
                                                c.body + "</BODY></HTML>\n");
    import(path);
    DocView* w = window(path);
    ASSERT_NE(w, nullptr) << script_string("*alerts*");
    MemoryStream stream(256);
    // The document is written back as markup, so that what the tree holds can be searched as text.
    DocWriter writer(WriterDocument::of(*w->document()));
    // The PRE case expects a bare "\n" in the output, which this setting gives.
    writer.setLineEnds(1);
    writer.setPrologFlags(0);
    writer.writeTo(stream);
    std::string markup(stream.data(), stream.length());
    EXPECT_NE(markup.find(c.kept), std::string::npos) << markup;
    std::string alerts = script_string("*alerts*");
    size_t told = alerts.find("dropped");
    EXPECT_NE(alerts.find(c.told), std::string::npos) << alerts;
    // Searching on from one past the first match proves that the word occurs exactly once.
    EXPECT_TRUE(told != std::string::npos && alerts.find("dropped", told + 1) == std::string::npos) << alerts;
    app_->closeEverything();
  }
}

TEST_F(ImportTest, AMissingFileIsReported) {
  import((started().folder / "no-such.htm").string());
  EXPECT_NE(script_string("*alerts*").find("no-such.htm"), std::string::npos) << script_string("*alerts*");
  EXPECT_EQ(app_->documents().count(), 0);
  expectSettled();
}

TEST_F(ImportTest, ASecondImportOnlyActivatesTheOpenWindow) {
  std::string path = page("twice.htm", kValid);
  std::string other = page("other.htm", kValid);
  ASSERT_TRUE(import(path));
  DocView* first = window(path);
  ASSERT_TRUE(import(other));
  // The other window must be in front here, or the check that the first one becomes active would
  // prove nothing.
  ASSERT_NE(active_document(), first);
  ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
  import(path);
  EXPECT_EQ(app_->documents().count(), 2);
  EXPECT_EQ(active_document(), first);
  // The record holds the kind of alert, a colon, and then the lines of the message, each closed by
  // a bar.
  EXPECT_EQ(script_string("*alerts*"), "info:The document|twice.htm|is already open.|");
  expectSettled();

  // From a script: no alert.
  ASSERT_NE(psi_load((started().folder / "alerts.scm").c_str(), false), BAD);
  // The script's argument list is the path and a flag for holding the redraw, #f here.
  Cell* arguments = cons(make_string_n(path.data(), static_cast<intptr_t>(path.size())), cons(Pfalse, Pnil));
  ArgCursor cursor("import", arguments);
  CommandRequest request(cmd::kImport, &cursor);
  dispatch_command(CommandContext::chainHead(), request);
  EXPECT_EQ(app_->documents().count(), 2);
  EXPECT_EQ(script_string("*alerts*"), "");
}

TEST_F(ImportTest, AScriptImportHoldsRedrawAndRecordsFalse) {
  std::string path = page("held.htm", kValid);
  Cell* arguments = cons(make_string_n(path.data(), static_cast<intptr_t>(path.size())), cons(Ptrue, Pnil));
  ArgCursor cursor("import", arguments);
  CommandRequest request(cmd::kImport, &cursor);
  // The command is made by hand and not dispatched, so that its state can be examined between
  // reading the arguments and running, and again afterwards.
  ImportCommand command(cmd::kImport, app_);
  catch_frame([&] { command.readArguments(request); });
  ASSERT_FALSE(failure_pending());
  EXPECT_TRUE(command.holdsRedraw());
  EXPECT_TRUE(command.scripted());
  catch_frame([&] { command.run(); });
  DocView* w = window(path);
  ASSERT_NE(w, nullptr);
  // The hold outlasts the command: the window is still held when run() has returned.
  EXPECT_EQ(w->redrawHold(), 1);
  // The record says #f although the call passed #t, so replaying it does not hold the redraw.
  EXPECT_EQ(command.makeMacroString(), "(import \"" + path + "\" #f)");

  ImportCommand quoted(cmd::kImport, app_);
  // Only the text of the record matters here, so the file need not exist. Each quote and each
  // backslash in the name gets a backslash in front of it.
  quoted.setFileName("/x/a \"b\"\\c.htm");
  EXPECT_EQ(quoted.makeMacroString(), "(import \"/x/a \\\"b\\\"\\\\c.htm\" #f)");
  // The product's HTML window never holds its redraw.
  HtmlImportCommand html(cmd::kImport, app_);
  // The first cursor has been read already, so the second command gets an argument list and a
  // cursor of its own.
  Cell* again = cons(make_string_n(path.data(), static_cast<intptr_t>(path.size())), cons(Ptrue, Pnil));
  ArgCursor second("import", again);
  CommandRequest htmlRequest(cmd::kImport, &second);
  // The page must be closed before it is imported again, or the second command would only activate
  // the held window. From here on w no longer points to a window.
  app_->closeEverything();
  catch_frame([&] { html.readArguments(htmlRequest); });
  catch_frame([&] { html.run(); });
  ASSERT_NE(window(path), nullptr);
  EXPECT_EQ(window(path)->redrawHold(), 0);
}

TEST_F(ImportTest, ScriptImportsNeedTheirTwoArguments) {
  std::string path = page("args.htm", kValid);
  // Three arguments, the path and two flags, are one more than the command takes.
  Cell* arguments = cons(make_string_n(path.data(), static_cast<intptr_t>(path.size())), cons(Ptrue, cons(Ptrue, Pnil)));
  ArgCursor cursor("import", arguments);
  CommandRequest request(cmd::kImport, &cursor);
  HtmlImportCommand command(cmd::kImport, app_);
  // catch_frame answers false when its body fails. The handler clears the pending failure, so it
  // does not reach the tests that follow.
  bool failed = !catch_frame([&] { command.readArguments(request); }, [] { set_pending_failure(nullptr); });
  EXPECT_TRUE(failed);
}

struct ConversionCase {
  const char* name;
  // These go into the three import settings of the same order: ISOlat1, ISOnum and character
  // references.
  bool lat1, num, charRef;
  const char* content;  // the paragraph's text; NUL marks a reference node
};

TEST_F(ImportTest, CharacterAndEntityReferenceConversions) {
  // The test document type defines no entities at all.
  const char* text = "<!DOCTYPE NOTE SYSTEM \"note.dtd\">\n<NOTE><P>caf&eacute; &frac12; &#8220;</NOTE>\n";
  // Each setting converts one of the three references: é is in ISOlat1, ½ in ISOnum, and the
  // numeric one becomes byte \x93, the Windows-1252 place of character 8220. What is not converted
  // stays a reference node, seen as a NUL in the text.
  const ConversionCase cases[] = {
      {"none", false, false, false, "caf\0 \0 \0"},
      {"ISOlat1", true, false, false, "caf\xE9 \0 \0"},
      {"ISOlat1 and ISOnum", true, true, false, "caf\xE9 \xBD \0"},
      {"character references", false, false, true, "caf\0 \0 \x93"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    app_settings().import_convert_ISOlat1 = c.lat1;
    app_settings().import_convert_ISOnum = c.num;
    app_settings().import_convert_char_ref = c.charRef;
    std::string path = page("note.sgm", text);
    ImportCommand command(cmd::kImport, app_);
    command.setFileName(path.c_str());
    catch_frame([&] { command.run(); }, [] { set_pending_failure(nullptr); });
    DocView* w = window(path);
    ASSERT_NE(w, nullptr);
    // The first child of the document's first child has to be the paragraph, and its text is read
    // directly from the node.
    DocNode* p = w->document()->root()->firstChild()->firstChild();
    auto* textual = dynamic_cast<TextNode*>(p);
    ASSERT_NE(textual, nullptr);
    // The length of 8 is given because of the NULs: three letters, then a character, a blank, a
    // character, a blank and a character.
    EXPECT_EQ(std::string(textual->text().data(), textual->length()), std::string(c.content, 8));
    app_->closeEverything();
  }
  // SetUp resets only the ISOlat1 setting, so the other two are put back here.
  app_settings().import_convert_ISOnum = false;
  app_settings().import_convert_char_ref = false;
}

TEST_F(ImportTest, AParseErrorOpensTheTextWithTheCaretWhereTheParserStopped) {
  // A misspelt document type declaration (parser error 11) after two CR LF
  // line ends: the caret counts characters of the text window, whose line
  // ends are single CRs, so it stands on the blank after "<!DOCTYP".
  std::string text = "<!-- a -->\r\n<!-- b -->\r\n<!DOCTYP HTML>\r\n<P>x\r\n";
  std::string path = page("nodoctype.htm", text);
  import(path);
  ASSERT_EQ(DocumentBuilder::lastError(), 11);
  auto* dialog = dynamic_cast<RulesFileDialog*>(dialog_registry().dialogAt(dlg::kRulesFile));
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->getItemText(RulesFileDialog::kMessageId), "Document type declaration is missing.");
  EXPECT_EQ(open_.opened, 1);
  DocView* w = window(path);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(dynamic_cast<TextDocView*>(w), nullptr);
  EXPECT_EQ(active_document(), w);
  std::string crOnly;
  for (char c : text)
    if (c != '\n') crOnly += c;
  // The eight characters of "<!DOCTYP" are skipped. Each comment line takes 11 characters in the
  // window, so the caret stands at 22 + 8 = 30; in the file, with its two-byte line ends, the same
  // place is 32.
  size_t stop = crOnly.find("<!DOCTYP") + 8;
  EXPECT_EQ(w->selectionNode(), w->document()->root());
  EXPECT_EQ(w->selectionStart(), stop);
  EXPECT_EQ(w->selectionEnd(), stop);
  expectSettled();
  EXPECT_EQ(app_->documents().count(), 1);  // the text window only
}

TEST_F(ImportTest, ATextFileWithoutAConverterAsksOncePerRun) {
  std::string text = page("plain.txt", "Just some words.\n");
  import(text);
  import(text);  // the window is open by now: only activated, no question
  // A different file, not open yet, is really read, so this is the import that could ask a second
  // time.
  std::string other = page("plain2.txt", "More words.\n");
  import(other);
  std::string alerts = script_string("*alerts*");
  size_t first = alerts.find("question:The keyview path variable is unset.|No file conversions will be possible.|");
  // The search for a second question starts behind the first, in a record that covers all three
  // imports.
  ASSERT_NE(first, std::string::npos) << alerts;
  EXPECT_EQ(alerts.find("question:The keyview", first + 1), std::string::npos) << alerts;
  // Read as HTML after all: the loader gives it its structure.
  DocView* w = window(text);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(app_->documents().count(), 2);
  expectSettled();
}

TEST_F(ImportTest, ATemplateOpensUntitledAndNeverAsksAboutAnOpenFile) {
  std::string path = page("template.htm", kValid);
  // The second round would only activate a window if the first had kept the file's path, so two
  // windows show that it did not.
  for (int n = 0; n < 2; ++n) {
    CommandRequest request(cmd::kOpenTemplate);
    request.setStringArg(path.c_str());
    ASSERT_TRUE(dispatch_command(CommandContext::chainHead(), request));
  }
  EXPECT_EQ(app_->documents().count(), 2);
  EXPECT_EQ(window(path), nullptr);
  auto* w = dynamic_cast<DocView*>(active_document());
  ASSERT_NE(w, nullptr);
  // A search backwards from position 0 can match only at the start, so this tests that the name
  // begins with "Scratch".
  EXPECT_EQ(std::string(w->filePath()).rfind("Scratch", 0), 0u) << w->filePath();
  EXPECT_EQ(script_string("*alerts*"), "");
}

// A text window holding `text` (line ends as single CRs, as the open
// command reads them), named `path`, listed and active.
TextDocView* text_window(EditorApplication& application, const std::string& path, const std::string& text) {
  // Carriage returns are dropped and each line feed becomes one. A text written with bare line
  // feeds keeps its length, so an offset found in it is also the offset in the window.
  std::string crOnly;
  for (char c : text)
    if (c != '\r') crOnly += c == '\n' ? '\r' : c;
  auto* document = new Document();
  document->root()->insertText(0, CountedString(crOnly.c_str()));
  auto* window = new TextDocView(document, nullptr);
  window->setFileAndTitle(path.c_str(), nullptr);
  application.addDocument(window);
  application.setActiveDocument(window);
  return window;
}

bool interpret(DocView* source) {
  // The request starts at the window itself and not at the head of the chain, so the window meant
  // need not be the active one.
  CommandRequest request(cmd::kInterpret);
  return dispatch_command(source, request);
}

TEST_F(ImportTest, InterpretMakesAStructuredWindowFromTheText) {
  std::string path = (started().folder / "interpreted.htm").string();  // never written: the text is the window's
  TextDocView* source = text_window(*app_, path, kValid);
  ASSERT_TRUE(interpret(source));
  // The text window stays open beside the structured one made from it.
  ASSERT_EQ(app_->documents().count(), 2);
  auto* w = dynamic_cast<DocView*>(active_document());
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w, source);
  ASSERT_TRUE(w->hasRules());
  EXPECT_TRUE(w->document()->rulesChecker().checking());
  // Other nodes may stand before the HTML element under the root, so its siblings are walked
  // through until it is found.
  DocNode* html = w->document()->root()->firstChild();
  while (html && w->elementDisplayName(html) != "HTML") html = html->next();
  EXPECT_NE(html, nullptr);
  // The new window takes over the path of the text window, so two open documents now share it.
  EXPECT_STREQ(w->filePath(), path.c_str());
  EXPECT_EQ(open_.opened, 0);
  EXPECT_EQ(script_string("*alerts*"), "");
  expectSettled();

  // This second command only reads its arguments and is never run. It takes its file name from the
  // source window, as the record below shows.
  InterpretCommand command(app_, source);
  CommandRequest request(cmd::kInterpret);
  catch_frame([&] { command.readArguments(request); });
  ASSERT_FALSE(failure_pending());
  EXPECT_STREQ(command.progressText(), "Interpreting...");
  EXPECT_EQ(command.makeMacroString(), "(interpret \"" + path + "\" #f)");
}

TEST_F(ImportTest, InterpretOfADoctypeErrorLeavesTheTextActiveWithTheCaretThere) {
  std::string text = "<!-- a -->\n<!DOCTYP HTML>\n<P>x\n";
  std::string path = (started().folder / "bad_doctype.htm").string();
  TextDocView* source = text_window(*app_, path, text);
  interpret(source);
  ASSERT_EQ(DocumentBuilder::lastError(), 11);
  EXPECT_EQ(active_document(), source);
  // The text has bare line feeds, so its offsets are the window's: 11 for the first line and 8 for
  // "<!DOCTYP" give 19.
  size_t stop = text.find("<!DOCTYP") + 8;
  EXPECT_EQ(source->selectionNode(), source->document()->root());
  EXPECT_EQ(source->selectionStart(), stop);
  EXPECT_EQ(source->selectionEnd(), stop);
  EXPECT_EQ(open_.opened, 0);  // the window itself, not the file again
  EXPECT_EQ(app_->documents().count(), 1);  // no structured window
  expectSettled();
}

TEST_F(ImportTest, InterpretSentToATextWindowThatIsNotActiveReadsThatWindow) {
  // The dispatcher is shared by all document windows and not part of the fixture, so the old one
  // is kept here to be put back below.
  DocView::CommandDispatcher previous = DocView::commandDispatcher();
  install_command_dispatchers();
  std::string path = (started().folder / "behind.htm").string();
  TextDocView* source = text_window(*app_, path, kValid);
  TextDocView* front = text_window(*app_, (started().folder / "front.txt").string(), "just words\n");
  // The case needs the other window in front; were the source active, reading the active window
  // would pass as well.
  ASSERT_EQ(active_document(), front);
  EXPECT_TRUE(interpret(source));
  DocView::setCommandDispatcher(previous);
  // The two text windows and the structured one made from the window behind.
  ASSERT_EQ(app_->documents().count(), 3);
  auto* w = dynamic_cast<DocView*>(active_document());
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w, source);
  EXPECT_NE(w, front);
  EXPECT_TRUE(w->hasRules());
  EXPECT_STREQ(w->filePath(), path.c_str());
  EXPECT_EQ(script_string("*alerts*"), "");
  expectSettled();
}

}  // namespace
