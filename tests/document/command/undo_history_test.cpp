// The undo history: limits, commits, redo discarding, change notices,
// groups and busy sections, and a model-based run against a reference list.
#include "document/command/undo_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_group.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/edit_command.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace {

// Runs the undo history with commands that write their undos, redos and releases to a shared log,
// while a counting context tallies change notices and busy sections. add() hands over a command
// already marked done, and from then on the history decides when it is released. The fixture's log
// and owner outlive the histories local to a test, so a history being destroyed can still report
// to them. While a group is open, adds, undos and redos sent to the outer history act on the group
// instead.
struct Log {
  std::vector<std::string> released;
  std::vector<std::string> steps;  // "u:a", "r:a"
  int changes = 0;
  int busyShown = 0;
  int busyEnded = 0;
};

// The change and busy tallies are net values, so busyShown returns to 0 only when showing and
// hiding balance. busyEnded counts up only.
struct Counting : CommandContext {
  explicit Counting(Log* log) : log(log) {}
  void incrementChanges() override { ++log->changes; }
  void decrementChanges() override { --log->changes; }
  void showBusy(bool on) override { log->busyShown += on ? 1 : -1; }
  void busyEnded() override { ++log->busyEnded; }
  Log* log;
};

struct Command : EditCommand {
  Command(Log* log, std::string name, bool changes, CommandContext* context)
      : EditCommand(1, context), log(log), name(std::move(name)) {
    setCausesChange(changes);
    setUndoable(true);
    // The command is put straight into the done state because these tests never call doIt().
    setState(CommandState::Done);
  }
  void undo() override {
    // The failure is raised before the log entry and the base call, so a failing undo leaves no
    // step behind and the command stays done.
    if (failUndo) raise_failure(&cancel_failure());
    log->steps.push_back("u:" + name);
    EditCommand::undo();
  }
  void redo() override {
    log->steps.push_back("r:" + name);
    EditCommand::redo();
  }
  void release() override {
    // The name is logged first because the base release deletes the command by default, after
    // which its members are gone.
    log->released.push_back(name);
    EditCommand::release();
  }
  Log* log;
  std::string name;
  bool failUndo = false;
};

struct HistoryTest : ::testing::Test {
  void SetUp() override { reset_failure_state(); }
  void TearDown() override { reset_failure_state(); }
  Log log;
  Counting owner{&log};
  Command* make(const char* name, bool changes = true) { return new Command(&log, name, changes, &owner); }
  // The returned pointer is good only until the history releases the command. With a limit of 0
  // that has already happened when add() returns.
  Command* add(UndoHistory& h, const char* name, bool changes = true) {
    Command* c = make(name, changes);
    h.add(c);
    return c;
  }
  using Names = std::vector<std::string>;
};

TEST_F(HistoryTest, TheLimitReleasesTheOldestCommand) {
  UndoHistory h(&owner, 3);
  for (const char* n : {"a", "b", "c", "d"}) add(h, n);
  EXPECT_EQ(log.released, Names{"a"});
  EXPECT_EQ(h.undoCount(), 3);
  EXPECT_EQ(h.redoCount(), 0);
  // Releasing a command over the limit takes no change back: four adds leave 4 although only three
  // commands can still be undone.
  EXPECT_EQ(log.changes, 4);
}

TEST_F(HistoryTest, ALimitOfZeroKeepsNoCommand) {
  UndoHistory h(&owner, 0);
  add(h, "a");
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.newest(), nullptr);
  EXPECT_EQ(log.released, Names{"a"});
  EXPECT_EQ(log.changes, 1);
  // The setter raises 0 to 1, whereas the constructor above accepted 0 as it is.
  h.setUndoLimit(0);
  EXPECT_EQ(h.undoLimit(), 1);
}

