// The undo history: limits, commits, redo discarding and change notices.
#include "document/undo_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/command_context.h"

namespace {

// Shared record of one test: commands append their names as they are released, in release order,
// and the owner moves the change count up and down.
struct Log {
  std::vector<std::string> released;
  int changes = 0;
};

struct Counting : CommandContext {
  explicit Counting(Log* log) : log(log) {}
  void incrementChanges() override { ++log->changes; }
  void decrementChanges() override { --log->changes; }
  Log* log;
};

// Heap command that destroys itself in release(), so a history must call that once and the pointer
// is dead afterwards.
struct Command : UndoableCommand {
  Command(Log* log, std::string name, bool changes = true) : log(log), name(std::move(name)), changes(changes) {}
  void undo() override {}
  void redo() override {}
  void release() override {
    // The name has to be logged before the delete, which destroys it.
    log->released.push_back(name);
    delete this;
  }
  bool causesChange() const override { return changes; }
  Log* log;
  std::string name;
  bool changes;
};

struct HistoryTest : ::testing::Test {
  Log log;
  Counting owner{&log};
  // The history takes over the new command. The returned pointer dangles once the command is
  // released, which with a limit of zero happens before this returns.
  Command* add(UndoHistory& h, const char* name, bool changes = true) {
    auto* c = new Command(&log, name, changes);
    h.add(c);
    return c;
  }
};

TEST_F(HistoryTest, TheLimitReleasesTheOldestCommand) {
  UndoHistory h(&owner, 3);
  for (const char* n : {"a", "b", "c", "d"}) add(h, n);
  EXPECT_EQ(log.released, std::vector<std::string>{"a"});
  EXPECT_EQ(h.undoCount(), 3);
  EXPECT_EQ(h.redoCount(), 0);
  // Releasing "a" does not take its change back: four adds leave the count at 4 although three
  // commands remain.
  EXPECT_EQ(log.changes, 4);
}

TEST_F(HistoryTest, ALimitOfZeroKeepsNoCommand) {
  UndoHistory h(&owner, 0);
  add(h, "a");
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.newest(), nullptr);
  EXPECT_EQ(log.released, std::vector<std::string>{"a"});
  EXPECT_EQ(log.changes, 1);
  // The constructor accepts a limit of zero, but the setter raises zero to one.
  h.setUndoLimit(0);
  EXPECT_EQ(h.undoLimit(), 1);
}

TEST_F(HistoryTest, CommitReleasesTheOldestDoneCommands) {
  UndoHistory h(&owner, 10);
  for (const char* n : {"a", "b", "c", "d", "e"}) add(h, n);
  EXPECT_EQ(h.commit(2), 2);
  EXPECT_EQ(log.released, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(h.undoCount(), 3);
  EXPECT_EQ(h.commit(99), 3);
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.current(), nullptr);
}

TEST_F(HistoryTest, ANewCommandAfterUndosReleasesTheUndoneOnes) {
  UndoHistory h(&owner, 10);
  for (const char* n : {"a", "b", "c"}) add(h, n);
  EXPECT_EQ(h.undo(2), 2);
  // Three adds less two undos leave 1.
  EXPECT_EQ(log.changes, 1);
  EXPECT_EQ(h.redoCount(), 2);
  add(h, "d");
  // The undone commands go newest first, "c" before "b", and releasing them leaves the change
  // count alone.
  EXPECT_EQ(log.released, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(h.redoCount(), 0);
  EXPECT_EQ(h.undoCount(), 2);
  EXPECT_EQ(log.changes, 2);
}

TEST_F(HistoryTest, UndoAndRedoStopAtTheEnds) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  // "b" causes no change, so undoing or redoing it must not move the count.
  add(h, "b", false);
  // Asking for more steps than there are returns the number really taken, here 2 of 5.
  EXPECT_EQ(h.undo(5), 2);
  EXPECT_EQ(h.current(), nullptr);
  EXPECT_EQ(log.changes, 0);
  EXPECT_EQ(h.redo(1), 1);
  EXPECT_EQ(log.changes, 1);
  EXPECT_EQ(h.redo(5), 1);
  EXPECT_EQ(h.current(), h.newest());
  // Nothing is undone at this point, so there is nothing to discard. After the next undo the same
  // call releases "b" and leaves "a".
  EXPECT_EQ(h.discardRedo(-1), 0);
  h.undo(1);
  EXPECT_EQ(h.discardRedo(-1), 1);
  EXPECT_EQ(h.count(), 1);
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
  // A stack object must never reach a history, because release() would delete it.
  Command stray(&other, "x");
  EXPECT_EQ(h.distance(a, &stray), -1);
}

TEST_F(HistoryTest, GroupsCollectCommandsUntilTaken) {
  UndoHistory h(&owner, 10);
  add(h, "a");
  UndoHistory* group = h.beginGroup(1000);
  EXPECT_TRUE(h.isGrouping());
  add(h, "b");
  add(h, "c");
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(group->count(), 2);
  EXPECT_EQ(h.takeGroup(), group);
  EXPECT_FALSE(h.isGrouping());
  // The taken group belongs to the test, which unlinks and deletes it; its commands are then
  // released in the order they were added.
  group->setEnclosing(nullptr);
  delete group;
  EXPECT_EQ(log.released, (std::vector<std::string>{"b", "c"}));
}

TEST_F(HistoryTest, DestroyingReleasesEverything) {
  {
    UndoHistory h(&owner, 10);
    add(h, "a", false);
    add(h, "b", false);
    h.beginGroup(5);
    add(h, "g", false);
  }
  // The command in the group that is still open is released along with the two in the history
  // itself.
  EXPECT_EQ(log.released.size(), 3u);
  EXPECT_EQ(log.changes, 0);
}

}  // namespace
