/*
 * Keeps the heap of cells. Constructors such as cons and newcell call ensure_free, which may
 * collect or add a segment, and then pop_free takes the head of a free list threaded through
 * malloc'd segments. A collection marks from the registered roots, the register sets and the cells
 * its caller passes in; sweep then clears the marks and rebuilds the free list and the chain of
 * idle frames. String bytes and vector slots live in malloc blocks owned by their cell, and their
 * running totals trigger collections too. init_cell_memory must run before the first allocation,
 * and between need_cells(n) and need_cells(0) no collection may happen.
 */
#include "libpsi/cons.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

// Segments form a chain from newest to oldest through prev. Cells never move, so a Cell pointer
// stays valid until sweep frees the cell or its segment is released.
struct Segment {
  Segment* prev;
  Cell cells[kCellsPerSegment];
};

Segment* segments = nullptr;
Cell* free_head = nullptr;
long free_count = 0;
long nsegments = 0;
long total_cells = 0;
long ncollections = 0;
long string_space = 0;
long string_total = 0;
long string_threshold = 8192;
// Counts pointers, not bytes, unlike string_space. It goes up in make_vector and down in
// release_owned, and the self-test compares it with a walk over the heap.
long vector_slots = 0;
long vector_total = 0;
long vector_threshold = 8192;
// A collection adds segments until at least 1/cell_ratio of all cells are free, so 2 means half
// and 4 a quarter. A larger ratio saves memory but brings the next collection sooner.
long cell_ratio = 2;
long string_ratio = 2;
long vector_ratio = 2;
// Nonzero between need_cells(n) and need_cells(0). While it is set the allocators grow the heap
// instead of collecting, so cells held only in C++ locals survive.
long reserved = 0;
long reserve_start_free = 0;
bool in_collection = false;
bool timing = false;
long collection_ms = 0;
CollectorHook collector_hook = nullptr;

// Frames.
constexpr int kFrameBlocksPerChunk = 128;
Cell* frame_free = nullptr;  // chained through car
long frames_allocated = 0;
long frames_reused = 0;
long frames_released = 0;
std::vector<FrameBlock*> frame_chunks;
FrameBlock* block_free = nullptr;  // spare blocks, chained through code

// Preallocated cells.
Cell fixnum_cells[256];
Cell char_cells[256];
Cell nil_cell;

struct AlienType {
  AlienMake make;
  AlienDestroy destroy;
  AlienRelocate relocate;
  AlienMark mark;
  AlienPrint print;
  char* name;
};
// Entry 0 stays unused because the count starts at 1, so a cell whose type number is still zero is
// caught by alien_entry. That leaves room for 63 types.
AlienType alien_types[64];
int alien_type_count = 1;

// Holds addresses of variables, not cells, so each collection marks whatever the variable holds at
// that moment.
std::vector<Cell**> root_slots;
RegisterSet* register_sets = nullptr;
std::vector<Cell*> mark_stack;

// Puts a whole new segment in front of the free list, linked in ascending address order, with its
// last cell pointing at the old head. Every free cell has Pnil in its car; newlist and the
// self-test both rely on that. Returns false with nothing changed when malloc fails.
bool add_segment() {
  auto* s = static_cast<Segment*>(std::malloc(sizeof(Segment)));
  if (!s) return false;
  s->prev = segments;
  segments = s;
  for (int i = 0; i < kCellsPerSegment; ++i) {
    Cell* c = &s->cells[i];
    c->type = static_cast<uint8_t>(CellType::Free);
    c->flags = 0;
    c->a.p = Pnil;
    c->d.p = (i + 1 < kCellsPerSegment) ? &s->cells[i + 1] : free_head;
  }
  free_head = &s->cells[0];
  free_count += kCellsPerSegment;
  ++nsegments;
  return true;
}

// Removes the newest segments (those after `keep`) while more than one
// segment's worth of cells would stay free, then rebuilds the free list.
void drop_segments_after(Segment* keep);

bool in_segment(const Cell* c) {
  for (Segment* s = segments; s; s = s->prev)
    if (c >= &s->cells[0] && c < &s->cells[kCellsPerSegment]) return true;
  return false;
}

// Recomputes the list and its count from the cell types alone. A segment about to be freed must
// already be unlinked from the chain, or its cells would come back onto the list.
void rebuild_free_list() {
  free_head = Pnil;
  free_count = 0;
  for (Segment* s = segments; s; s = s->prev)
    for (Cell& c : s->cells)
      if (is(&c, CellType::Free)) {
        c.d.p = free_head;
        free_head = &c;
        ++free_count;
      }
}

void drop_segments_after(Segment* keep) {
  // With three segments' worth of free cells one segment can go, since two would remain; with
  // exactly two the loop stops, since only one would be left. This hands memory back after a
  // failed growth without leaving the heap nearly full.
  while (segments != keep && free_count - kCellsPerSegment > kCellsPerSegment) {
    Segment* s = segments;
    bool all_free = true;
    for (Cell& c : s->cells)
      if (!is(&c, CellType::Free)) { all_free = false; break; }
    // One cell in use pins the whole segment, because cells cannot be moved. Idle frames count as
    // in use here, since they keep type Frame.
    if (!all_free) break;
    segments = s->prev;
    --nsegments;
    free_count -= kCellsPerSegment;
    std::free(s);
    rebuild_free_list();
  }
}

void grow_or_die(const char* who) {
  if (!add_segment()) psi_fatal((std::string(who) + ": %s").c_str(), "out of memory");
}

// Makes room for one allocation, collecting when allowed; `a` and `b` are
// extra roots.
inline void ensure_free(Cell* a, Cell* b, const char* who) {
  // At self-test levels above 1 every allocation collects first, so a cell that its caller forgot
  // to root is lost at once instead of now and then.
  if (selftest_level > 1 && gcon && !reserved && !in_collection) collect_with(a, b);
  if (free_count > 0) return;
  if (gcon && !reserved && !in_collection) collect_with(a, b);
  // Reached with no free cell when collecting is not allowed, or when a collection freed nothing
  // and could not grow the heap. Either a new segment arrives or the program ends, so pop_free can
  // count on a nonempty list.
  if (free_count == 0) grow_or_die(who);
}

inline Cell* pop_free() {
  Cell* c = free_head;
  free_head = c->d.p;
  --free_count;
  ++total_cells;
  return c;
}

