// Cell memory, allocators and the collector.
//
// Cells live in segments of 8,192; free cells (type Free, car Pnil) are
// chained through cdr from one global head, and `free_cell_count()` always
// equals the length of that chain.  Allocation pops the free list.  When it
// is empty an allocation collects (unless the collector is off or a
// `need_cells` reservation is active), then adds segments; exhausted memory
// is fatal.
//
// The collector is a non-moving mark-and-sweep.  Roots are: the GC stack and
// protection chain (gcprot.h), the root slots registered by the interpreter
// modules (`add_root_slot`), the permanent roots, the registered roots of
// native objects, and the register sets of the active evaluations.  Marking
// uses an explicit work stack, so deep lists never deepen the native stack.
//
// Sweeping releases what unmarked cells own (string blocks, vector arrays,
// port streams, memory files, symbol names, alien objects) and recycles
// unmarked frames onto the frame free list with their blocks.
//
// Stress switches: self-test level 1 checks the heap at every collection;
// above 1 every allocation and reservation collects first; above 2 every
// cell is checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libpsi/cell.h"

constexpr int kCellsPerSegment = 8192;

// Reservation: no collection happens while one is active.
long need_cells(long n);
long want_cells(long n);

Cell* cons(Cell* a, Cell* b);
Cell* newcell(CellType type);
Cell* newlist(long n, Cell* const* items);
Cell* list1(Cell* a);
Cell* list2(Cell* a, Cell* b);
Cell* list3(Cell* a, Cell* b, Cell* c);
Cell* list4(Cell* a, Cell* b, Cell* c, Cell* d);
Cell* list5(Cell* a, Cell* b, Cell* c, Cell* d, Cell* e);
Cell* make_code(Op op, Cell* operand, Cell* next);

Cell* make_fixnum(int32_t n, Cell* reuse = nullptr);
Cell* make_char(int code, Cell* reuse = nullptr);
char* newstr(size_t len);
char* psi_strdup(const char* text);
char* psi_strndup(const char* text, size_t len);
// Takes ownership of `bytes` (len + 1 bytes, NUL at len).
Cell* make_string(char* bytes, intptr_t len, Cell* reuse = nullptr);
Cell* make_string_n(const char* bytes, intptr_t len, Cell* reuse = nullptr);
Cell* make_cstring(const char* text);
void adjust_string_space(long delta);
void adjust_vector_space(long delta);
Cell** newvec(long count);
// Takes ownership of `items`.
Cell* make_vector(Cell** items, long count, Cell* reuse = nullptr);
Cell* make_filled_vector(Cell* fill, long count, Cell* reuse = nullptr);
int make_readonly(Cell* c);
int make_writeable(Cell* c);

Cell* newframe(Cell* code, Cell* env, Cell* args, Cell* next);
void release_frame(Cell* frame);
void capture_frames(Cell* frame);
// Returns every pair of a list spine to the free list at once; stops at the
// first non-pair (reporting it with `context`).
void recycle_list(Cell* list, const char* context);

// Alien types (numbers 1..63).
using AlienMake = void* (*)(void* pointer, Cell* cell);
using AlienDestroy = void (*)(Cell* cell);
using AlienRelocate = void (*)(Cell* cell);
using AlienMark = void (*)(Cell* cell);
using AlienPrint = int (*)(Cell* cell, Cell* port, int mode);
int new_alien_type(AlienMake make, AlienDestroy destroy, AlienRelocate relocate, AlienMark mark,
                   AlienPrint print, const char* name);
Cell* newalien(int type, void* pointer, Cell* reuse = nullptr);
void alien_destroy_item(Cell* cell);
void alien_mark_item(Cell* cell);
void alien_relocate_item(Cell* cell);
int alien_print_item(Cell* cell, Cell* port, int mode);
const char* alien_type_name(int type);

void* checked_alloc(size_t size, const char* who);
void* checked_realloc(void* block, size_t size, const char* who);

// The collector.
void add_root_slot(Cell** slot);
void collect_garbage();
void collect_with(Cell* a, Cell* b = nullptr);
void collect_with_n(long count, Cell* const* items);
void mark(Cell* c);
int psi_selftest();
void release_cell_memory();
bool is_heap_cell(const Cell* c);
using CollectorHook = void (*)(int starting);
CollectorHook set_collector_hook(CollectorHook hook);

// Register sets of active evaluations are roots: the evaluator links them.
struct RegisterSet {
  Cell* a;
  Cell* x;
  Cell* e;
  Cell* r;
  Cell* f;
  RegisterSet* prev;
};
void push_register_set(RegisterSet* set);
void pop_register_set(RegisterSet* set);

// Switches and statistics.
extern bool gcon;
extern int selftest_level;
long free_cell_count();
long segment_count();
long collection_count();
bool collecting();
// Sums the milliseconds spent collecting (shown by print_statistics).
bool set_collection_timing(bool on);
bool is_free_list_head(const Cell* c);
bool reservation_active();
Cell* gc_statistics();
Cell* type_census();
void gc_ratios(long out[3]);
void set_gc_ratios(long cells, long strings, long vectors);
void print_statistics(Cell* port);
void clear_reached_flags();
// Every object cell in the segments.
Cell* object_list();
// One line per cell of every segment (development tool).
void dump_heap(Cell* port);
// Builds the distinguished cells and the first segments (start-up only).
void init_cell_memory();
// The preallocated tables, for identity checks.
bool is_preallocated(const Cell* c);
