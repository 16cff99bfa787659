// The glue between native code and scripts in the started program:
// do-command and the requests it makes, what a failure inside a script's
// request comes back as, script handlers' answers as commands, named
// procedures, and menu bars as lists.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/macros/script_services.h"
#include "app/menus/menu_bar_spec.h"
#include "app/windows/menu_bar.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/named_procedures.h"
#include "scripting/menu_bar_lists.h"
#include "scripting/script_module.h"
#include "scripting/script_requests.h"
#include "scripting_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

using scripting_test::run;
using scripting_test::value_of;
using scripting_test::written;

// A recording dispatcher alone at the head of the chain for one test; the
// program's own chain head and shell link come back afterwards.
class RecorderAtHead {
 public:
  // The three globals are copied before the dispatcher exists. It sits in an optional so that it
  // can be built in the body, after those copies are made.
  RecorderAtHead() : head_(CommandContext::chainHead()), link_(shell_link()), services_(app_services()) {
    recorder_.emplace();
  }
  ~RecorderAtHead() {
    // The dispatcher goes first and the saved values are put back after it, so nothing its
    // destructor does to the chain head or the links can outlast this object.
    recorder_.reset();
    CommandContext::setChainHead(head_);
    shell_link() = link_;
    app_services() = services_;
  }
  guitest::RecordingDispatcher& operator*() { return *recorder_; }
  guitest::RecordingDispatcher* operator->() { return &*recorder_; }

 private:
  CommandContext* head_;
  ShellLink link_;
  AppServices services_;
  std::optional<guitest::RecordingDispatcher> recorder_;
};

// Catches script errors: a failing call answers (error SYMBOL module
// primitive [object]) instead of ending the script.
constexpr const char* kCatchErrors = "(error-handler (lambda args (error-done) (cons 'error args)))\n";

// The tests share one started program, so what a script or a test sets globally stays set until
// TearDown puts it back.
class GlueTest : public ::testing::Test {
 protected:
  void SetUp() override { scripting_test::start(); }
  void TearDown() override {
    // kCatchErrors replaces the error handler for the whole interpreter, and one test raises the
    // assertion level to 2. Both would carry over into the next test without this.
    run("(error-handler *initial-error-handler*)\n");
    set_assertion_level(0);
  }
};

TEST_F(GlueTest, DoCommandAnswersAndTheRequestsItMakes) {
  RecorderAtHead recorder;
  // The handler turns each failing call into an ordinary value, so the list is completed even
  // though three of its four calls fail.
  ASSERT_NE(run(std::string(kCatchErrors) +
                "(define answers (list (do-command 'undo)"
                "                      (do-command)"
                "                      (do-command \"undo\")"
                "                      (do-command 12)))\n"),
            BAD);
  // No argument gives LESSARGS, which carries no object; a string or a number gives INVARGS with
  // the offending value at the end.
  EXPECT_EQ(written(value_of("answers")),
            "(#t (error LESSARGS \"Script\" \"\") (error INVARGS \"Script\" \"\" \"undo\")"
            " (error INVARGS \"Script\" \"\" 12))");
  // Only the symbol made a request: undo, without an argument, from a script.
  ASSERT_EQ(recorder->offered.size(), 1u);
  EXPECT_EQ(recorder->offered[0].number, cmd::kUndo);
  EXPECT_EQ(recorder->offered[0].argType, arg_kind::kNone);
}

TEST_F(GlueTest, AnUnknownSymbolKeepsItsNumberAndNoContextTakesIt) {
  // Numbers given to script symbols last as long as the program, so they are dropped first to make
  // the expected 439 independent of earlier tests.
  command_symbol_table().forgetScriptNumbers();
  ASSERT_NE(run("(define answers (list (do-command 'nobody-makes-this) (do-command 'nobody-makes-this)))\n"),
            BAD);
  EXPECT_EQ(written(value_of("answers")), "(#f #f)");
  EXPECT_EQ(command_symbol_table().numberOf(intern("nobody-makes-this")), 439);
  // The symbol was used twice but added one record: the second do-command found the number the
  // first had given it.
  EXPECT_EQ(command_symbol_table().count(), 442u);
  command_symbol_table().forgetScriptNumbers();
}

