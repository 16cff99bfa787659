/*
 * Translates a script expression into a graph of code cells for the evaluator. Code is built back
 * to front: a form is compiled together with `next`, the code to run after it, and the answer is
 * the entry cell of code that computes the form and goes on to next. compile_top starts the
 * recursion over special forms, macro calls and applications, while `env`, a list of ribs, turns
 * variable names into lexical addresses. A syntax error is reported and unwinds to compile_top,
 * which answers code_bad. init_compiler must run first, since it makes the top-level rib and the
 * address cache.
 */
#include "libpsi/comp.h"

#include <cstdio>
#include <vector>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/module.h"
#include "libpsi/print.h"
#include "libpsi/scio.h"
#include "libpsi/unqq.h"
#include "libpsi/util.h"

namespace {

// One number describes a formals list: the low twelve bits count the required parameters and bit
// 0x1000 marks a rest parameter. (a b) gives 2, (a b . c) gives 0x1002 and a bare symbol gives
// 0x1000.
constexpr int kRestFlag = 0x1000;
constexpr int kRequiredMask = 0xFFF;

// A list holding one empty rib. define_form recognises the top level by comparing with this very
// cell, so an equal copy would not do.
Cell* toplevel_env = nullptr;
Cell* address_cache = nullptr;
Cell* keyword_list = nullptr;
// The same symbols as keyword_list, kept for searching. These raw pointers are not registered as
// roots, so keyword_list must go on holding the symbols.
std::vector<Cell*> keywords;

struct Counters {
  long code_cells, references, cached, test_removals, constant_removals, closure_opts,
      integrated, merged;
} counters;

// A failed compilation unwinds to the entry point through this.
struct CompileFailure {};

// Reports the error, records its location and throws, so callers need no return after it. `extra`
// is passed along as a second object in the report.
[[noreturn]] void fail(const char* symbol, const char* primitive, Cell* object, Cell* expression,
                       Cell* extra = nullptr) {
  if (extra)
    psi_error_objs(symbol, "comp", primitive, object, extra);
  else
    psi_error_obj(symbol, "comp", primitive, object);
  set_error_location(expression, code_bad, Pnil);
  throw CompileFailure{};
}

Cell* code(Op op, Cell* operand, Cell* next) {
  ++counters.code_cells;
  return make_code(op, operand, next);
}

bool is_return(Cell* next) { return is_op(next, Op::Return); }

// With include-source-code, code is preceded by the expression it came from.
Cell* with_source(Cell* source, Cell* c) {
  // compile_top passes #f as the source, so a bare symbol typed at top level gets no Source cell.
  if (!include_source_code || source == Pfalse || !source) return c;
  GC_BEGIN;
  protect(c);
  return code(Op::Source, source, c);
}

// (file name . line) of the file being loaded, or #f.
Cell* source_place() {
  Cell* context = load_context();
  // A null stream means the port is closed; there is then no current line to record.
  if (!is_pair(context) || !is_port(cdr(context)) || !port_stream(cdr(context))) return Pfalse;
  return cons(car(context), make_fixnum(static_cast<int32_t>(loading_line())));
}

struct Address {
  int depth;
  int index;
};

// Finds a symbol in the compile-time ribs.
bool lookup(Cell* symbol, Cell* env, Address& out) {
  int depth = 0;
  for (Cell* rib = env; is_pair(rib); rib = cdr(rib), ++depth) {
    int index = 0;
    Cell* p = car(rib);
    for (; is_pair(p); p = cdr(p), ++index)
      if (car(p) == symbol) {
        out = {depth, index};
        return true;
      }
    // A rest parameter is the dotted tail of its rib and takes the index after the required ones:
    // in (a b . c), c has index 2. A rib that is just a symbol gives index 0.
    if (p == symbol) {
      out = {depth, index};
      return true;
    }
  }
  return false;
}

bool lexically_bound(Cell* symbol, Cell* env) {
  Address a;
  return lookup(symbol, env, a);
}

Cell* address_cell(const Address& a) {
  ++counters.references;
  // The address is packed as depth * 32768 + index, so index must stay below 32768 for the parts
  // to be told apart. Depth 2, index 3 gives 65539, kept in cache slot 11. Cached cells are shared
  // between instructions and must not be written.
  if (a.depth < 4 && a.index < 4) {
    ++counters.cached;
    Cell*& slot = vector_items(address_cache)[a.depth * 4 + a.index];
    if (slot == Pnil) slot = make_fixnum(a.depth * 32768 + a.index);
    return slot;
  }
  return make_fixnum(a.depth * 32768 + a.index);
}

// const/access/refer followed by "argument" merge into one instruction.
Cell* simple(Op op, Op merged, Cell* operand, Cell* next) {
  // An Argument cell keeps its following code in the car, so the merged instruction continues at
  // car(next) and bypasses the Argument cell. The Argument cell itself is left unchanged.
  if (is_op(next, Op::Argument)) {
    ++counters.merged;
    return code(merged, operand, car(next));
  }
  return code(op, operand, next);
}

Cell* constant(Cell* value, Cell* next) { return simple(Op::Const, Op::ConstArg, value, next); }

// A dotted list answers -1, so tests such as n < 3 or n != 2 refuse it along with lists of the
// wrong length.
long proper_length(Cell* list) {
  long n = 0;
  for (; is_pair(list); list = cdr(list)) ++n;
  return list == Pnil ? n : -1;
}

// Keeps syntax words from being bound by define, set! or formals. macro_form does not call this,
// so words such as let and cond can be given macro definitions.
void check_keyword(Cell* symbol, Cell* expression) {
  if (is_syntax_keyword(symbol)) fail("KEYWORD", "", symbol, expression);
}

class Compiler {
 public:
  // `source` is the expression an atom is reported under, usually the form around it; a pair acts
  // as its own source. `name` is what a lambda found here will be called, or Pnil.
  Cell* compile(Cell* x, Cell* source, Cell* env, Cell* next, Cell* name);
  Cell* body_sequence(Cell* body, Cell* env, Cell* next, bool is_lambda_body);
  Cell* lambda_body(Cell* formals, Cell* body, Cell* env, Cell* name, Cell* expression,
                    Cell* return_code);
  int formals_count(Cell* formals, Cell* expression);

