// The module "standard-procedures": booleans and equivalence, pairs and
// lists, membership and association, symbols, characters, strings, vectors,
// symbol tables and apply.  Character classes and case come from the cp1252
// tables, never from the C library's locale.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "libnvlocal/char_tables.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/hooks.h"
#include "libpsi/prim_util.h"
#include "libpsi/util.h"

namespace {

// Names the module in error reports and also opens the header table below; the remq family reports
// under "psi" instead.
constexpr const char* kModule = "standard-procedures";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

// Pointer identity as a function, so that it can serve as the Same template argument beside eqv
// and equal.
bool same_eq(Cell* a, Cell* b) { return a == b; }

// Two fixnums are compared by value here, without going through the number hooks; other pairs of
// numbers go to the hook. If either cell is no number the answer is false, which lets eqv and
// eqv_ci end with this call whatever the types are.
bool numbers_eqv(Cell* a, Cell* b) {
  if (is_fixnum(a) && is_fixnum(b)) return fixnum_value(a) == fixnum_value(b);
  if (is_number(a) && is_number(b)) return number_hooks().eqv(a, b) != 0;
  return false;
}

// Identity is tried first. Characters are then compared by code, so the result does not rely on
// equal characters sharing one cell.
bool eqv(Cell* a, Cell* b) {
  if (a == b) return true;
  if (is(a, CellType::Char) && is(b, CellType::Char)) return char_code(a) == char_code(b);
  return numbers_eqv(a, b);
}

// Differs from eqv only for characters, which are folded through lower_map, so A and a agree.
// Strings are not looked into: two separate string cells differ here even when their text matches,
// and equal_ci is the one that compares their contents.
bool eqv_ci(Cell* a, Cell* b) {
  if (a == b) return true;
  if (is(a, CellType::Char) && is(b, CellType::Char))
    return lower_map[char_code(a)] == lower_map[char_code(b)];
  return numbers_eqv(a, b);
}

// Lengths are compared first, so neither memcmp nor the folding loop can run past the shorter
// string. Zero bytes inside a string take part like any other byte.
bool bytes_equal(Cell* a, Cell* b, bool fold) {
  if (string_length(a) != string_length(b)) return false;
  // Read as unsigned so that bytes from 128 up index lower_map with 128 to 255 and not with a
  // negative number.
  const unsigned char* x = reinterpret_cast<const unsigned char*>(string_bytes(a));
  const unsigned char* y = reinterpret_cast<const unsigned char*>(string_bytes(b));
  intptr_t n = string_length(a);
  if (!fold) return std::memcmp(x, y, static_cast<size_t>(n)) == 0;
  for (intptr_t i = 0; i < n; ++i)
    if (lower_map[x[i]] != lower_map[y[i]]) return false;
  return true;
}

// Atoms of equal?: strings and extstrings agree with each other; numbers of
// different types are never equal.
bool equal_atoms(Cell* a, Cell* b, bool fold) {
  // This test has to precede the type check, because the two kinds of string differ in type and
  // must still compare by content.
  if (is_string_like(a) && is_string_like(b)) return bytes_equal(a, b, fold);
  if (a->type != b->type) return false;
  return fold ? eqv_ci(a, b) : eqv(a, b);
}

// Structural equality over an explicit work list, so deeply nested data
// never deepens the native stack.
bool equal_with(Cell* a, Cell* b, bool fold) {
  // Each entry is a pair of cells that still have to match; the answer is true once the list runs
  // empty, and the first mismatch ends the walk. For (1 (2)) against (1 (3)) the two 1s pass, then
  // the cdrs are opened and 2 against 3 answers false.
  std::vector<std::pair<Cell*, Cell*>> work{{a, b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    // Structure shared by both sides is accepted without being walked.
    if (x == y) continue;
    if (is_pair(x) && is_pair(y)) {
      // The cdr goes in first so that the car is popped and finished before it. Along a flat list
      // the work list therefore holds at most two entries, however long the list is.
      work.push_back({cdr(x), cdr(y)});
      work.push_back({car(x), car(y)});
      continue;
    }
    if (is(x, CellType::Vector) && is(y, CellType::Vector)) {
      // The counts must agree before the loop, which indexes both vectors by the count of x.
      if (vector_count(x) != vector_count(y)) return false;
      for (intptr_t i = 0; i < vector_count(x); ++i)
        work.push_back({vector_items(x)[i], vector_items(y)[i]});
      continue;
    }
    if (!equal_atoms(x, y, fold)) return false;
  }
  return true;
}
bool equal(Cell* a, Cell* b) { return equal_with(a, b, false); }
bool equal_ci(Cell* a, Cell* b) { return equal_with(a, b, true); }


Cell* rangecheck(const char* prim, Cell* object) {
  return psi_error_obj("RANGECHECK", kModule, prim, object);
}
Cell* readonly(const char* prim, Cell* object) {
  return psi_error_obj("READONLY", kModule, prim, object);
}

Cell* p_boolean_p(Cell* a) { return boolean(is(arg1(a), CellType::Boolean)); }
Cell* p_not(Cell* a) { return boolean(arg1(a) == Pfalse); }
Cell* p_eq(Cell* a) { return boolean(arg1(a) == arg2(a)); }
Cell* p_eqv(Cell* a) { return boolean(eqv(arg1(a), arg2(a))); }
Cell* p_equal(Cell* a) { return boolean(equal(arg1(a), arg2(a))); }
Cell* p_eqv_ci(Cell* a) { return boolean(eqv_ci(arg1(a), arg2(a))); }
Cell* p_equal_ci(Cell* a) { return boolean(equal_ci(arg1(a), arg2(a))); }
Cell* p_pair_p(Cell* a) { return boolean(is_pair(arg1(a))); }

// cons answers its own argument list's first pair.
Cell* p_cons(Cell* a) {
  // For (cons 1 2) the list (1 2) arrives, its second pair is dropped and (1 . 2) remains. This
  // saves an allocation but needs an argument list that nobody else still uses.
  set_cdr(a, arg2(a));
  return a;
}

Cell* p_car(Cell* a) { return is_pair(arg1(a)) ? car(arg1(a)) : invargs("car", arg1(a)); }
Cell* p_cdr(Cell* a) { return is_pair(arg1(a)) ? cdr(arg1(a)) : invargs("cdr", arg1(a)); }

// Shared body of set-car! and set-cdr!. The pair test comes before the read-only test, so a
// non-pair is reported as INVARGS, and a read-only pair is refused before a field is touched.
Cell* set_field(Cell* a, const char* name, bool first) {
  Cell* p = arg1(a);
  if (!is_pair(p)) return invargs(name, p);
  if (is_readonly(p)) return psi_error_obj("READONLY", kModule, name, p);
  if (first)
    set_car(p, arg2(a));
  else
    set_cdr(p, arg2(a));
  return Punspec;
}
Cell* p_set_car(Cell* a) { return set_field(a, "set-car!", true); }
Cell* p_set_cdr(Cell* a) { return set_field(a, "set-cdr!", false); }

// Runs an accessor from the letters of its name, taken right to left. For cadr the letters are
// "ad": on (1 2 3) the d gives (2 3) and then the a gives 2. Each step needs a pair; when one is
// missing, the error shows the original argument, not the part where the walk stopped.
Cell* path(Cell* a, const char* name, const char* letters) {
  Cell* c = arg1(a);
  for (size_t i = std::strlen(letters); i > 0; --i) {
    if (!is_pair(c)) return invargs(name, arg1(a));
    c = letters[i - 1] == 'd' ? cdr(c) : car(c);
  }
  return c;
}
Cell* p_caar(Cell* a) { return path(a, "caar", "aa"); }
Cell* p_cadr(Cell* a) { return path(a, "cadr", "ad"); }
Cell* p_cdar(Cell* a) { return path(a, "cdar", "da"); }
Cell* p_cddr(Cell* a) { return path(a, "cddr", "dd"); }
Cell* p_caaar(Cell* a) { return path(a, "caaar", "aaa"); }
Cell* p_caadr(Cell* a) { return path(a, "caadr", "aad"); }
Cell* p_cadar(Cell* a) { return path(a, "cadar", "ada"); }
Cell* p_caddr(Cell* a) { return path(a, "caddr", "add"); }
Cell* p_cdaar(Cell* a) { return path(a, "cdaar", "daa"); }
Cell* p_cdadr(Cell* a) { return path(a, "cdadr", "dad"); }
Cell* p_cddar(Cell* a) { return path(a, "cddar", "dda"); }
Cell* p_cdddr(Cell* a) { return path(a, "cdddr", "ddd"); }
Cell* p_caaaar(Cell* a) { return path(a, "caaaar", "aaaa"); }
Cell* p_caaadr(Cell* a) { return path(a, "caaadr", "aaad"); }
Cell* p_caadar(Cell* a) { return path(a, "caadar", "aada"); }
Cell* p_caaddr(Cell* a) { return path(a, "caaddr", "aadd"); }
Cell* p_cadaar(Cell* a) { return path(a, "cadaar", "adaa"); }
Cell* p_cadadr(Cell* a) { return path(a, "cadadr", "adad"); }
Cell* p_caddar(Cell* a) { return path(a, "caddar", "adda"); }
Cell* p_cadddr(Cell* a) { return path(a, "cadddr", "addd"); }
Cell* p_cdaaar(Cell* a) { return path(a, "cdaaar", "daaa"); }
Cell* p_cdaadr(Cell* a) { return path(a, "cdaadr", "daad"); }
Cell* p_cdadar(Cell* a) { return path(a, "cdadar", "dada"); }
Cell* p_cdaddr(Cell* a) { return path(a, "cdaddr", "dadd"); }
Cell* p_cddaar(Cell* a) { return path(a, "cddaar", "ddaa"); }
Cell* p_cddadr(Cell* a) { return path(a, "cddadr", "ddad"); }
Cell* p_cdddar(Cell* a) { return path(a, "cdddar", "ddda"); }
Cell* p_cddddr(Cell* a) { return path(a, "cddddr", "dddd"); }

Cell* p_null_p(Cell* a) { return boolean(arg1(a) == Pnil); }
// The argument list is itself the wanted result and is handed out without copying, so as with cons
// the caller must not use it again.
Cell* p_list(Cell* a) { return a; }
Cell* p_list_p(Cell* a) { return boolean(is_proper_list(arg1(a))); }
Cell* p_length(Cell* a) {
  Cell* l = arg1(a);
  if (l != Pnil && !is_pair(l)) return invargs("length", l);
  return make_fixnum(static_cast<int32_t>(list_length(l)));
}

// Copies the pairs of each argument but the last and links the last in as it stands, so the result
// shares its tail: (append '(1 2) '(3)) makes new pairs for 1 and 2 and then points at the
// original (3). The last argument need not be a list.
Cell* p_append(Cell* args) {
  if (args == Pnil) return Pnil;
  GC_BEGIN;
  protect(args);
  Cell* head = Pnil;
  Cell* tail = Pnil;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    if (cdr(p) == Pnil) {
      // Nothing has been copied, either because there was one argument or because those before it
      // were empty, so there is no pair to link from.
      if (tail == Pnil) return car(p);
      set_cdr(tail, car(p));
      return head;
    }
    Cell* l = car(p);
    // The whole argument is checked before a pair of it is copied, so the copying loop can rely on
    // a chain that ends in the empty list.
    if (!is_proper_list(l)) return invargs("append", l);
    for (; is_pair(l); l = cdr(l)) {
      Cell* pair = cons(car(l), Pnil);
      if (tail == Pnil) {
        head = pair;
        // One protection is enough: later pairs are linked behind head before the next cons, so
        // they are reachable through it.
        protect(head);
      } else {
        set_cdr(tail, pair);
      }
      tail = pair;
    }
  }
  return head;
}

// Drops k pairs and answers the rest, shared with the argument. For (a b c), k = 2 gives (c) and k
// = 3 gives the empty list, while k = 4 meets the end with a step left and is a RANGECHECK.
Cell* p_list_tail(Cell* a) {
  Cell* l = arg1(a);
  Cell* k = arg2(a);
  if (l != Pnil && !is_pair(l)) return psi_error_obj("WANTLIST", kModule, "list-tail", l);
  if (!is_fixnum(k)) return psi_error_obj("WANTXNUM", kModule, "list-tail", k);
  int32_t n = fixnum_value(k);
  if (n < 0) return rangecheck("list-tail", k);
  for (; n > 0; --n) {
    if (!is_pair(l)) return rangecheck("list-tail", k);
    l = cdr(l);
  }
  return l;
}

// Index 0 is the first element. For (a b), k = 1 steps once and answers b, while k = 2 reaches the
// empty list and reports RANGECHECK. A dotted tail met on the way is INVARGS, so too large an
// index and a malformed list give different errors.
Cell* p_list_ref(Cell* a) {
  Cell* l = arg1(a);
  Cell* k = arg2(a);
  if (!is_fixnum(k)) return invargs("list-ref", k);
  // An empty list has no valid index and counts as a range error, so it must be caught before the
  // pair test below, which would report INVARGS.
  if (l == Pnil || fixnum_value(k) < 0) return rangecheck("list-ref", k);
  if (!is_pair(l)) return invargs("list-ref", l);
  for (int32_t n = fixnum_value(k); n > 0; --n) {
    l = cdr(l);
    if (l == Pnil) return rangecheck("list-ref", k);
    if (!is_pair(l)) return invargs("list-ref", arg1(a));
  }
  return car(l);
}

// Copies the spine of `list` and, through an explicit stack, every pair
// reachable through cars.
Cell* copy_tree(Cell* root) {
  GC_BEGIN;
  // A subtree still to be copied and the field that is to receive the copy. The address points at
  // the result variable or into a cell made earlier, so cells must not move while jobs are
  // waiting.
  struct Job {
    Cell* from;
    Cell** into;
  };
  Cell* result = Pnil;
  std::vector<Job> jobs{{root, &result}};
  Cell* holder = cons(Pnil, Pnil);  // keeps the copies reachable
  protect(holder);
  while (!jobs.empty()) {
    Job job = jobs.back();
    jobs.pop_back();
    Cell** into = job.into;
    Cell* from = job.from;
    // Copies one spine from left to right. The variable into names the field awaiting the next
    // pair, first the job's target and then the cdr of the pair just made, so each new pair is
    // linked before the next cons.
    for (; is_pair(from); from = cdr(from)) {
      Cell* pair = cons(car(from), Pnil);
      *into = pair;
      // Only the first pair of the whole copy is stored, since the later ones hang from it.
      if (holder->a.p == Pnil) holder->a.p = pair;
      // The new pair holds the original car for now. For ((1 2) 3) the outer spine is finished
      // first with (1 2) still shared, and then this job overwrites that car with a copy.
      if (is_pair(car(from))) jobs.push_back({car(from), &pair->a.p});
      into = &pair->d.p;
    }
    *into = from;
  }
  // The end of each spine was stored as found, so a dotted tail survives. Cars that are not pairs,
  // vectors among them, stay shared with the original.
  return result;
}

Cell* p_tree_copy(Cell* a) {
  if (!is_pair(arg1(a))) return invargs("tree-copy", arg1(a));
  return copy_tree(arg1(a));
}

// Stops at the first pair whose cdr is no pair, so (1 2 . 3) gives (2 . 3). The pair is the
// original one, and changing it changes the list.
Cell* p_last_pair(Cell* a) {
  Cell* l = arg1(a);
  if (!is_pair(l)) return invargs("last-pair", l);
  while (is_pair(cdr(l))) l = cdr(l);
  return l;
}

// Takes a length and an optional fill, and checks the argument count itself because its table row
// sets none. The elements all hold the same fill cell, not copies of it.
Cell* p_make_list(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "make-list", a);
  long n;
  if (!exact_integer_arg(arg1(a), "make-list", n))
    return psi_error_obj("WANTXNUM", kModule, "make-list", arg1(a));
  if (n < 0) return rangecheck("make-list", arg1(a));
  Cell* rest = cdr(a);
  if (is_pair(rest) && cdr(rest) != Pnil)
    return psi_error_obj("MOREARGS", kModule, "make-list", cdr(rest));
  Cell* fill = is_pair(rest) ? car(rest) : Punspec;
  if (n == 0) return Pnil;  // need_cells(0) would end a reservation
  // Unlike in append, the growing list is not protected. The loop relies on this reservation, so
  // it has to cover each cons and may be ended only after the last one.
  need_cells(n);
  Cell* l = Pnil;
  for (long i = 0; i < n; ++i) l = cons(fill, l);
  need_cells(0);
  return l;
}

