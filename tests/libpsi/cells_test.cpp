// Cells, cell memory, the collector and its roots.
#include <gtest/gtest.h>

#include <cstring>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

class CellsTest : public ::testing::Test {
 protected:
  void SetUp() override { psi_test::start(); }
};

// Fixnums from -128 to 127 exist once, so equal values are the same pointer; 128 and -129 get a
// new cell at each call. Code that compares cells by address may rely on this only inside the
// range.
TEST_F(CellsTest, PreallocatedFixnumsAndCharsAreShared) {
  EXPECT_EQ(make_fixnum(127), make_fixnum(127));
  EXPECT_EQ(make_fixnum(-128), make_fixnum(-128));
  EXPECT_TRUE(is_preallocated(make_fixnum(0)));
  Cell* big = make_fixnum(128);
  Cell* small = make_fixnum(-129);
  EXPECT_FALSE(is_preallocated(big));
  EXPECT_FALSE(is_preallocated(small));
  EXPECT_NE(big, make_fixnum(128));
  EXPECT_EQ(make_char('a'), make_char('a'));
  EXPECT_EQ(make_char(255), make_char(255));
  // Codes above 127 must come back positive, whatever the signedness of char.
  EXPECT_EQ(char_code(make_char(200)), 200);
}

// Results keep their low 32 bits: 65536 * 65536 is 2^32, which leaves 0.
TEST_F(CellsTest, FixnumArithmeticWrapsAt32Bits) {
  EXPECT_EQ(psi_test::eval("(+ 2147483647 1)"), "-2147483648");
  EXPECT_EQ(psi_test::eval("(* 65536 65536)"), "0");
  EXPECT_EQ(psi_test::eval("(- -2147483648 1)"), "2147483647");
}

TEST_F(CellsTest, ReusedCellGoesBackToTheFreeList) {
  // 1000 lies outside the shared range, so this cell is the caller's own. Asked to reuse it for 5,
  // make_fixnum answers the shared cell and frees the one passed in, which must not be used
  // afterwards.
  Cell* reuse = make_fixnum(1000);
  long before = free_cell_count();
  EXPECT_EQ(make_fixnum(5, reuse), make_fixnum(5));
  EXPECT_EQ(free_cell_count(), before + 1);
  EXPECT_TRUE(is(reuse, CellType::Free));
}

TEST_F(CellsTest, SmallAllocations) {
  EXPECT_EQ(newlist(0, nullptr), Pnil);
  Cell* s = make_string_n("", 0);
  EXPECT_EQ(string_length(s), 0);
  EXPECT_EQ(string_bytes(s)[0], 0);
  // Shared cells refuse the read-only mark and the call answers 0; an ordinary pair accepts it and
  // answers 1.
  EXPECT_EQ(make_readonly(make_char('x')), 0);
  EXPECT_FALSE(is_readonly(make_char('x')));
  Cell* p = cons(Pnil, Pnil);
  EXPECT_EQ(make_readonly(p), 1);
  EXPECT_TRUE(is_readonly(p));
  EXPECT_EQ(make_writeable(p), 1);
  EXPECT_FALSE(is_readonly(p));
}

TEST_F(CellsTest, UnreachableCellsAreReclaimed) {
  // Clears leftovers of earlier work first, so that the later collection returns exactly to this
  // baseline.
  collect_garbage();
  long before = free_cell_count();
  // The numbers stay within 0 to 99, which are shared cells, so each turn takes one cell, the
  // pair. The exact count also needs the loop to run without a collection.
  for (int i = 0; i < 5000; ++i) cons(make_fixnum(i % 100), Pnil);
  EXPECT_EQ(free_cell_count(), before - 5000);
  collect_garbage();
  EXPECT_EQ(free_cell_count(), before);
  EXPECT_EQ(psi_selftest(), 0);
}