 private:
  Cell* atom(Cell* x, Cell* source, Cell* env, Cell* next);
  Cell* pair(Cell* x, Cell* env, Cell* next, Cell* name);
  Cell* quote_form(Cell* x, Cell* next);
  Cell* quasiquote_form(Cell* x, Cell* env, Cell* next);
  Cell* define_form(Cell* x, Cell* env, Cell* next);
  Cell* begin_form(Cell* x, Cell* env, Cell* next);
  Cell* if_form(Cell* x, Cell* env, Cell* next);
  Cell* set_form(Cell* x, Cell* env, Cell* next);
  Cell* lambda_form(Cell* x, Cell* env, Cell* next, Cell* name);
  Cell* callcc_form(Cell* x, Cell* env, Cell* next);
  Cell* macro_form(Cell* x, Cell* next);
  Cell* application(Cell* x, Cell* env, Cell* next);
  Cell* arguments(Cell* args, Cell* env, Cell* code_so_far, Cell* x);
  Cell* collect_definitions(Cell*& body, Cell* env);
  void add_definition_names(Cell* form, std::vector<Cell*>& names, Cell* env, Cell* expression);
};

Cell* Compiler::compile(Cell* x, Cell* source, Cell* env, Cell* next, Cell* name) {
  if (!is_pair(x)) return atom(x, source, env, next);
  return pair(x, env, next, name);
}

Cell* Compiler::atom(Cell* x, Cell* source, Cell* env, Cell* next) {
  // The empty list and vectors are accepted only when quoted; other atoms that are not symbols
  // stand for themselves.
  if (x == Pnil) fail("NULLDATA", "", x, source);
  if (is(x, CellType::Vector)) fail("NULLAPP", "", x, source);
  if (!is_symbol(x)) return constant(x, next);
  Address a;
  Cell* c = lookup(x, env, a) ? simple(Op::Refer, Op::ReferArg, address_cell(a), next)
                              : simple(Op::Access, Op::AccessArg, x, next);
  return with_source(source, c);
}

Cell* Compiler::pair(Cell* x, Cell* env, Cell* next, Cell* name) {
  Cell* head = car(x);
  if (head == Pnil) fail("BADAPP", "", x, x);
  if (is_symbol(head)) {
    // These forms are tested before macros, so a macro stored under one of these names has no
    // effect in head position.
    if (head == sym.s_quote) return quote_form(x, next);
    if (head == sym.s_quasiquote) return quasiquote_form(x, env, next);
    if (head == sym.s_define) return define_form(x, env, next);
    if (head == sym.s_begin) return begin_form(x, env, next);
    if (head == sym.s_if) return if_form(x, env, next);
    if (head == sym.s_set) return set_form(x, env, next);
    if (head == sym.s_lambda) return lambda_form(x, env, next, name);
    if (head == sym.s_callcc) return callcc_form(x, env, next);
    if (head == sym.s_macro) return macro_form(x, next);
    Cell* value = symbol_value(head);
    // A local variable hides a global macro of the same name; the form is then an ordinary
    // application.
    if (is(value, CellType::Macro) && !lexically_bound(head, env)) {
      Cell* expansion = expand_macro(x);
      if (expansion == BAD) throw CompileFailure{};
      GC_BEGIN;
      protect(expansion);
      // The recursion also handles an expansion that is itself a macro call. Keeping x as the
      // source ties atoms to what was written, and passing name on lets a lambda made by a macro
      // carry the name of its definition.
      return compile(expansion, x, env, next, name);
    }
  }
  return application(x, env, next);
}

Cell* Compiler::quote_form(Cell* x, Cell* next) {
  if (proper_length(x) != 2) fail("QUOTESYN", "quote", x, x);
  return constant(cadr(x), next);
}

Cell* Compiler::quasiquote_form(Cell* x, Cell* env, Cell* next) {
  if (proper_length(x) != 2) fail("QUOTESYN", "quasiquote", x, x);
  Cell* expansion = quasi_expand(cadr(x));
  if (expansion == BAD) {
    set_error_location(x, code_bad, Pnil);
    throw CompileFailure{};
  }
  return compile(expansion, x, env, next, Pnil);
}

Cell* Compiler::define_form(Cell* x, Cell* env, Cell* next) {
  long n = proper_length(x);
  if (n < 3) fail("LESSARGS", "define", x, x);
  Cell* target = cadr(x);
  Cell* name;
  Cell* value;
  if (is_symbol(target)) {
    if (n > 3) fail("MOREARGS", "define", x, x);
    name = target;
    value = car(cddr(x));
  } else if (is_pair(target) && is_symbol(car(target))) {
    name = car(target);
    // (define (f a) body) is treated as (define f (lambda (a) body)). The length check above
    // guarantees at least one body form.
    value = cons(sym.s_lambda, cons(cdr(target), cddr(x)));
  } else {
    fail("DEFINESYN", "define", target, x);
  }
  check_keyword(name, x);
  GC_BEGIN;
  protect(value);
  Cell* store;
  Address a;
  // Only the innermost rib counts: it holds the internal definitions or, when there are none, the
  // parameters. Below the top level, a name without a slot there is refused, even if an outer rib
  // binds it.
  if (lookup(name, env, a) && a.depth == 0) {
    store = code(Op::SetLex, address_cell(a), next);
    if (include_source_references) store = code(Op::DefineName, name, store);
  } else if (env == toplevel_env) {
    store = code(Op::Define, name, next);
  } else {
    fail("DEFINESEQ", "define", name, x);
  }
  protect(store);
  return with_source(x, compile(value, x, env, store, name));
}

Cell* Compiler::begin_form(Cell* x, Cell* env, Cell* next) {
  if (proper_length(x) < 2) fail("BEGINSYN", "begin", x, x);
  return body_sequence(cdr(x), env, next, false);
}

Cell* Compiler::body_sequence(Cell* body, Cell* env, Cell* next, bool is_lambda_body) {
  std::vector<Cell*> forms;
  for (Cell* p = body; is_pair(p); p = cdr(p)) forms.push_back(car(p));
  Cell* result = next;
  GC_BEGIN;
  // Working from last to first gives each form its successor's code as next. A macro form in the
  // sequence is therefore defined only after the forms behind it have been compiled.
  for (size_t i = forms.size(); i > 0; --i) {
    bool last = i == forms.size();
    bool keep_comment = is_lambda_body && i == 1 && include_comment_strings &&
                        is(forms[0], CellType::String);
    Cell* c = compile(forms[i - 1], forms[i - 1], env, result, Pnil);
    // The value of a constant that is not last would be overwritten unused, so (begin 1 (f))
    // compiles like (begin (f)). The string opening a lambda body is spared when comment strings
    // are wanted.
    if (!last && !keep_comment && is_op(c, Op::Const) && cdr(c) == result) {
      ++counters.constant_removals;
      continue;
    }
    result = c;
    protect(result);
  }
  return result;
}

Cell* Compiler::if_form(Cell* x, Cell* env, Cell* next) {
  long n = proper_length(x);
  if (n != 3 && n != 4) fail("IFSYN", "if", x, x);
  GC_BEGIN;
  // Both branches continue at the same next cell, so the code after the if is shared, not copied.
  // Without an else part, a false test goes straight to next.
  Cell* else_code = n == 4 ? compile(car(cdr(cddr(x))), x, env, next, Pnil) : next;
  protect(else_code);
  Cell* then_code = compile(car(cddr(x)), x, env, next, Pnil);
  protect(then_code);
  Cell* test = code(Op::Test, then_code, else_code);
  protect(test);
  Cell* c = compile(cadr(x), x, env, test, Pnil);
  // A constant test picks its branch now: (if #f 1 2) becomes just the code for 2, and any
  // constant other than #f picks the then branch. Comparing cdr(c) with test makes sure that
  // nothing else runs in between.
  if (is_op(c, Op::Const) && cdr(c) == test) {
    ++counters.test_removals;
    return car(c) == Pfalse ? else_code : then_code;
  }
  return c;
}

Cell* Compiler::set_form(Cell* x, Cell* env, Cell* next) {
  long n = proper_length(x);
  if (n < 3) fail("LESSARGS", "set!", x, x);
  if (n > 3) fail("MOREARGS", "set!", x, x);
  Cell* target = cadr(x);
  if (!is_symbol(target)) fail("SETSYN", "set!", target, x);
  check_keyword(target, x);
  Address a;
  // A name found in no rib is taken as global; whether it has a value is not checked here.
  Cell* store = lookup(target, env, a) ? code(Op::SetLex, address_cell(a), next)
                                       : code(Op::Set, target, next);
  GC_BEGIN;
  protect(store);
  return compile(car(cddr(x)), x, env, store, Pnil);
}

int Compiler::formals_count(Cell* formals, Cell* expression) {
  int required = 0;
  std::vector<Cell*> seen;
  auto check = [&](Cell* s) {
    if (!is_symbol(s)) fail("BADFORMALS", "lambda", formals, expression);
    check_keyword(s, expression);
    for (Cell* t : seen)
      if (t == s) fail("ALREADYDEF", "lambda", s, expression, expression);
    seen.push_back(s);
    // Trace bit 0x80 only asks for a warning; compilation goes on.
    if ((global_trace & 0x80) && is_procedure(symbol_value(s))) {
      port_puts("[warning: formal parameter shadows a top-level procedure: ", user_error_port);
      print_to_port(s, user_error_port, PrintMode::Write);
      port_puts("\nin expression: ", user_error_port);
      print_to_port(expression, user_error_port, PrintMode::Medium);
      port_puts("]\n", user_error_port);
    }
  };
  Cell* p = formals;
  for (; is_pair(p); p = cdr(p), ++required) check(car(p));
  if (p == Pnil) return required;
  check(p);
  return required | kRestFlag;
}

// Definitions inside begin belong to the surrounding body, so nested begins are searched too.
// Malformed definitions are passed over here because define_form reports them when the body is
// compiled.
void Compiler::add_definition_names(Cell* form, std::vector<Cell*>& names, Cell* env,
                                    Cell* expression) {
  Cell* head = car(form);
  if (head == sym.s_begin) {
    for (Cell* p = cdr(form); is_pair(p); p = cdr(p))
      if (is_pair(car(p)) && (car(car(p)) == sym.s_define || car(car(p)) == sym.s_begin))
        add_definition_names(car(p), names, env, expression);
    return;
  }
  if (!is_pair(cdr(form))) return;
  Cell* target = cadr(form);
  Cell* name = is_pair(target) ? car(target) : target;
  if (!is_symbol(name)) return;
  for (Cell* n : names)
    if (n == name) fail("ALREADYDEF", "define", name, expression, expression);
  names.push_back(name);
  (void)env;
}

// Expands leading macro forms and gathers the internal definitions' names;
// answers the names as a rib (Pnil when none).  `body` may be replaced by a
// fresh list holding the expansions.
Cell* Compiler::collect_definitions(Cell*& body, Cell* env) {
  std::vector<Cell*> names;
  std::vector<Cell*> forms;
  Cell* p = body;
  bool changed = false;
  for (; is_pair(p); p = cdr(p)) {
    Cell* form = car(p);
    while (is_pair(form) && is_symbol(car(form)) && is(symbol_value(car(form)), CellType::Macro) &&
           !lexically_bound(car(form), env)) {
      form = expand_macro(form);
      if (form == BAD) throw CompileFailure{};
      changed = true;
    }
    forms.push_back(form);
    // The scan ends at the first form that is neither define nor begin; definitions after it get
    // no slot from this rib.
    if (!is_pair(form) || (car(form) != sym.s_define && car(form) != sym.s_begin)) break;
    add_definition_names(form, names, env, body);
  }
  if (changed) {
    // If the scan stopped at a form, that form is already in `forms`, so the remainder starts
    // behind it; if it ran off the end, p is the tail itself. Only fresh pairs are made, leaving
    // the caller's list intact.
    Cell* rest = is_pair(p) ? cdr(p) : p;
    for (size_t i = forms.size(); i > 0; --i) rest = cons(forms[i - 1], rest);
    body = rest;
  }
  Cell* rib = Pnil;
  for (size_t i = names.size(); i > 0; --i) rib = cons(names[i - 1], rib);
  return rib;
}

Cell* Compiler::lambda_body(Cell* formals, Cell* body, Cell* env, Cell* name, Cell* expression,
                            Cell* return_code) {
  (void)expression;
  GC_BEGIN;
  Cell* inner = cons(formals, env);
  protect(inner);
  // Internal definitions get their own rib in front of the formals. In (lambda (x) (define y 1) (+
  // x y)), y is at depth 0, index 0, and x moves to depth 1, address 32768. The rib and the Letrec
  // instruction must appear together, or addresses in the body would be one level off.
  Cell* names = collect_definitions(body, inner);
  protect(body);
  if (names == Pnil) return body_sequence(body, inner, return_code, true);
  protect(names);
  Cell* with_names = cons(names, inner);
  protect(with_names);
  Cell* seq = body_sequence(body, with_names, return_code, true);
  (void)name;
  return code(Op::Letrec, make_fixnum(static_cast<int32_t>(list_length(names))), seq);
}

Cell* Compiler::lambda_form(Cell* x, Cell* env, Cell* next, Cell* name) {
  if (proper_length(x) < 3) fail("LAMBDASYN", "lambda", x, x);
  Cell* formals = cadr(x);
  int count = formals_count(formals, x);
  GC_BEGIN;
  // A named lambda gets its own Return cell carrying the name; the others share code_return.
  // is_return looks at the opcode, so tail calls are recognised with either.
  Cell* ret = (name && name != Pnil) ? code(Op::Return, name, Pnil) : code_return;
  protect(ret);
  Cell* body = lambda_body(formals, cddr(x), env, name, x, ret);
  protect(body);
  Cell* count_cell = make_fixnum(count);
  // This holds for a lambda in operator position or directly under call/cc. It is applied at once,
  // so OpenApp enters the body without making a closure. The test is by identity and relies on
  // callers passing code_apply itself.
  if (next == code_apply) {
    ++counters.closure_opts;
    return with_source(x, code(Op::OpenApp, count_cell, body));
  }
  Cell* operand = cons(body, count_cell);
  protect(operand);
  if (include_source_references && name && name != Pnil) {
    // ClosureName supplies the same name, so the DefineName cell placed by define_form is
    // bypassed.
    if (is_op(next, Op::DefineName)) next = cdr(next);
    next = code(Op::ClosureName, name, next);
  }
  Cell* close = with_source(x, code(Op::Close, operand, next));
  Cell* place = include_source_references ? source_place() : Pfalse;
  if (place == Pfalse) return close;
  protect(close);
  return code(Op::SrcRef, place, close);
}

Cell* Compiler::callcc_form(Cell* x, Cell* env, Cell* next) {
  long n = proper_length(x);
  if (n < 2) fail("LESSARGS", "call/cc", x, x);
  if (n > 2) fail("MOREARGS", "call/cc", x, x);
  GC_BEGIN;
  // At run time the order is Continuate, Argument, the code for the receiver, then Apply, so the
  // captured continuation becomes the receiver's single argument.
  Cell* f = compile(cadr(x), x, env, code_apply, Pnil);
  protect(f);
  Cell* arg = code(Op::Argument, f, Pnil);
  protect(arg);
  Cell* cont = code(Op::Continuate, arg, Pnil);
  if (is_return(next)) return cont;
  protect(cont);
  return code(Op::Frame, next, cont);
}

Cell* Compiler::macro_form(Cell* x, Cell* next) {
  if (proper_length(x) < 3) fail("LESSARGS", "macro", x, x);
  Cell* spec = cadr(x);
  if (!is_pair(spec)) fail("MACROSYN", "macro", spec, x);
  Cell* name = car(spec);
  if (!is_symbol(name)) fail("BADMACRONAM", "macro", name, x);
  if (global_trace & 0x01) {
    port_puts("[macro: ", user_error_port);
    print_to_port(name, user_error_port, PrintMode::Write);
    port_puts("]\n", user_error_port);
  }
  Cell* formals = cdr(spec);
  int count = formals_count(formals, x);
  GC_BEGIN;
  // With Pnil as the outer environment, the expander sees its own formals and globals but not the
  // local variables around the macro form.
  Cell* body = lambda_body(formals, cddr(x), Pnil, name, x, code_return);
  protect(body);
  Cell* expander = code(Op::OpenApp, make_fixnum(count), body);
  protect(expander);
  Cell* m = newcell(CellType::Macro);
  m->a.p = name;
  m->d.p = expander;
  // The macro exists from this point of the compilation, not from when the code runs; the code
  // merely yields the macro cell. Since the body is already compiled, uses of the name inside it
  // did not see this definition.
  set_symbol_value(name, m);
  return constant(m, next);
}

Cell* Compiler::arguments(Cell* args, Cell* env, Cell* code_so_far, Cell* x) {
  // Each argument is put in front of the code built so far, so the last argument is evaluated
  // first and pushes leave r in source order. (f 1 2) runs ConstArg 2, ConstArg 1, then the code
  // for f, with r being (1 2).
  Cell* result = code_so_far;
  GC_BEGIN;
  Cell* p = args;
  for (; is_pair(p); p = cdr(p)) {
    Cell* arg = code(Op::Argument, result, Pnil);
    protect(arg);
    result = compile(car(p), x, env, arg, Pnil);
    protect(result);
  }
  if (p != Pnil) fail("APPSYN", "", x, x);
  return result;
}

Cell* Compiler::application(Cell* x, Cell* env, Cell* next) {
  Cell* head = car(x);
  GC_BEGIN;
  Cell* body = nullptr;
  // The primitive is looked up now and built into the code, so redefining the global later does
  // not affect calls already compiled.
  if (integrate_usual_procedures && is_symbol(head) && !lexically_bound(head, env) &&
      is(symbol_value(head), CellType::Primitive)) {
    Cell* prim = symbol_value(head);
    auto* entry = static_cast<const PrimEntry*>(prim->d.v);
    if (entry->flags & kPrimIntegrable) {
      long n = proper_length(cdr(x));
      // A negative nargs skips the count check. For a fixed count, a dotted argument list has
      // length -1 and is refused here too.
      if (entry->nargs >= 0 && n != entry->nargs)
        fail("ARGSWRONG", "", cons(prim, cdr(x)), x);
      ++counters.integrated;
      Op op = (entry->flags & kPrimNoKeepArgs) ? Op::FPrim : Op::Prim;
      Cell* call = make_code(op, Pnil, prim);
      // make_code takes a cell as operand, so the raw entry pointer replaces the Pnil afterwards.
      call->a.v = const_cast<PrimEntry*>(entry);
      protect(call);
      body = arguments(cdr(x), env, call, x);
      // When next is a Return this is a tail call: no frame is pushed, so tail-recursive loops do
      // not pile up frames. Otherwise Frame saves next as the place to resume.
      if (is_return(next)) return body;
      protect(body);
      return code(Op::Frame, next, body);
    }
  }
  Cell* op_code = compile(head, x, env, code_apply, Pnil);
  protect(op_code);
  op_code = with_source(x, op_code);
  protect(op_code);
  body = arguments(cdr(x), env, op_code, x);
  if (is_return(next)) return body;
  protect(body);
  return code(Op::Frame, next, body);
}

bool is_special_form(Cell* s) {
  return s == sym.s_quote || s == sym.s_quasiquote || s == sym.s_define || s == sym.s_begin ||
         s == sym.s_if || s == sym.s_set || s == sym.s_lambda || s == sym.s_callcc ||
         s == sym.s_macro;
}

// Some intermediate cells, such as the expansion in quasiquote_form, are held only in C++ locals
// during a compile, so the collector must stay off. Restoring the saved value keeps it off after a
// nested compile, for instance one started by a macro expander.
struct CollectorOff {
  bool was = gcon;
  CollectorOff() { gcon = false; }
  ~CollectorOff() { gcon = was; }
};

void trace_compiling(const char* what, Cell* x) {
  port_puts(what, user_error_port);
  print_to_port(x, user_error_port, PrintMode::Medium);
  port_puts("]\n", user_error_port);
}

Cell* compile_top(Cell* x, Cell* next) {
  if (x == BAD) return code_bad;
  if (global_trace & 0x02) trace_compiling("[compiling: ", x);
  // Catches an unbound operator before any code is built. Only the head of the outermost form is
  // tested; inner calls may name globals that get their value later. Syntax words and special
  // forms are exempt, as they need no value.
  if (is_pair(x) && is_symbol(car(x)) && symbol_value(car(x)) == NON &&
      !is_syntax_keyword(car(x)) && !is_special_form(car(x))) {
    psi_error_obj("UNBOUNDVAR", "comp", "", car(x));
    set_error_location(x, code_bad, Pnil);
    return code_bad;
  }
  GC_BEGIN;
  protect(x);
  protect(next);
  CollectorOff off;
  try {
    Compiler c;
    return c.compile(x, Pfalse, toplevel_env, next, Pnil);
  } catch (const CompileFailure&) {
    return code_bad;
  }
}

}  // namespace

