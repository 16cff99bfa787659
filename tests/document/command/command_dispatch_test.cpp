// The command chain and dispatch, with test contexts and commands that log
// what happens to them.
#include "document/command/command_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/command_state_list.h"
#include "document/editing/document_object.h"
#include "document/command/edit_command.h"
#include "document/command/input_event.h"
#include "document/command/null_context.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace {

// One log for commands and contexts alike, so a test can check the order of calls between them.
// SetUp empties it.
std::vector<std::string> events;
int tips_hidden = 0;
// Looked up each time the macroRecordingActive hook is called, so a test can switch recording on
// between two dispatches.
bool recording = false;

void note(const std::string& what) { events.push_back(what); }

// A command that logs its steps and can fail at a chosen one: while reading its arguments, before
// its work is done, or after it.
struct TestCommand : EditCommand {
  enum Fail { kNone, kRead, kBeforeDone, kAfterDone };
  TestCommand(int16_t number, CommandContext* context, Fail fail = kNone) : EditCommand(number, context), fail(fail) {}
  void readArguments(CommandRequest& request) override {
    // Logged before the failure is raised, so a command that fails here still shows that reading
    // was tried.
    note("read " + std::to_string(commandNumber()));
    if (fail == kRead) raise_failure(&out_of_memory_failure());
    EditCommand::readArguments(request);
  }
  void doIt() override {
    // Raised before the base class runs, so the command never counts as done and the log has no
    // "do" entry.
    if (fail == kBeforeDone) raise_failure(&out_of_memory_failure());
    EditCommand::doIt();
    note("do " + std::to_string(commandNumber()));
    // Here the base class has already run. The dispatcher has to treat this failure differently
    // from the one above, which FailuresOfARunningCommand checks.
    if (fail == kAfterDone) raise_failure(&out_of_memory_failure());
  }
  void release() override {
    // Noted before the base call, because the command must not be touched once it has been
    // released.
    note("release " + std::to_string(commandNumber()));
    EditCommand::release();
  }
  Fail fail;
};

// A context that answers by a table of numbers and logs its hooks.
struct TestContext : CommandContext {
  explicit TestContext(std::string name, CommandContext* next = nullptr) : CommandContext(next), name(std::move(name)) {}
  // Returning null means the request is not for this context, and the search goes on to the next
  // one.
  std::function<EditCommand*(CommandRequest&)> answer = [](CommandRequest&) { return nullptr; };
  // The result of the pre hook; false refuses the command after its arguments have been read and
  // before it runs.
  bool accept = true;
  bool takesCharacters = false;
  int reports = 0;
  // Remains -1 until something is reported, and is also -1 for a report without a failure.
  int lastFailureKind = -1;
  int busyEnds = 0;
  // Goes up when the busy sign is shown and down when it is taken away, so 0 at the end means the
  // calls were balanced.
  int busyShown = 0;
  std::string name;

  void reportFailure(CommandRequest&, AppFail* failure) override {
    ++reports;
    lastFailureKind = failure ? failure->kind() : -1;
    note(name + " reports " + std::to_string(lastFailureKind));
  }
  EditCommand* commandForRequest(CommandRequest& request) override {
    note(name + " asked");
    return answer(request);
  }
  bool preCommandHook(EditCommand*, CommandRequest&) override {
    note(name + " pre");
    return accept;
  }
  void postCommandHook(EditCommand*, CommandRequest&) override { note(name + " post"); }
  void showBusy(bool on) override { busyShown += on ? 1 : -1; }
  // The result tells the dispatcher whether the open typing run took the character; if not, a new
  // command has to be made.
  bool typeCharacter(char c, bool) override {
    note(name + " types " + std::string(1, c));
    return takesCharacters;
  }
  // Only adds a log entry; the base class still does the actual ending.
  void endTyping() override {
    note(name + " ends typing");
    CommandContext::endTyping();
  }
  void busyEnded() override { ++busyEnds; }
};

// The chain head, the shell hooks, the suspend count and the pending failure are shared by the
// whole program, so each test starts and ends with them reset.
struct DispatchTest : ::testing::Test {
  void SetUp() override {
    reset_failure_state();
    reset_command_dispatch();
    events.clear();
    tips_hidden = 0;
    recording = false;
    CommandShellHooks& hooks = command_shell_hooks();
    // hooks is a reference, so this assignment drops whatever hooks an earlier test installed
    // before the two needed here are set.
    hooks = CommandShellHooks();
    hooks.hideToolTip = [] { ++tips_hidden; };
    hooks.macroRecordingActive = [] { return recording; };
    CommandContext::setChainHead(nullptr);
  }
  void TearDown() override {
    command_shell_hooks() = CommandShellHooks();
    // The contexts are locals of the test body and are gone by now, so the head must not go on
    // pointing at one.
    CommandContext::setChainHead(nullptr);
    reset_command_dispatch();
    reset_failure_state();
  }
  using Names = std::vector<std::string>;
};