// A context that fails every request in a chosen way.
class FailingContext : public CommandContext {
 public:
  enum class How { Native, Script, Cancel };
  explicit FailingContext(How how) : how_(how) {}
  EditCommand* commandForRequest(CommandRequest&) override {
    // Counted before the failure is raised, since control need not come back to this function
    // after that.
    ++asked;
    switch (how_) {
      case How::Native: raise_failure(new AppFail(AppFail::Application)); break;
      case How::Script: raise_script_error("INVARGS", "psi", "failing-context", make_fixnum(7)); break;
      // Cancelling is one shared object known by its address, which is why other checks compare
      // the current failure with &cancel_failure().
      case How::Cancel: raise_failure(&cancel_failure()); break;
    }
    return nullptr;
  }
  int asked = 0;

 private:
  How how_;
};

TEST_F(GlueTest, FailuresOfAScriptsRequest) {
  struct Case {
    FailingContext::How how;
    Cell* answer;
    size_t alerts;  // error alerts shown
  };
  const Case cases[] = {
      {FailingContext::How::Native, BAD, 1},  // reported once, the error value
      {FailingContext::How::Script, BAD, 0},  // its own value, left to the script
      {FailingContext::How::Cancel, Pfalse, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.how));
    // A new recorder for every case starts its list of alerts empty, so the count belongs to this
    // case alone.
    RecorderAtHead recorder;  // catches the error alerts
    FailingContext context(c.how);
    CommandRequest request(cmd::kUndo);
    // The answers are compared as pointers: BAD and Pfalse are single cells, not values to be
    // looked into.
    EXPECT_EQ(dispatch_script_request(request, &context), c.answer);
    EXPECT_TRUE(request.fromScript());
    EXPECT_EQ(context.asked, 1);
    EXPECT_EQ(recorder->alerts.size(), c.alerts);
    // The dispatch has to use up the failure itself; one left pending would reach whatever runs
    // next.
    EXPECT_FALSE(failure_pending());
    if (c.how == FailingContext::How::Script) {
      // The report keeps the four parts given to raise_script_error in their order, with the
      // number 7 as the object.
      EXPECT_EQ(written(current_error_report()), "(INVARGS \"psi\" \"failing-context\" 7)");
    }
  }
}

TEST_F(GlueTest, ArgumentsReachTheCommandThroughACursorNamedAfterThePrimitive) {
  // Notes what the request carries and answers handled_command, which the script side sees as #t.
  // A missing cursor gives empty strings, so the checks fail without a null being followed.
  struct Reader : CommandContext {
    EditCommand* commandForRequest(CommandRequest& request) override {
      ArgCursor* cursor = request.argCursor();
      name = cursor ? cursor->primitiveName() : "";
      text = cursor ? cursor->getString() : "";
      fromScript = request.fromScript();
      return handled_command();
    }
    std::string name, text;
    bool fromScript = false;
  } reader;
  GcBracket bracket;
  Cell* arguments = cons(make_cstring("hello"), Pnil);
  // The list is held only by this C++ variable, so it has to be protected from the collector while
  // the request runs.
  protect(arguments);
  EXPECT_EQ(make_script_request(cmd::kPasteString, "do-command", arguments, &reader), Ptrue);
  EXPECT_EQ(reader.name, "do-command");
  EXPECT_EQ(reader.text, "hello");
  EXPECT_TRUE(reader.fromScript);
}

