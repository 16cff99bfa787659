// The product's application object, constructed and initialized once for
// the test program (its destruction shuts the interpreter down), in batch
// mode over a configuration in a test folder.
#include "app/program/editor_application.h"

#include <gtest/gtest.h>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/files/open_command.h"
#include "app/shell/shell_hooks.h"
#include "tests/app/app_test_support.h"
#include "application_starter.h"
#include "document/writer/char_entities.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "app/shell/apply_to_documents.h"
#include "document/writer/doc_writer_settings.h"
#include "document/editing/document_object.h"
#include "document/command/input_event.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "styles/color_map.h"
#include "qv_test_paths.h"
#include "views/html/html_source_doc_view.h"

namespace {

// Checks one application object that the tests share: started() gives the support code the setup,
// and application() takes the object out of the result. The application's document list, command
// chain and table definitions, the shell hooks, the interpreter's symbols and the message queue
// outlast a single test. Tests therefore take out the documents they add, clear the hooks they
// set, and compare with counts taken first where earlier content may be there. Commands go in by
// direct call, by script or through the dispatcher context, and the results are read from the
// queue, the chain or values recorded by hooks.
app_test::StartedApplication& started() {
  app_test::ApplicationSetup setup;
  setup.name = "application";
  // The path names no file, so start-up has a complaint to collect, which the start-up test
  // compares word for word.
  setup.settings = "open_market_template_offer = /no/such.offer\n";
  return app_test::start_application(setup);
}

// Made on first use; deleted when the test program ends.
EditorApplication& application() { return *started().application; }

TEST(Application, ProductNamesWithoutStringResources) {
  EditorApplication& app = application();
  EXPECT_EQ(app.displayName(), "Quorvel PRO");
  EXPECT_EQ(app.shortName(), "qvapp4");
  EXPECT_EQ(app.iniName(), "qvapp4.ini");
  EXPECT_STREQ(app_display_name(), "Quorvel PRO");
  EXPECT_STREQ(title_prefix(), "Quorvel PRO");
  // A colon after a letter means that the option takes an argument, so i, n, s and r take one in
  // either case, and q, v, p, e, t and l take none.
  EXPECT_EQ(app.optionLetters(), "i:I:n:N:s:S:r:R:qvpetlQVPETL");
  EXPECT_TRUE(batch_mode());
}

TEST(Application, StartUpReadsTheSettingsAndChecksTheOfferTemplate) {
  EditorApplication& app = application();
  // The whole text is compared, so any further start-up complaint fails here too.
  EXPECT_EQ(started().initializeErrors,
            "Quorvel PRO will be unable to edit pre-Digital Offers.\n"
            "\tUnknown error with offer file /no/such.offer.\n");
  EXPECT_FALSE(app.offerEditing());
  EXPECT_FALSE(app.makeOfferFromTemplate(&app));
  EXPECT_EQ(app_settings().undo_limit, 30);
  EXPECT_NE(app.fontCache(), nullptr);
  EXPECT_GE(app.tagFontFace(), 0);
  EXPECT_EQ(app.scriptRequestDepth(), 0);
}

TEST(Application, EveryCommandIsAvailable) {
  EditorApplication& app = application();
  // Both ends count, so 439 numbers are tried, and the number written after the check tells which
  // one failed.
  for (int id = 0; id <= 438; ++id) EXPECT_TRUE(app.isCommandAvailable(static_cast<int16_t>(id))) << id;
}

TEST(Application, ColourNamesWithoutAColourFollowTheDesktop) {
  // Called only for its effect: the colours are asked for once the application has started.
  started();
  win::test::ScopedSysColor text(win::COLOR_WINDOWTEXT, 0x00203040);
  // Differs from the text colour above, so a mix-up of the two would show.
  win::test::ScopedSysColor window(win::COLOR_WINDOW, 0x00E0F0F8);
  EXPECT_EQ(system_window_text_color(), 0x00203040u);
  EXPECT_EQ(system_window_color(), 0x00E0F0F8u);
}

TEST(Application, RunCommandZeroDoesNothingAndExitQuits) {
  EditorApplication& app = application();
  win::MSG msg{};
  // Empties the queue first, since a message left from start-up or another test would look like
  // the work of command 0.
  while (win::peek_message(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
  }
  app.runCommand(nullptr, 0);
  EXPECT_FALSE(win::peek_message(&msg, win::HWND{}, 0, 0, win::PM_REMOVE));
  InputEvent menu(9);
  app.runCommand(&menu, cmd::kExit);
  // Exit only posts the quit, so the test runs on after it. Removing the message here also keeps
  // it from later tests.
  ASSERT_TRUE(win::peek_message(&msg, win::HWND{}, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(msg.message, win::WM_QUIT);
}

TEST(Application, ScriptsDispatchCommandsThroughTheChain) {
  application();
  std::filesystem::path script = started().folder / "do.scm";
  // Both results go into one list, so one load of the script gives the refused command as its
  // first element and the accepted one as its second.
  app_test::write_file(script, "(define answers (list (do-command 'no-command) (do-command 'exit)))\n");
  ASSERT_NE(psi_load(script.c_str(), false), BAD);
  Cell* answers = symbol_value(lookup_symbol("answers"));
  EXPECT_EQ(car(answers), Pfalse);  // refused: no context takes no-command
  EXPECT_EQ(cadr(answers), Ptrue);
  win::MSG msg{};
  // The peek has no filter, so the quit must be the first message it finds.
  ASSERT_TRUE(win::peek_message(&msg, win::HWND{}, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(msg.message, win::WM_QUIT);
}

TEST(Application, ProductMapperWritesMarkupCharactersWhateverTheSettings) {
  application();
  ExportSettings& s = export_settings();
  // With any of these switched on, a converted ampersand would not prove that the mapper does it
  // by itself.
  ASSERT_FALSE(s.convert_to_isolat1 || s.convert_to_isonum || s.convert_remainder_to_char_ref);
  ASSERT_NE(application_entity_mapper(), nullptr);
  EXPECT_STREQ(application_entity_mapper()('&'), "&amp;");
}

TEST(Application, ProgressTextWhileRecording) {
  EditorApplication& app = application();
  // Static, so that the lambda can reach it without a capture and it outlives the test.
  static std::string shown;
  shell_hooks().showProgressText = [](const char* text) { shown = text; };
  app.setMacroRecording(true);
  // Empty text stands for "nothing to say": while recording it gives way to the macro notice, and
  // the same call after recording shows a blank.
  app.showProgressText("");
  EXPECT_EQ(shown, "Recording Macro");
  app.setMacroRecording(false);
  app.showProgressText("");
  EXPECT_EQ(shown, "");
  shell_hooks().showProgressText = nullptr;
}

TEST(Application, DocumentListAndTheActiveWindow) {
  EditorApplication& app = application();
  // Closing destroys a window: both live on the heap.
  auto* first = new DocumentObject();
  auto* second = new DocumentObject();
  app.addDocument(first);
  app.addDocument(second);
  // Adding a document also makes it the active one, so the last added wins.
  EXPECT_EQ(active_document(), second);
  // The chain runs from its head to the active document and then to the application. The first
  // document, though listed, is not in it.
  EXPECT_EQ(CommandContext::chainHead()->next(), second);
  EXPECT_EQ(second->next(), &app);
  EXPECT_EQ(app.firstDocument(), first);
  // Goes on from where firstDocument began: the application keeps the position between calls, and
  // null marks the end.
  EXPECT_EQ(app.nextDocument(), second);
  EXPECT_EQ(app.nextDocument(), nullptr);
  // Closing destroys the second window and returns the one that takes its place, so only the first
  // is left to delete below.
  EXPECT_EQ(app.closeDocumentWindow(second), first);
  EXPECT_EQ(CommandContext::chainHead()->next(), first);
  EXPECT_EQ(app.removeDocument(first), nullptr);
  // Leaves no active document, so the chain does not lead to the first one when it is deleted.
  app.setActiveDocument(nullptr);
  EXPECT_EQ(CommandContext::chainHead()->next(), &app);
  delete first;
}

TEST(Application, BusyStateNests) {
  EditorApplication& app = application();
  static std::vector<bool> states;
  shell_hooks().setFrameBusy = [](bool busy) { states.push_back(busy); };
  // The hook hears only the outer changes. Depths 1, 2, 1 report a single true, the return to 0
  // reports false, and one more false changes nothing and does not take the count below 0.
  app.showBusy(true);
  app.showBusy(true);
  app.showBusy(false);
  EXPECT_EQ(states, (std::vector<bool>{true}));
  app.showBusy(false);
  app.showBusy(false);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(KwApplication::busyCount(), 0);
  shell_hooks().setFrameBusy = nullptr;
}

TEST(Application, DirectoryWithSeparator) {
  // What follows the last separator is cut off. A backslash counts as a separator and comes out as
  // a slash, and a bare name gives just "/".
  EXPECT_EQ(directory_with_separator("/a/b/c.dct"), "/a/b/");
  EXPECT_EQ(directory_with_separator("a\\b.dct"), "a/");
  EXPECT_EQ(directory_with_separator("b.dct"), "/");
}

// open through the application: a text file becomes one HTML source
// window; asking again only activates it and says so.
TEST(Application, OpenRequestMakesOneWindowPerFile) {
  EditorApplication& app = application();
  std::filesystem::path folder = started().folder;
  std::string path = (folder / "notes.txt").string();
  app_test::write_file(path, "plain words\n");
  // Puts a recorder in place of the alert: it keeps the lines in seen and answers true, so the
  // second request's notice can be read back.
  app_test::write_file(folder / "alerts.scm", "(define seen '())\n(define (info-alert lines) (set! seen lines) #t)\n");
  ASSERT_NE(psi_load((folder / "alerts.scm").c_str(), false), BAD);
  gc_prot_reset();
  NullContext* dispatcher = application_dispatcher_context();
  ASSERT_NE(dispatcher, nullptr);
  CommandRequest open(cmd::kOpen);
  open.setStringArg(path.c_str());
  ASSERT_TRUE(dispatch_command(dispatcher, open));
  DocumentObject* window = app.findDocumentByPath(path.c_str());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(active_document(), window);
  EXPECT_NE(dynamic_cast<HtmlSourceDocView*>(window), nullptr);
  // Taken after the first open, so the second request must leave it unchanged.
  uint16_t count = app.documents().count();

  CommandRequest again(cmd::kOpen);
  again.setStringArg(path.c_str());
  // False although the window is activated, because no new document was opened.
  EXPECT_FALSE(dispatch_command(dispatcher, again));
  EXPECT_EQ(app.documents().count(), count);
  Cell* seen = symbol_value(lookup_symbol("seen"));
  ASSERT_TRUE(is_pair(seen));
  EXPECT_STREQ(string_bytes(car(seen)), "The document");
  // Drops the recorder, so that later alerts do not end up in it.
  set_symbol_value(lookup_symbol("info-alert"), Pnil);

  // The window leaves the list and the chain before it is deleted, so neither keeps a pointer to
  // it.
  app.removeDocument(window);
  app.setActiveDocument(nullptr);
  delete window;
  forget_window_display_options(window);
}

// The graphical-table definitions the options add: each kept once, at
// most sixteen; one the application has already is not new.
TEST(Application, TableDefinitionsAreKeptOnceAndAtMostSixteen) {
  EditorApplication& app = application();
  // Counted first, because the application may hold definitions already.
  const size_t before = app.doctypeRecords().size();
  SgmlApplication::DoctypeRecord grid{"GRID", "COLS", "COL", "ROWS", "ROW", "CELL"};
  EXPECT_TRUE(app.addDoctypeRecord(grid));
  EXPECT_FALSE(app.addDoctypeRecord(grid));
  // The same table coming in by this second way must add nothing either, hence one more than
  // before and not two.
  apply_to_documents_table_definition(grid);
  EXPECT_EQ(app.doctypeRecords().size(), before + 1);
  for (int i = 0; i < 20; ++i) {
    SgmlApplication::DoctypeRecord other = grid;
    // Only the first field changes, GRID0 to GRID19, and that is enough to make a definition new.
    other[0] = "GRID" + std::to_string(i);
    // True means new, not kept: the twenty names go past the limit of sixteen and still give true,
    // while the size checked below stops at the limit.
    EXPECT_TRUE(app.addDoctypeRecord(other)) << i;
  }
  EXPECT_EQ(app.doctypeRecords().size(), SgmlApplication::kMostDoctypeRecords);
}

}  // namespace