// Copies the elements that do not match, in order, and leaves the argument alone: with 2 and (1 2
// 3 2) the result is the new list (1 3). The comparison is a template argument, so one body serves
// remq, remv and remove.
template <bool (*Same)(Cell*, Cell*)>
Cell* remove_copy(Cell* a, const char* name) {
  Cell* x = arg1(a);
  GC_BEGIN;
  Cell* head = Pnil;
  Cell* tail = Pnil;
  Cell* l = arg2(a);
  for (; is_pair(l); l = cdr(l)) {
    if (Same(x, car(l))) continue;
    Cell* pair = cons(car(l), Pnil);
    if (tail == Pnil) {
      head = pair;
      protect(head);
    } else {
      set_cdr(tail, pair);
    }
    tail = pair;
  }
  // The loop ends at the first non-pair, so a dotted list is noticed only now, and the copy made
  // so far is dropped in favour of the error.
  if (l != Pnil) return psi_error_obj("INVARGS", "psi", name, arg2(a));
  return head;
}

// Unlinks matching pairs from the list itself. Matches at the front are skipped without a write,
// so the caller must use the answer: with 2 and (2 1 2) the result starts at the pair holding 1,
// while a variable holding the old list still sees the leading 2.
template <bool (*Same)(Cell*, Cell*)>
Cell* remove_in_place(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* head = arg2(a);
  while (is_pair(head) && Same(x, car(head))) head = cdr(head);
  if (head != Pnil && !is_pair(head)) return psi_error_obj("INVARGS", "psi", name, arg2(a));
  // The last pair known to stay. After a match it does not move on, since its new neighbour may
  // match as well: in (1 2 2 3) both 2s are unlinked while kept is still at 1.
  Cell* kept = head;
  while (is_pair(kept)) {
    Cell* next = cdr(kept);
    if (is_pair(next) && Same(x, car(next))) {
      // Checked only when a pair has to be altered, so a read-only list that needs no unlinking
      // passes.
      if (is_readonly(kept)) return psi_error_obj("READONLY", "psi", name, arg2(a));
      set_cdr(kept, cdr(next));
      continue;
    }
    if (next != Pnil && !is_pair(next)) return psi_error_obj("INVARGS", "psi", name, arg2(a));
    kept = next;
  }
  return head;
}

