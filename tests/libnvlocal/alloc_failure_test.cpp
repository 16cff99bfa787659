// Every allocation of the containers and streams fails in turn: each run
// ends complete or with the out-of-memory failure, and what was built
// stays consistent.
#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/bit_array.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/name_hash_table.h"
#include "libnvlocal/name_space.h"

namespace {

struct AllocFailureTest : ::testing::Test {
  void SetUp() override { reset_failure_state(); }
  // The armed failure is global, so it is disarmed here too, in case a test ends before its own
  // loop does so.
  void TearDown() override {
    set_local_alloc_failure(0);
    reset_failure_state();
  }
};

// Runs `scenario` with the nth allocation failing, for n = 1, 2, ... until
// a run completes without the injected failure firing.
template <class Scenario>
void for_each_failing_allocation(Scenario&& scenario) {
  for (long n = 1;; ++n) {
    // The result is dropped on purpose: the flag read after the scenario has to speak for this run
    // alone.
    local_alloc_failure_fired();
    set_local_alloc_failure(n);
    bool completed = true;
    int failure_kind = -1;
    scenario([&](auto&& step) {
      // Once a step has failed the later ones are skipped, so the scenario's closing checks see
      // the object just as the failed step left it.
      if (!completed) return;
      completed = catch_frame(step, [&] {
        failure_kind = current_failure()->kind();
        // The handler takes the failure off the pending slot, otherwise it would leak into the
        // check below and into the next run.
        set_pending_failure(nullptr);
      });
    });
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    if (!completed) {
      EXPECT_EQ(failure_kind, AppFail::OutOfMemory) << n;
    }
    EXPECT_FALSE(failure_pending()) << n;
    // Nothing fired, so the scenario makes fewer than n allocations and each has had its turn.
    // With three allocations, runs 1 to 3 fire and run 4 ends the loop.
    if (!fired) break;
  }
}

TEST_F(AllocFailureTest, NameHashTableInsertsStayConsistent) {
  for_each_failing_allocation([](auto&& run) {
    NameHashTable table(2, 2, 0);
    for (const char* name : {"m", "c", "x", "a", "q", "e"}) run([&] { table.insert(name); });
    const NameTable& names = table.names();
    // An insert that fails halfway must not leave an id without a name or a name without an id, so
    // both counts have to agree.
    EXPECT_EQ(table.ids().usedCount(), names.totalCount());
    for (uint16_t id = table.firstId(); id != NameHashTable::kNone; id = table.nextId(id))
      EXPECT_EQ(table.find(table.nameOf(id)), id);
  });
}

TEST_F(AllocFailureTest, MemoryStreamKeepsItsText) {
  for_each_failing_allocation([](auto&& run) {
    MemoryStream stream(0);
    std::string expected;
    for (const char* piece : {"one ", "two ", "three"}) {
      bool wrote = false;
      run([&] {
        stream.putString(piece);
        wrote = true;
      });
      // A piece counts only after putString has returned, so a failed write must leave no part of
      // its text in the stream.
      if (wrote) expected += piece;
    }
    EXPECT_EQ(std::string(stream.data()), expected.substr(0, stream.length()));
  });
}

TEST_F(AllocFailureTest, BitArrayGrowthKeepsOldBits) {
  for_each_failing_allocation([](auto&& run) {
    BitArray bits;
    // This runs outside a step and so without a catch frame; it relies on a low bit needing no
    // allocation.
    bits.set(3);
    run([&] { bits.set(100); });
    run([&] { bits.set(200); });
    EXPECT_TRUE(bits.test(3));
  });
}

TEST_F(AllocFailureTest, NameSpaceAddsWholeEntriesOnly) {
  for_each_failing_allocation([](auto&& run) {
    NameSpace* space = nullptr;
    run([&] { space = new_name_space(2); });
    // When the creation itself failed there is nothing to check or free.
    if (!space) return;
    for (const char* name : {"alpha", "beta"}) run([&] { name_space_add(name, space); });
    // A whole entry raises the count by two, so an odd count would mean half an entry was left
    // behind.
    EXPECT_EQ(space->used % 2, 0u);
    free_name_space(&space);
  });
}

}  // namespace