// Filters out null, Pnil and marked cells before they take up stack space. Marking uses this
// explicit stack instead of recursion, so a very long list cannot exhaust the C++ stack.
void push_mark(Cell* c) {
  if (!c || c == Pnil || (c->flags & kMarkFlag)) return;
  mark_stack.push_back(c);
}

void check_free_reached(Cell* c) {
  if (selftest_level <= 0 || !is(c, CellType::Free)) return;
  std::fprintf(stderr, "%s\n", c == free_head ? "mark(): found head of freelist"
                                              : "mark(): cell is marked as free");
}

void mark_children(Cell* c) {
  // Code cells have types from 128 up. Prim and FPrim keep something other than a cell in the car,
  // so only their link to the next code cell may be followed.
  if (c->type >= 128) {
    if (is_op(c, Op::Prim) || is_op(c, Op::FPrim)) {
      push_mark(c->d.p);
      return;
    }
    push_mark(c->a.p);
    push_mark(c->d.p);
    return;
  }
  switch (type_of(c)) {
    case CellType::Symbol:
      // The car of a symbol is its name, a malloc'd string, so only the value in the cdr is
      // marked.
      if (c->d.p != NON) push_mark(c->d.p);
      return;
    case CellType::Pair:
    case CellType::Closure:
    case CellType::Macro:
      push_mark(c->a.p);
      push_mark(c->d.p);
      return;
    case CellType::Continuation:
      push_mark(c->a.p);
      return;
    case CellType::Vector:
      for (intptr_t i = 0; i < vector_count(c); ++i) push_mark(vector_items(c)[i]);
      return;
    case CellType::Frame: {
      // The car leads to the next frame, while code, environment and arguments sit in the separate
      // block. Marking all four keeps alive everything needed to resume the computation.
      push_mark(c->a.p);
      FrameBlock* b = frame_block(c);
      push_mark(b->code);
      push_mark(b->env);
      push_mark(b->args);
      return;
    }
    case CellType::AlienPointer:
      alien_mark_item(c);
      return;
    case CellType::RegisteredRoot:
      if (c->a.v) reinterpret_cast<RootMarkCallback>(c->a.v)(0, c);
      return;
    case CellType::Object:
      psioop_mark(c);
      return;
    case CellType::EmptyList:
    case CellType::String:
    case CellType::InputPort:
    case CellType::OutputPort:
    case CellType::InputString:
    case CellType::OutputString:
    case CellType::Primitive:
    case CellType::Char:
    case CellType::Boolean:
    case CellType::Unspecified:
    case CellType::IoPort:
    case CellType::ExtString:
    case CellType::Free:
    case CellType::Fixnum:
    case CellType::Bignum:
    case CellType::Ratnum:
    case CellType::Fixptnum:
    case CellType::Flonum:
    case CellType::Complexnum:
      return;
  }
  // Types 23..63 and 70..127 are treated like pairs.
  push_mark(c->a.p);
  push_mark(c->d.p);
}

void drain_mark_stack() {
  while (!mark_stack.empty()) {
    Cell* c = mark_stack.back();
    mark_stack.pop_back();
    // The same cell can be pushed several times before it is first popped, so the mark is tested
    // again here. Setting it before the children are pushed makes cyclic structures terminate.
    if (c->flags & kMarkFlag) continue;
    check_free_reached(c);
    c->flags |= kMarkFlag;
    mark_children(c);
  }
}

void mark_roots() {
  Cell** base = gc_stack_base();
  for (size_t i = gc_stack_position(); i > 0; --i) mark(base[i - 1]);
  mark(protect_chain_head());
  for (Cell** slot : root_slots) mark(*slot);
  mark(permanent_roots());
  mark(registered_roots());
  for (RegisterSet* r = register_sets; r; r = r->prev) {
    mark(r->a);
    mark(r->x);
    mark(r->e);
    mark(r->r);
    mark(r->f);
  }
}

// The block must hold len + 1 bytes, as newstr allocates, so block[len] is the terminator. With
// len 0 only the first byte is overwritten.
void poison_and_free(char* block, intptr_t len) {
  if (!block) return;
  block[0] = 0;
  if (len > 0) block[len] = 'X';
  std::free(block);
}

// Frees what a dead cell owns outside the heap, before sweep wipes the fields that lead to it.
// Other cells must not be followed from here, since they may have been swept already.
void release_owned(Cell* c) {
  switch (type_of(c)) {
    case CellType::String:
      poison_and_free(string_bytes(c), string_length(c));
      string_space -= string_length(c);
      return;
    case CellType::InputPort:
    case CellType::OutputPort:
    case CellType::IoPort:
      // The console channel is shared and must stay open even when a port cell that refers to it
      // dies. The name in the car belongs to the cell and is freed in either case.
      if (c->d.v && c->d.i != kConsoleChannel) port_close(c);
      if (c->a.s) poison_and_free(c->a.s, 0);
      return;
    case CellType::Symbol:
      poison_and_free(c->a.s, 0);
      return;
    case CellType::InputString:
    case CellType::OutputString:
      if (c->d.v) port_close(c);
      return;
    case CellType::Vector:
      // newvec returns null for a count of zero or less, so an empty vector has no block to free.
      if (vector_count(c) > 0) {
        vector_slots -= vector_count(c);
        vector_items(c)[0] = nullptr;
        std::free(c->d.v);
      }
      return;
    case CellType::AlienPointer:
      alien_destroy_item(c);
      return;
    case CellType::Object:
      psioop_destroy(c);
      return;
    default:
      return;
  }
}

void sweep() {
  // The chain can start from scratch because idle frames carry no mark, so the walk below meets
  // them again together with the frames that have just died.
  frame_free = Pnil;
  Cell* head = Pnil;
  long count = 0;
  for (Segment* s = segments; s; s = s->prev) {
    for (Cell& cell : s->cells) {
      Cell* c = &cell;
      if (c->flags & kMarkFlag) {
        c->flags &= static_cast<uint8_t>(~kMarkFlag);
        continue;
      }
      // A dead frame keeps its type and its block and goes to the frame chain instead of the free
      // list, so newframe can reuse it without allocating. Such cells are not part of free_count.
      // Clearing the flags also drops the captured flag.
      if (is(c, CellType::Frame)) {
        c->flags = 0;
        c->a.p = frame_free;
        frame_free = c;
        continue;
      }
      if (!is(c, CellType::Free)) release_owned(c);
      c->type = static_cast<uint8_t>(CellType::Free);
      c->flags = 0;
      c->a.p = Pnil;
      c->d.p = head;
      head = c;
      ++count;
    }
  }
  free_head = head;
  free_count = count;
}