TEST_F(DispatchTest, TheChainKeepsItsOrderAndItsHead) {
  TestContext head("head"), window("window"), app("app"), other("other");
  CommandContext::insertInChain(nullptr, &head);
  EXPECT_EQ(CommandContext::chainHead(), &head);
  CommandContext::insertInChain(&head, &app);
  // Inserted directly behind head, in front of app, which gives head, window, app.
  CommandContext::insertInChain(&head, &window);
  EXPECT_EQ(head.next(), &window);
  EXPECT_EQ(window.next(), &app);
  CommandContext::insertInChain(&head, &window);  // twice: still one link
  EXPECT_EQ(head.next(), &window);
  EXPECT_EQ(window.next(), &app);
  EXPECT_EQ(app.next(), nullptr);
  CommandContext::insertInChain(&head, &other);  // another window activated
  EXPECT_EQ(head.next(), &other);
  // Taking a context out joins its neighbours and clears its own link, so it no longer leads into
  // the chain.
  CommandContext::removeFromChain(&other);
  EXPECT_EQ(head.next(), &window);
  EXPECT_EQ(other.next(), nullptr);
  // Removing the head makes the next context the new one, leaving window and app to be asked.
  CommandContext::removeFromChain(&head);
  EXPECT_EQ(CommandContext::chainHead(), &window);

  CommandRequest request(7);
  EXPECT_FALSE(dispatch_command(CommandContext::chainHead(), request));
  EXPECT_EQ(events, (Names{"window asked", "app asked"}));
  // The hook ran twice for a chain of two contexts. SuspendedDispatchMakesNoCommand sees the same
  // count although nobody is asked there.
  EXPECT_EQ(tips_hidden, 2);
}

// handled_command gives a marker, not a command to run: nothing is read, done or released, yet the
// dispatch counts as successful and the second context is not asked.
TEST_F(DispatchTest, TheHandledMarkerEndsTheSearch) {
  TestContext first("first"), second("second", nullptr);
  first.setNext(&second);
  first.answer = [](CommandRequest&) { return handled_command(); };
  CommandRequest request(7);
  EXPECT_TRUE(dispatch_command(&first, request));
  EXPECT_EQ(events, Names{"first asked"});
}

// The context in which the failure arose reports it, with kind 2 for out of memory. The request
// does not move on to the second context, and no failure is left pending.
TEST_F(DispatchTest, AFailureWhileMakingTheCommandIsReportedOnce) {
  TestContext first("first"), second("second");
  first.setNext(&second);
  first.answer = [](CommandRequest&) -> EditCommand* {
    raise_failure(&out_of_memory_failure());
    return nullptr;
  };
  CommandRequest request(7);
  EXPECT_FALSE(dispatch_command(&first, request));
  EXPECT_EQ(events, (Names{"first asked", "first reports 2"}));
  EXPECT_EQ(first.reports, 1);
  EXPECT_FALSE(failure_pending());
}

TEST_F(DispatchTest, AnUndoableCommandGoesToTheParentsHistory) {
  DocumentObject document;
  TestContext window("window");
  window.setParent(&document);
  TestCommand* made = nullptr;
  window.answer = [&](CommandRequest&) {
    made = new TestCommand(23, &window);
    made->setUndoable(true);
    made->setCausesChange(true);
    return made;
  };
  CommandRequest request(23);
  EXPECT_TRUE(dispatch_command(&window, request));
  EXPECT_EQ(events, (Names{"window asked", "read 23", "window pre", "do 23", "window post"}));
  // The history now holds the command, which is why the log has no release entry.
  EXPECT_EQ(document.history().current(), made);
  EXPECT_EQ(document.changeCount(), 1);
  EXPECT_EQ(window.busyNesting(), 0);
  // The busy section around the command was closed exactly once, and the nesting is back at 0.
  EXPECT_EQ(window.busyEnds, 1);
  EXPECT_EQ(window.busyShown, 0);
  // Without a parent (or not undoable) the command is released after post.
  events.clear();
  // The command is just as undoable as before, but without a parent there is no history to keep
  // it.
  window.setParent(nullptr);
  EXPECT_TRUE(dispatch_command(&window, request));
  EXPECT_EQ(events, (Names{"window asked", "read 23", "window pre", "do 23", "window post", "release 23"}));
}

