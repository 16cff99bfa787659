// The requests a document answers itself: undo, redo and commit with their
// counts, command groups, and the script forms of these requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "document/editing/document_object.h"
#include "document/command/edit_command.h"
#include "document/command/null_context.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "script_request.h"

using namespace doctest;

namespace {

// Sends requests to a document through dispatch_command() and checks the undo history, the log and
// the reported failures. Request 23 makes a logging Step, while undo, redo, commit and grouping
// are left to the document's own handling, reached by plain numbers, an int pointer or script
// forms. Steps, hooks and failure reports append to one log, so its order shows the path a request
// took. The fixture resets the program-wide failure, dispatch and hook state before a test starts.
struct Step : EditCommand {
  Step(CommandContext* context, std::vector<std::string>* log, std::string name)
      : EditCommand(23, context), log(log), name(std::move(name)) {
    setUndoable(true);
    setCausesChange(true);
  }
  void doIt() override {
    log->push_back("do " + name);
    EditCommand::doIt();
  }
  void undo() override {
    log->push_back("undo " + name);
    EditCommand::undo();
  }
  void redo() override {
    log->push_back("redo " + name);
    EditCommand::redo();
  }
  std::vector<std::string>* log;
  std::string name;
};

// A document whose request 23 makes a Step named by a counter, and which
// logs its reports and hooks.
struct TestDocument : DocumentObject {
  std::vector<std::string> log;
  int made = 0;
  int32_t depthSeen = -1;
  // The counter goes on across make() calls: make(1) followed by make(3) names the steps 1, then
  // 2, 3 and 4. The expected logs rely on that.
  EditCommand* commandForRequest(CommandRequest& request) override {
    if (request.commandNumber() == 23) return new Step(this, &log, std::to_string(++made));
    if (request.commandNumber() == 47) return new EditCommand(47, this);  // copy: no arguments
    return DocumentObject::commandForRequest(request);
  }
  // The interpreter's error symbol is added only for script errors. A silent cancel is therefore
  // logged as "report 0", and a refused script argument as, for example, "report 5 MOREARGS".
  void reportFailure(CommandRequest&, AppFail* failure) override {
    std::string symbol = failure->kind() == AppFail::ScriptError ? " " + error_report_symbol() : "";
    log.push_back("report " + std::to_string(failure->kind()) + symbol);
  }
  // The depth has to be recorded here, while the request is being handled, because it is back to 0
  // once the dispatch returns. Returning true lets the command go ahead.
  bool preCommandHook(EditCommand* command, CommandRequest&) override {
    depthSeen = script_request_depth();
    log.push_back("pre " + std::to_string(command->commandNumber()));
    return true;
  }
  void postCommandHook(EditCommand* command, CommandRequest&) override {
    log.push_back("post " + std::to_string(command->commandNumber()));
  }
};

struct DocumentCommandsTest : ::testing::Test {
  void SetUp() override {
    reset_failure_state();
    reset_command_dispatch();
    command_shell_hooks() = CommandShellHooks();
    start_interpreter();
  }
  void TearDown() override { reset_failure_state(); }
  bool send(int16_t number) {
    CommandRequest request(number);
    return dispatch_command(&doc, request);
  }
  // The ScriptRequest must stay alive until the dispatch returns: it owns the cursor the request
  // reads from, and the form is a collector root only during its lifetime.
  bool send(const std::string& form) {
    ScriptRequest request(form);
    return dispatch_command(&doc, *request);
  }
  // The log is cleared at the end so that a test sees only the entries of its own requests,
  // without the "pre", "do" and "post" lines of the setup.
  void make(int n) {
    for (int i = 0; i < n; ++i) send(23);
    doc.log.clear();
  }
  using Names = std::vector<std::string>;
  TestDocument doc;
};

TEST_F(DocumentCommandsTest, UndoRedoAndCommitCounts) {
  make(3);
  EXPECT_EQ(doc.changeCount(), 3);
  EXPECT_TRUE(send("(undo 2)"));
  EXPECT_EQ(doc.log, (Names{"pre 431", "undo 3", "undo 2", "post 431"}));
  EXPECT_EQ(doc.history().undoCount(), 1);
  EXPECT_EQ(doc.changeCount(), 1);
  int32_t count = 5;
  // The count arrives by pointer, so the variable must outlive the dispatch. Only two commands
  // stand undone, so asking for 5 redoes 2 and the change count goes from 1 to 3.
  CommandRequest redo(318, &count);
  EXPECT_TRUE(dispatch_command(&doc, redo));
  EXPECT_EQ(doc.history().redoCount(), 0);
  EXPECT_EQ(doc.changeCount(), 3);
  doc.log.clear();
  EXPECT_TRUE(send("(commit 2)"));
  EXPECT_TRUE(doc.log.empty());  // commit runs no hooks
  EXPECT_EQ(doc.history().undoCount(), 1);
  EXPECT_TRUE(send(431));  // a plain request undoes one
  EXPECT_EQ(doc.history().undoCount(), 0);
}

TEST_F(DocumentCommandsTest, NothingToDoIsASilentCancel) {
  for (int16_t number : {431, 318, 36}) {
    doc.log.clear();
    EXPECT_FALSE(send(number));
    ASSERT_FALSE(doc.log.empty());
    EXPECT_EQ(doc.log.back(), "report 0");
  }
  make(1);
  EXPECT_FALSE(send(318));  // nothing undone yet
  EXPECT_TRUE(send(431));
  EXPECT_FALSE(send(431));
  EXPECT_FALSE(send(36));  // nothing done to commit
}

TEST_F(DocumentCommandsTest, ExtraScriptArgumentsChangeNothing) {
  make(2);
  // The surplus argument is found after the pre hook but before any step is undone: there is no
  // "undo" entry, no "post" entry, and both commands remain.
  EXPECT_FALSE(send("(undo 1 2)"));
  EXPECT_EQ(doc.log, (Names{"pre 431", "report 5 MOREARGS"}));
  EXPECT_EQ(doc.history().undoCount(), 2);
  doc.log.clear();
  EXPECT_FALSE(send("(copy 1)"));
  // Here the refusal comes before the hooks, so not even a "pre 47" entry appears.
  EXPECT_EQ(doc.log, Names{"report 5 MOREARGS"});
  doc.log.clear();
  EXPECT_FALSE(send("(group-commands 1)"));
  EXPECT_FALSE(doc.history().isGrouping());
  EXPECT_FALSE(send("(undo \"x\")"));
  EXPECT_EQ(doc.log.back(), "report 5 INVARGS");
  EXPECT_TRUE(send("(copy)"));
}

TEST_F(DocumentCommandsTest, AScriptGroupIsOneStep) {
  make(1);
  EXPECT_TRUE(send("(group-commands)"));
  make(3);
  EXPECT_TRUE(send("(end-command-group)"));
  // The three grouped commands count as one entry beside the first, which gives 2.
  EXPECT_EQ(doc.history().count(), 2);
  EXPECT_TRUE(send("(undo 1)"));
  EXPECT_EQ(doc.log, (Names{"pre 431", "undo 4", "undo 3", "undo 2", "post 431"}));
  doc.log.clear();
  EXPECT_TRUE(send("(redo 1)"));
  EXPECT_EQ(doc.log, (Names{"pre 318", "redo 2", "redo 3", "redo 4", "post 318"}));
  // An empty group, and closing without a group, change nothing.
  EXPECT_TRUE(send("(group-commands)"));
  EXPECT_TRUE(send("(end-command-group)"));
  EXPECT_TRUE(send("(end-command-group)"));
  EXPECT_EQ(doc.history().count(), 2);
}

TEST_F(DocumentCommandsTest, RedoInsideAGroupStaysInTheGroup) {
  make(2);
  EXPECT_TRUE(send(431));  // the outer history can redo one
  EXPECT_TRUE(send("(group-commands)"));
  make(1);
  EXPECT_TRUE(send(431));
  EXPECT_TRUE(send(318));  // the group's own command
  EXPECT_FALSE(send(318));  // never the outer one
  EXPECT_EQ(doc.log.back(), "report 0");
  EXPECT_TRUE(send("(end-command-group)"));
  EXPECT_EQ(doc.history().redoCount(), 0);  // the group's step discarded it
}

TEST_F(DocumentCommandsTest, ScriptRequestsRaiseTheDepthWhilePassedOn) {
  NullContext head(&doc);
  ScriptRequest scripted("(undo 1)");
  make(1);
  // The request enters at head, which hands it on to doc. The depth seen in doc's hook is 1 for
  // the scripted request and 0 for the plain one below.
  EXPECT_TRUE(dispatch_command(&head, *scripted));
  EXPECT_EQ(doc.depthSeen, 1);
  EXPECT_EQ(script_request_depth(), 0);
  make(1);
  CommandRequest plain(431);
  EXPECT_TRUE(dispatch_command(&head, plain));
  EXPECT_EQ(doc.depthSeen, 0);
}

// Script handlers are script objects: the dispatcher context's chain and
// the program-wide waiting list keep their twins from the collector.
struct TwinnedHandler : CommandContext {
  DECLARESCRIPTOBJ("twinned-handler")
};

TEST_F(DocumentCommandsTest, HandlerChainsAreCollectorRoots) {
  TwinnedHandler waiting, installed;
  // Nothing else in the test roots this cell, so it outlives the collection only if the waiting
  // list marks the handler's twin.
  Cell* first = cons(make_fixnum(11), Pnil);
  waiting.setMe(first);
  NullContext::addHandler(&waiting);  // no dispatcher context yet
  collect_garbage();
  EXPECT_EQ(fixnum_value(car(first)), 11);
  {
    NullContext head;
    Cell* second = cons(make_fixnum(22), Pnil);
    installed.setMe(second);
    NullContext::addHandler(&installed, &head);
    collect_garbage();
    EXPECT_EQ(fixnum_value(car(first)), 11);  // taken over from the list
    EXPECT_EQ(fixnum_value(car(second)), 22);
    NullContext::removeHandler(&installed, &head);
    // Once both handlers are removed, neither the chain nor the waiting list holds their twins, so
    // the next collection has to free the first cell.
    NullContext::removeHandler(&waiting, &head);
  }
  collect_garbage();
  // The cell's type may be inspected only because nothing is allocated after the collection, which
  // could otherwise reuse the cell.
  EXPECT_TRUE(is(first, CellType::Free));
}

}  // namespace