TEST_F(HistoryTest, CommitReleasesTheOldestDoneCommands) {
  UndoHistory h(&owner, 10);
  for (const char* n : {"a", "b", "c", "d", "e"}) add(h, n);
  EXPECT_EQ(h.commit(2), 2);
  EXPECT_EQ(log.released, (Names{"a", "b"}));
  EXPECT_EQ(h.undoCount(), 3);
  EXPECT_EQ(h.undo(5), 3);  // further undos stop after 3
  EXPECT_EQ(h.redo(5), 3);
  EXPECT_EQ(h.commit(99), 3);
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.current(), nullptr);
}

TEST_F(HistoryTest, ANewCommandAfterUndosReleasesTheUndoneOnes) {
  UndoHistory h(&owner, 10);
  for (const char* n : {"a", "b", "c"}) add(h, n);
  EXPECT_EQ(h.undo(2), 2);
  EXPECT_EQ(log.changes, 1);
  EXPECT_EQ(h.redoCount(), 2);
  // Adding d discards the undone commands from the newest end, c before b. The change count was 3,
  // fell to 1 with the two undos, and becomes 2 with d.
  add(h, "d");
  EXPECT_EQ(log.released, (Names{"c", "b"}));
  EXPECT_EQ(h.redoCount(), 0);
  EXPECT_EQ(h.undoCount(), 2);
  EXPECT_EQ(log.changes, 2);
}

TEST_F(HistoryTest, UndoAndRedoStopAtTheEnds) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  // b causes no change, so stepping it leaves the tally alone: undoing both commands goes from 1
  // to 0, redoing a gives 1 again, and redoing b keeps it there.
  add(h, "b", false);
  EXPECT_EQ(h.undo(5), 2);
  EXPECT_EQ(log.steps, (Names{"u:b", "u:a"}));
  EXPECT_EQ(h.current(), nullptr);
  EXPECT_EQ(log.changes, 0);
  EXPECT_EQ(h.redo(1), 1);
  EXPECT_EQ(log.changes, 1);
  EXPECT_EQ(h.redo(5), 1);
  EXPECT_EQ(h.current(), h.newest());
  EXPECT_EQ(h.discardRedo(-1), 0);
  h.undo(1);
  // The count of -1 stands for no bound: it removed nothing while no command was undone, and now
  // removes the single undone one.
  EXPECT_EQ(h.discardRedo(-1), 1);
  EXPECT_EQ(h.count(), 1);
}

TEST_F(HistoryTest, EachStepRunsInsideTheCommandsBusySection) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  add(h, "b");
  h.undo(2);
  h.redo(1);
  // Two undos and one redo make three steps, even though undo(2) was a single call.
  EXPECT_EQ(log.busyEnded, 3);  // one outermost busy section per step
  EXPECT_EQ(log.busyShown, 0);
  EXPECT_EQ(owner.busyNesting(), 0);
}

