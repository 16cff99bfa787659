// The general editor layer's script classes in the program with its
// desktop shell, as kwscript sets it up, offscreen: key tables and handlers
// taking keys and menu commands first, script commands and the selection,
// and twins outliving their native objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/app_state.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "document/tree/node_path.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/menus.h"
#include "qv_test_paths.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_command_request.h"
#include "scripting/script_startup.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/scripting/";

Cell* load(const std::string& path) {
  Cell* value = psi_load(path.c_str(), false);
  gc_prot_reset();
  return value;
}

Cell* run(const std::string& text) {
  fs::path file = program().folder / "classes.scm";
  std::ofstream(file, std::ios::binary) << text;
  return load(file.string());
}

std::string written(Cell* value) { return cell_to_std_string(value, PrintMode::Write); }
std::string value_of(const char* name) { return written(symbol_value(intern(name))); }
std::string error_symbol() { return symbol_name(car(current_error_report())); }

class ScriptClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
    window_ = open_page(write_page("classes.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P>"
                                                  "<P>second</P></BODY></HTML>\n"));
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(load(kFixtures + "show.scm"), BAD);
    ASSERT_NE(load(kFixtures + "handlers.scm"), BAD);
    ASSERT_NE(run("(define *installed* '())"), BAD);
  }
  void TearDown() override {
    run("(for-each (lambda (h) (h 'uninstall)) *installed*)");
    close_all_windows();
  }
  // Installs a handler and remembers it for TearDown.
  void install(const std::string& expression) {
    ASSERT_NE(run("(set! *installed* (cons " + expression + " *installed*)) ((car *installed*) 'install)"),
              BAD);
  }

  DocView* window_ = nullptr;
};

TEST_F(ScriptClasses, UndoOfAScriptCommandRestoresTheSelection) {
  ASSERT_TRUE(click_into(window_, "P"));
  DocNode* node = window_->selectionNode();
  ASSERT_NE(node, nullptr);
  NodeAddress before(node);
  uint32_t start = window_->selectionStart();
  // The command moves the caret on before it inserts: the page's own undo
  // of the insertion would leave the caret where the rule went.
  ASSERT_NE(run("(define moving-rule (*psioop:make-scheme-instance*))"
                "(moving-rule 'constructor (let ((class #f) (self #f)) (lambda (request)"
                "  (class 'inherit command self request)"
                "  (class 'method 'do-it self (lambda ()"
                "    (do-command 'move-char-forward) (do-command 'move-char-forward)"
                "    (do-command 'insert-horizontal-rule) #t))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define moving-handler (*psioop:make-scheme-instance*))"
                "(moving-handler 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit handler self)"
                "  (class 'method 'command-request->command self (lambda (r)"
                "    (if (eq? (r 'get-command-symbol) 'moving-rule) (moving-rule 'new r) #f)))"
                "  (*psioop:complete-scheme-instance* self))))"),
            BAD);
  install("(moving-handler 'new)");
  ASSERT_NE(run("(define done (do-command 'moving-rule))"), BAD);
  EXPECT_EQ(value_of("done"), "#t");
  ASSERT_NE(run("(define undone (do-command 'undo))"), BAD);
  EXPECT_EQ(value_of("undone"), "#t");
  ASSERT_NE(window_->selectionNode(), nullptr);
  EXPECT_TRUE(NodeAddress(window_->selectionNode()) == before);
  EXPECT_EQ(window_->selectionStart(), start);
}

// A key of an installed table is looked up before the application's maps
// (F7 is the application's own key), and the request a key event makes
// tells its modifiers apart: Alt as meta, independently of Control.
TEST_F(ScriptClasses, InstalledKeyTableTakesKeysFirst) {
  ASSERT_NE(run("(define *keys* '())"
                "(define key-noter (*psioop:make-scheme-instance*))"
                "(key-noter 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit handler self)"
                "  (class 'method 'command-request->command self (lambda (r)"
                "    (if (eq? (r 'get-command-symbol) 'noted-key)"
                "        (begin (set! *keys* (append *keys* (list (list (r 'meta-down?) (r 'control-down?)"
                "                                                         (r 'get-event-symbol))))) #t)"
                "        #f)))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define keys (command-key-table 'new))"
                "(keys 'add-key-mapping 118 #f #f #f #f 'noted-key)"
                "(keys 'add-key-mapping 118 #t #f #f #f 'noted-key)"
                "(keys 'add-key-mapping 118 #f #f #t #f 'noted-key)"
                "(keys 'install)"),
            BAD);
  install("(key-noter 'new)");
  press_key(Qt::Key_F7);
  press_key(Qt::Key_F7, Qt::ControlModifier);
  // Alt with a key comes as a system key, which the key maps leave to the
  // menus: the key event of Alt+F7 is made as the translation makes it.
  InputEvent alt(event_kind::kKeyPress);
  alt.setKey(118);
  alt.setMeta(true);
  CommandRequest request(command_symbol_table().numberOf(intern("noted-key")), &alt);
  dispatch_command(CommandContext::chainHead(), request);
  run("(keys 'uninstall)");
  EXPECT_EQ(value_of("*keys*"), "((#f #f key-press) (#f #t key-press) (#t #f key-press))");
}