// At assertion level 0, #f means not handled and gives null, while #t and the number 3 both count
// as handled. The unspecified value is not an answer at all: it raises the cancel failure.
TEST_F(GlueTest, ScriptAnswersAsCommands) {
  EXPECT_EQ(command_from_script_result("t", Pfalse), nullptr);
  EXPECT_EQ(command_from_script_result("t", Ptrue), handled_command());
  EXPECT_EQ(command_from_script_result("t", make_fixnum(3)), handled_command());
  bool refused = false;
  catch_frame([&] { command_from_script_result("t", Punspec); },
              [&] {
                // The failure is identified first and cleared second, so the test takes it over
                // and leaves none pending.
                refused = current_failure() == &cancel_failure();
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(refused);
  // A stricter level wants a command instance.
  set_assertion_level(2);
  // The same 3 that passed above is now refused. The first argument only names where the value
  // came from, and it appears in the report in the place of the primitive.
  bool wanted = false;
  catch_frame([&] { command_from_script_result("return value from handler", make_fixnum(3)); },
              [&] {
                wanted = current_failure() == &script_error_failure();
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(wanted);
  EXPECT_EQ(written(current_error_report()), "(WANTCLASS \"psi\" \"return value from handler\" 3)");
}

TEST_F(GlueTest, NamedProceduresAreCalledOnlyWhenCallable) {
  // noting takes any number of arguments and stores them as a list, so called shows how the
  // argument list was spread over the call.
  ASSERT_NE(run("(define called '())\n"
                "(define (noting . args) (set! called args) 'closure)\n"
                "(define not-callable 5)\n"),
            BAD);
  GcBracket bracket;
  Cell* arguments = cons(make_cstring("a"), Pnil);
  protect(arguments);
  EXPECT_EQ(written(apply_named_procedure_guarded("noting", arguments)), "closure");
  EXPECT_EQ(written(value_of("called")), "(\"a\")");
  // A built-in primitive can be called by name just like a closure; the one argument "a" has
  // length 1.
  EXPECT_EQ(written(apply_named_procedure_guarded("string-length", arguments)), "1");
  // A name bound to the number 5 and a name with no value both give null, so callers can tell that
  // nothing was called from any value a procedure returns.
  EXPECT_EQ(apply_named_procedure_guarded("not-callable", arguments), nullptr);
  EXPECT_EQ(apply_named_procedure_guarded("never-defined-anywhere", arguments), nullptr);
  // The lower layers' entry goes the same way.
  EXPECT_EQ(written(apply_named_procedure("noting", Pnil)), "closure");
  EXPECT_EQ(apply_named_procedure_unguarded("not-callable", arguments), nullptr);
}

TEST_F(GlueTest, MenuBarListsBothWays) {
  // A no-command item survives only as the separator "-", so "gone" is dropped on the way in. A
  // symbol without a built-in command keeps its name, and the empty column stays.
  ASSERT_NE(run("(set-default-menu-bar '((\"&A\" ((no-command \"-\") (no-command \"gone\") (undo \"&Undo\")"
                "                             (a-script-command \"Mine\")))"
                "                      (\"&B\" ())))\n"
                "(define bar (get-default-menu-bar))\n"),
            BAD);
  EXPECT_EQ(written(value_of("bar")),
            "((\"&A\" ((no-command \"-\") (undo \"&Undo\") (a-script-command \"Mine\"))) (\"&B\" ()))");
  // A live bar built from a description lists every item, separators too.
  MenuBarSpec spec;
  MenuSpec* column = spec.addColumn("&Edit");
  column->addEntry(cmd::kUndo, "&Undo");
  // Number 0 stands for no command, so this entry comes back as (no-command "-").
  column->addEntry(0, "-");
  column->addEntry(cmd::kRedo, "&Redo");
  MenuBar bar(win::HWND{}, false);
  bar.build(spec);
  EXPECT_EQ(written(menu_bar_to_list(bar)), "((\"&Edit\" ((undo \"&Undo\") (no-command \"-\") (redo \"&Redo\"))))");
}

TEST_F(GlueTest, SharedMenuBarDescriptions) {
  // Built with list and string-copy, not quoted, because a label is changed in place further down.
  // The global bar keeps the list reachable while the test holds a bare pointer to it.
  ASSERT_NE(run("(define bar (list (list \"&A\" (list (list 'undo (string-copy \"&Undo\"))))))\n"), BAD);
  Cell* list = value_of("bar");
  MenuBarSpec* first = nullptr;
  MenuBarSpec* second = nullptr;
  MenuBarSpec* third = nullptr;
  // Starts as true so that the check for false proves the call wrote it.
  bool owned = true;
  // The return value is the error, null when all is well; the description comes back through the
  // pointer.
  ASSERT_EQ(shared_menu_bar_spec("set-menu-bar", list, &first, &owned), nullptr);
  EXPECT_FALSE(owned);
  ASSERT_EQ(shared_menu_bar_spec("set-menu-bar", list, &second, &owned), nullptr);
  EXPECT_EQ(first, second);
  // A label changed in place gives a new description.
  ASSERT_NE(run("(string-set! (cadr (car (cadr (car bar)))) 1 #\\X)\n"), BAD);
  ASSERT_EQ(shared_menu_bar_spec("set-menu-bar", list, &third, &owned), nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->column(0)->entry(0).label, "&Xndo");
  MenuBarSpec* fourth = nullptr;
  // Once made, the new description is shared in its turn while the list stays unchanged.
  ASSERT_EQ(shared_menu_bar_spec("set-menu-bar", list, &fourth, &owned), nullptr);
  EXPECT_EQ(fourth, third);
  // A malformed list is the primitive's script error.
  MenuBarSpec* untouched = nullptr;
  // On an error the result pointer is left as it was, so it must be set to null before the call to
  // be tested afterwards.
  EXPECT_NE(shared_menu_bar_spec("set-menu-bar", make_cstring("no bar"), &untouched, &owned), nullptr);
  EXPECT_EQ(untouched, nullptr);
}

}  // namespace
