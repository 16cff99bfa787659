/*
 * Brings the interpreter up, installs modules, loads Scheme files and shuts down. Start-up builds
 * cells in dependency order: markers and symbols first, then ports and instruction cells, then the
 * constants and global bindings that refer to them, and last the built-in modules. Installing a
 * module turns its tables into symbol bindings, runs its init functions and recurses into its
 * sub-modules. The list of installed modules drives the shut-down functions, newest module first.
 */
#include "libpsi/init.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "libnvlocal/script_obj.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/number.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/scio.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"

namespace {

std::vector<const ModuleDescriptor*> installed;
bool modules_shut_down = false;
bool dispatcher_defined = false;
Cell* constants = nullptr;

Cell* uninterned(const char* name, Cell** slot) {
  *slot = make_uninterned_symbol(name);
  // The address of the global is registered, not the cell it holds now.
  add_root_slot(slot);
  return *slot;
}

Cell* distinguished(CellType type, Cell** slot) {
  *slot = newcell(type);
  (*slot)->a.p = Pnil;
  (*slot)->d.p = Pnil;
  add_root_slot(slot);
  return *slot;
}

Cell* shared_code(Op op, Cell** slot) {
  *slot = make_code(op, Pnil, Pnil);
  add_root_slot(slot);
  return *slot;
}

void intern_core_symbols() {
  sym.s_if = intern("if");
  sym.s_quote = intern("quote");
  sym.s_lambda = intern("lambda");
  sym.s_define = intern("define");
  sym.s_set = intern("set!");
  sym.s_begin = intern("begin");
  sym.s_macro = intern("macro");
  sym.s_callcc = intern("call/cc");
  sym.s_append = intern("append");
  sym.s_list = intern("list");
  sym.s_quasiquote = intern("quasiquote");
  sym.s_unquote = intern("unquote");
  sym.s_unquote_splicing = intern("unquote-splicing");
  sym.s_list_to_vector = intern("list->vector");
  sym.s_dot = intern(".");
  sym.s_stdin = intern("*stdin*");
  sym.s_stdout = intern("*stdout*");
  sym.s_stderr = intern("*stderr*");
  sym.s_argv = intern("*argv*");
  sym.s_syntax_keywords = intern("*syntax-keywords*");
  sym.s_shutdown_hook = intern("*psi-shutdown-hook*");
  sym.s_default_error_handler = intern("default-error-handler");
  sym.s_initial_error_handler = intern("*initial-error-handler*");
  sym.s_version = intern("*version*");
}

Cell* console_port(const char* name) {
  Cell* n = make_cstring(name);
  return port_open(n, "usr");
}

void make_console_ports() {
  user_input_port = console_port("[user input port]");
  add_root_slot(&user_input_port);
  user_output_port = console_port("[user output port]");
  add_root_slot(&user_output_port);
  user_error_port = console_port("[user error port]");
  add_root_slot(&user_error_port);
}

void make_constants() {
  Cell* items[] = {user_input_port, user_output_port, user_error_port, user_input_port,
                   user_output_port, user_error_port, code_bad,        code_halt,
                   code_apply,      code_return,      Peof,            Pfalse,
                   Ptrue,           Punspec,          Pnil,            Pnil,
                   BAD,             EOL,              NON,             ENDF};
  // The length 20 here, in the loop and in make_vector must match the number of items above, some
  // of which appear twice.
  Cell** v = newvec(20);
  for (int i = 0; i < 20; ++i) v[i] = items[i];
  constants = make_vector(v, 20);
  add_root_slot(&constants);
}

void bind(const char* name, Cell* value) { set_symbol_value(intern(name), value); }

void bind_globals() {
  bind("*stdout*", user_output_port);
  bind("*stdin*", user_input_port);
  bind("*stderr*", user_error_port);
  bind("*user-input-port*", user_input_port);
  bind("*user-output-port*", user_output_port);
  bind("*user-error-port*", user_error_port);
  bind("*unspecified*", Punspec);
  // Peof is an uninterned symbol bound to itself, so evaluating it gives itself. The interned
  // `*eof*` is a different symbol, bound to the same cell.
  set_symbol_value(Peof, Peof);
  bind("*eof*", Peof);
  set_symbol_value(sym.s_syntax_keywords, syntax_keywords());
  set_symbol_value(sym.s_argv, make_vector(nullptr, 0));
}

void mark_twin(Cell* c) {
  // Skipping marked cells ends the recursion when twins refer to each other in a cycle.
  if (c && !(c->flags & kMarkFlag)) mark(c);
}

// The fixed "%s" keeps percent signs in the message from being read as conversions.
void fatal_from_bases(const char* message) { psi_fatal("%s", message); }

void fill_service_hooks() {
  ScriptObjHooks& hooks = script_obj_hooks();
  hooks.shared_instance = nullptr;  // the "scriptobj" instance is not installed
  hooks.mark_cell = mark_twin;
  hooks.fatal = fatal_from_bases;
  install_script_twin_hooks();
  install_error_services();
}

// Each primitive cell holds its name symbol and a pointer to its table entry. A name that is
// already bound is simply rebound, so a module installed later replaces earlier procedures of the
// same name.
void install_primitives(const ModuleDescriptor* d) {
  for (const PrimEntry* e = d->primitives; e && e->name; ++e) {
    Cell* s = intern(e->name);
    Cell* p = newcell(CellType::Primitive);
    p->a.p = s;
    p->d.v = const_cast<PrimEntry*>(e);
    set_symbol_value(s, p);
  }
}

void install_definitions(const ModuleDescriptor* d) {
  for (const DefinitionEntry* e = d->definitions; e && e->name; ++e) {
    Cell* s = intern(e->name);
    // The symbol is handed back even when the entry has no value to bind.
    if (e->symbol_slot) *e->symbol_slot = s;
    if (!e->value_slot) continue;
    Cell* value = *e->value_slot;
    // A slot holding NON gives no value, so it must not wipe out a binding the symbol already has.
    if (value == NON && symbol_value(s) != NON) continue;
    set_symbol_value(s, value);
  }
}

// Rebinds a primitive to a closure that passes the original to its dispatcher. With primitive p
// and dispatcher d, a call (p 1 2) becomes (d p 1 2). The closure keeps the old p because the
// argument is evaluated before the set! takes effect.
void install_dispatchers(const ModuleDescriptor* d) {
  for (const PrimEntry* e = d->primitives; e && e->name; ++e) {
    if (!e->dispatcher) continue;
    // The helper is defined once for all modules, on the first entry that needs it.
    if (!dispatcher_defined) {
      srepl_quiet("(define (make-dispatched-prim p d) (lambda args (apply d p args)))");
      dispatcher_defined = true;
    }
    char text[128];
    int n = std::snprintf(text, sizeof text, "(set! %s (make-dispatched-prim %s %s))", e->name,
                          e->name, e->dispatcher);
    // snprintf answers the full length wanted, so 128 or more means the text was cut; such a form
    // is not evaluated and the primitive stays undispatched.
    if (n > 0 && n < 128) srepl_quiet(text);
  }
}

// The order matters: init functions find the module's own names bound, and dispatchers come last
// so that they may be defined by an init function or a sub-module. A parent is recorded before its
// sub-modules, so at shut-down they go first.
void install_one(const ModuleDescriptor* d) {
  installed.push_back(d);
  install_primitives(d);
  install_definitions(d);
  if (d->classes) psioop_make_native_class(d);
  for (const ModuleInit* f = d->init_functions; f && *f; ++f) (*f)();
  for (const ModuleDescriptor* const* sub = d->sub_modules; sub && *sub; ++sub) install_one(*sub);
  install_dispatchers(d);
}

bool has_version(const ModuleDescriptor* d) { return d->header && d->header[0] && d->header[1]; }

// Nests version entries as the modules nest; a null parent means the top level. A module without a
// version is skipped together with its whole subtree.
void add_version_entries(const ModuleDescriptor* d, Cell* parent) {
  if (!has_version(d)) return;
  Cell* entry;
  if (parent) {
    add_sub_feature(parent, d->header[0], d->header[1]);
    // The new entry is read back as the third element of the parent list, so this depends on where
    // add_sub_feature puts it.
    entry = car(cddr(parent));
  } else {
    add_feature(d->header[0], d->header[1]);
    Cell* features = symbol_value(sym.s_version);
    entry = car(cddr(features));
  }
  for (const ModuleDescriptor* const* sub = d->sub_modules; sub && *sub; ++sub)
    add_version_entries(*sub, entry);
}

}  // namespace