void collection_proper() {
  // Inside a reservation new cells may be held only by C++ locals, so a collection here would free
  // cells that are still in use.
  if (reserved) psi_fatal("internal error in some primitive: %s", "collect after need_cells");
  Segment* before = segments;
  long string_ratio_then = string_ratio;
  long vector_ratio_then = vector_ratio;
  mark_roots();
  sweep();
  ++ncollections;
  // For example, with cell_ratio 2, five segments and one segment's worth of cells free, 1 * 2 is
  // below 5, so segments are added. At eight segments four are free, 4 * 2 is no longer below 8,
  // and the loop ends.
  while (free_count * cell_ratio < nsegments * kCellsPerSegment) {
    if (add_segment()) continue;
    drop_segments_after(before);
    // When memory runs out the target is relaxed instead of ending the program: doubling the ratio
    // from 2 to 4 accepts a quarter of the cells free instead of half. The string and vector
    // ratios follow, which lowers their next thresholds.
    cell_ratio *= 2;
    if (string_ratio == string_ratio_then) string_ratio *= 2;
    if (vector_ratio == vector_ratio_then) vector_ratio *= 2;
    break;
  }
}

void run_collection(long count, Cell* const* items) {
  if (collector_hook) collector_hook(1);
  // Runs before in_collection is set, because check_cell reports leftover marks only outside a
  // collection.
  if (selftest_level > 0) psi_selftest();
  in_collection = true;
  auto start = std::chrono::steady_clock::now();
  // The caller's extra roots are marked first; their marks hold until sweep, just like those set
  // by mark_roots.
  for (long i = 0; i < count; ++i) mark(items[i]);
  collection_proper();
  if (timing)
    collection_ms += static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
  in_collection = false;
  if (collector_hook) collector_hook(0);
}

// The next collection is due when space has grown by a factor of ratio / (ratio - 1). With 300000
// bytes in use, ratio 2 gives a threshold of 600000 and ratio 4 gives 400000. Multiplying before
// dividing keeps the integer result from rounding down to no growth.
void reset_thresholds() {
  string_threshold = string_space * string_ratio / (string_ratio - 1);
  vector_threshold = vector_slots * vector_ratio / (vector_ratio - 1);
  // A floor of 64 KB of string bytes: with a lower one, programs that build
  // text collect every few appends and spend their time sweeping.
  if (string_threshold < 65536) string_threshold = 65536;
  if (vector_threshold < 8192) vector_threshold = 8192;
}

void collect_for_space(Cell* reuse) {
  collect_with(reuse);
  reset_thresholds();
}

// Takes a spare block or carves a new chunk, handing out entry 0 and chaining the other 127. A
// block stays with its frame cell from then on, so blocks are not returned one by one;
// release_cell_memory frees whole chunks.
FrameBlock* new_frame_block() {
  if (block_free) {
    FrameBlock* b = block_free;
    block_free = reinterpret_cast<FrameBlock*>(b->code);
    return b;
  }
  auto* chunk =
      static_cast<FrameBlock*>(std::malloc(sizeof(FrameBlock) * kFrameBlocksPerChunk));
  if (!chunk) psi_fatal("newframe: %s", "no more memory");
  frame_chunks.push_back(chunk);
  for (int i = 1; i < kFrameBlocksPerChunk; ++i) {
    chunk[i].code = reinterpret_cast<Cell*>(block_free);
    block_free = &chunk[i];
  }
  return &chunk[0];
}

}  // namespace

// While this is false the allocators never collect, they only add segments, and need_cells refuses
// to run. psi_selftest turns it on when it finds it off.
bool gcon = false;
// The levels add up: above 0 each collection starts with a self-test, above 1 cell, string and
// vector allocation collects every time, and above 2 the self-test also checks every cell in the
// heap.
int selftest_level = 0;

long free_cell_count() { return free_count; }
long segment_count() { return nsegments; }
long collection_count() { return ncollections; }
bool collecting() { return in_collection; }
bool set_collection_timing(bool on) {
  bool old = timing;
  timing = on;
  return old;
}
bool is_free_list_head(const Cell* c) { return c == free_head; }
bool reservation_active() { return reserved != 0; }

void init_cell_memory() {
  nil_cell.type = static_cast<uint8_t>(CellType::EmptyList);
  nil_cell.flags = 0;
  // Pnil has to be set before any segment is added, because add_segment stores it in every car and
  // the free list must end in it.
  Pnil = &nil_cell;
  nil_cell.a.p = Pnil;
  nil_cell.d.p = Pnil;
  for (int i = 0; i < 256; ++i) {
    fixnum_cells[i] = Cell{static_cast<uint8_t>(CellType::Fixnum), 0, {}, {}};
    // The cell at index i holds i - 128, so 0 sits at index 128 and -128 at index 0. make_fixnum
    // uses the reverse mapping.
    fixnum_cells[i].a.i = i - 128;
    fixnum_cells[i].d.p = Pnil;
    char_cells[i] = Cell{static_cast<uint8_t>(CellType::Char), 0, {}, {}};
    char_cells[i].a.i = i;
    char_cells[i].d.p = Pnil;
  }
  free_head = Pnil;
  frame_free = Pnil;
  while (free_count < 5 * kCellsPerSegment)
    if (!add_segment()) psi_fatal("initial malloc: %s", "cannot allocate any memory!");
}

bool is_preallocated(const Cell* c) {
  return (c >= &fixnum_cells[0] && c < &fixnum_cells[256]) ||
         (c >= &char_cells[0] && c < &char_cells[256]);
}