void init_compiler() {
  toplevel_env = cons(Pnil, Pnil);
  add_root_slot(&toplevel_env);
  address_cache = make_filled_vector(Pnil, 16);
  add_root_slot(&address_cache);
  static const char* const kKeywords[] = {
      "=>",  "and", "begin", "case",  "cond",       "define",  "do",    "else",
      "if",  "lambda", "let", "let*", "letrec",     "macro",   "or",    "quasiquote",
      "quote", "set!", "unquote", "unquote-splicing"};
  keyword_list = Pnil;
  add_root_slot(&keyword_list);
  keywords.clear();
  // Running backwards leaves keyword_list in table order.
  for (size_t i = sizeof kKeywords / sizeof kKeywords[0]; i > 0; --i) {
    Cell* s = intern(kKeywords[i - 1]);
    keywords.push_back(s);
    keyword_list = cons(s, keyword_list);
  }
  counters = {};
}

bool is_syntax_keyword(Cell* symbol) {
  for (Cell* k : keywords)
    if (k == symbol) return true;
  return false;
}

Cell* syntax_keywords() { return keyword_list; }

// code_pair is (code . formals count), the shape of the operand that lambda_form gives Close.
Cell* make_closure(Cell* code_pair, Cell* env) {
  GC_BEGIN;
  protect(code_pair);
  protect(env);
  Cell* c = newcell(CellType::Closure);
  // Both fields must hold valid cells before the cons below, which may start a collection that
  // visits this closure.
  c->a.p = Pnil;
  c->d.p = Pnil;
  protect(c);
  c->d.p = cons(code_pair, env);
  return c;
}

