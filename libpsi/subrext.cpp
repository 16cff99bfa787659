// The module "extensions": the core subset of the extension procedures
// (eval and macros, errors and the error handler, leaving, tracing and
// compiler switches, self-test and statistics).
#include <cerrno>
#include <cstdlib>
#include <string>

#include "libpsi/builtin_modules.h"
#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/prim_util.h"
#include "libpsi/print.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "extensions";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

Cell* p_closure_p(Cell* a) { return boolean(is(arg1(a), CellType::Closure)); }

Cell* p_reverse(Cell* a) {
  GC_BEGIN;
  protect(a);
  Cell* result = Pnil;
  Cell* l = arg1(a);
  for (; is_pair(l); l = cdr(l)) {
    result = cons(car(l), result);
    protect(result);
  }
  if (l != Pnil) return invargs("reverse", l);
  return result;
}

Cell* p_quit(Cell*) {
  abort_flag = true;
  return Punspec;
}

Cell* p_set_quit_value(Cell* a) {
  if (!is_fixnum(arg1(a))) return invargs("set-quit-value!", arg1(a));
  quit_value = fixnum_value(arg1(a));
  quit_flag = true;
  abort_flag = true;
  return Punspec;
}

Cell* p_exit_immediately(Cell* a) {
  if (a != Pnil && cdr(a) != Pnil) return psi_error_obj("WRONGNARGS", kModule, "exit-immediately", a);
  int code = 0;
  if (a != Pnil) {
    if (!is_fixnum(arg1(a))) return invargs("exit-immediately", arg1(a));
    code = fixnum_value(arg1(a));
  }
  psi_shutdown();
  std::exit(code);
}

Cell* p_eval(Cell* a) {
  Cell* code = compile_for_eval(arg1(a));
  return code == code_bad ? BAD : code;
}

Cell* p_macro_expand(Cell* a) { return expand_macro(arg1(a)); }
Cell* p_macro_p(Cell* a) { return boolean(is(arg1(a), CellType::Macro)); }

Cell* p_collect(Cell*) {
  collect_garbage();
  return Punspec;
}

Cell* p_gc_statistics(Cell*) { return gc_statistics(); }

Cell* p_status(Cell* a) {
  Cell* port = a == Pnil ? default_port(sym.s_stdout, user_output_port) : arg1(a);
  if (!is_output_port(port)) return invargs("status", port);
  print_statistics(port);
  print_compiler_statistics(port);
  return Punspec;
}

Cell* switch_value(bool& flag, Cell* a) {
  bool old = flag;
  if (a != Pnil) flag = arg1(a) != Pfalse;
  return boolean(old);
}
Cell* p_include_source_code(Cell* a) { return switch_value(include_source_code, a); }
Cell* p_include_source_refs(Cell* a) { return switch_value(include_source_references, a); }
Cell* p_include_comment_strings(Cell* a) { return switch_value(include_comment_strings, a); }
Cell* p_integrate(Cell* a) { return switch_value(integrate_usual_procedures, a); }

Cell* p_get_global_trace(Cell*) { return make_fixnum(global_trace); }
Cell* p_set_global_trace(Cell* a) {
  if (!is_fixnum(arg1(a))) return invargs("set-global-trace!", arg1(a));
  int old = global_trace;
  global_trace = fixnum_value(arg1(a)) & 0xFF;
  return make_fixnum(old);
}

Cell* p_do_not_global_trace(Cell* a) {
  if (!is_procedure(arg1(a))) return invargs("do-not-global-trace", arg1(a));
  add_trace_exclusion(arg1(a));
  return trace_exclusions();
}

bool is_name(Cell* c) { return is_symbol(c) || is_string_like(c); }
const char* name_text(Cell* c) { return is_symbol(c) ? symbol_name(c) : string_bytes(c); }

Cell* report_from(Cell* a) {
  Cell* items[5];
  int n = 0;
  for (Cell* p = a; is_pair(p) && n < 5; p = cdr(p)) items[n++] = car(p);
  std::string s = name_text(items[0]);
  std::string m = name_text(items[1]);
  std::string p = name_text(items[2]);
  return psi_error_objs(s.c_str(), m.c_str(), p.c_str(), n >= 4 ? items[3] : nullptr,
                        n >= 5 ? items[4] : nullptr);
}

Cell* p_error(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "error", a);
  long n = list_length(a);
  if (n >= 3 && n <= 5 && is_name(arg1(a)) && is_name(arg2(a)) && is_name(arg3(a)))
    return report_from(a);
  std::string first = cell_to_std_string(arg1(a), PrintMode::Display);
  std::string rest;
  for (Cell* p = cdr(a); is_pair(p); p = cdr(p)) {
    rest += "\n";
    rest += cell_to_std_string(car(p), PrintMode::Write);
  }
  return psi_error_obj("primerr", "psi", first.c_str(), make_cstring(rest.c_str()));
}

Cell* p_do_error(Cell* a) {
  long n = list_length(a);
  if (n < 3) return psi_error_obj("LESSARGS", kModule, "do-error", a);
  if (n > 5) return psi_error_obj("MOREARGS", kModule, "do-error", a);
  if (!is_name(arg1(a))) return psi_error_obj("WANTSYMBOL", kModule, "do-error", arg1(a));
  if (!is_name(arg2(a))) return psi_error_obj("WANTSTRING", kModule, "do-error", arg2(a));
  if (!is_name(arg3(a))) return psi_error_obj("WANTSTRING", kModule, "do-error", arg3(a));
  return report_from(a);
}

