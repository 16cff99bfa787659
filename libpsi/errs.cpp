/*
 * Turns failures into report lists, keeps the latest two, and shows them or hands them to a Scheme
 * handler. The `psi_error` functions store a report and return BAD without printing, so a
 * primitive can fail in one statement. `set_error_location` may then add where it happened, and
 * the handlers read the stored report afterwards. `init_errs` must run before a report is stored,
 * because `error_pair` is null until then. Fatal errors bypass the reports and end the process.
 */
#include "libpsi/errs.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/print.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

// While this is true, `report_current_error` shows the new error together with the one being
// handled, then clears it.
bool in_error_handler = false;
Cell* current_error_handler = nullptr;
Cell* suppressed_error_handler = nullptr;

namespace {

Cell* error_pair = nullptr;  // (previous-report . current-report)
// Pnil means that no location is known yet for the current report.
Cell* error_loc = nullptr;
Cell* s_baderr = nullptr;
Cell* s_do_error = nullptr;
// Static, so the composed message outlives the call that built it; the next fatal message
// overwrites it.
char fatal_buffer[240];

Cell* make_report(const char* symbol, const char* module, const char* primitive, Cell* object,
                  Cell* extra, bool with_object, bool with_extra) {
  // The texts may live in buffers a collection could reuse: copy them first.
  std::string sym_text(symbol ? symbol : "");
  std::string mod_text(module ? module : "");
  std::string prim_text(primitive ? primitive : "");
  GC_BEGIN;
  protect(object);
  protect(extra);
  // Error symbols keep their upper case whatever the reader's case mode.
  Cell* s = intern_in(sym_text.c_str(), nullptr, symbol_table());
  Cell* m = make_cstring(mod_text.c_str());
  protect(m);
  Cell* p = make_cstring(prim_text.c_str());
  protect(p);
  // Null objects become Pnil here, since a list must not contain null pointers.
  Cell* items[] = {s, m, p, object ? object : Pnil, extra ? extra : Pnil};
  // The length tells readers what was supplied: three items without an object, four with one, five
  // with an extra object.
  int n = with_extra ? 5 : (with_object ? 4 : 3);
  return newlist(n, items);
}

void store_report(Cell* report) {
  // Shifts the pair: with (A . B) stored and C new, it becomes (B . C) and A is dropped. The
  // location belonged to B, so it is cleared as well.
  set_car(error_pair, cdr(error_pair));
  set_cdr(error_pair, report);
  error_loc = Pnil;
}

void record_from_services(const char* symbol, const char* module, const char* text) {
  // Does nothing unless the interpreter is ready, because storing a report allocates cells. `text`
  // takes the report's primitive slot.
  if (interp_state != InterpState::Ready) return;
  psi_error(symbol, module, text);
}

void default_handler_from_services() {
  if (interp_state != InterpState::Ready) return;
  run_default_error_handler();
}

}  // namespace

void init_errs() {
  error_pair = cons(Pnil, Pnil);
  error_loc = Pnil;
  current_error_handler = Pnil;
  suppressed_error_handler = Pnil;
  // Nothing may allocate between the `cons` above and this line, or a collection could free the
  // unregistered pair.
  add_root_slot(&error_pair);
  add_root_slot(&error_loc);
  add_root_slot(&current_error_handler);
  add_root_slot(&suppressed_error_handler);
  s_baderr = intern_in("BADERR", nullptr, symbol_table());
  s_do_error = intern("do-error");
}

void install_error_services() {
  // The services reach the interpreter through these two pointers, and both functions check its
  // state themselves.
  app_services().record_script_error = record_from_services;
  app_services().run_default_error_handler = default_handler_from_services;
}

Cell* psi_error_objs(const char* symbol, const char* module, const char* primitive, Cell* object,
                     Cell* extra) {
  bool with_extra = extra != nullptr;
  // An extra object forces the object slot in too, as `simple_error_report` finds them by
  // position. A null object with an extra one gives five items, the fourth being Pnil.
  bool with_object = object != nullptr || with_extra;
  store_report(make_report(symbol, module, primitive, object, extra, with_object, with_extra));
  return BAD;
}

Cell* psi_error_obj(const char* symbol, const char* module, const char* primitive, Cell* object) {
  // Null becomes Pnil so that the report has an object slot; `psi_error` passes null to leave it
  // out.
  return psi_error_objs(symbol, module, primitive, object ? object : Pnil, nullptr);
}

Cell* psi_error(const char* symbol, const char* module, const char* primitive) {
  return psi_error_objs(symbol, module, primitive, nullptr, nullptr);
}

Cell* psi_error_errno(const char* symbol, const char* module, const char* primitive,
                      Cell* object) {
  // Copied before anything else runs, because later library calls may change errno or reuse the
  // buffer of `strerror`.
  std::string text = std::strerror(errno);
  errno = 0;
  GC_BEGIN;
  protect(object);
  Cell* extra = make_cstring(text.c_str());
  protect(extra);
  return psi_error_objs(symbol, module, primitive, object ? object : Pnil, extra);
}

void reset_error_report() {
  // Storing a report clears the location, so it is kept here and put back at the end. The whole
  // current report becomes the object of the new BADERR report.
  Cell* saved = error_loc;
  GC_BEGIN;
  protect(saved);
  psi_error_objs("BADERR", "psi", "", cdr(error_pair), nullptr);
  error_loc = saved;
}

Cell* current_error_report() { return cdr(error_pair); }
Cell* previous_error_report() { return car(error_pair); }
Cell* error_location() { return error_loc; }
void clear_error_location() { error_loc = Pnil; }

