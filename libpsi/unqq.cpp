/*
 * Turns a template into an expression made of quote, list, append and list->vector calls, without
 * evaluating anything. expand handles one datum and expand_list the elements and tail of a list;
 * they call each other and pass the nesting depth along. A bad form throws out of the recursion,
 * and quasi_expand turns that into BAD. Partial results sit in std::vectors that are not
 * registered with the collector, so quasi_expand switches collection off for the whole walk.
 */
#include "libpsi/unqq.h"

#include <vector>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"

namespace {

// A failed expansion unwinds to quasi_expand through this.
struct QuasiError {};

[[noreturn]] void fail(const char* message, Cell* form) {
  psi_error_obj("QUOTESYN", "psi", message, form);
  throw QuasiError{};
}

Cell* quote(Cell* x) { return list2(sym.s_quote, x); }

bool is_form(Cell* x, Cell* head) { return is_pair(x) && car(x) == head; }

// Exactly one argument: (head e).
Cell* single_argument(Cell* form, const char* message) {
  if (!is_pair(cdr(form)) || cddr(form) != Pnil) fail(message, form);
  return cadr(form);
}

Cell* expand(Cell* x, int depth);

// Folds from the right: segments a, b, c become (append a (append b c)), while a single segment
// comes back without an append call.
Cell* join(const std::vector<Cell*>& segments) {
  Cell* result = segments.back();
  for (size_t i = segments.size() - 1; i > 0; --i)
    result = list3(sym.s_append, segments[i - 1], result);
  return result;
}

Cell* list_segment(std::vector<Cell*>& items) {
  Cell* segment = cons(sym.s_list, Pnil);
  Cell* tail = segment;
  for (Cell* item : items) {
    Cell* pair = cons(item, Pnil);
    set_cdr(tail, pair);
    tail = pair;
  }
  // The run now lives in the cell list; emptying items lets the next run start afresh.
  items.clear();
  return segment;
}

// list := element* [tail]; segments are (list ...) runs, splices and tails.
Cell* expand_list(Cell* x, int depth) {
  std::vector<Cell*> segments;
  std::vector<Cell*> items;
  auto flush = [&] {
    if (!items.empty()) segments.push_back(list_segment(items));
  };
  Cell* p = x;
  for (; is_pair(p); p = cdr(p)) {
    Cell* element = car(p);
    if (element == sym.s_unquote) {  // (a . ,e)
      Cell* e = single_argument(p, "bad args to unquote");
      flush();
      segments.push_back(depth == 0 ? e
                                    : list2(sym.s_list, list2(quote(sym.s_unquote),
                                                              expand(e, depth - 1))));
      p = Pnil;
      break;
    }
    if (element == sym.s_unquote_splicing) fail("bad splice", x);
    if (is_form(element, sym.s_unquote_splicing)) {
      Cell* e = single_argument(element, "bad args to unquote-splicing");
      if (depth == 0) {
        // Flushing first keeps earlier elements ahead of the splice: (1 ,@x 2) gives the segments
        // (list '1), x and (list '2).
        flush();
        segments.push_back(e);
      } else {
        items.push_back(list3(sym.s_list, quote(sym.s_unquote_splicing), expand(e, depth - 1)));
      }
      continue;
    }
    items.push_back(expand(element, depth));
  }
  flush();
  if (p != Pnil) segments.push_back(expand(p, depth));
  return join(segments);
}

Cell* expand(Cell* x, int depth) {
  if (is(x, CellType::Vector))
    return list2(sym.s_list_to_vector, expand_list(vector_to_list(x), depth));
  if (!is_pair(x)) return quote(x);
  Cell* head = car(x);
  if (head == sym.s_unquote_splicing) fail("bad splice", x);
  if (head == sym.s_unquote) {
    Cell* e = single_argument(x, "bad args to unquote");
    if (depth == 0) return e;
    return list3(sym.s_list, quote(sym.s_unquote), expand(e, depth - 1));
  }
  if (head == sym.s_quasiquote) {
    Cell* e = single_argument(x, "bad args to quasiquote");
    return list3(sym.s_list, quote(sym.s_quasiquote), expand(e, depth + 1));
  }
  return expand_list(x, depth);
}

}  // namespace

Cell* quasi_expand(Cell* form) {
  GC_BEGIN;
  protect(form);
  // Room for cells is requested while collection is still on, since none can be reclaimed during
  // the expansion.
  if (gcon && !reservation_active()) want_cells(4096);
  bool was = gcon;
  gcon = false;
  Cell* result;
  try {
    result = expand(form, 0);
  } catch (const QuasiError&) {
    result = BAD;
  }
  // Reached on both paths, because a QuasiError has been caught by now.
  gcon = was;
  return result;
}