void psi_init() {
  // Only the first call does anything; the state never returns to NotInitialised, so there is no
  // restart after a shut-down.
  if (interp_state != InterpState::NotInitialised) return;
  interp_state = InterpState::Damaged;
  std::setlocale(LC_ALL, "");
  // Must follow the LC_ALL call, which would otherwise let the user's locale change the decimal
  // point in C number conversions.
  std::setlocale(LC_NUMERIC, "C");
  init_case_maps();
  init_cell_memory();
  init_gcprot();
  // Stays off until the modules are in, since the steps between hold new cells in plain locals,
  // such as the name in console_port.
  gcon = false;
  uninterned("NON", &NON);
  set_symbol_value(NON, NON);
  uninterned("BAD", &BAD);
  uninterned("EOL", &EOL);
  uninterned("ENDF", &ENDF);
  init_symbol_table();
  intern_core_symbols();
  distinguished(CellType::Boolean, &Ptrue);
  distinguished(CellType::Boolean, &Pfalse);
  distinguished(CellType::Unspecified, &Punspec);
  uninterned("*eof*", &Peof);
  init_util_roots();
  make_console_ports();
  shared_code(Op::Bad, &code_bad);
  shared_code(Op::Halt, &code_halt);
  shared_code(Op::Apply, &code_apply);
  shared_code(Op::Return, &code_return);
  abort_flag = false;
  quit_flag = false;
  init_errs();
  init_eval_roots();
  init_compiler();
  make_constants();
  bind_globals();
  set_random_seed(static_cast<uint32_t>(std::time(nullptr)));
  fill_service_hooks();
  // Module installation may evaluate (dispatchers): allow it.
  interp_state = InterpState::Ready;
  install_module_tree(&standard_procedures_module);
  install_module_tree(&numeric_procedures_module);
  interp_state = InterpState::Damaged;
  // Read after installation, so a handler bound by a module is picked up.
  current_error_handler = symbol_value(sym.s_initial_error_handler);
  gcon = true;
  suppressed_error_handler = Pnil;
  reset_error_report();
  interp_state = InterpState::Ready;
}