TEST_F(ScriptClasses, DisableMenuItemOutsideSetUpGraysTheMainFrameItem) {
  ASSERT_NE(run("(define plain (handler 'new))"), BAD);
  int save = command_symbol_table().numberOf(intern("save"));
  win::HMENU menu = win::get_menu(main_window());
  ASSERT_TRUE(menu);
  auto grayed = [&] {
    return (win::get_menu_state(menu, static_cast<win::UINT>(save), win::MF_BYCOMMAND) & win::MF_GRAYED) != 0;
  };
  run("(plain 'enable-menu-item 'save)");
  EXPECT_FALSE(grayed());
  run("(plain 'disable-menu-item 'save)");
  EXPECT_TRUE(grayed());
  run("(plain 'enable-menu-item 'save)");
  EXPECT_FALSE(grayed());
}

// A script may keep a command's twin after the history released the
// command: every message then answers DELETED-OBJECT.
TEST_F(ScriptClasses, TwinOfACommittedCommandIsADeletedObject) {
  install("(making-handler 'new)");
  ASSERT_NE(run("(do-command 'two-rules) (define kept (car *made*))"), BAD);
  ASSERT_NE(run("(define state (kept 'get-command-state))"), BAD);
  EXPECT_EQ(value_of("state"), "done");
  ASSERT_NE(run("(do-command 'commit 1)"), BAD);
  for (const char* message : {"(kept 'get-command-state)", "(kept 'set-needs-busy #f)", "(kept 'do-it)"}) {
    EXPECT_EQ(run(message), BAD) << message;
    EXPECT_EQ(error_symbol(), "DELETED-OBJECT") << message;
  }
  collect_garbage();
}

TEST_F(ScriptClasses, RequestOfANewSymbolGetsANewNumber) {
  ASSERT_NE(run("(define fresh (command-request 'new 'classes-test-fresh-symbol))"), BAD);
  auto* request =
      static_cast<ScriptCommandRequest*>(c_object_of_instance(symbol_value(intern("fresh")), "command-request"));
  ASSERT_NE(request, nullptr);
  EXPECT_GE(request->commandNumber(), 439);
  EXPECT_EQ(command_symbol_table().symbolOf(request->commandNumber()), intern("classes-test-fresh-symbol"));
}

// The chooser's "Do It" command goes only where `file-found` accepts the
// choice (the default does); the flag makes a save chooser.
TEST_F(ScriptClasses, FileFinderDialogIssuesItsCommandWhenTheFileIsFound) {
  install("(answering-handler 'new 'chooser 'chosen-file #t)");
  ASSERT_NE(run("(define finder (file-finder-dialog 'new \"Pick a page\" 'chosen-file \"*.htm\" \"/tmp;/var\"))"
                "(define silent-finder (*psioop:make-scheme-instance*))"
                "(silent-finder 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit file-finder-dialog self \"Pick\" 'chosen-file \"*.htm\" \"\")"
                "  (class 'method 'file-found self (lambda () #t))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define silent (silent-finder 'new))"
                "(define saver (file-finder-dialog 'new \"Save\" 'chosen-file \"*.htm\" \"\" #t))"
                "(define given (list (finder 'get-filter-pattern) (finder 'get-paths) (finder 'get-file)))"),
            BAD);
  EXPECT_EQ(value_of("given"), "(\"*.htm\" \"/tmp;/var\" \"\")");
  std::string picked = (program().folder / "picked.htm").string();
  struct Case {
    const char* finder;
    win::test::Asked asked;
    const char* seen;  // the requests the handler saw
  } cases[] = {
      {"finder", win::test::Asked::open_file, "((chooser chosen-file))"},
      {"silent", win::test::Asked::open_file, "()"},
      {"saver", win::test::Asked::save_file, "((chooser chosen-file))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finder);
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(win::test::FileAnswer{picked});
    ASSERT_NE(run("(seen-and-forget) (" + std::string(c.finder) + " 'show)"
                  "(define seen (seen-and-forget))"
                  "(define chosen (list (" + c.finder + " 'get-file) (" + c.finder + " 'get-file-name)))"),
              BAD);
    ASSERT_FALSE(win::test::requests().empty());
    EXPECT_EQ(win::test::requests().back().kind, c.asked);
    EXPECT_EQ(value_of("seen"), c.seen);
    EXPECT_EQ(value_of("chosen"), "(\"" + picked + "\" \"picked.htm\")");
  }
}

}  // namespace