Cell* p_remq(Cell* a) { return remove_copy<same_eq>(a, "remq"); }
Cell* p_remv(Cell* a) { return remove_copy<eqv>(a, "remv"); }
Cell* p_remove(Cell* a) { return remove_copy<equal>(a, "remove"); }
Cell* p_remq_x(Cell* a) { return remove_in_place<same_eq>(a, "remq!"); }
Cell* p_remv_x(Cell* a) { return remove_in_place<eqv>(a, "remv!"); }
Cell* p_remove_x(Cell* a) { return remove_in_place<equal>(a, "remove!"); }

// Answers the rest of the list from the first match on, not the element: memv of 2 in (1 2 3)
// gives (2 3), sharing the pairs. A dotted tail is an error only when no match comes before it.
template <bool (*Same)(Cell*, Cell*)>
Cell* member(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* l = arg2(a);
  for (; is_pair(l); l = cdr(l))
    if (Same(x, car(l))) return l;
  if (l != Pnil) return invargs(name, arg2(a));
  return Pfalse;
}
Cell* p_memq(Cell* a) { return member<same_eq>(a, "memq"); }
Cell* p_memv(Cell* a) { return member<eqv>(a, "memv"); }
Cell* p_member(Cell* a) { return member<equal>(a, "member"); }

// Answers the whole entry whose car matches, not its value, so a caller can alter the entry in
// place: key 2 in ((1 . a) (2 . b)) gives (2 . b). An entry that is no pair is an error when it is
// reached before a match; entries after the match are not looked at.
template <bool (*Same)(Cell*, Cell*)>
Cell* assoc(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* l = arg2(a);
  for (; is_pair(l); l = cdr(l)) {
    if (!is_pair(car(l))) return invargs(name, arg2(a));
    if (Same(x, car(car(l)))) return car(l);
  }
  if (l != Pnil) return invargs(name, arg2(a));
  return Pfalse;
}
Cell* p_assq(Cell* a) { return assoc<same_eq>(a, "assq"); }
Cell* p_assv(Cell* a) { return assoc<eqv>(a, "assv"); }
Cell* p_assoc(Cell* a) { return assoc<equal>(a, "assoc"); }

Cell* p_symbol_p(Cell* a) { return boolean(is_symbol(arg1(a))); }

// The case mode is set to None around intern so that the symbol keeps the spelling of the string.
// The mode is global, so it has to be put back before returning.
Cell* p_string_to_symbol(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("string->symbol", arg1(a));
  CaseMode saved = symbol_case_mode;
  symbol_case_mode = CaseMode::None;
  Cell* s = intern(string_bytes(arg1(a)));
  symbol_case_mode = saved;
  return s;
}