Cell* set_error_location(Cell* expression, Cell* instruction, Cell* frame) {
  // The first location recorded for an error wins; later calls get that one back.
  if (error_loc != Pnil) return error_loc;
  GC_BEGIN;
  protect(expression);
  protect(instruction);
  protect(frame);
  // BAD is the failure marker, not an expression worth showing.
  if (expression == BAD) expression = Pnil;
  // When the failing instruction calls the current value of `do-error`, the error was raised on
  // purpose and the expression is left out.
  if ((is_op(instruction, Op::FPrim) || is_op(instruction, Op::Prim)) && s_do_error &&
      cdr(instruction) == symbol_value(s_do_error))
    expression = Pnil;
  Cell* place = Pfalse;
  Cell* context = load_context();
  // A place is recorded when the port in the load context is the stream being loaded right now; it
  // pairs the car of that context with the line number. Otherwise it stays false.
  if (is_pair(context) && is_port(cdr(context)) && port_stream(cdr(context)) &&
      port_stream(cdr(context)) == loading_stream())
    place = cons(car(context), make_fixnum(static_cast<int32_t>(loading_line())));
  protect(place);
  error_loc = list4(expression, place, instruction, frame);
  return error_loc;
}

void simple_error_report(const char* title, Cell* report) {
  Cell* port = mopen("", 0, CellType::OutputString);
  if (port == Pnil) psi_fatal("simple error handler: %s", "out of memory");
  GC_BEGIN;
  protect(port);
  protect(report);
  port_puts(title, port);
  Cell* items[5] = {};
  int n = 0;
  // The bound protects the array of five. A report with fewer than three items prints its title
  // alone.
  for (Cell* p = report; is_pair(p) && n < 5; p = cdr(p)) items[n++] = car(p);
  if (n >= 3) {
    port_puts(":\n Error type: ", port);
    // Write mode keeps quotes and escapes, so a string object can be told from a symbol; module
    // and primitive are plain texts and use Display.
    print_to_port(items[0], port, PrintMode::Write);
    port_puts("\n Module: ", port);
    print_to_port(items[1], port, PrintMode::Display);
    port_puts("\n Primitive: ", port);
    print_to_port(items[2], port, PrintMode::Display);
    if (n >= 4) {
      port_puts("\n Error object: ", port);
      print_to_port(items[3], port, PrintMode::Write);
    }
    // A Pnil extra object is skipped, whereas a Pnil error object above is printed.
    if (n >= 5 && items[4] != Pnil) {
      port_puts("\n Extra error object: ", port);
      print_to_port(items[4], port, PrintMode::Write);
    }
  }
  port_putc('\n', port);
  // Must be taken before the port is closed, since the text comes from the port's memory file. The
  // copy is freed below.
  char* text = mfile_to_string(port_mfile(port));
  port_close(port);
  show_interpreter_message(text);
  std::free(text);
}

Cell* report_current_error(Cell* report) {
  if (in_error_handler) {
    simple_error_report("Scheme error in an error handler", report);
    simple_error_report("The error handler was attempting to report", previous_error_report());
    // Cleared so that the next error is reported as an ordinary one.
    in_error_handler = false;
  } else {
    simple_error_report("Scheme error", report);
  }
  return Punspec;
}

void run_default_error_handler() {
  Cell* handler = symbol_value(sym.s_default_error_handler);
  // Cleared even when no default handler exists and the report is just printed.
  suppressed_error_handler = Pnil;
  if (is_procedure(handler)) {
    current_error_handler = handler;
    eval_code(code_bad);
    return;
  }
  // Without a default handler the current one stays: installing the
  // unbound marker would leave later errors unreported.
  report_current_error(current_error_report());
}

Cell* raise_script_error(const char* symbol, const char* module, const char* primitive,
                         Cell* object) {
  psi_error_obj(symbol, module, primitive, object);
  // The report and the error value have to be in place before `raise_failure`, which does not come
  // back when a catch frame is armed.
  script_error_failure().setErrorValue(BAD);
  raise_failure(&script_error_failure());
  // No catch frame armed: the failure stays pending for the caller.
  return BAD;
}

Cell* raise_script_primitive_error(const char* primitive, const char* message) {
  constexpr size_t kMessageLimit = 255;
  std::string text(message ? message : "");
  // Longer messages are cut: 300 bytes become 255. The text then becomes the error object, not the
  // primitive name.
  if (text.size() > kMessageLimit) text.resize(kMessageLimit);
  GC_BEGIN;
  Cell* object = make_cstring(text.c_str());
  protect(object);
  return psi_error_obj("SLPRIMERR", "psi", primitive, object);
}

const char* compose_fatal_message(const char* format, const char* argument) {
  std::string text;
  if (program_name() && *program_name()) {
    text = program_name();
    text += ": ";
  }
  // Knows just %s and %%; other sequences such as %d are copied unchanged. Each %s receives the
  // same argument.
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += argument ? argument : "(null)";
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  // Bounded: keep what fits, always ending in one newline.
  constexpr size_t kRoom = sizeof fatal_buffer - 2;
  // With a buffer of 240 the text is cut to 238 bytes, which leaves room for the newline and the
  // closing NUL.
  if (text.size() > kRoom) text.resize(kRoom);
  if (text.empty() || text.back() != '\n') text += '\n';
  std::memcpy(fatal_buffer, text.c_str(), text.size() + 1);
  return fatal_buffer;
}

void psi_fatal(const char* format, const char* argument) {
  errno = 0;
  const char* message = compose_fatal_message(format, argument);
  // Set before the message is shown and shutdown starts, so that the service functions above,
  // which require Ready, do nothing from now on.
  interp_state = InterpState::Damaged;
  show_interpreter_message(message);
  psi_shutdown();
  std::exit(1);
}