Cell* p_error_handler(Cell* a) {
  if (a == Pnil) return current_error_handler;
  if (cdr(a) != Pnil) return psi_error_obj("MOREARGS", kModule, "error-handler", cdr(a));
  if (!is_procedure(arg1(a))) return invargs("error-handler", arg1(a));
  Cell* old = current_error_handler;
  current_error_handler = arg1(a);
  return old;
}

Cell* p_error_done(Cell*) {
  errno = 0;
  in_error_handler = false;
  return Ptrue;
}

Cell* p_initial_error_handler(Cell*) {
  in_error_handler = false;
  return report_current_error(current_error_report());
}

Cell* p_procedure_to_nargs(Cell* a) {
  Cell* p = arg1(a);
  bool ok = is_procedure(p) || is(p, CellType::Macro) || is_op(p, Op::OpenApp);
  if (!ok || is(p, CellType::Object)) return invargs("procedure->nargs", p);
  long n = nargs(p);
  if (n < 0) return Pfalse;
  if (n == 4096) return list1(make_fixnum(0));
  if (n & 0x1000) return list1(make_fixnum(static_cast<int32_t>(n & 0xFFF)));
  return make_fixnum(static_cast<int32_t>(n));
}

Cell* p_self_test(Cell*) { return make_fixnum(psi_selftest()); }

Cell* p_self_test_level(Cell* a) {
  int old = selftest_level;
  if (a != Pnil) {
    if (!is_fixnum(arg1(a))) return invargs("psi-self-test-level", arg1(a));
    selftest_level = fixnum_value(arg1(a));
  }
  return make_fixnum(old);
}

Cell* p_abort(Cell* a) {
  Cell* value = make_fixnum(0);
  if (a != Pnil) {
    if (!is_fixnum(arg1(a))) return invargs("abort", arg1(a));
    if (cdr(a) != Pnil) return psi_error_obj("MOREARGS", kModule, "abort", cdr(a));
    value = arg1(a);
  }
  GC_BEGIN;
  protect(value);
  Cell* body = make_code(Op::Const, value, code_halt);
  protect(body);
  return make_code(Op::Eval, code_return, body);
}

Cell* p_make_readonly(Cell* a) { return boolean(make_readonly(arg1(a))); }
Cell* p_make_writeable(Cell* a) { return boolean(make_writeable(arg1(a))); }
Cell* p_readonly_p(Cell* a) { return boolean(is_readonly(arg1(a))); }

Cell* p_getenv(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("getenv", arg1(a));
  const char* v = std::getenv(string_bytes(arg1(a)));
  return v ? make_cstring(v) : Pfalse;
}

const char* const kHeader[] = {kModule, "1.41", "1.3", "INVARGS", "LESSARGS", "MOREARGS",
                               "RANGECHECK", "READONLY", "WANTPROC", "WANTSYMBOL", nullptr};

const PrimEntry kPrimitives[] = {
    {"closure?", p_closure_p, nullptr, 1, 3},
    {"reverse", p_reverse, nullptr, 1, 3},
    {"exit-immediately", p_exit_immediately, nullptr, -1, 3},
    {"quit", p_quit, nullptr, 0, 3},
    {"set-quit-value!", p_set_quit_value, nullptr, 1, 3},
    {"eval", p_eval, nullptr, 1, 0x23},
    {"macro-expand", p_macro_expand, nullptr, 1, 3},
    {"macro?", p_macro_p, nullptr, 1, 3},
    {"collect", p_collect, nullptr, 0, 3},
    {"status", p_status, nullptr, -1, 3},
    {"gc-statistics", p_gc_statistics, nullptr, 0, 3},
    {"include-source-code", p_include_source_code, nullptr, -1, 3},
    {"include-source-references", p_include_source_refs, nullptr, -1, 3},
    {"include-comment-strings", p_include_comment_strings, nullptr, -1, 3},
    {"integrate-usual-procedures", p_integrate, nullptr, -1, 3},
    {"do-not-global-trace", p_do_not_global_trace, nullptr, 1, 3},
    {"error", p_error, nullptr, -1, 3},
    {"do-error", p_do_error, nullptr, -1, 3},
    {"get-global-trace", p_get_global_trace, nullptr, 0, 3},
    {"set-global-trace!", p_set_global_trace, nullptr, 1, 3},
    {"getenv", p_getenv, nullptr, 1, 3},
    {"error-handler", p_error_handler, nullptr, -1, 3},
    {"error-done", p_error_done, nullptr, 0, 3},
    {"procedure->nargs", p_procedure_to_nargs, nullptr, 1, 3},
    {"psi-self-test", p_self_test, nullptr, 0, 3},
    {"psi-self-test-level", p_self_test_level, nullptr, -1, 3},
    {"abort", p_abort, nullptr, -1, 0x23},
    {"make-readonly", p_make_readonly, nullptr, 1, 3},
    {"make-writeable", p_make_writeable, nullptr, 1, 3},
    {"readonly?", p_readonly_p, nullptr, 1, 3},
    {"*initial-error-handler*", p_initial_error_handler, nullptr, -1, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};
// The evaluator never prints a return trace for set-global-trace!, so
// switching tracing off prints nothing.
void init_extensions() {
  for (const PrimEntry* e = kPrimitives; e->name; ++e)
    if (e->function == p_set_global_trace) untraced_primitive = e;
}

const ModuleInit kInit[] = {init_extensions, nullptr};
}  // namespace

const ModuleDescriptor extensions_module = {kHeader, kPrimitives, kInit,  nullptr,
                                            nullptr, nullptr,     nullptr, nullptr};