// need_cells(n) makes sure n cells are free and then forbids collection; need_cells(0) ends the
// reservation. Code in between may keep new cells in plain locals, but must not use more than n of
// them. Reservations do not nest, and every path out has to end its own.
long need_cells(long n) {
  if (n == 0) {
    long used = reserve_start_free - free_count;
    long had = reserved;
    reserved = 0;
    // For example, a reservation of 22 that took 22 cells passes, while 23 is fatal, since it
    // shows that the caller's count is wrong.
    if (used > had) {
      char text[64];
      std::snprintf(text, sizeof text, "%ld", used);
      char format[80];
      // The first snprintf fills in the reserved number and turns %%s into %s, which leaves the
      // single string argument that psi_fatal is given.
      std::snprintf(format, sizeof format, "need_cells(%ld) code actually consumed %%s cells", had);
      psi_fatal(format, text);
    }
    return free_count;
  }
  if (!gcon) psi_fatal("need_cells() with gcon=0%s", "");
  if (reserved) psi_fatal("recursive need_cells()%s", "");
  if (selftest_level > 1) collect_garbage();
  if (free_count < n) collect_garbage();
  while (free_count < n) grow_or_die("need_cells");
  reserved = n;
  reserve_start_free = free_count;
  return free_count;
}

// The gentle form of need_cells: it answers 0 instead of ending the program when memory runs out,
// and it makes no reservation, so a later allocation may still collect. With the collector off or
// a reservation active it only reports, without collecting or growing.
long want_cells(long n) {
  if (!gcon || reserved) return free_count < n ? 0 : free_count;
  if (free_count < n) collect_garbage();
  Segment* before = segments;
  while (free_count < n) {
    if (add_segment()) continue;
    drop_segments_after(before);
    return 0;
  }
  return free_count;
}

Cell* cons(Cell* a, Cell* b) {
  // Passing both arguments as extra roots means callers can nest calls such as cons(x, cons(y, z))
  // as far as the argument cells of each call are concerned.
  ensure_free(a, b, "cons");
  Cell* c = pop_free();
  c->type = static_cast<uint8_t>(CellType::Pair);
  c->flags = 0;
  c->a.p = a;
  c->d.p = b;
  return c;
}

// Both fields start out null, which push_mark skips. The caller should fill them in before
// allocating again, because nothing roots the new cell yet.
Cell* newcell(CellType type) {
  ensure_free(nullptr, nullptr, "newcell");
  Cell* c = pop_free();
  c->type = static_cast<uint8_t>(type);
  c->flags = 0;
  c->a.v = nullptr;
  c->d.v = nullptr;
  return c;
}

Cell* make_code(Op op, Cell* operand, Cell* next) {
  ensure_free(operand, next, "newcell");
  Cell* c = pop_free();
  c->type = static_cast<uint8_t>(op);
  c->flags = 0;
  c->a.p = operand;
  c->d.p = next;
  return c;
}

// Collects or grows for all n cells up front, with the items as roots, so the loop cannot trigger
// a collection and the half-built list needs no protection. It runs from the last item to the
// first, so each cell can point at the finished tail.
Cell* newlist(long n, Cell* const* items) {
  if (n <= 0) return Pnil;
  if (selftest_level > 1 && gcon && !reserved) collect_with_n(items ? n : 0, items);
  if (free_count < n && gcon && !reserved) collect_with_n(items ? n : 0, items);
  while (free_count < n) grow_or_die("newlist");
  Cell* head = Pnil;
  for (long i = n - 1; i >= 0; --i) {
    Cell* c = pop_free();
    c->type = static_cast<uint8_t>(CellType::Pair);
    c->flags = 0;
    // Without items the car keeps the Pnil it had on the free list, which gives a list of n empty
    // lists.
    if (items) c->a.p = items[i];
    c->d.p = head;
    head = c;
  }
  return head;
}

// These wrappers gather their arguments in an array so that newlist can root all of them during
// one collection.
Cell* list1(Cell* a) { return newlist(1, &a); }
Cell* list2(Cell* a, Cell* b) {
  Cell* items[] = {a, b};
  return newlist(2, items);
}
Cell* list3(Cell* a, Cell* b, Cell* c) {
  Cell* items[] = {a, b, c};
  return newlist(3, items);
}
Cell* list4(Cell* a, Cell* b, Cell* c, Cell* d) {
  Cell* items[] = {a, b, c, d};
  return newlist(4, items);
}
Cell* list5(Cell* a, Cell* b, Cell* c, Cell* d, Cell* e) {
  Cell* items[] = {a, b, c, d, e};
  return newlist(5, items);
}

// Values from -128 to 127 share preallocated cells, for example 5 at index 133, so fixnums can be
// compared by address only within that range. A reuse cell must have no other users: it is either
// overwritten or returned to the free list right away.
Cell* make_fixnum(int32_t n, Cell* reuse) {
  if (n >= -128 && n <= 127) {
    // The type test keeps a cell that is already free from being linked in twice, which would turn
    // the free list into a cycle.
    if (reuse && !is_preallocated(reuse) && reuse->type != static_cast<uint8_t>(CellType::Free)) {
      reuse->type = static_cast<uint8_t>(CellType::Free);
      reuse->flags = 0;
      reuse->a.p = Pnil;
      reuse->d.p = free_head;
      free_head = reuse;
      ++free_count;
    }
    return &fixnum_cells[n + 128];
  }
  Cell* c = (reuse && !is_preallocated(reuse)) ? reuse : newcell(CellType::Fixnum);
  c->type = static_cast<uint8_t>(CellType::Fixnum);
  c->a.i = n;
  c->d.p = Pnil;
  return c;
}

Cell* make_char(int code, Cell* reuse) {
  // Here a reuse cell is simply left for the collector, unlike in make_fixnum.
  if (code >= 0 && code <= 255) return &char_cells[code];
  Cell* c = (reuse && !is_preallocated(reuse)) ? reuse : newcell(CellType::Char);
  c->type = static_cast<uint8_t>(CellType::Char);
  c->a.i = code;
  c->d.p = Pnil;
  return c;
}

char* newstr(size_t len) {
  // The extra byte holds the terminator, so len does not include it. The other bytes are
  // uninitialized and are for the caller to fill.
  auto* s = static_cast<char*>(std::malloc(len + 1));
  if (!s) psi_fatal("newstr: %s", "no more memory");
  s[len] = 0;
  return s;
}

char* psi_strdup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  auto* s = static_cast<char*>(std::malloc(n + 1));
  if (!s) psi_fatal("strdup: %s", "no more memory");
  std::memcpy(s, text, n + 1);
  return s;
}

char* psi_strndup(const char* text, size_t len) {
  auto* s = static_cast<char*>(std::malloc(len + 1));
  if (!s) psi_fatal("strndup: %s", "no more memory");
  if (text) std::memcpy(s, text, len);
  s[len] = 0;
  return s;
}