TEST_F(HistoryTest, AFailingUndoLeavesTheCommandDoneAndTheBusySectionClosed) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  Command* b = add(h, "b");
  b->failUndo = true;
  int32_t steps = -1;
  // undo(2) begins with b and fails there, so a is never tried. The handler clears the pending
  // failure, and catch_frame() returns false for the interrupted body.
  bool completed = catch_frame([&] { steps = h.undo(2); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(h.current(), b);
  EXPECT_EQ(b->state(), CommandState::Done);
  EXPECT_EQ(h.undoCount(), 2);
  EXPECT_EQ(log.changes, 2);
  EXPECT_EQ(owner.busyNesting(), 0);
  EXPECT_EQ(log.busyShown, 0);
}

TEST_F(HistoryTest, DistanceWorksBothWays) {
  UndoHistory h(&owner, 10);
  Command* a = add(h, "a");
  add(h, "b");
  Command* c = add(h, "c");
  EXPECT_EQ(h.distance(a, c), 2);
  EXPECT_EQ(h.distance(c, a), 2);
  EXPECT_EQ(h.distance(a, a), 0);
  Log other;
  Command stray(&other, "x", false, nullptr);
  // A command that is not in the list gives -1, which keeps it distinct from the 0 of a command
  // compared with itself.
  EXPECT_EQ(h.distance(a, &stray), -1);
}

TEST_F(HistoryTest, SetUndoLimitCommitsTheExcessOfTheInnermostHistory) {
  UndoHistory h(&owner, 10);
  for (const char* n : {"a", "b", "c", "d"}) add(h, n);
  h.setUndoLimit(2);
  EXPECT_EQ(log.released, (Names{"a", "b"}));
  EXPECT_EQ(h.undoLimit(), 2);
  UndoHistory* group = h.beginGroup(10);
  // With a group open the new limit goes to the group, and the outer history keeps its 2.
  h.setUndoLimit(5);
  EXPECT_EQ(group->undoLimit(), 5);
  EXPECT_EQ(h.undoLimit(), 2);
}

TEST_F(HistoryTest, KeptGroupsAreHandedOver) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  UndoHistory* group = h.beginGroup(1000);
  EXPECT_TRUE(h.isGrouping());
  add(h, "b");
  add(h, "c");
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(group->count(), 2);
  EXPECT_EQ(h.endGroup(true), group);
  EXPECT_FALSE(h.isGrouping());
  // The caller owns a kept group: it cuts the link to h and then deletes the group, which releases
  // b and c.
  group->setEnclosing(nullptr);
  delete group;
  EXPECT_EQ(log.released, (Names{"b", "c"}));
}

TEST_F(HistoryTest, AClosedGroupIsOneStep) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  h.beginGroup(1000);
  for (const char* n : {"b", "c", "d"}) add(h, n);
  EXPECT_EQ(h.endGroup(false), nullptr);
  ASSERT_EQ(h.count(), 2);
  auto* group = dynamic_cast<CommandGroup*>(h.newest());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->context(), &owner);
  EXPECT_EQ(group->state(), CommandState::Done);
  EXPECT_TRUE(group->causesChange());
  EXPECT_EQ(log.changes, 5);  // four commands and the group
  EXPECT_EQ(h.undo(1), 1);
  EXPECT_EQ(log.steps, (Names{"u:d", "u:c", "u:b"}));
  // Undoing the group takes back one change, not three: the members' own notices stay out of the
  // tally, which goes from 5 to 4.
  EXPECT_EQ(log.changes, 4);
  EXPECT_EQ(h.redo(1), 1);
  // Members are undone newest first and redone oldest first, so each one meets the state it was
  // made in.
  EXPECT_EQ(log.steps, (Names{"u:d", "u:c", "u:b", "r:b", "r:c", "r:d"}));
  EXPECT_EQ(log.changes, 5);
  EXPECT_EQ(h.undoCount(), 2);
}

// A group keeps its members' undo and redo out of a macro being recorded;
// a member's failure must not leave the recording suspended.
TEST_F(HistoryTest, AGroupMembersFailureResumesMacroRecording) {
  // The counter is static so that the hooks, which capture nothing, can reach it. Being static it
  // also keeps its value between runs, hence the reset on the next line.
  static int suspended = 0;
  suspended = 0;
  CommandShellHooks saved = command_shell_hooks();
  command_shell_hooks().suspendMacroRecording = [] { return ++suspended > 0; };
  command_shell_hooks().resumeMacroRecording = [] { return --suspended >= 0; };
  UndoHistory h(&owner, 10);
  h.beginGroup(1000);
  add(h, "a");
  Command* b = add(h, "b");
  h.endGroup(false);
  b->failUndo = true;
  // b is the group's newest member, so the undo fails on it before a is reached. The suspension
  // made for the group must still be taken back on the way out.
  EXPECT_FALSE(catch_frame([&] { h.undo(1); }, [] { set_pending_failure(nullptr); }));
  EXPECT_EQ(suspended, 0);
  b->failUndo = false;
  // The failed attempt left the group done, so it can be undone once b no longer fails.
  EXPECT_EQ(h.undo(1), 1);
  EXPECT_EQ(suspended, 0);
  // The hooks are program-wide, so the saved ones are put back for the tests that follow.
  command_shell_hooks() = saved;
}