// The string is marked read-only, so string-set!, string-fill! and the in-place case changes
// refuse it.
Cell* p_symbol_to_string(Cell* a) {
  if (!is_symbol(arg1(a))) return invargs("symbol->string", arg1(a));
  Cell* s = make_cstring(symbol_name(arg1(a)));
  make_readonly(s);
  return s;
}

// Shared by all gensym calls and raised by each one that makes a name, so repeated calls with one
// prefix give different names.
long gensym_counter = 0;

// With prefix tmp and the counter at 7 the name is *g-tmp7*; without an argument the prefix is S.
// The symbol is not interned, so interning the same spelling later gives a different symbol.
Cell* p_gensym(Cell* args) {
  const char* prefix = "S";
  if (args != Pnil) {
    if (!is_string_like(arg1(args))) return invargs("gensym", arg1(args));
    prefix = string_bytes(arg1(args));
  }
  std::string name = "*g-";
  name += prefix;
  name += std::to_string(gensym_counter++);
  name += '*';
  return make_uninterned_symbol(name.c_str());
}

Cell* p_memv_ci(Cell* a) { return member<eqv_ci>(a, "memv-ci"); }
Cell* p_member_ci(Cell* a) { return member<equal_ci>(a, "member-ci"); }
Cell* p_assv_ci(Cell* a) { return assoc<eqv_ci>(a, "assv-ci"); }
Cell* p_assoc_ci(Cell* a) { return assoc<equal_ci>(a, "assoc-ci"); }

Cell* p_namespace(Cell*) { return symbol_table(); }

// Characters.
enum class Order { Eq, Lt, Le, Gt, Ge };

// Turns a three-way result into the wanted answer. Only the sign of c counts, so callers may pass
// a plain difference: -1 is true for Lt and Le and false for the rest.
bool ordered(Order o, int c) {
  switch (o) {
    case Order::Eq: return c == 0;
    case Order::Lt: return c < 0;
    case Order::Le: return c <= 0;
    case Order::Gt: return c > 0;
    case Order::Ge: return c >= 0;
  }
  return false;
}

// One body for the ten character comparisons, with the order and the folding fixed at compile
// time. Codes are subtracted after folding: A against b with folding is 97 - 98 = -1, hence less.
// When both arguments are wrong, the first is the one reported.
template <Order O, bool Fold>
Cell* char_compare(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* y = arg2(a);
  if (!is(x, CellType::Char)) return invargs(name, x);
  if (!is(y, CellType::Char)) return invargs(name, y);
  int cx = char_code(x);
  int cy = char_code(y);
  if (Fold) {
    cx = lower_map[cx];
    cy = lower_map[cy];
  }
  return boolean(ordered(O, cx - cy));
}

Cell* p_char_eq(Cell* a) { return char_compare<Order::Eq, false>(a, "char=?"); }
Cell* p_char_ci_eq(Cell* a) { return char_compare<Order::Eq, true>(a, "char-ci=?"); }
Cell* p_char_lt(Cell* a) { return char_compare<Order::Lt, false>(a, "char<?"); }
Cell* p_char_ci_lt(Cell* a) { return char_compare<Order::Lt, true>(a, "char-ci<?"); }
Cell* p_char_le(Cell* a) { return char_compare<Order::Le, false>(a, "char<=?"); }
Cell* p_char_ci_le(Cell* a) { return char_compare<Order::Le, true>(a, "char-ci<=?"); }
Cell* p_char_gt(Cell* a) { return char_compare<Order::Gt, false>(a, "char>?"); }
Cell* p_char_ci_gt(Cell* a) { return char_compare<Order::Gt, true>(a, "char-ci>?"); }
Cell* p_char_ge(Cell* a) { return char_compare<Order::Ge, false>(a, "char>=?"); }
Cell* p_char_ci_ge(Cell* a) { return char_compare<Order::Ge, true>(a, "char-ci>=?"); }

// The class test guards the mapping, so digits, punctuation and letters already in upper case come
// back unchanged.
unsigned char upcase(unsigned char c) { return xml_is_lower(c) ? xml_to_upper(c) : c; }
unsigned char downcase(unsigned char c) { return xml_is_upper(c) ? xml_to_lower(c) : c; }

// The code is passed on as unsigned char, the type the wrappers below share, so that each of them
// can be the template argument.
template <bool (*Test)(unsigned char)>
Cell* char_class(Cell* a, const char* name) {
  if (!is(arg1(a), CellType::Char)) return invargs(name, arg1(a));
  return boolean(Test(static_cast<unsigned char>(char_code(arg1(a)))));
}
bool is_alpha(unsigned char c) { return xml_is_upper(c) || xml_is_lower(c); }
bool is_digit(unsigned char c) { return xml_is_digit(c); }
bool is_space(unsigned char c) { return xml_is_space(c); }
bool is_upper(unsigned char c) { return xml_is_upper(c); }
bool is_lower(unsigned char c) { return xml_is_lower(c); }
Cell* p_char_alphabetic(Cell* a) { return char_class<is_alpha>(a, "char-alphabetic?"); }
Cell* p_char_numeric(Cell* a) { return char_class<is_digit>(a, "char-numeric?"); }
Cell* p_char_whitespace(Cell* a) { return char_class<is_space>(a, "char-whitespace?"); }
Cell* p_char_upper(Cell* a) { return char_class<is_upper>(a, "char-upper-case?"); }
Cell* p_char_lower(Cell* a) { return char_class<is_lower>(a, "char-lower-case?"); }

template <unsigned char (*Map)(unsigned char)>
Cell* char_map(Cell* a, const char* name) {
  if (!is(arg1(a), CellType::Char)) return invargs(name, arg1(a));
  return make_char(Map(static_cast<unsigned char>(char_code(arg1(a)))));
}
Cell* p_char_upcase(Cell* a) { return char_map<upcase>(a, "char-upcase"); }
Cell* p_char_downcase(Cell* a) { return char_map<downcase>(a, "char-downcase"); }

// Strings.
void map_bytes(char* bytes, intptr_t n, unsigned char (*map)(unsigned char)) {
  for (intptr_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>(map(static_cast<unsigned char>(bytes[i])));
}

// Serves both kinds of case change. With copy set it maps a fresh string and so accepts read-only
// input; otherwise it rewrites the argument, refuses a read-only one and answers the unspecified
// value. Each byte maps to one byte, so the length stays the same.
Cell* string_case(Cell* a, const char* name, unsigned char (*map)(unsigned char), bool copy) {
  Cell* s = arg1(a);
  if (!is_string_like(s)) return invargs(name, s);
  if (copy) {
    Cell* r = make_string_n(string_bytes(s), string_length(s));
    map_bytes(string_bytes(r), string_length(r), map);
    return r;
  }
  if (is_readonly(s)) return readonly(name, s);
  map_bytes(string_bytes(s), string_length(s), map);
  return Punspec;
}
Cell* p_string_upcase_x(Cell* a) { return string_case(a, "string-upcase!", upcase, false); }
Cell* p_string_downcase_x(Cell* a) { return string_case(a, "string-downcase!", downcase, false); }
Cell* p_string_upcase(Cell* a) { return string_case(a, "string-upcase", upcase, true); }
Cell* p_string_downcase(Cell* a) { return string_case(a, "string-downcase", downcase, true); }

// Collects the characters in a native buffer first, so a wrong argument ends the call before a
// string cell is made. No arguments give an empty string.
Cell* p_string(Cell* args) {
  std::string text;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    if (!is(car(p), CellType::Char)) return invargs("string", car(p));
    text.push_back(static_cast<char>(char_code(car(p))));
  }
  return make_string_n(text.data(), static_cast<intptr_t>(text.size()));
}

