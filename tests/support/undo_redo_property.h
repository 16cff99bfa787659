// The undo-redo property loop the random command tests share: from a seed,
// a run of random steps, each either a command from the test's own table
// on a random selection (6 in 10) or an undo (2 in 10) or a redo (2 in
// 10), against a list of snapshots with a cursor.  After every step the
// tree is sound, the snapshot is the one at the cursor and the history's
// counts follow the cursor; at the end undoing everything gives back the
// first snapshot byte for byte and redoing everything the last.
//
// The loop draws its own random numbers in a fixed order (the kind of
// step, then the test's command draws, then an undo's or redo's count), so
// one seed replays one sequence.  The test supplies the subject: how to
// snapshot, how to run one command, how to send an undo or a redo.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/command/command_request.h"
#include "h/command_numbers.h"

namespace undo_property {

// What one command step did: its name for messages and the command's answer.
struct Outcome {
  std::string name;
  bool done = false;
};

struct Subject {
  std::function<std::string()> snapshot;
  // "" while the tree (and whatever else must hold between steps) is sound.
  std::function<std::string()> fault;
  std::function<int32_t()> undoCount;
  std::function<int32_t()> redoCount;    // null: not compared
  std::function<int32_t()> changeCount;  // null: not compared
  // Picks the selection and a command of the test's table, and runs it.
  std::function<Outcome(std::mt19937&)> command;
  // Sends the request to the window the commands go to.
  std::function<bool(CommandRequest&)> dispatch;
};

struct Options {
  int steps = 40;
  // A command counts as a step when it added an undo step (and must then
  // have answered done); otherwise when it answered done.
  bool stepByUndoCount = false;
  // Undo and redo one step at a time, only when there is one to take;
  // otherwise 1 to 3 steps at a time with a count, the answer checked.
  bool oneAtATime = false;
  // Each command is exactly one change of the document.
  bool oneChangePerCommand = false;
};

namespace detail {

inline bool send(const Subject& s, int16_t number, int32_t* count) {
  if (!count) {
    CommandRequest request(number);
    return s.dispatch(request);
  }
  CommandRequest request(number, static_cast<void*>(count));
  return s.dispatch(request);
}

struct State {
  std::vector<std::string> snapshots;
  std::vector<int32_t> changes;
  size_t cursor = 0;
};

inline void check_at_cursor(const Subject& s, const State& state, int i) {
  ASSERT_EQ(s.fault(), "") << "step " << i;
  ASSERT_EQ(s.snapshot(), state.snapshots[state.cursor]) << "step " << i;
  ASSERT_EQ(s.undoCount(), static_cast<int32_t>(state.cursor)) << "step " << i;
  if (s.redoCount) {
    ASSERT_EQ(s.redoCount(), static_cast<int32_t>(state.snapshots.size() - 1 - state.cursor)) << "step " << i;
  }
  if (s.changeCount) {
    ASSERT_EQ(s.changeCount(), state.changes[state.cursor]) << "step " << i;
  }
}

// Answers (through `stepped`) whether the command made a step.
inline void command_step(const Subject& s, const Options& options, State& state, std::mt19937& random,
                         bool& stepped) {
  const std::string before = s.snapshot();
  const int32_t undos = s.undoCount();
  const Outcome outcome = s.command(random);
  ASSERT_EQ(s.fault(), "") << outcome.name;
  stepped = options.stepByUndoCount ? s.undoCount() != undos : outcome.done;
  if (!stepped) {
    ASSERT_EQ(s.snapshot(), before) << outcome.name << " made no step but changed the document";
    return;
  }
  if (options.stepByUndoCount) {
    ASSERT_TRUE(outcome.done) << outcome.name;
  }
  state.snapshots.resize(state.cursor + 1);
  state.changes.resize(state.cursor + 1);
  state.snapshots.push_back(s.snapshot());
  state.changes.push_back(s.changeCount ? s.changeCount() : 0);
  ++state.cursor;
  if (options.oneChangePerCommand) {
    ASSERT_EQ(state.changes[state.cursor], state.changes[state.cursor - 1] + 1) << outcome.name;
  }
}

inline void undo_redo_step(const Subject& s, const Options& options, State& state, bool undoing,
                           std::mt19937& random) {
  const size_t last = state.snapshots.size() - 1;
  if (options.oneAtATime) {
    if (undoing ? state.cursor == 0 : state.cursor == last) return;
    ASSERT_TRUE(send(s, undoing ? cmd::kUndo : cmd::kRedo, nullptr));
    state.cursor = undoing ? state.cursor - 1 : state.cursor + 1;
    return;
  }
  int32_t n = 1 + static_cast<int32_t>(random() % 3);
  ASSERT_EQ(send(s, undoing ? cmd::kUndo : cmd::kRedo, &n), undoing ? state.cursor > 0 : state.cursor < last);
  state.cursor = undoing ? state.cursor - std::min<size_t>(state.cursor, static_cast<size_t>(n))
                         : std::min(last, state.cursor + static_cast<size_t>(n));
}

// Undoes everything, then redoes everything: one step at a time (each
// snapshot on the way compared) or all at once with a count.
inline void undo_and_redo_all(const Subject& s, const Options& options, State& state) {
  const size_t last = state.snapshots.size() - 1;
  if (options.oneAtATime) {
    while (state.cursor > 0) {
      ASSERT_TRUE(send(s, cmd::kUndo, nullptr));
      --state.cursor;
      ASSERT_EQ(s.snapshot(), state.snapshots[state.cursor]) << "final undo to " << state.cursor;
    }
    for (size_t k = 1; k <= last; ++k) {
      ASSERT_TRUE(send(s, cmd::kRedo, nullptr));
      ASSERT_EQ(s.snapshot(), state.snapshots[k]) << "final redo to " << k;
    }
  } else {
    if (state.cursor > 0) {
      int32_t all = static_cast<int32_t>(state.cursor);
      ASSERT_TRUE(send(s, cmd::kUndo, &all));
    }
    ASSERT_EQ(s.snapshot(), state.snapshots.front());
    if (last > 0) {
      int32_t all = static_cast<int32_t>(last);
      ASSERT_TRUE(send(s, cmd::kRedo, &all));
    }
  }
  ASSERT_EQ(s.snapshot(), state.snapshots.back());
  ASSERT_EQ(s.fault(), "");
}

}  // namespace detail

// One run from the seed; the first failed check ends it (fatally).
inline void run(const Subject& s, unsigned seed, const Options& options = {}) {
  std::mt19937 random(seed);
  detail::State state;
  state.snapshots.push_back(s.snapshot());
  state.changes.push_back(s.changeCount ? s.changeCount() : 0);
  for (int i = 0; i < options.steps; ++i) {
    const unsigned what = random() % 10;
    bool stepped = true;
    if (what < 6)
      detail::command_step(s, options, state, random, stepped);
    else
      detail::undo_redo_step(s, options, state, what < 8, random);
    if (testing::Test::HasFatalFailure()) return;
    if (!stepped) continue;  // a refused command was checked to change nothing
    detail::check_at_cursor(s, state, i);
    if (testing::Test::HasFatalFailure()) return;
  }
  detail::undo_and_redo_all(s, options, state);
}

}  // namespace undo_property
