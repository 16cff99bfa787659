/*
 * Keeps cells held by native code reachable through a growable pointer stack and three cons lists:
 * the protection chain, the permanent roots and the registered roots. A bracket notes the stack
 * position and chain head on entry and hands both back on exit, so protection unwinds last in,
 * first out. The lists start as Pnil, so Pnil must be set before init_gcprot runs.
 */
#include "libpsi/gcprot.h"

#include <cstdlib>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/glob.h"
#include "libnvlocal/app_services.h"

namespace {

Cell** stack = nullptr;
size_t stack_position = 0;
size_t stack_capacity = 0;
Cell* prot_chain = nullptr;
Cell* perm_roots = nullptr;
Cell* reg_roots = nullptr;

void grow_stack() {
  // Capacity goes 0, 32, 64 and so on. The realloc may move the array, so a pointer from
  // gc_stack_base is stale once protect has grown it.
  size_t capacity = stack_capacity + 32;
  auto* grown = static_cast<Cell**>(std::realloc(stack, capacity * sizeof(Cell*)));
  if (!grown) psi_fatal("GC stack malloc: %s", "out of memory");
  stack = grown;
  stack_capacity = capacity;
}

void free_pair(Cell* c) {
  // Cutting the tail first limits the recycling to this one pair; the rest of the list may still
  // be in use.
  c->d.p = Pnil;
  recycle_list(c, "protection chain");
}

}  // namespace

void init_gcprot() {
  stack_position = 0;
  if (!stack) grow_stack();
  prot_chain = Pnil;
  perm_roots = Pnil;
  reg_roots = Pnil;
}

void protect(Cell* c) {
  if (stack_position == stack_capacity) grow_stack();
  stack[stack_position++] = c;
}

size_t gc_stack_position() { return stack_position; }
void gc_stack_restore(size_t position) { stack_position = position; }
Cell** gc_stack_base() { return stack; }

void protect_chain_push(Cell* c) { prot_chain = cons(c, prot_chain); }
Cell* protect_chain_head() { return prot_chain ? prot_chain : Pnil; }

void gc_end_prot(Cell* saved) {
  while (prot_chain != saved && prot_chain != Pnil && is_pair(prot_chain)) {
    // The successor is read before free_pair overwrites the tail. With chain (c b a) and saved at
    // (a), two pairs are freed.
    Cell* next = prot_chain->d.p;
    free_pair(prot_chain);
    prot_chain = next;
  }
  prot_chain = saved;
}

void gc_prot_reset() {
  if (interp_state != InterpState::Ready) return;
  if (prot_chain != Pnil) {
    if (selftest_level > 0)
      show_interpreter_message(
          "psi selftest: unterminated GC_BEGIN detected: resetting prot.\n");
    gc_end_prot(Pnil);
  }
  if (stack_position != 0) {
    show_interpreter_message(
        "psi selftest: unterminated GC_BEGIN detected: resetting stack.\n");
    stack_position = 0;
  }
}

void gc_protect_root(Cell* c) { perm_roots = cons(c, perm_roots); }

int gc_unprotect_root(Cell* c) {
  Cell* prev = nullptr;
  for (Cell* p = perm_roots; p != Pnil; prev = p, p = p->d.p) {
    if (p->a.p != c) continue;
    if (prev)
      prev->d.p = p->d.p;
    else
      perm_roots = p->d.p;
    free_pair(p);
    return 1;
  }
  return 0;
}

Cell* permanent_roots() { return perm_roots ? perm_roots : Pnil; }

Cell* reg_this_root(RootMarkCallback callback, void* data) {
  Cell* root = newcell(CellType::RegisteredRoot);
  root->a.v = reinterpret_cast<void*>(callback);
  root->d.v = data;
  reg_roots = cons(root, reg_roots);
  return reg_roots;
}

int unreg_this_root(void* data) {
  Cell* prev = nullptr;
  for (Cell* p = reg_roots; p != Pnil; prev = p, p = p->d.p) {
    if (!is_pair(p) || !is(p->a.p, CellType::RegisteredRoot))
      psi_fatal("unreg_this_root(): %s", "reg_roots not a list, too confused to continue!");
    if (p->a.p->d.v != data) continue;
    if (prev)
      prev->d.p = p->d.p;
    else
      reg_roots = p->d.p;
    // The pair is unlinked but not recycled, and the root cell loses its callback.
    p->a.p->a.v = nullptr;
    return 1;
  }
  return 0;
}

Cell* registered_roots() { return reg_roots ? reg_roots : Pnil; }