// Byte-wise comparison as unsigned values; a proper prefix is smaller.
int compare_strings(Cell* x, Cell* y, bool fold) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(string_bytes(x));
  const unsigned char* q = reinterpret_cast<const unsigned char*>(string_bytes(y));
  intptr_t n = std::min(string_length(x), string_length(y));
  for (intptr_t i = 0; i < n; ++i) {
    int c = fold ? lower_map[p[i]] : p[i];
    int d = fold ? lower_map[q[i]] : q[i];
    // The first differing byte decides. For a against B that is 97 - 66 = 31 as it stands but 97 -
    // 98 = -1 when folded, so folding can reverse the order.
    if (c != d) return c - d;
  }
  // Reached when the common part agrees, so the length decides: ab against abc compares two bytes,
  // finds no difference and gives -1.
  return string_length(x) < string_length(y) ? -1 : string_length(x) > string_length(y) ? 1 : 0;
}

// Works like char_compare, with compare_strings supplying the three-way result. Equality goes this
// way too, which is right because 0 comes only from equal lengths with equal bytes.
template <Order O, bool Fold>
Cell* string_compare(Cell* a, const char* name) {
  Cell* x = arg1(a);
  Cell* y = arg2(a);
  if (!is_string_like(x)) return invargs(name, x);
  if (!is_string_like(y)) return invargs(name, y);
  return boolean(ordered(O, compare_strings(x, y, Fold)));
}
Cell* p_string_eq(Cell* a) { return string_compare<Order::Eq, false>(a, "string=?"); }
Cell* p_string_ci_eq(Cell* a) { return string_compare<Order::Eq, true>(a, "string-ci=?"); }
Cell* p_string_lt(Cell* a) { return string_compare<Order::Lt, false>(a, "string<?"); }
Cell* p_string_ci_lt(Cell* a) { return string_compare<Order::Lt, true>(a, "string-ci<?"); }
Cell* p_string_le(Cell* a) { return string_compare<Order::Le, false>(a, "string<=?"); }
Cell* p_string_ci_le(Cell* a) { return string_compare<Order::Le, true>(a, "string-ci<=?"); }
Cell* p_string_gt(Cell* a) { return string_compare<Order::Gt, false>(a, "string>?"); }
Cell* p_string_ci_gt(Cell* a) { return string_compare<Order::Gt, true>(a, "string-ci>?"); }
Cell* p_string_ge(Cell* a) { return string_compare<Order::Ge, false>(a, "string>=?"); }
Cell* p_string_ci_ge(Cell* a) { return string_compare<Order::Ge, true>(a, "string-ci>=?"); }

Cell* p_string_to_list(Cell* a) {
  Cell* s = arg1(a);
  if (!is_string_like(s)) return invargs("string->list", s);
  // Allows two cells for each character, one for the pair and one for the character. The extra one
  // keeps the request above zero for an empty string, since a request of 0 ends a reservation.
  need_cells(2 * string_length(s) + 1);
  Cell* l = Pnil;
  // Walking from the end lets each cons put its character in front: ab is built as (b) and then (a
  // b), with no reversal.
  for (intptr_t i = string_length(s); i > 0; --i)
    l = cons(make_char(static_cast<unsigned char>(string_bytes(s)[i - 1])), l);
  need_cells(0);
  return l;
}

// The loop stops at the first non-pair, and the check after it tells a proper end from a dotted
// one. A wrong element is reported itself, a dotted list as the whole argument.
Cell* p_list_to_string(Cell* a) {
  Cell* l = arg1(a);
  if (l != Pnil && !is_pair(l)) return invargs("list->string", l);
  std::string text;
  for (; is_pair(l); l = cdr(l)) {
    if (!is(car(l), CellType::Char)) return invargs("list->string", car(l));
    text.push_back(static_cast<char>(char_code(car(l))));
  }
  if (l != Pnil) return invargs("list->string", arg1(a));
  return make_string_n(text.data(), static_cast<intptr_t>(text.size()));
}

Cell* p_substring(Cell* a) {
  Cell* s = arg1(a);
  if (!is_string_like(s)) return invargs("substring", s);
  long start, end;
  if (!exact_integer_arg(arg2(a), "substring", start))
    return psi_error_obj("WANTXNUM", kModule, "substring", arg2(a));
  if (!exact_integer_arg(arg3(a), "substring", end))
    return psi_error_obj("WANTXNUM", kModule, "substring", arg3(a));
  // Comparing as unsigned also rejects negative positions, since -1 becomes a huge value. The end
  // is exclusive and may equal the length: for hello, 1 and 3 give el, and 5 and 5 give an empty
  // string.
  auto length = static_cast<unsigned long>(string_length(s));
  if (static_cast<unsigned long>(start) > length) return rangecheck("substring", arg2(a));
  // A start beyond the end is blamed on the end, as start alone has already been found to lie
  // within the string.
  if (static_cast<unsigned long>(end) > length || static_cast<unsigned long>(start) > static_cast<unsigned long>(end))
    return rangecheck("substring", arg3(a));
  return make_string_n(string_bytes(s) + start, end - start);
}

Cell* p_string_copy(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("string-copy", arg1(a));
  return make_string_n(string_bytes(arg1(a)), string_length(arg1(a)));
}

Cell* p_string_fill(Cell* a) {
  Cell* s = arg1(a);
  if (!is_string_like(s)) return invargs("string-fill!", s);
  if (is_readonly(s)) return readonly("string-fill!", s);
  if (!is(arg2(a), CellType::Char)) return invargs("string-fill!", arg2(a));
  std::memset(string_bytes(s), char_code(arg2(a)), static_cast<size_t>(string_length(s)));
  return Punspec;
}

// Checks string and index for string-ref and string-set!. On true, index lies between 0 and length
// - 1 and error is left unset; on false, error holds the cell the primitive has to answer. Unlike
// in substring, an index equal to the length is refused, so an empty string has no valid index.
bool string_index(Cell* a, const char* name, long& index, Cell*& error) {
  Cell* s = arg1(a);
  if (!is_string_like(s)) {
    error = invargs(name, s);
    return false;
  }
  if (!exact_integer_arg(arg2(a), name, index)) {
    error = invargs(name, arg2(a));
    return false;
  }
  if (index < 0 || index >= string_length(s)) {
    error = rangecheck(name, arg2(a));
    return false;
  }
  return true;
}

Cell* p_string_ref(Cell* a) {
  long i;
  Cell* error;
  if (!string_index(a, "string-ref", i, error)) return error;
  // Where plain char is signed, a byte of 128 or more would become a negative character code
  // without this cast.
  return make_char(static_cast<unsigned char>(string_bytes(arg1(a))[i]));
}

