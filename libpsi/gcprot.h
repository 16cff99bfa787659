// Protection of cells held by native code: the GC bracket, the protection
// chain, permanent roots and registered roots.
//
// Native code that holds new, unrooted cells across an allocation either
// reserves cells first (`need_cells`) or brackets its work:
//
//   GC_BEGIN; protect(list); ... GC_END;
//
// GC_BEGIN remembers the GC-stack position and the protection-chain head;
// GC_END restores both, releasing chain pairs pushed since.  Brackets nest.
// The RAII form `GcBracket` does the same and also restores on unwinding.
//
// Registered roots: a native object with a script twin registers a mark
// callback with its data in its constructor and unregisters in its
// destructor; the callback runs as callback(0, root cell) during marking.
#pragma once

#include <cstddef>

#include "libpsi/cell.h"

void protect(Cell* c);
size_t gc_stack_position();
void gc_stack_restore(size_t position);
// The GC stack entries, for the marker.
Cell** gc_stack_base();

void protect_chain_push(Cell* c);
Cell* protect_chain_head();
void gc_end_prot(Cell* saved);
void gc_prot_reset();

void gc_protect_root(Cell* c);
int gc_unprotect_root(Cell* c);
Cell* permanent_roots();

using RootMarkCallback = void (*)(int phase, Cell* root);
Cell* reg_this_root(RootMarkCallback callback, void* data);
int unreg_this_root(void* data);
Cell* registered_roots();

void init_gcprot();

class GcBracket {
 public:
  GcBracket() : position_(gc_stack_position()), chain_(protect_chain_head()) {}
  ~GcBracket() { end(); }
  GcBracket(const GcBracket&) = delete;
  GcBracket& operator=(const GcBracket&) = delete;
  void end() {
    gc_stack_restore(position_);
    if (protect_chain_head() != chain_) gc_end_prot(chain_);
  }

 private:
  size_t position_;
  Cell* chain_;
};

#define GC_BEGIN GcBracket gc_bracket_
#define GC_END gc_bracket_.end()