TEST_F(HistoryTest, AnEmptyGroupLeavesTheHistoryUnchanged) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  h.beginGroup(1000);
  EXPECT_EQ(h.endGroup(false), nullptr);
  EXPECT_EQ(h.count(), 1);
  EXPECT_FALSE(h.isGrouping());
  // A group whose commands were all undone holds no done command either.
  h.beginGroup(1000);
  add(h, "b");
  h.undo(1);
  // b is undone, so closing releases it and adds no group. The outer history keeps only a, with no
  // older entry linked behind it.
  h.endGroup(false);
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(log.released, Names{"b"});
  EXPECT_EQ(h.current()->older(), nullptr);
}

TEST_F(HistoryTest, AGroupClosedWithUndoneMembersNeverStepsThemTwice) {
  UndoHistory h(&owner, 10);
  h.beginGroup(1000);
  for (const char* n : {"a", "b", "c"}) add(h, n);
  h.undo(1);  // c stands undone when the group closes
  // Closing drops the undone c, so the group consists of a and b. Were c kept, undoing the group
  // would undo it a second time.
  h.endGroup(false);
  log.steps.clear();
  h.undo(1);
  EXPECT_EQ(log.steps, (Names{"u:b", "u:a"}));
  h.redo(1);
  EXPECT_EQ(log.steps, (Names{"u:b", "u:a", "r:a", "r:b"}));
}

TEST_F(HistoryTest, RedoInsideAnOpenGroupNeverReachesTheEnclosingHistory) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  add(h, "b");
  h.undo(1);  // b can be redone in the outer history
  h.beginGroup(1000);
  add(h, "g");
  h.undo(1);
  log.steps.clear();
  EXPECT_EQ(h.redo(5), 1);  // only g, the group's own
  EXPECT_EQ(log.steps, Names{"r:g"});
  EXPECT_EQ(h.redo(1), 0);
  // redoCount() still describes the outer history while the group is open, unlike redo(), which
  // goes to the group.
  EXPECT_EQ(h.redoCount(), 1);  // b still waits outside
}

TEST_F(HistoryTest, GroupOverflowClearsTheEnclosingHistory) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  add(h, "b");
  UndoHistory* group = h.beginGroup(2);
  add(h, "x");
  add(h, "y");
  EXPECT_TRUE(log.released.empty());
  // The third command exceeds the group's limit of two, so x must go. Without x the state before
  // the group can't be reached again, so the older a and b are released first.
  add(h, "z");  // over the group's limit
  EXPECT_EQ(log.released, (Names{"a", "b", "x"}));
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(group->undoCount(), 2);
}

TEST_F(HistoryTest, DestroyingReleasesEverything) {
  {
    UndoHistory h(&owner, 10);
    add(h, "a", false);
    add(h, "b", false);
    h.undo(1);
    h.beginGroup(5);
    add(h, "g", false);
  }
  // The three are the done a, the undone b, and g in the group that was still open. Only the
  // number is checked, not the order of release.
  EXPECT_EQ(log.released.size(), 3u);
  EXPECT_EQ(log.changes, 0);
}

TEST_F(HistoryTest, ResetToMakesOneCommandTheWholeList) {
  UndoHistory h(&owner, 10);
  Command* a = make("a");
  h.resetTo(a);
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(h.newest(), a);
  EXPECT_EQ(h.oldest(), a);
  EXPECT_EQ(h.current(), a);
  // Resetting to null empties the list without releasing a, so the test has to release it itself.
  h.resetTo(nullptr);
  EXPECT_EQ(h.count(), 0);
  EXPECT_TRUE(log.released.empty());
  a->release();
}