Cell* p_string_set(Cell* a) {
  // Read-only is reported ahead of a bad index or character. The string test comes first so that
  // another kind of cell falls through to string_index, which reports it as INVARGS.
  if (is_string_like(arg1(a)) && is_readonly(arg1(a))) return readonly("string-set!", arg1(a));
  long i;
  Cell* error;
  if (!string_index(a, "string-set!", i, error)) return error;
  if (!is(arg3(a), CellType::Char)) return invargs("string-set!", arg3(a));
  string_bytes(arg1(a))[i] = static_cast<char>(char_code(arg3(a)));
  return Punspec;
}

// The fill is optional and defaults to a space, so the argument list comes in at its full length
// and the empty case is caught here.
Cell* p_make_string(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "make-string", a);
  long n;
  if (!exact_integer_arg(arg1(a), "make-string", n)) return invargs("make-string", arg1(a));
  if (n < 0) return rangecheck("make-string", arg1(a));
  int fill = ' ';
  if (is_pair(cdr(a))) {
    if (!is(arg2(a), CellType::Char)) return invargs("make-string", arg2(a));
    fill = char_code(arg2(a));
  }
  // The string is made without source bytes and then filled over its whole length, so nothing
  // depends on what the new block held.
  Cell* s = make_string_n(nullptr, n);
  std::memset(string_bytes(s), fill, static_cast<size_t>(n));
  return s;
}

Cell* p_char_p(Cell* a) { return boolean(is(arg1(a), CellType::Char)); }
Cell* p_string_p(Cell* a) { return boolean(is_string_like(arg1(a))); }
Cell* p_string_length(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("string-length", arg1(a));
  return make_fixnum(static_cast<int32_t>(string_length(arg1(a))));
}

// One block of the summed length, filled in place.
Cell* p_string_append(Cell* args) {
  // The first pass checks and adds up, so a wrong argument is found before the block is allocated,
  // and the second pass copies without tests. For ab and cde the total is 5 and the second copy
  // starts at offset 2.
  intptr_t total = 0;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    if (!is_string_like(car(p))) return invargs("string-append", car(p));
    total += string_length(car(p));
  }
  char* bytes = newstr(static_cast<size_t>(total));
  char* at = bytes;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    std::memcpy(at, string_bytes(car(p)), static_cast<size_t>(string_length(car(p))));
    at += string_length(car(p));
  }
  return make_string(bytes, total);
}

Cell* p_vector_p(Cell* a) { return boolean(is(arg1(a), CellType::Vector)); }
Cell* p_vector_length(Cell* a) {
  if (!is(arg1(a), CellType::Vector)) return invargs("vector-length", arg1(a));
  return make_fixnum(static_cast<int32_t>(vector_count(arg1(a))));
}

// Vector counterpart of string_index with the same contract: true leaves a usable index, false
// leaves the cell to answer in error. The vector is checked first, so a non-vector is reported
// even when the index is wrong too.
bool vector_index(Cell* a, const char* name, intptr_t& index, Cell*& error) {
  Cell* v = arg1(a);
  Cell* k = arg2(a);
  if (!is(v, CellType::Vector)) {
    error = invargs(name, v);
    return false;
  }
  long n;
  if (!exact_integer_arg(k, name, n)) {
    error = invargs(name, k);
    return false;
  }
  index = n;
  if (index < 0 || index >= vector_count(v)) {
    error = psi_error_obj("RANGECHECK", kModule, name, k);
    return false;
  }
  return true;
}

Cell* p_vector_ref(Cell* a) {
  intptr_t i;
  Cell* error;
  if (!vector_index(a, "vector-ref", i, error)) return error;
  return vector_items(arg1(a))[i];
}

Cell* p_vector_set(Cell* a) {
  // As in string-set!, the type test in front leaves a non-vector to vector_index, which reports
  // it.
  if (is(arg1(a), CellType::Vector) && is_readonly(arg1(a)))
    return psi_error_obj("READONLY", kModule, "vector-set!", arg1(a));
  intptr_t i;
  Cell* error;
  if (!vector_index(a, "vector-set!", i, error)) return error;
  vector_items(arg1(a))[i] = arg3(a);
  return Punspec;
}

Cell* p_vector(Cell* a) { return list_to_vector(a); }

// The count is required and one fill is optional; a third argument is a MOREARGS error that shows
// the surplus arguments.
Cell* p_make_vector(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "make-vector", a);
  Cell* n = arg1(a);
  long count;
  if (!exact_integer_arg(n, "make-vector", count)) return invargs("make-vector", n);
  if (count < 0) return psi_error_obj("RANGECHECK", kModule, "make-vector", n);
  Cell* rest = cdr(a);
  if (is_pair(rest) && cdr(rest) != Pnil)
    return psi_error_obj("MOREARGS", kModule, "make-vector", cdr(rest));
  Cell* fill = is_pair(rest) ? car(rest) : Punspec;
  return make_filled_vector(fill, count);
}

Cell* p_list_to_vector(Cell* a) {
  Cell* l = arg1(a);
  if (l != Pnil && !is_pair(l)) return invargs("list->vector", l);
  return list_to_vector(l);
}

Cell* p_vector_to_list(Cell* a) {
  if (!is(arg1(a), CellType::Vector)) return invargs("vector->list", arg1(a));
  return vector_to_list(arg1(a));
}

Cell* p_vector_fill(Cell* a) {
  Cell* v = arg1(a);
  if (!is(v, CellType::Vector)) return invargs("vector-fill!", v);
  if (is_readonly(v)) return readonly("vector-fill!", v);
  // The slots all receive the same cell, so altering a pair or string used as the fill shows in
  // each of them.
  for (intptr_t i = 0; i < vector_count(v); ++i) vector_items(v)[i] = arg2(a);
  return Punspec;
}

// Symbol tables: vectors of bucket lists, names compared exactly.
Cell* p_hash_query(Cell* a) {
  Cell* t = arg1(a);
  Cell* n = arg2(a);
  if (!is(t, CellType::Vector)) return invargs("hash-query", t);
  if (!is_string_like(n)) return invargs("hash-query", n);
  // An empty table is answered before the remainder below, which would otherwise divide by zero.
  if (vector_count(t) <= 0) return Pfalse;
  const char* name = string_bytes(n);
  // Reduces the hash to a bucket number: a hash of 12 in a table of 5 buckets selects bucket 2.
  // Symbols added by hash-insert! are found only while intern_in picks buckets by the same rule.
  unsigned h = symbol_hash(name, std::strlen(name)) % static_cast<unsigned>(vector_count(t));
  // Entries that are not symbols are passed over, so a name is read only from a symbol cell.
  for (Cell* p = vector_items(t)[h]; is_pair(p); p = cdr(p))
    if (is_symbol(car(p)) && std::strcmp(symbol_name(car(p)), name) == 0) return car(p);
  return Pfalse;
}