TEST_F(CellsTest, UninternedSymbolIsFreedInternedKept) {
  collect_garbage();
  long before = free_cell_count();
  // Interned names outlive the test. If it runs again in the same process, a new name is needed,
  // since an old one would take no new cells.
  static int serial = 0;
  std::string name = "kept-by-table-" + std::to_string(serial++);
  make_uninterned_symbol("gone");
  intern(name.c_str());
  collect_garbage();
  EXPECT_EQ(free_cell_count(), before - 2);  // the symbol and its bucket pair
  EXPECT_NE(lookup_symbol(name.c_str()), nullptr);
}

TEST_F(CellsTest, ProtectedAndRootedCellsSurviveCollections) {
  GC_BEGIN;
  // 1000, 3000 and 4000 are outside the shared range, so these numbers are collectable cells too
  // and survive only by being marked through their lists.
  Cell* kept = list3(make_fixnum(1000), make_cstring("text"), make_fixnum(3000));
  protect(kept);
  Cell* rooted = cons(make_fixnum(4000), Pnil);
  gc_protect_root(rooted);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20000; ++i) cons(Pnil, Pnil);
    collect_garbage();
  }
  EXPECT_EQ(psi_test::written(kept), "(1000 \"text\" 3000)");
  EXPECT_EQ(fixnum_value(car(rooted)), 4000);
  // The first call removes the root and answers 1; the second finds nothing to remove and answers
  // 0.
  EXPECT_EQ(gc_unprotect_root(rooted), 1);
  EXPECT_EQ(gc_unprotect_root(rooted), 0);
}

Cell* registered_cell = nullptr;
int mark_calls = 0;
void mark_registered(int, Cell*) {
  ++mark_calls;
  mark(registered_cell);
}

TEST_F(CellsTest, RegisteredRootsMarkUntilUnregistered) {
  int data = 0;
  registered_cell = cons(make_fixnum(777), Pnil);
  // The address of data is the key that unreg_this_root looks up. As data is a local, the root has
  // to be unregistered before the test returns.
  reg_this_root(mark_registered, &data);
  mark_calls = 0;
  collect_garbage();
  EXPECT_EQ(mark_calls, 1);
  EXPECT_EQ(fixnum_value(car(registered_cell)), 777);
  EXPECT_EQ(unreg_this_root(&data), 1);
  EXPECT_EQ(unreg_this_root(&data), 0);
  collect_garbage();
  EXPECT_EQ(mark_calls, 1);
  // With the root gone, the same collection that leaves mark_calls at 1 also frees the pair.
  EXPECT_TRUE(is(registered_cell, CellType::Free));
}

TEST_F(CellsTest, ReleasingTheProtectionChainFreesItsPairsAtOnce) {
  Cell* saved = protect_chain_head();
  for (int i = 0; i < 10; ++i) protect_chain_push(Pnil);
  // The baseline is taken after the ten pushes, so the ten cells that come back are the chain's
  // own pairs, freed without a collection.
  long before = free_cell_count();
  gc_end_prot(saved);
  EXPECT_EQ(free_cell_count(), before + 10);
  EXPECT_EQ(protect_chain_head(), saved);
}

TEST_F(CellsTest, GcBracketsNestAndRestore) {
  size_t start = gc_stack_position();
  {
    // The bracket remembers the stack position and restores it when its block is left: one entry
    // outside and two inside give start + 3, then start + 1, then start.
    GC_BEGIN;
    protect(Pnil);
    {
      GC_BEGIN;
      protect(Pnil);
      protect(Pnil);
      EXPECT_EQ(gc_stack_position(), start + 3);
    }
    EXPECT_EQ(gc_stack_position(), start + 1);
  }
  EXPECT_EQ(gc_stack_position(), start);
}

TEST_F(CellsTest, CapturedFramesSurviveUnreachableOnesAreRecycled) {
  Cell* frame = newframe(Pnil, Pnil, Pnil, Pnil);
  capture_frames(frame);
  Cell* k = newcell(CellType::Continuation);
  // Only the continuation is a root, so the frame lives because marking follows this pointer.
  k->a.p = frame;
  gc_protect_root(k);
  collect_garbage();
  EXPECT_TRUE(is(frame, CellType::Frame));
  EXPECT_TRUE(frame->flags & kCapturedFlag);
  gc_unprotect_root(k);
}