Cell* compile(Cell* expression) { return compile_top(expression, code_halt); }

// Unlike compile, the code ends in Return rather than Halt, so it can run inside an evaluation
// already under way. code_bad is passed back unwrapped, so callers can still compare against it.
Cell* compile_for_eval(Cell* expression) {
  Cell* body = compile_top(expression, code_return);
  if (body == code_bad) return code_bad;
  GC_BEGIN;
  protect(body);
  return make_code(Op::Eval, code_return, body);
}

// A form that is not a macro call comes back unchanged. Only one step is expanded; callers repeat
// if the result is again a macro call.
Cell* expand_macro(Cell* form) {
  if (!is_pair(form) || !is_symbol(car(form))) return form;
  Cell* m = symbol_value(car(form));
  if (!is(m, CellType::Macro)) return form;
  const char* name = symbol_name(car(m));
  Cell* args = cdr(form);
  long n = proper_length(args);
  if (n < 0) return psi_error_obj("INVARGS", "comp", name, args);
  // cdr(m) is the OpenApp cell made by macro_form, and its car holds the encoded formals count.
  int count = fixnum_value(car(cdr(m)));
  int required = count & kRequiredMask;
  if (count & kRestFlag) {
    if (n < required) {
      psi_error_obj("ARGSMISSING", "comp", name, form);
      set_error_location(form, code_bad, Pnil);
      return BAD;
    }
  } else if (n != required) {
    psi_error_obj("ARGSWRONG", "comp", name, cons(m, args));
    set_error_location(form, code_bad, Pnil);
    return BAD;
  }
  if (global_trace & 0x01) trace_compiling("[expanding: ", form);
  GC_BEGIN;
  protect(form);
  std::vector<Cell*> items;
  for (Cell* p = args; is_pair(p); p = cdr(p)) items.push_back(car(p));
  Cell* c = cdr(m);
  // The operands are passed unevaluated. The first item ends up nearest the expander and is pushed
  // last, so it comes first in the argument list. The Frame added below makes the expander's
  // Return arrive at code_halt, which ends eval_code.
  for (Cell* item : items) {
    c = make_code(Op::ConstArg, item, c);
    protect(c);
  }
  c = make_code(Op::Frame, code_halt, c);
  protect(c);
  Cell* result;
  {
    // Restored also when a failure unwinds through the expansion.
    struct Restore {
      Cell* suppressed = suppressed_error_handler;
      int trace = global_trace;
      ~Restore() {
        suppressed_error_handler = suppressed;
        global_trace = trace;
      }
    } restore;
    protect(restore.suppressed);
    suppressed_error_handler = current_error_handler;
    // Tracing is silenced during the expansion unless macro tracing, bit 0x01, is on.
    if (!(global_trace & 0x01)) global_trace = 0;
    result = eval_code(c);
  }
  if (result == BAD) {
    // Any location recorded inside the expander is replaced by the macro call itself, which is
    // what the user wrote.
    clear_error_location();
    set_error_location(form, code_bad, Pnil);
    return BAD;
  }
  if (global_trace & 0x01) trace_compiling("[expanded-to: ", result);
  return result;
}

// The figures add up over all compilations since init_compiler, which alone resets them.
void print_compiler_statistics(Cell* port) {
  char line[120];
  std::snprintf(line, sizeof line, "compiler: %ld code cells\n", counters.code_cells);
  port_puts(line, port);
  std::snprintf(line, sizeof line, "%ld reference cells, %ld cached\n", counters.references,
                counters.cached);
  port_puts(line, port);
  std::snprintf(line, sizeof line, "%ld test %ld constant removals\n", counters.test_removals,
                counters.constant_removals);
  port_puts(line, port);
  std::snprintf(line, sizeof line, "%ld closure application optimizations\n",
                counters.closure_opts);
  port_puts(line, port);
  std::snprintf(line, sizeof line, "%ld integrated primitive optimizations\n",
                counters.integrated);
  port_puts(line, port);
  std::snprintf(line, sizeof line, "%ld argument opcodes merged\n", counters.merged);
  port_puts(line, port);
}