// A reference model: a list with a cursor (the done prefix) and a limit.
// Random adds, undos, redos, commits, discards and limit changes must keep
// the history equal to it, and every command must be released exactly
// once (the leak check finds one that never is).
TEST_F(HistoryTest, FollowsAReferenceListWithACursor) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The log is assigned in place because the owner holds a pointer to this same object.
    log = Log();
    std::vector<std::string> model;
    size_t done = 0;
    int32_t limit = 1 + static_cast<int32_t>(random() % 6);
    int next = 0;
    {
      UndoHistory h(&owner, limit);
      for (int i = 0; i < 300; ++i) {
        int n = static_cast<int>(random() % 4);
        switch (random() % 7) {
          case 0:
          case 1: {
            std::string name = std::to_string(next++);
            add(h, name.c_str());
            // The undone tail is cut before the new name is appended: with five names of which
            // three are done, the list shrinks to three and then grows to four.
            model.resize(done);
            model.push_back(name);
            done = model.size();
            // An add drops at most one command, the oldest, and since every remaining command is
            // done at this point, the cursor moves back by one with it.
            if (static_cast<int32_t>(model.size()) > limit) {
              model.erase(model.begin());
              --done;
            }
            break;
          }
          case 2:
            EXPECT_EQ(h.undo(n), static_cast<int32_t>(std::min<size_t>(n, done)));
            done -= std::min<size_t>(n, done);
            break;
          case 3:
            // The expected value uses the cursor as it was before the redo, so it must be checked
            // before done is advanced.
            EXPECT_EQ(h.redo(n), static_cast<int32_t>(std::min<size_t>(n, model.size() - done)));
            done += std::min<size_t>(n, model.size() - done);
            break;
          case 4: {
            size_t k = std::min<size_t>(n, done);
            EXPECT_EQ(h.commit(n), static_cast<int32_t>(k));
            model.erase(model.begin(), model.begin() + static_cast<long>(k));
            done -= k;
            break;
          }
          case 5:
            h.discardRedo(n);
            // Discarding takes undone names from the newest end and never reaches the done ones.
            // With five names, three done and n = 3, only min(3, 2) = 2 go, leaving three.
            model.resize(std::max(done, model.size() - std::min<size_t>(n, model.size() - done)));
            break;
          case 6: {
            limit = 1 + static_cast<int32_t>(random() % 6);
            h.setUndoLimit(limit);
            // Only done commands count against the new limit. With four done, one undone and a
            // limit of 2, the two oldest go, and two done and one undone remain.
            size_t excess = done > static_cast<size_t>(limit) ? done - limit : 0;
            model.erase(model.begin(), model.begin() + static_cast<long>(excess));
            done -= excess;
            break;
          }
        }
        ASSERT_EQ(h.count(), static_cast<int32_t>(model.size()));
        ASSERT_EQ(h.undoCount(), static_cast<int32_t>(done));
        std::vector<std::string> listed;
        // The cast holds because this history is filled only through add(), which makes Command
        // objects, and no group is ever opened here.
        for (EditCommand* c = h.oldest(); c; c = c->newer()) listed.push_back(static_cast<Command*>(c)->name);
        ASSERT_EQ(listed, model);
        auto undos = std::count_if(log.steps.begin(), log.steps.end(), [](const std::string& s) { return s[0] == 'u'; });
        auto redos = static_cast<long>(log.steps.size()) - undos;
        // An add or a redo counts one change up and an undo one down, while commits, discards and
        // limit changes count nothing. Ten adds, four undos and one redo give 10 - 4 + 1 = 7.
        ASSERT_EQ(log.changes, next - undos + redos);
      }
    }
    // This runs after the history's block has ended, so the commands it still held are released
    // too. No duplicates, together with as many releases as names handed out, means each command
    // was released exactly once.
    std::vector<std::string> released = log.released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(std::adjacent_find(released.begin(), released.end()), released.end()) << "released twice";
    EXPECT_EQ(static_cast<int>(released.size()), next);
  }
}

}  // namespace