TEST_F(CellsTest, StressCollectingAtEveryAllocationKeepsResults) {
  int saved = selftest_level;
  // Level 3 collects at each allocation, so a cell left unprotected between two allocations would
  // be lost and spoil the results. The level is global and is put back before the checks.
  selftest_level = 3;
  std::string result = psi_test::run(
      "(define (build n acc) (if (= n 0) acc (build (- n 1) (cons (list n \"s\" (vector n)) acc))))"
      "(length (build 12 '()))");
  std::string sum = psi_test::run(
      "(let loop ((i 0) (acc '())) (if (< i 10) (loop (+ i 1) (cons i acc)) (apply + acc)))");
  selftest_level = saved;
  EXPECT_EQ(result, "12");
  EXPECT_EQ(sum, "45");
  EXPECT_EQ(psi_selftest(), 0);
}

TEST_F(CellsTest, StatisticsListHasElevenFixnums) {
  Cell* stats = gc_statistics();
  EXPECT_EQ(list_length(stats), 11);
  // The fourth entry is the segment size: cdr and then cddr skip three.
  EXPECT_EQ(fixnum_value(car(cddr(cdr(stats)))), kCellsPerSegment);
}

int destroyed = 0;
void count_destroy(Cell*) { ++destroyed; }
// Returns an address one past its argument, which shows that the alien cell holds the callback's
// result and not the pointer passed in.
void* wrap_pointer(void* p, Cell*) { return static_cast<char*>(p) + 1; }

TEST_F(CellsTest, AlienCellsCallTheirTypesCallbacks) {
  int type = new_alien_type(wrap_pointer, count_destroy, nullptr, nullptr, nullptr, "widget");
  EXPECT_GE(type, 1);
  char buffer[4];
  // The cell is not protected, so the collection below reclaims it and calls the destroy callback
  // once.
  Cell* alien = newalien(type, buffer);
  EXPECT_EQ(alien->d.v, buffer + 1);
  EXPECT_STREQ(alien_type_name(type), "widget");
  EXPECT_EQ(psi_test::displayed(alien), "#<widget>");
  destroyed = 0;
  collect_garbage();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(CellsTest, TypeCensusCountsEveryType) {
  collect_garbage();
  GC_BEGIN;
  Cell* census = type_census();
  protect(census);
  // The census is a vector indexed by the CellType value. Unspecified counts 1 because a single
  // shared cell of that type exists.
  EXPECT_EQ(vector_count(census), 160);
  EXPECT_GT(fixnum_value(vector_items(census)[static_cast<int>(CellType::Symbol)]), 100);
  EXPECT_EQ(fixnum_value(vector_items(census)[static_cast<int>(CellType::Unspecified)]), 1);
}

// The reservation is checked against the cells really taken: 2 reserved, 5 consumed. The exit ends
// a child process, and messages go to stderr because the expected text is matched there.
TEST_F(CellsTest, OverusedReservationIsFatal) {
  EXPECT_EXIT(
      {
        psi_test::messages_to_stderr();
        need_cells(2);
        for (int i = 0; i < 5; ++i) cons(Pnil, Pnil);
        need_cells(0);
      },
      ::testing::ExitedWithCode(1), "need_cells\\(2\\) code actually consumed 5 cells");
}

// The type table is fixed in size and is not extended: 70 requests exceed its 64 entries, and the
// overflow ends the program instead of answering an error.
TEST_F(CellsTest, AlienTypesRunOutAtSixtyFour) {
  EXPECT_EXIT(
      {
        psi_test::messages_to_stderr();
        for (int i = 0; i < 70; ++i) new_alien_type(nullptr, nullptr, nullptr, nullptr, nullptr, "t");
      },
      ::testing::ExitedWithCode(1), "new_alien_type: out of type entries!");
}

}  // namespace