// The cell takes ownership of bytes, which must come from malloc and have a zero at bytes[len].
// The threshold is tested before len is added, so one large string raises the total now and causes
// a collection at the next string.
Cell* make_string(char* bytes, intptr_t len, Cell* reuse) {
  if (gcon && !reserved && !in_collection &&
      (selftest_level > 1 || string_space > string_threshold))
    collect_for_space(reuse);
  Cell* c = reuse ? reuse : newcell(CellType::String);
  c->type = static_cast<uint8_t>(CellType::String);
  c->a.i = len;
  c->d.s = bytes;
  string_space += len;
  if (len > 0) string_total += len;
  return c;
}

Cell* make_string_n(const char* bytes, intptr_t len, Cell* reuse) {
  // The copy is made before make_string can collect, so the source may belong to a string cell
  // that this collection frees.
  char* s = newstr(static_cast<size_t>(len));
  if (bytes) std::memcpy(s, bytes, static_cast<size_t>(len));
  return make_string(s, len, reuse);
}

Cell* make_cstring(const char* text) {
  return make_string_n(text, static_cast<intptr_t>(std::strlen(text)));
}

void adjust_string_space(long delta) {
  // The running total only counts growth, while the space in use follows both directions. Code
  // that resizes a buffer must report the difference here, or the self-test's count will not
  // match.
  string_space += delta;
  if (delta > 0) string_total += delta;
}

void adjust_vector_space(long delta) {
  vector_slots += delta;
  if (delta > 0) vector_total += delta;
}

Cell** newvec(long count) {
  if (count <= 0) return nullptr;
  auto* v = static_cast<Cell**>(std::malloc(sizeof(Cell*) * static_cast<size_t>(count)));
  if (!v) psi_fatal("newvec: %s", "no more memory");
  return v;
}

Cell* make_vector(Cell** items, long count, Cell* reuse) {
  if (gcon && !reserved && !in_collection &&
      (selftest_level > 1 || vector_slots > vector_threshold)) {
    // The items are not yet reachable: keep them alive through the collection.
    GcBracket bracket;
    for (long i = 0; i < count; ++i) protect(items[i]);
    collect_for_space(reuse);
  }
  Cell* c = reuse ? reuse : newcell(CellType::Vector);
  c->type = static_cast<uint8_t>(CellType::Vector);
  c->a.i = count;
  c->d.v = items;
  adjust_vector_space(count);
  return c;
}

Cell* make_filled_vector(Cell* fill, long count, Cell* reuse) {
  Cell** items = newvec(count);
  for (long i = 0; i < count; ++i) items[i] = fill;
  GcBracket bracket;
  // Every slot holds the same cell, so protecting fill alone covers the whole vector while
  // make_vector allocates.
  protect(fill);
  return make_vector(items, count, reuse);
}

// Answers 1 when the type supports the flag and 0 otherwise. ExtString is accepted here but not by
// make_writeable, so for that type the change is permanent.
int make_readonly(Cell* c) {
  switch (type_of(c)) {
    case CellType::Pair:
    case CellType::Symbol:
    case CellType::String:
    case CellType::Vector:
    case CellType::ExtString:
      c->flags |= kReadOnlyFlag;
      return 1;
    default:
      return 0;
  }
}

int make_writeable(Cell* c) {
  switch (type_of(c)) {
    case CellType::Pair:
    case CellType::Symbol:
    case CellType::String:
    case CellType::Vector:
      c->flags &= static_cast<uint8_t>(~kReadOnlyFlag);
      return 1;
    default:
      return 0;
  }
}

Cell* newframe(Cell* code, Cell* env, Cell* args, Cell* next) {
  Cell* f;
  // An idle frame still has its block in the cdr, so only the contents are replaced and no cell or
  // memory is needed.
  if (frame_free != Pnil) {
    f = frame_free;
    frame_free = f->a.p;
    ++frames_reused;
  } else {
    ensure_free(code, next, "newframe");
    if (frame_free != Pnil) return newframe(code, env, args, next);  // a collection refilled it
    f = pop_free();
    f->type = static_cast<uint8_t>(CellType::Frame);
    f->d.v = new_frame_block();
    ++frames_allocated;
  }
  f->flags = 0;
  f->a.p = next;
  FrameBlock* b = frame_block(f);
  b->code = code;
  b->env = env;
  b->args = args;
  return f;
}

// Gives a finished frame back at once, without waiting for a collection. Captured frames are left
// alone because a continuation may return through them again; sweep reclaims those once nothing
// reaches them. The caller must not use the frame afterwards.
void release_frame(Cell* frame) {
  if (frame->flags & kCapturedFlag) return;
  FrameBlock* b = frame_block(frame);
  b->code = Pnil;
  b->env = Pnil;
  b->args = Pnil;
  frame->a.p = frame_free;
  frame_free = frame;
  ++frames_released;
}

void capture_frames(Cell* frame) {
  // Stopping at the first captured frame is enough, since an earlier capture ran to the end of the
  // chain. With A -> B -> C, capturing B flags B and C, and a later capture of A flags only A.
  while (frame != Pnil && !(frame->flags & kCapturedFlag)) {
    frame->flags |= kCapturedFlag;
    frame = frame->a.p;
  }
}

// Returns only the spine cells, not the elements, so the caller must hold the sole reference to
// the spine. If the list ends in something other than Pnil, the pairs before that point have
// already been freed when the message is printed.
void recycle_list(Cell* list, const char* context) {
  while (list != Pnil) {
    if (!is_pair(list)) {
      Cell* port = user_error_port;
      if (port) {
        port_puts("recovered argument list spine was not a list, fix:  ", port);
        port_puts(context, port);
        port_putc('\n', port);
      }
      return;
    }
    // The link must be read first, because the cdr is about to become a free-list link.
    Cell* next = list->d.p;
    list->type = static_cast<uint8_t>(CellType::Free);
    list->flags = 0;
    list->a.p = Pnil;
    list->d.p = free_head;
    free_head = list;
    ++free_count;
    list = next;
  }
}

int new_alien_type(AlienMake make, AlienDestroy destroy, AlienRelocate relocate, AlienMark mark_cb,
                   AlienPrint print, const char* name) {
  if (alien_type_count >= 64) psi_fatal("new_alien_type: %s", "out of type entries!");
  alien_types[alien_type_count] = {make, destroy, relocate, mark_cb, print, psi_strdup(name)};
  return alien_type_count++;
}