// Holds the checks shared by both insert primitives; a read-only table or one without buckets is
// refused before intern_in is called.
Cell* hash_insert(Cell* a, const char* name) {
  Cell* t = arg1(a);
  Cell* n = arg2(a);
  if (!is(t, CellType::Vector)) return invargs(name, t);
  if (!is_string_like(n)) return invargs(name, n);
  if (is_readonly(t)) return readonly(name, t);
  if (vector_count(t) <= 0) return rangecheck(name, t);
  return intern_in(string_bytes(n), nullptr, t);
}
Cell* p_hash_insert(Cell* a) { return hash_insert(a, "hash-insert!"); }
Cell* p_hash_insert_value(Cell* a) {
  Cell* s = hash_insert(a, "hash-insert-value!");
  // On failure s is BAD and not a symbol, so the value may be stored only after this test; the
  // error then goes back unchanged.
  if (s != BAD) set_symbol_value(s, arg3(a));
  return s;
}

// NON marks a symbol without a value, so a symbol whose value is false still counts as bound.
Cell* p_hash_symbol_bound(Cell* a) {
  if (!is_symbol(arg1(a))) return invargs("hash-symbol-bound?", arg1(a));
  return boolean(symbol_value(arg1(a)) != NON);
}

// The unbound case becomes an error so that the NON marker is not handed to a script as a value.
Cell* p_hash_symbol_value(Cell* a) {
  if (!is_symbol(arg1(a))) return invargs("hash-symbol->value", arg1(a));
  if (symbol_value(arg1(a)) == NON)
    return psi_error_obj("UNBOUNDVAR", kModule, "hash-symbol->value", arg1(a));
  return symbol_value(arg1(a));
}

Cell* p_procedure_p(Cell* a) { return boolean(is_procedure(arg1(a))); }
Cell* p_primitive_p(Cell* a) { return boolean(is(arg1(a), CellType::Primitive)); }

// apply answers code that the evaluator runs, so it adds no native depth.
Cell* p_apply(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "apply", args);
  Cell* procedure = car(args);
  if (!is_procedure(procedure)) return psi_error_obj("WANTPROC", kModule, "apply", procedure);
  // The procedure is checked before this count, so a call with one wrong argument reports
  // WANTPROC, not LESSARGS.
  if (cdr(args) == Pnil) return psi_error_obj("LESSARGS", kModule, "apply", args);
  GC_BEGIN;
  protect(args);
  // Splice: (p a b ... list) -> arguments a b ... followed by list.
  Cell* head = Pnil;
  Cell* tail = Pnil;
  Cell* p = cdr(args);
  // Copies the arguments between the procedure and the final list. For (apply f 1 2 '(3 4)) it
  // makes new pairs for 1 and 2 and stops with p at the last pair, whose car is (3 4). The count
  // check above ensures that p starts at a pair.
  for (; cdr(p) != Pnil; p = cdr(p)) {
    Cell* pair = cons(car(p), Pnil);
    if (tail == Pnil) {
      head = pair;
      protect(head);
    } else {
      set_cdr(tail, pair);
    }
    tail = pair;
  }
  Cell* last = car(p);
  // Checked before it is linked in, because it becomes the tail of the argument list, shared and
  // not copied.
  if (!is_proper_list(last)) return psi_error_obj("WANTLIST", kModule, "apply", last);
  if (tail == Pnil)
    head = last;
  else
    set_cdr(tail, last);
  // Without leading arguments head is the final list itself and was not protected in the loop.
  protect(head);
  // Packs procedure and arguments into one operand, (f 1 2 3 4) in the example above, which the
  // body applies when the evaluator runs the code answered here. Each new cell is protected before
  // the next is made.
  Cell* operand = cons(procedure, head);
  protect(operand);
  Cell* body = make_code(Op::ApplyWithArgs, operand, code_return);
  protect(body);
  return make_code(Op::Eval, code_return, body);
}

// Builds the value of *version*, starting from two empty places. The psi-version feature must be
// added first, because its entry is then fetched as the third element, before further features
// join the list, to have date and number attached.
void init_standard_procedures() {
  set_symbol_value(sym.s_version, list2(Pnil, Pnil));
  add_feature("psi-version", "1.62 96/02/28");
  Cell* entry = car(cddr(symbol_value(sym.s_version)));
  add_sub_feature(entry, "date", "96/02/28");
  add_sub_feature(entry, "number", "1.62");
  add_feature("system-name", "LINUX");
  add_feature_object("path-separators", list1(make_char(':')));
  add_feature_object("directory-separators", list1(make_char('/')));
}

const char* const kHeader[] = {kModule, "1.209", "1.3", "INVARGS", "LESSARGS", "MOREARGS",
                               "RANGECHECK", "READONLY", "WANTLIST", "WANTPROC", nullptr};