// Sub-modules are installed here too; install_module_tree differs only in adding version entries.
void install_module(const ModuleDescriptor* descriptor) { install_one(descriptor); }

void install_module_tree(const ModuleDescriptor* descriptor) {
  install_one(descriptor);
  add_version_entries(descriptor, nullptr);
}

void set_script_arguments(int count, const char* const* texts) {
  Cell** items = newvec(count);
  GC_BEGIN;
  for (int i = 0; i < count; ++i) {
    items[i] = make_cstring(texts[i]);
    // Each string is protected before the next one is allocated. The bracket closes on return,
    // when the vector is already bound to `*argv*`.
    protect(items[i]);
  }
  set_symbol_value(sym.s_argv, make_vector(items, count));
}

void psi_shutdown() {
  // After a fatal error the state is Damaged, so the hook is skipped, but the modules' shut-down
  // functions still run.
  if (interp_state == InterpState::Ready) {
    Cell* hook = symbol_value(sym.s_shutdown_hook);
    if (is_procedure(hook)) apply_procedure(hook, Pnil);
  }
  if (!modules_shut_down) {
    // Set before the loop so that a shut-down function leading back here does not start the round
    // again.
    modules_shut_down = true;
    for (size_t i = installed.size(); i > 0; --i)
      for (const ModuleInit* f = installed[i - 1]->shutdown_functions; f && *f; ++f) (*f)();
  }
  interp_state = InterpState::ShutDown;
}

// The file is the argument, else the PSILIB variable, else psilib.scm in the working directory.
// Failure to load it is fatal, unlike a failure in load_files, which reports the error and goes on
// to the next name.
void load_standard_library(const char* file) {
  if (!file) file = std::getenv("PSILIB");
  if (!file) file = "psilib.scm";
  add_feature("scheme-library", file);
  Cell* result = psi_load(file, false);
  if (result != BAD) return;
  run_default_error_handler();
  psi_fatal("cannot run without the standard library (%s)\n", "'psilib.scm' or equivalent");
}

void load_files(int count, const char* const* names) {
  for (int i = 0; i < count; ++i)
    if (psi_load(names[i], false) == BAD) run_default_error_handler();
}