namespace {
AlienType& alien_entry(int type, const char* who) {
  if (type <= 0 || type >= alien_type_count)
    psi_fatal((std::string(who) + ": %s").c_str(), "item has bad type number");
  return alien_types[type];
}
}  // namespace

Cell* newalien(int type, void* pointer, Cell* reuse) {
  if (type <= 0 || type >= alien_type_count) psi_fatal("newalien: %s", "bad type number");
  Cell* c = reuse ? reuse : newcell(CellType::AlienPointer);
  c->type = static_cast<uint8_t>(CellType::AlienPointer);
  // The type number is stored before make runs, because make is handed the cell itself and the
  // other alien functions look up their callbacks by that number.
  c->a.i = type;
  c->d.v = alien_types[type].make ? alien_types[type].make(pointer, c) : pointer;
  return c;
}

void alien_destroy_item(Cell* c) {
  AlienType& t = alien_entry(static_cast<int>(c->a.i), "alien_destroy_item");
  if (t.destroy) t.destroy(c);
}

void alien_relocate_item(Cell* c) {
  AlienType& t = alien_entry(static_cast<int>(c->a.i), "alien_relocate_item");
  if (t.relocate) t.relocate(c);
}

void alien_mark_item(Cell* c) {
  AlienType& t = alien_entry(static_cast<int>(c->a.i), "alien_mark_item");
  if (t.mark) t.mark(c);
}

int alien_print_item(Cell* c, Cell* port, int mode) {
  AlienType& t = alien_entry(static_cast<int>(c->a.i), "alien_print_item");
  return t.print ? t.print(c, port, mode) : 0;
}

const char* alien_type_name(int type) { return alien_entry(type, "alien_type_name").name; }

void* checked_alloc(size_t size, const char* who) {
  // malloc(0) may return null, so a size of 0 is raised to 1 and null can only mean failure. The
  // same holds for checked_realloc, where size 0 might also free the block.
  void* p = std::malloc(size ? size : 1);
  if (!p) psi_fatal("%s: cannot allocate more memory", who);
  return p;
}

void* checked_realloc(void* block, size_t size, const char* who) {
  void* p = std::realloc(block, size ? size : 1);
  if (!p) psi_fatal("%s: cannot allocate more memory", who);
  return p;
}

void add_root_slot(Cell** slot) { root_slots.push_back(slot); }

void push_register_set(RegisterSet* set) {
  set->prev = register_sets;
  register_sets = set;
}

// Sets must be popped in the reverse order of pushing: popping an older one also drops every set
// pushed after it, and their registers would no longer be roots.
void pop_register_set(RegisterSet* set) { register_sets = set->prev; }

void collect_garbage() { run_collection(0, nullptr); }

void collect_with(Cell* a, Cell* b) {
  Cell* items[] = {a, b};
  run_collection(2, items);
}

void collect_with_n(long count, Cell* const* items) { run_collection(count, items); }

// Marks everything reachable from c before it returns. A nested call from a mark callback shares
// the stack and may finish the outer call's work, which is fine because the outer loop then finds
// the stack empty.
void mark(Cell* c) {
  push_mark(c);
  drain_mark_stack();
}

CollectorHook set_collector_hook(CollectorHook hook) {
  CollectorHook old = collector_hook;
  collector_hook = hook;
  return old;
}

// Answers whether c may be dereferenced as a cell, so it compares addresses only and never reads
// through c. The cost grows with the number of segments, which suits checks and dumps but not
// allocation.
bool is_heap_cell(const Cell* c) {
  if (!c) return false;
  if (c == Pnil || c == BAD || c == EOL || c == NON || c == ENDF) return true;
  if (is_preallocated(c)) return true;
  return in_segment(c);
}

void release_cell_memory() {
  // With all marks cleared, sweep treats every cell as dead and releases the strings, vectors,
  // ports and aliens they own. This must come before the segments are freed, because those blocks
  // can be reached only through the cells.
  for (Segment* s = segments; s; s = s->prev)
    for (Cell& c : s->cells) c.flags &= static_cast<uint8_t>(~kMarkFlag);
  frame_free = Pnil;
  sweep();
  while (segments) {
    Segment* s = segments;
    segments = s->prev;
    std::free(s);
  }
  nsegments = 0;
  free_head = Pnil;
  free_count = 0;
  for (FrameBlock* chunk : frame_chunks) std::free(chunk);
  frame_chunks.clear();
  block_free = nullptr;
}

Cell* gc_statistics() {
  int32_t values[] = {static_cast<int32_t>(ncollections),   static_cast<int32_t>(total_cells),
                      static_cast<int32_t>(free_count),     kCellsPerSegment,
                      static_cast<int32_t>(nsegments),      static_cast<int32_t>(string_space),
                      static_cast<int32_t>(string_threshold), static_cast<int32_t>(string_total),
                      static_cast<int32_t>(vector_slots),   static_cast<int32_t>(vector_threshold),
                      static_cast<int32_t>(vector_total)};
  // At most 11 fixnum cells plus 11 list cells are needed. The reservation keeps the fixnums alive
  // while only the local array refers to them.
  need_cells(22);
  Cell* items[11];
  for (int i = 0; i < 11; ++i) items[i] = make_fixnum(values[i]);
  Cell* list = newlist(11, items);
  need_cells(0);
  return list;
}

Cell* type_census() {
  long counts[160] = {};
  for (Segment* s = segments; s; s = s->prev)
    for (Cell& c : s->cells)
      if (c.type < 160) ++counts[c.type];
  Cell** items = newvec(160);
  // 160 fixnum cells plus one for the vector. The counts were taken before this call, so neither
  // the result nor a collection started here affects them.
  need_cells(161);
  for (int i = 0; i < 160; ++i) items[i] = make_fixnum(static_cast<int32_t>(counts[i]));
  Cell* v = make_vector(items, 160);
  need_cells(0);
  return v;
}