// Each row gives a name, a function and an argument count. A count of -1 marks functions that
// receive a list of whatever length and check it themselves where it matters, such as make-list
// and apply; those that use arg2 or arg3 unchecked depend on the count given here. In the last
// field cons and list, which answer their argument list itself, carry 1 where most rows carry 3.
// The null row ends the table.
const PrimEntry kPrimitives[] = {
    {"boolean?", p_boolean_p, nullptr, 1, 3},
    {"not", p_not, nullptr, 1, 3},
    {"eq?", p_eq, nullptr, 2, 3},
    {"eqv?", p_eqv, nullptr, 2, 3},
    {"eqv-ci?", p_eqv_ci, nullptr, 2, 3},
    {"equal?", p_equal, nullptr, 2, 3},
    {"equal-ci?", p_equal_ci, nullptr, 2, 3},
    {"pair?", p_pair_p, nullptr, 1, 3},
    {"cons", p_cons, nullptr, 2, 1},
    {"car", p_car, nullptr, 1, 3},
    {"cdr", p_cdr, nullptr, 1, 3},
    {"set-car!", p_set_car, nullptr, 2, 3},
    {"set-cdr!", p_set_cdr, nullptr, 2, 3},
    {"caar", p_caar, nullptr, 1, 3},
    {"cadr", p_cadr, nullptr, 1, 3},
    {"cdar", p_cdar, nullptr, 1, 3},
    {"cddr", p_cddr, nullptr, 1, 3},
    {"caaar", p_caaar, nullptr, 1, 3},
    {"caadr", p_caadr, nullptr, 1, 3},
    {"cadar", p_cadar, nullptr, 1, 3},
    {"caddr", p_caddr, nullptr, 1, 3},
    {"cdaar", p_cdaar, nullptr, 1, 3},
    {"cdadr", p_cdadr, nullptr, 1, 3},
    {"cddar", p_cddar, nullptr, 1, 3},
    {"cdddr", p_cdddr, nullptr, 1, 3},
    {"caaaar", p_caaaar, nullptr, 1, 3},
    {"caaadr", p_caaadr, nullptr, 1, 3},
    {"caadar", p_caadar, nullptr, 1, 3},
    {"caaddr", p_caaddr, nullptr, 1, 3},
    {"cadaar", p_cadaar, nullptr, 1, 3},
    {"cadadr", p_cadadr, nullptr, 1, 3},
    {"caddar", p_caddar, nullptr, 1, 3},
    {"cadddr", p_cadddr, nullptr, 1, 3},
    {"cdaaar", p_cdaaar, nullptr, 1, 3},
    {"cdaadr", p_cdaadr, nullptr, 1, 3},
    {"cdadar", p_cdadar, nullptr, 1, 3},
    {"cdaddr", p_cdaddr, nullptr, 1, 3},
    {"cddaar", p_cddaar, nullptr, 1, 3},
    {"cddadr", p_cddadr, nullptr, 1, 3},
    {"cdddar", p_cdddar, nullptr, 1, 3},
    {"cddddr", p_cddddr, nullptr, 1, 3},
    {"null?", p_null_p, nullptr, 1, 3},
    {"list", p_list, nullptr, -1, 1},
    {"list?", p_list_p, nullptr, 1, 3},
    {"length", p_length, nullptr, 1, 3},
    {"list-tail", p_list_tail, nullptr, 2, 3},
    {"list-ref", p_list_ref, nullptr, 2, 3},
    {"tree-copy", p_tree_copy, nullptr, 1, 3},
    {"last-pair", p_last_pair, nullptr, 1, 3},
    {"append", p_append, nullptr, -1, 3},
    {"make-list", p_make_list, nullptr, -1, 3},
    {"remq", p_remq, nullptr, 2, 3},
    {"remv", p_remv, nullptr, 2, 3},
    {"remove", p_remove, nullptr, 2, 3},
    {"remq!", p_remq_x, nullptr, 2, 3},
    {"remv!", p_remv_x, nullptr, 2, 3},
    {"remove!", p_remove_x, nullptr, 2, 3},
    {"memq", p_memq, nullptr, 2, 3},
    {"memv", p_memv, nullptr, 2, 3},
    {"memv-ci", p_memv_ci, nullptr, 2, 3},
    {"member", p_member, nullptr, 2, 3},
    {"member-ci", p_member_ci, nullptr, 2, 3},
    {"assq", p_assq, nullptr, 2, 3},
    {"assv", p_assv, nullptr, 2, 3},
    {"assv-ci", p_assv_ci, nullptr, 2, 3},
    {"assoc", p_assoc, nullptr, 2, 3},
    {"assoc-ci", p_assoc_ci, nullptr, 2, 3},
    {"symbol?", p_symbol_p, nullptr, 1, 3},
    {"string->symbol", p_string_to_symbol, nullptr, 1, 3},
    {"symbol->string", p_symbol_to_string, nullptr, 1, 3},
    {"gensym", p_gensym, nullptr, -1, 3},
    {"namespace", p_namespace, nullptr, 0, 3},
    {"char?", p_char_p, nullptr, 1, 3},
    {"char=?", p_char_eq, nullptr, 2, 3},
    {"char-ci=?", p_char_ci_eq, nullptr, 2, 3},
    {"char<?", p_char_lt, nullptr, 2, 3},
    {"char-ci<?", p_char_ci_lt, nullptr, 2, 3},
    {"char<=?", p_char_le, nullptr, 2, 3},
    {"char-ci<=?", p_char_ci_le, nullptr, 2, 3},
    {"char>?", p_char_gt, nullptr, 2, 3},
    {"char-ci>?", p_char_ci_gt, nullptr, 2, 3},
    {"char>=?", p_char_ge, nullptr, 2, 3},
    {"char-ci>=?", p_char_ci_ge, nullptr, 2, 3},
    {"char-alphabetic?", p_char_alphabetic, nullptr, 1, 3},
    {"char-numeric?", p_char_numeric, nullptr, 1, 3},
    {"char-whitespace?", p_char_whitespace, nullptr, 1, 3},
    {"char-upper-case?", p_char_upper, nullptr, 1, 3},
    {"char-lower-case?", p_char_lower, nullptr, 1, 3},
    {"char-upcase", p_char_upcase, nullptr, 1, 3},
    {"char-downcase", p_char_downcase, nullptr, 1, 3},
    {"string-upcase!", p_string_upcase_x, nullptr, 1, 3},
    {"string-downcase!", p_string_downcase_x, nullptr, 1, 3},
    {"string-upcase", p_string_upcase, nullptr, 1, 3},
    {"string-downcase", p_string_downcase, nullptr, 1, 3},
    {"string", p_string, nullptr, -1, 3},
    {"string?", p_string_p, nullptr, 1, 3},
    {"string=?", p_string_eq, nullptr, 2, 3},
    {"string-ci=?", p_string_ci_eq, nullptr, 2, 3},
    {"string<?", p_string_lt, nullptr, 2, 3},
    {"string-ci<?", p_string_ci_lt, nullptr, 2, 3},
    {"string<=?", p_string_le, nullptr, 2, 3},
    {"string-ci<=?", p_string_ci_le, nullptr, 2, 3},
    {"string>?", p_string_gt, nullptr, 2, 3},
    {"string-ci>?", p_string_ci_gt, nullptr, 2, 3},
    {"string>=?", p_string_ge, nullptr, 2, 3},
    {"string-ci>=?", p_string_ci_ge, nullptr, 2, 3},
    {"string->list", p_string_to_list, nullptr, 1, 3},
    {"list->string", p_list_to_string, nullptr, 1, 3},
    {"substring", p_substring, nullptr, 3, 3},
    {"string-append", p_string_append, nullptr, -1, 3},
    {"string-copy", p_string_copy, nullptr, 1, 3},
    {"string-fill!", p_string_fill, nullptr, 2, 3},
    {"string-length", p_string_length, nullptr, 1, 3},
    {"string-ref", p_string_ref, nullptr, 2, 3},
    {"make-string", p_make_string, nullptr, -1, 3},
    {"string-set!", p_string_set, nullptr, 3, 3},
    {"vector?", p_vector_p, nullptr, 1, 3},
    {"vector-length", p_vector_length, nullptr, 1, 3},
    {"vector-ref", p_vector_ref, nullptr, 2, 3},
    {"vector-set!", p_vector_set, nullptr, 3, 3},
    {"vector", p_vector, nullptr, -1, 3},
    {"make-vector", p_make_vector, nullptr, -1, 3},
    {"list->vector", p_list_to_vector, nullptr, 1, 3},
    {"vector->list", p_vector_to_list, nullptr, 1, 3},
    {"vector-fill!", p_vector_fill, nullptr, 2, 3},
    {"hash-query", p_hash_query, nullptr, 2, 3},
    {"hash-insert!", p_hash_insert, nullptr, 2, 3},
    {"hash-insert-value!", p_hash_insert_value, nullptr, 3, 3},
    {"hash-symbol-bound?", p_hash_symbol_bound, nullptr, 1, 3},
    {"hash-symbol->value", p_hash_symbol_value, nullptr, 1, 3},
    {"procedure?", p_procedure_p, nullptr, 1, 3},
    {"apply", p_apply, nullptr, -1, 0x21},
    {"primitive?", p_primitive_p, nullptr, 1, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

const ModuleInit kInit[] = {init_standard_procedures, nullptr};
// Names *version* without a value; init_standard_procedures stores that.
const DefinitionEntry kDefinitions[] = {{"*version*", nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const ModuleDescriptor* const kSubModules[] = {&extensions_module, nullptr};

}  // namespace

const ModuleDescriptor standard_procedures_module = {
    kHeader, kPrimitives, kInit, nullptr, kDefinitions, kSubModules, nullptr, nullptr};