TEST_F(DispatchTest, FailuresOfARunningCommand) {
  struct Case {
    TestCommand::Fail fail;
    bool accept;
    // The post hook runs only if the work was done: after kAfterDone it follows the report, while
    // a failure or refusal before that skips it. Each log ends with the release, so a failed
    // command is not leaked.
    Names log;
    int failureKind;
  } cases[] = {
      {TestCommand::kRead, true, {"w asked", "read 9", "w reports 2", "release 9"}, 2},
      {TestCommand::kNone, false, {"w asked", "read 9", "w pre", "w reports 0", "release 9"}, 0},
      {TestCommand::kBeforeDone, true, {"w asked", "read 9", "w pre", "w reports 2", "release 9"}, 2},
      {TestCommand::kAfterDone, true, {"w asked", "read 9", "w pre", "do 9", "w reports 2", "w post", "release 9"}, 2},
  };
  for (const Case& c : cases) {
    events.clear();
    // New for each row, so the history count checked below starts at 0.
    DocumentObject document;
    TestContext window("w");
    window.setParent(&document);
    window.accept = c.accept;
    window.answer = [&](CommandRequest&) {
      auto* command = new TestCommand(9, &window, c.fail);
      command->setUndoable(true);
      return command;
    };
    CommandRequest request(9);
    EXPECT_FALSE(dispatch_command(&window, request));
    EXPECT_EQ(events, c.log);
    EXPECT_EQ(window.lastFailureKind, c.failureKind);
    // The command was undoable, but one that failed must not be offered for undo, even when its
    // work had been done.
    EXPECT_EQ(document.history().count(), 0);
    EXPECT_EQ(window.busyNesting(), 0);
    EXPECT_EQ(window.busyShown, 0);
    EXPECT_FALSE(failure_pending());
  }
}

TEST_F(DispatchTest, TypingGoesIntoTheOpenRun) {
  DocumentObject document;
  TestContext window("w");
  window.setParent(&document);
  int made = 0;
  window.answer = [&](CommandRequest& request) -> EditCommand* {
    // Answers only the typing request, so the later undo request gets no command from this window.
    if (request.commandNumber() != -2) return nullptr;
    ++made;
    auto* run = new TestCommand(-2, &window);
    run->setUndoable(true);
    return run;
  };
  InputEvent key(event_kind::kKeyPress);
  key.setKey('a');
  CommandRequest typing(-2, &key);
  EXPECT_TRUE(dispatch_command(&window, typing));
  // Nothing in the test sets this; dispatching a typing command makes it the open run.
  EditCommand* first = window.pendingTyping();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(document.history().current(), first);

  // The run takes the next character: no command is made.
  window.takesCharacters = true;
  events.clear();
  EXPECT_TRUE(dispatch_command(&window, typing));
  EXPECT_EQ(events, Names{"w types a"});
  EXPECT_EQ(made, 1);

  // A character the run refuses makes a new run; the old one ends first.
  window.takesCharacters = false;
  events.clear();
  EXPECT_TRUE(dispatch_command(&window, typing));
  EXPECT_EQ(made, 2);
  // The old run is offered the character first and is ended only after the new command has been
  // made, but before that command reads its arguments.
  EXPECT_EQ(events, (Names{"w types a", "w asked", "w ends typing", "read -2", "w pre", "do -2", "w post"}));
  EXPECT_NE(window.pendingTyping(), first);
  EXPECT_EQ(window.pendingTyping(), document.history().current());

  // undo closes the open run before anything else.
  events.clear();
  CommandRequest undo(431);
  // The result does not matter, since no context answers 431. What counts is that the run is ended
  // even for a request that leads to no command.
  dispatch_command(&window, undo);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "w ends typing");
  EXPECT_EQ(window.pendingTyping(), nullptr);
}

// The failed command is released, so leaving it as the open run would send the next character to
// an object that is gone.
TEST_F(DispatchTest, AFailedTypingCommandIsNotLeftAsTheOpenRun) {
  TestContext window("w");
  window.answer = [&](CommandRequest&) { return new TestCommand(-2, &window, TestCommand::kBeforeDone); };
  CommandRequest typing(-2);
  typing.setCharArg('x');
  EXPECT_FALSE(dispatch_command(&window, typing));
  EXPECT_EQ(window.pendingTyping(), nullptr);
}