void print_statistics(Cell* port) {
  char line[160];
  auto out = [&](const char* text) { port_puts(text, port); };
  // Idle frames are included in the cells in use, because free_count covers only the free list.
  std::snprintf(line, sizeof line, "%ld cells in use %ld free.\n",
                nsegments * kCellsPerSegment - free_count, free_count);
  out(line);
  std::snprintf(line, sizeof line, "%ld cells allocated (total)\n", total_cells);
  out(line);
  std::snprintf(line, sizeof line, "cell memory: %ld segments (%ld cells) %ld bytes.\n", nsegments,
                nsegments * kCellsPerSegment, nsegments * static_cast<long>(sizeof(Segment)));
  out(line);
  std::snprintf(line, sizeof line, "%ld bytes string space in use\n", string_space);
  out(line);
  std::snprintf(line, sizeof line, "collection invoked at %ld bytes\n", string_threshold);
  out(line);
  std::snprintf(line, sizeof line, "%ld bytes string space allocated (total)\n", string_total);
  out(line);
  std::snprintf(line, sizeof line, "%ld bytes vector space in use\n", vector_slots * 4);
  out(line);
  std::snprintf(line, sizeof line, "collection invoked at %ld bytes\n", vector_threshold * 4);
  out(line);
  std::snprintf(line, sizeof line, "%ld bytes vector space allocated (total)\n", vector_total * 4);
  out(line);
  long frames = frames_allocated + frames_reused;
  if (frames > 0) {
    // With 100 frames allocated and 300 reused, this prints 400 frames and 75% reuse. The kept
    // number is those handed out but never given back through release_frame, whether captured or
    // still active.
    std::snprintf(line, sizeof line, "%ld frames, %ld allocations, %ld%% reuse, %ld kept.\n",
                  frames, frames_allocated, frames_reused * 100 / frames, frames - frames_released);
    out(line);
  }
  if (timing)
    std::snprintf(line, sizeof line, "%ld collections. (%ldms.)\n", ncollections, collection_ms);
  else
    std::snprintf(line, sizeof line, "%ld collections.\n", ncollections);
  out(line);
  std::snprintf(line, sizeof line, "almost worthless atoms: %ld.\n", unbound_interned_symbols());
  out(line);
}

Cell* object_list() {
  GcBracket bracket;
  Cell* list = Pnil;
  // cons may add segments or collect during this walk. New segments go in front of the chain,
  // behind the walk, and an object freed by such a collection has type Free by the time it is
  // reached, so it is skipped. Objects that are dead but not yet swept can be listed.
  for (Segment* s = segments; s; s = s->prev)
    for (Cell& c : s->cells)
      if (is(&c, CellType::Object)) {
        list = cons(&c, list);
        protect(list);
      }
  return list;
}

namespace {
void dump_field(Cell* f, const Cell* self, Cell* port) {
  char buf[48];
  if (!f) {
    port_puts("  NULL  ", port);
  } else if (f == Pnil) {
    port_puts("  Pnil   ", port);
  } else if (f == BAD) {
    port_puts("  BAD   ", port);
  } else if (f == EOL) {
    port_puts("  EOL   ", port);
  } else if (f == NON) {
    port_puts("  NON   ", port);
  } else if (f == ENDF) {
    port_puts("  ENDF  ", port);
  } else if (is_preallocated(f) && is_fixnum(f)) {
    std::snprintf(buf, sizeof buf, " fixnum: %8d ", fixnum_value(f));
    port_puts(buf, port);
  } else if (is_preallocated(f)) {
    std::snprintf(buf, sizeof buf, " char: %c ", char_code(f));
    // The constants and preallocated cells are handled first because is_heap_cell accepts them as
    // well. A pointer that fails that test is printed with a question mark and never dereferenced.
    port_puts(buf, port);
  } else if (!is_heap_cell(f)) {
    std::snprintf(buf, sizeof buf, "?%p  ", static_cast<void*>(f));
    port_puts(buf, port);
  } else if (f == self - 1) {
    port_puts(" [prev] ", port);
  } else {
    std::snprintf(buf, sizeof buf, "%p   ", static_cast<void*>(f));
    port_puts(buf, port);
  }
}
}  // namespace

void dump_heap(Cell* port) {
  char buf[64];
  for (Segment* s = segments; s; s = s->prev) {
    std::snprintf(buf, sizeof buf, "%p: segment_start\n", static_cast<void*>(s));
    port_puts(buf, port);
    for (Cell& c : s->cells) {
      if (c.type >= 160) continue;
      std::snprintf(buf, sizeof buf, "%p: %-16s ", static_cast<void*>(&c), type_name(c.type));
      port_puts(buf, port);
      if (c.type < 128 && !is_pair(&c)) {
        port_puts("[opaque]\n", port);
        continue;
      }
      // The operand of Prim and FPrim is not a cell, so null is passed in its place and the dump
      // shows NULL.
      bool operand_cell = !(is_op(&c, Op::Prim) || is_op(&c, Op::FPrim));
      dump_field(operand_cell ? c.a.p : nullptr, &c, port);
      dump_field(c.d.p, &c, port);
      port_putc('\n', port);
    }
  }
}

void clear_reached_flags() {
  for (Segment* s = segments; s; s = s->prev)
    for (Cell& c : s->cells) c.flags &= static_cast<uint8_t>(~kReachedFlag);
}

// ---- Self-test ----