TEST_F(DispatchTest, RecordingEndsTheRunBeforeAnyCommand) {
  DocumentObject document;
  TestContext window("w");
  window.setParent(&document);
  // Sets up an open run by hand, in the state a dispatched typing command leaves behind: done, in
  // the history and pending.
  auto* run = new TestCommand(-2, &window);
  run->setUndoable(true);
  run->doIt();
  document.addToHistory(run);
  window.setPendingTyping(run);
  window.answer = [&](CommandRequest&) {
    auto* command = new TestCommand(5, &window);
    // This command would leave an open run alone, so whatever ends the run in the second dispatch
    // must come from the recording.
    command->setEndsTyping(false);
    return command;
  };
  CommandRequest request(5);
  dispatch_command(&window, request);
  EXPECT_EQ(window.pendingTyping(), run);  // not recording: the run stays open
  recording = true;
  dispatch_command(&window, request);
  EXPECT_EQ(window.pendingTyping(), nullptr);
}

TEST_F(DispatchTest, SuspendedDispatchMakesNoCommand) {
  TestContext first("first"), second("second");
  first.setNext(&second);
  suspend_command_dispatch();
  suspend_command_dispatch();
  resume_command_dispatch();
  // Suspensions are counted: two suspends and one resume leave a count of 1, so dispatch is still
  // off.
  EXPECT_TRUE(command_dispatch_suspended());
  CommandRequest request(7);
  EXPECT_FALSE(dispatch_command(&first, request));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tips_hidden, 2);
  resume_command_dispatch();
  resume_command_dispatch();  // never below 0
  EXPECT_TRUE(command_dispatch_allowed());
  // Proves the lower limit. Had the extra resume taken the count to -1, this suspend would only
  // bring it back to 0 and dispatch would still be allowed.
  suspend_command_dispatch();
  EXPECT_TRUE(command_dispatch_suspended());
}

TEST_F(DispatchTest, TheDispatcherContextSettlesEveryRequest) {
  NullContext head;
  TestContext window("w");
  head.setNext(&window);
  CommandRequest request(7);
  // Nobody answers: a silent cancel, reported by the head.
  struct Reporting : NullContext {
    // A value other than a reported kind, so a report that never comes is noticed.
    int kind = -1;
    void reportFailure(CommandRequest&, AppFail* failure) override { kind = failure->kind(); }
  } reporting;
  reporting.setNext(&window);
  EXPECT_FALSE(dispatch_command(&reporting, request));
  EXPECT_EQ(reporting.kind, AppFail::Silent);
  EXPECT_EQ(events, Names{"w asked"});
  // A handler answers first; the rest of the chain is not asked.
  TestContext handler("handler");
  handler.answer = [](CommandRequest&) { return handled_command(); };
  NullContext::addHandler(&handler, &head);
  events.clear();
  EXPECT_TRUE(dispatch_command(&head, request));
  EXPECT_EQ(events, Names{"handler asked"});
  // Removed so that the next dispatch gets past the handlers and reaches the window.
  NullContext::removeHandler(&handler, &head);
  // A request the window handles counts as handled through the head.
  window.answer = [](CommandRequest&) { return handled_command(); };
  events.clear();
  EXPECT_TRUE(dispatch_command(&head, request));
  EXPECT_EQ(events, Names{"w asked"});
}

TEST_F(DispatchTest, HandlerChains) {
  TestContext a("a"), b("b"), c("c");
  {
    // Installed before any dispatcher context: they wait on the program list.
    EXPECT_EQ(NullContext::addHandler(&a), nullptr);
    // addHandler returns the handler that was first until now and puts the new one in front, so
    // the waiting list is b, a.
    EXPECT_EQ(NullContext::addHandler(&b), &a);
    EXPECT_EQ(NullContext::pendingHandlers(), &b);
    NullContext head;
    // The first dispatcher context becomes the program's context and takes over the waiting
    // handlers, which empties the pending list.
    EXPECT_EQ(NullContext::programContext(), &head);
    EXPECT_EQ(NullContext::pendingHandlers(), nullptr);
    EXPECT_EQ(head.firstHandler(), &b);
    EXPECT_EQ(NullContext::addHandler(&c), &b);  // to the program's context
    // A handler that is already installed is moved, not linked twice: c, b, a becomes a, c, b.
    EXPECT_EQ(NullContext::addHandler(&a), &c);  // moved to the front
    EXPECT_EQ(head.firstHandler(), &a);
    EXPECT_EQ(a.next(), &c);
    EXPECT_EQ(c.next(), &b);
    EXPECT_EQ(b.next(), nullptr);
    NullContext::removeHandler(&c);
    EXPECT_EQ(a.next(), &b);
    NullContext::removeHandler(&a);
    EXPECT_EQ(head.firstHandler(), &b);
    // Menus: handlers set up last first; any handler's flag counts.
    b.setMenuNeedsSetup(true);
    // The flag was set on b alone, yet the head reports it; setting up the menu through the head
    // clears it again.
    EXPECT_TRUE(head.menuNeedsSetup());
    head.setupMenu();
    EXPECT_FALSE(head.menuNeedsSetup());
    NullContext::removeHandler(&b);
  }
  // The context ended with its block, and it must not remain registered as the program's context.
  EXPECT_EQ(NullContext::programContext(), nullptr);
}