namespace {

int selftest_errors = 0;

// Errors 1 to 32 are printed, the 33rd prints a notice instead, and later ones are only counted.
// The message is a printf format that may use the one long argument.
void selftest_report(const Cell* c, const char* message, long argument = 0) {
  ++selftest_errors;
  if (selftest_errors > 33) return;
  std::string text;
  if (selftest_errors == 33) {
    text = "psi selftest: additional errors not displayed\n";
  } else {
    char head[200];
    text = "psi selftest: ";
    if (c) {
      std::snprintf(head, sizeof head,
                    "(CELL*) %p = { type = %d, mark = %d, carp = %p,  cdrp = %p }\n",
                    static_cast<const void*>(c), c->type, c->flags, c->a.v, c->d.v);
      text += head;
    }
    char body[200];
    std::snprintf(body, sizeof body, message, argument);
    text += body;
    text += "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// Object records are checked by the object system, reporting on this cell.
const Cell* checked_object = nullptr;
void report_object(const char* message, int index) { selftest_report(checked_object, message, index); }
void check_object(const Cell* c) {
  checked_object = c;
  psioop_check(const_cast<Cell*>(c), report_object);
}

// Checks one cell and adds its string bytes or vector slots to the caller's totals. Pointers are
// tested by address only, so a damaged field is reported without being followed.
void check_cell(Cell* c, long& strings_found, long& vectors_found) {
  auto in_heap = [](const Cell* p) { return is_heap_cell(p); };
  if (c->type >= 160) {
    selftest_report(c, "unknown cell type");
    return;
  }
  // These are the same type ranges that mark_children follows as code or pairs, so the two must be
  // changed together.
  if (c->type >= 128 || (c->type >= 23 && c->type <= 63) || (c->type >= 70 && c->type <= 127)) {
    bool operand_is_cell = !(is_op(c, Op::Prim) || is_op(c, Op::FPrim));
    if (operand_is_cell && !in_heap(c->a.p)) selftest_report(c, "car of code not in heap");
    if (!in_heap(c->d.p)) selftest_report(c, "cdr of code not in heap");
    return;
  }
  switch (type_of(c)) {
    case CellType::EmptyList:
      selftest_report(c, "found duplicate Pnil cell");
      break;
    case CellType::Pair:
      if (!in_heap(c->a.p)) selftest_report(c, "car of pair not in heap");
      if (!in_heap(c->d.p)) selftest_report(c, "cdr of pair not in heap");
      break;
    case CellType::Symbol:
      if (!in_heap(c->d.p)) selftest_report(c, "symbol value not in heap");
      break;
    case CellType::String:
      if (!c->d.s) {
        selftest_report(c, "null string pointer");
        break;
      }
      if (c->d.s[c->a.i] != 0) selftest_report(c, "string is not null terminated");
      strings_found += c->a.i;
      break;
    case CellType::ExtString:
      if (!c->d.s) selftest_report(c, "null string pointer");
      break;
    case CellType::InputString:
    case CellType::OutputString:
      if (c->d.v) strings_found += mfile_length(port_mfile(c));
      break;
    case CellType::Closure:
      if (!in_heap(c->a.p)) selftest_report(c, "symbol of closure not in heap");
      if (!in_heap(c->d.p)) selftest_report(c, "code of closure not in heap");
      break;
    case CellType::Primitive:
      if (!in_heap(c->a.p)) selftest_report(c, "primitive symbol not in heap");
      break;
    case CellType::Continuation:
      if (!in_heap(c->a.p)) selftest_report(c, "continuation not in heap");
      break;
    case CellType::Macro:
      if (!in_heap(c->a.p)) selftest_report(c, "symbol of macro not in heap");
      if (!in_heap(c->d.p)) selftest_report(c, "code of macro not in heap");
      break;
    case CellType::Vector:
      if (c->a.i < 0) selftest_report(c, "negative vector size");
      if (c->a.i > 0 && !c->d.v) selftest_report(c, "null vector pointer");
      if (c->a.i > 0) vectors_found += c->a.i;
      break;
    case CellType::Boolean:
      if (c != Ptrue && c != Pfalse) selftest_report(c, "found duplicate boolean");
      break;
    case CellType::Frame: {
      if (!in_heap(c->a.p)) selftest_report(c, "frame next pointer not in heap");
      FrameBlock* b = frame_block(c);
      if (!in_heap(b->code)) selftest_report(c, "frame CDAG not in heap");
      if (!in_heap(b->env)) selftest_report(c, "frame ENVR not in heap");
      if (!in_heap(b->args)) selftest_report(c, "frame ARGS not in heap");
      return;  // frames may carry the captured flag
    }
    case CellType::AlienPointer:
      if (c->a.i <= 0 || c->a.i >= alien_type_count)
        selftest_report(c, "alien type has invalid unknown type number");
      break;
    case CellType::Unspecified:
      if (c != Punspec) selftest_report(c, "found duplicate unspecified");
      break;
    case CellType::Free:
      return;
    case CellType::Object:
      check_object(c);
      break;
    default:
      break;
  }
  // Between collections a cell may carry only the read-only flag. Any other one is a mark that
  // sweep missed or a flag that some walk failed to clear.
  if ((c->flags & static_cast<uint8_t>(~kReadOnlyFlag)) && !in_collection)
    selftest_report(c, "cell has unknown gc mark");
}

}  // namespace

int psi_selftest() {
  selftest_errors = 0;
  if (!gcon) {
    selftest_report(nullptr, "GC was turned off; turning back on");
    gcon = true;
  }
  long length = 0;
  // Stops at the first cell that is not free, so a damaged link shows up as a length mismatch. The
  // second walk below is limited by free_count and names the bad cell.
  for (Cell* c = free_head; c != Pnil && is(c, CellType::Free); c = c->d.p) ++length;
  if (length != free_count) {
    char text[100];
    std::snprintf(text, sizeof text, "freelist length mismatch: ccnt %ld, true value %ld\n",
                  free_count, length);
    selftest_report(nullptr, text);
  }
  if (Pnil->type != 0) {
    selftest_report(Pnil, "mutated Pnil cell; fixing");
    Pnil->type = 0;
  }
  long walked = 0;
  for (Cell* c = free_head; c != Pnil && walked < free_count; c = c->d.p, ++walked) {
    if (!is(c, CellType::Free)) {
      selftest_report(c, "cell on freelist not of type PSIFREELIST");
      break;
    }
    if (c->a.p != Pnil) selftest_report(c, "car of cell in freelist is not empty-list");
  }
  if (selftest_level > 2) {
    long strings_found = 0;
    long vectors_found = 0;
    for (Segment* s = segments; s; s = s->prev)
      for (Cell& c : s->cells) check_cell(&c, strings_found, vectors_found);
    // A difference means that a string changed length or was freed without its space being
    // adjusted, which would make collections start too early or too late.
    if (strings_found != string_space)
      selftest_report(nullptr, "stringspace mismatch (%ld bytes)\n", string_space - strings_found);
    if (vectors_found != vector_slots)
      selftest_report(nullptr, "vectorspace mismatch (%ld bytes)\n", vector_slots - vectors_found);
  }
  if (selftest_errors > 32) {
    char text[64];
    std::snprintf(text, sizeof text, "total of %d errors found\n", selftest_errors);
    std::fputs(text, stderr);
  }
  return selftest_errors;
}

// Collector tuning for the development tools: cell, string, vector ratios.
void gc_ratios(long out[3]) {
  out[0] = cell_ratio;
  out[1] = string_ratio;
  out[2] = vector_ratio;
}

// The string and vector ratios must be greater than 1, because reset_thresholds divides by the
// ratio minus one. The new values take effect at the next collection.
void set_gc_ratios(long cells, long strings, long vectors) {
  cell_ratio = cells;
  string_ratio = strings;
  vector_ratio = vectors;
}