TEST_F(DispatchTest, DisabledIds) {
  struct App : CommandContext {
    std::vector<std::pair<int16_t, bool>> forwarded;
    void forwardCommandDisabled(int16_t id, bool disabled) override {
      forwarded.emplace_back(id, disabled);
      CommandContext::forwardCommandDisabled(id, disabled);  // ends here
    }
  };
  // Static, so the hook below can reach it without capturing anything.
  static App app;
  command_shell_hooks().applicationContext = []() -> CommandContext* { return &app; };
  TestContext window("w");
  window.setCommandDisabled(5, true);
  window.setCommandDisabled(5, true);
  window.setCommandDisabled(6, true);
  window.setCommandDisabled(7, true);
  EXPECT_EQ(window.disabledIds(), (std::vector<int16_t>{5, 6, 7}));
  window.setCommandDisabled(9, false);  // not disabled: nothing changes
  EXPECT_EQ(window.disabledIds(), (std::vector<int16_t>{5, 6, 7}));
  window.setCommandDisabled(6, false);
  EXPECT_EQ(window.disabledIds(), (std::vector<int16_t>{5, 7}));
  EXPECT_TRUE(window.isDisabledId(7));
  EXPECT_FALSE(window.isDisabledId(6));
  // The window made six calls, for 5, 5, 6, 7, 9 and 6. The repeated 5 and the 9 left its list
  // alone but were still forwarded.
  EXPECT_EQ(app.forwarded.size(), 6u);  // every change, even one that changes nothing
  app.setCommandDisabled(3, true);  // the application itself: no loop
  // One more, not two or an endless chain: the application is its own forwarding target, and the
  // forwarding stops there.
  EXPECT_EQ(app.forwarded.size(), 7u);
}

TEST_F(DispatchTest, CommandStates) {
  CommandStateList states;
  // An id without an entry counts as state 1, and find returns -1 for it.
  EXPECT_EQ(states.get(12), 1);
  EXPECT_EQ(states.find(12), -1);
  states.set(12, 0);
  EXPECT_EQ(states.get(12), 0);
  states.set(12, 1);
  // Setting 12 back to 1, the state of an unlisted id, keeps its entry and updates it in place.
  EXPECT_EQ(states.count(), 1u);
  EXPECT_EQ(states.capacity(), 40u);
  // Forty more ids on top of 12 make 41 entries, one more than the 40 that fit, so the list has to
  // grow once, to 60.
  for (int16_t id = 100; id < 140; ++id) states.set(id, 0);
  EXPECT_EQ(states.count(), 41u);
  EXPECT_EQ(states.capacity(), 60u);
  // Entries keep the order in which they were added: 12 is at 0, so 100 is at 1.
  EXPECT_EQ(states.find(100), 1);
  states.init();
  EXPECT_EQ(states.count(), 0u);
  states.free();
  EXPECT_EQ(states.capacity(), 0u);
}

TEST_F(DispatchTest, BusySections) {
  TestContext window("w");
  // An end without a begin leaves the nesting at 0 instead of taking it below, but busyEnded is
  // still called.
  window.endBusy();  // without a begin
  EXPECT_EQ(window.busyNesting(), 0);
  EXPECT_EQ(window.busyEnds, 1);
  window.beginBusy();
  window.beginBusy();
  window.endBusy();
  // The inner end only lowers the nesting from 2 to 1; busyEnded comes with the outermost end.
  EXPECT_EQ(window.busyEnds, 1);
  window.endBusy();
  EXPECT_EQ(window.busyEnds, 2);
}

}  // namespace
