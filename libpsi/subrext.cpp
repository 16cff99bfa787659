// The module "extensions": list utilities, leaving, eval and macros, time,
// format, compiler and trace switches, errors and the error handler,
// running programs, self-test and memory, enciphered script files,
// read-only marking, sorting and file names.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "libnvlocal/path_utils.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/hooks.h"
#include "libpsi/init.h"
#include "libpsi/prim_util.h"
#include "libpsi/print.h"
#include "libpsi/psicrypt.h"
#include "libpsi/psioop.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "platform/spawn.h"

namespace {

// Holds the script-callable primitives of one module, together with the tables that make them
// known to the interpreter. A primitive receives its arguments as one list, picks them out with
// arg1 to arg3, and returns a cell; bad input is answered by returning what psi_error_obj or a
// related reporter gives. Some primitives work by changing interpreter-wide state, such as the
// quit flags, the current error handler and the compiler switches. Functions that build structure
// in several steps either root their cells with GC_BEGIN and protect, or reserve cells beforehand
// with need_cells. The descriptor at the end ties together the header, the primitive table, the
// init hook and the option symbols.
constexpr const char* kModule = "extensions";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}


Cell* p_closure_p(Cell* a) { return boolean(is(arg1(a), CellType::Closure)); }

// Builds a new list and leaves the argument untouched: (1 2 3) grows as (1), (2 1), (3 2 1). An
// improper list is reported with its non-list tail, so (1 2 . 3) complains about 3.
Cell* p_reverse(Cell* a) {
  GC_BEGIN;
  protect(a);
  Cell* result = Pnil;
  Cell* l = arg1(a);
  for (; is_pair(l); l = cdr(l)) {
    result = cons(car(l), result);
    // The new head must be rooted before the next cons, which may collect; the older cells stay
    // reachable through its cdr.
    protect(result);
  }
  if (l != Pnil) return invargs("reverse", l);
  return result;
}

// Raises only abort_flag, whereas set-quit-value! also stores a value and raises quit_flag.
Cell* p_quit(Cell*) {
  abort_flag = true;
  return Punspec;
}

// The argument is checked before anything is stored, so a bad one leaves the value and both flags
// as they were.
Cell* p_set_quit_value(Cell* a) {
  long n;
  if (!exact_integer_arg(arg1(a), "set-quit-value!", n)) return invargs("set-quit-value!", arg1(a));
  quit_value = n;
  quit_flag = true;
  abort_flag = true;
  return Punspec;
}

// Takes zero or one argument and tests the count itself, since its table entry says -1. Without an
// argument the exit code is 0. The interpreter is shut down before std::exit ends the process, so
// no value gets back to the script.
Cell* p_exit_immediately(Cell* a) {
  if (a != Pnil && cdr(a) != Pnil) return psi_error_obj("WRONGNARGS", kModule, "exit-immediately", a);
  int code = 0;
  if (a != Pnil) {
    long n;
    if (!exact_integer_arg(arg1(a), "exit-immediately", n)) return invargs("exit-immediately", arg1(a));
    code = static_cast<int>(n);
  }
  psi_shutdown();
  std::exit(code);
}

// What comes back on success is compiled code, not the value of the expression. The compiler's own
// failure mark, code_bad, has to be turned into BAD, the failure value that callers of primitives
// test for.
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

// Shared by the four compiler switches. With no argument it only reports the flag; otherwise #f
// clears it and any other value, 0 included, sets it. The old setting is returned, so a script can
// put it back later.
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
  long n;
  if (!exact_integer_arg(arg1(a), "set-global-trace!", n)) return invargs("set-global-trace!", arg1(a));
  int old = global_trace;
  // Just the low eight bits are kept: 256 becomes 0, 257 becomes 1 and -1 becomes 255. The caller
  // gets the previous level, not the new one.
  global_trace = static_cast<int>(n & 0xFF);
  return make_fixnum(old);
}

// Answers with the whole exclusion list after the addition, not just the procedure that was added.
Cell* p_do_not_global_trace(Cell* a) {
  if (!is_procedure(arg1(a))) return invargs("do-not-global-trace", arg1(a));
  add_trace_exclusion(arg1(a));
  return trace_exclusions();
}

bool is_name(Cell* c) { return is_symbol(c) || is_string_like(c); }
// Anything that is not a symbol is read as a string, so call this only after is_name has accepted
// the cell.
const char* name_text(Cell* c) { return is_symbol(c) ? symbol_name(c) : string_bytes(c); }

// Needs a list of at least three items whose first three pass is_name; both callers check that
// first. A fourth and fifth item are handed on as error objects, with nullptr standing for an
// absent one.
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

// Accepts two shapes. Three to five arguments that start with three names are passed to
// report_from; anything else is a free message. So (error "bad" 1 2) has three arguments, but 1 is
// no name: "bad" becomes the message, and the rest becomes a newline, 1, a newline, 2.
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

// The strict counterpart of error: a wrong count or a non-name is refused instead of being treated
// as a free message. The count is tested first because arg1 to arg3 need three items to be there.
Cell* p_do_error(Cell* a) {
  long n = list_length(a);
  if (n < 3) return psi_error_obj("LESSARGS", kModule, "do-error", a);
  if (n > 5) return psi_error_obj("MOREARGS", kModule, "do-error", a);
  if (!is_name(arg1(a))) return psi_error_obj("WANTSYMBOL", kModule, "do-error", arg1(a));
  if (!is_name(arg2(a))) return psi_error_obj("WANTSTRING", kModule, "do-error", arg2(a));
  if (!is_name(arg3(a))) return psi_error_obj("WANTSTRING", kModule, "do-error", arg3(a));
  return report_from(a);
}

// Without an argument this is a query. With one it installs the new handler and returns the old
// one, so the caller can restore it afterwards.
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

// The flag is lowered before the report starts, so report_current_error already runs with
// in_error_handler false. Arguments are ignored.
Cell* p_initial_error_handler(Cell*) {
  in_error_handler = false;
  return report_current_error(current_error_report());
}

// Turns the packed count from nargs into a script value. A plain count n gives n; a count with bit
// 0x1000 set gives a one-element list of the low twelve bits, so 2 gives 2, 4098 gives (2) and
// 4096 gives (0). An unknown count gives #f.
Cell* p_procedure_to_nargs(Cell* a) {
  Cell* p = arg1(a);
  bool ok = is_procedure(p) || is(p, CellType::Macro) || is_op(p, Op::OpenApp) ||
            (is_pair(p) && is(car(p), CellType::Object));
  if (!ok) return invargs("procedure->nargs", p);
  if (is(p, CellType::Object) || is_pair(p)) return Pfalse;  // an object's count is unknown
  long n = nargs(p);
  // This test must precede the bit test: -1 has bit 0x1000 set too and would otherwise come out as
  // (4095).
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

// Does not stop anything itself but returns code for the evaluator to run: a Const that loads the
// value, followed by code_halt, wrapped in an Eval. The value must be a fixnum and defaults to 0.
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
  // The inner code is rooted because the next make_code needs a new cell while nothing else refers
  // to this one yet.
  protect(body);
  return make_code(Op::Eval, code_return, body);
}

Cell* p_make_readonly(Cell* a) { return boolean(make_readonly(arg1(a))); }
Cell* p_make_writeable(Cell* a) { return boolean(make_writeable(arg1(a))); }
Cell* p_readonly_p(Cell* a) { return boolean(is_readonly(arg1(a))); }

// An unset variable gives #f, while one that is set but empty gives an empty string, so scripts
// can tell the two apart.
Cell* p_getenv(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("getenv", arg1(a));
  const char* v = std::getenv(string_bytes(arg1(a)));
  return v ? make_cstring(v) : Pfalse;
}

// Reverses by turning the links round in the existing pairs, so no cells are needed. The old first
// pair ends up last: after reversing (1 2 3), a variable still holding that pair sees (1), and the
// caller must use the returned head.
Cell* p_reverse_x(Cell* a) {
  Cell* l = arg1(a);
  if (is_pair(l) && is_readonly(l)) return psi_error_obj("READONLY", kModule, "reverse!", l);
  Cell* result = Pnil;
  while (is_pair(l)) {
    // The rest of the list has to be saved first, because set_cdr overwrites the only link to it.
    Cell* next = cdr(l);
    set_cdr(l, result);
    result = l;
    l = next;
  }
  if (l != Pnil) return invargs("reverse!", a);
  return result;
}

// Turns rows into columns: ((1 2 3) (4 5 6)) gives ((1 4) (2 5) (3 6)). The rows must be proper
// lists of one length; a row shorter than the first is reported as INVARGS, a longer one as
// MOREARGS. No rows, or only empty rows, give the empty list.
Cell* p_list_transpose(Cell* a) {
  Cell* rows = arg1(a);
  if (rows == Pnil) return Pnil;
  if (!is_proper_list(rows)) return invargs("list-transpose", rows);
  for (Cell* r = rows; is_pair(r); r = cdr(r))
    if (!is_proper_list(car(r))) return invargs("list-transpose", rows);
  long width = list_length(car(rows));
  long height = list_length(rows);
  for (Cell* r = rows; is_pair(r); r = cdr(r)) {
    long n = list_length(car(r));
    if (n < width) return invargs("list-transpose", car(r));
    if (n > width) return psi_error_obj("MOREARGS", kModule, "list-transpose", car(r));
  }
  if (width == 0) return Pnil;
  // The new pairs are not protected, so the cells are reserved before building starts. Two rows of
  // three use 3 * (2 + 1) = 9 pairs, and 2 + 3 + 6 + 1 = 12 are asked for. No return may be added
  // before the closing need_cells(0).
  need_cells(height + width + height * width + 1);
  std::vector<Cell*> cursors;
  for (Cell* r = rows; is_pair(r); r = cdr(r)) cursors.push_back(car(r));
  Cell* columns = Pnil;
  Cell* last = Pnil;
  for (long c = 0; c < width; ++c) {
    Cell* column = Pnil;
    Cell* tail = Pnil;
    // The cursor is taken by reference so that its step along the row lasts until the next column.
    for (Cell*& cursor : cursors) {
      Cell* pair = cons(car(cursor), Pnil);
      cursor = cdr(cursor);
      // Appending at the tail keeps the row order without a reversal at the end.
      if (tail == Pnil) column = pair; else set_cdr(tail, pair);
      tail = pair;
    }
    Cell* link = cons(column, Pnil);
    if (last == Pnil) columns = link; else set_cdr(last, link);
    last = link;
  }
  need_cells(0);
  return columns;
}

Cell* p_seconds(Cell*) { return make_fixnum(static_cast<int32_t>(std::time(nullptr))); }

// Uses the machine's local time zone. In UTC, 0 gives "Thu Jan 01 00:00:00 1970". A time that
// cannot be converted or formatted is reported as a bad argument.
Cell* p_seconds_to_date_string(Cell* a) {
  long n;
  if (!exact_integer_arg(arg1(a), "seconds->date-string", n)) return invargs("seconds->date-string", arg1(a));
  std::time_t t = static_cast<std::time_t>(n);
  std::tm local{};
  char text[64];
  if (!localtime_r(&t, &local) || std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local) == 0)
    return invargs("seconds->date-string", arg1(a));
  return make_cstring(text);
}

// Milliseconds since the program started, in steps of 10 (100 ticks a second).
Cell* p_user_time(Cell*) {
  // Initialised once, on the first call, and then kept; the elapsed time is measured from here. A
  // steady clock is not moved by changes to the system time.
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The division drops the part below 10 ms, and the next line scales back to milliseconds: 1234
  // ms is 123 ticks, which gives 1230.
  long ticks = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
  return make_fixnum(static_cast<int32_t>((ticks * 1000 + 50) / 100));
}

// The argument is in whole seconds, and the calling thread is blocked for that long. Negative
// values are refused.
Cell* p_sleep(Cell* a) {
  long n;
  if (!exact_integer_arg(arg1(a), "sleep", n) || n < 0) return invargs("sleep", arg1(a));
  std::this_thread::sleep_for(std::chrono::milliseconds(n * 1000));
  return make_fixnum(0);
}

// format: ~% ~N newline, ~A ~C display, ~S write, ~T tab, ~<other> itself.
Cell* p_format(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "format", a);
  Cell* control = arg1(a);
  if (!is_string_like(control)) return invargs("format", control);
  std::string out;
  // The arguments not yet used. Only the A, C and S directives take one from it; running out is an
  // error, and so is having some left at the end.
  Cell* rest = cdr(a);
  const char* text = string_bytes(control);
  intptr_t n = string_length(control);
  for (intptr_t i = 0; i < n; ++i) {
    char c = text[i];
    // A tilde in last place has no directive after it and is copied as it is, which also keeps the
    // read of text[++i] inside the string. So "a~~b~" gives "a~b~".
    if (c != '~' || i + 1 == n) {
      out.push_back(c);
      continue;
    }
    char d = text[++i];
    switch (d) {
      case '%': case 'N': case 'n': out.push_back('\n'); break;
      case 'T': case 't': out.push_back('\t'); break;
      case '\0': break;
      case 'A': case 'a': case 'C': case 'c': case 'S': case 's': {
        if (!is_pair(rest)) return psi_error_obj("LESSARGS", kModule, "format", Pnil);
        bool display = d != 'S' && d != 's';
        out += cell_to_std_string(car(rest), display ? PrintMode::Display : PrintMode::Write);
        rest = cdr(rest);
        break;
      }
      default: out.push_back(d);
    }
  }
  if (rest != Pnil) return psi_error_obj("MOREARGS", kModule, "format", rest);
  return make_string_n(out.data(), static_cast<intptr_t>(out.size()));
}

// Primitives are left out on purpose of the test: set-procedure! refuses them, while
// copy-procedure admits them with a check of its own.
bool is_callable(Cell* c) { return is(c, CellType::Closure) || is(c, CellType::Continuation); }

// Overwrites the target cell in place, so each reference to the target sees the new behaviour at
// once. When the source is a closure, the target's own car is kept, and with it the name that
// set-procedure-symbol! stores there.
Cell* p_set_procedure(Cell* a) {
  Cell* target = arg1(a);
  Cell* source = arg2(a);
  if (!is_callable(target)) return psi_error_obj("WANTPROC", kModule, "set-procedure!", target);
  if (!is_callable(source)) return psi_error_obj("WANTPROC", kModule, "set-procedure!", source);
  if (is(source, CellType::Continuation)) target->a = source->a;  // frames, not a name
  target->type = source->type;
  target->d = source->d;
  return target;
}

// For closures and primitives the name sits in the car of the cell itself; objects keep theirs
// elsewhere and go through psioop_set_name.
Cell* p_set_procedure_symbol(Cell* a) {
  Cell* p = arg1(a);
  Cell* s = arg2(a);
  if (!is_symbol(s)) return psi_error_obj("WANTSYMBOL", kModule, "set-procedure-symbol!", s);
  if (is(p, CellType::Object)) {
    psioop_set_name(p, s);
    return Punspec;
  }
  if (!is(p, CellType::Closure) && !is(p, CellType::Primitive))
    return psi_error_obj("WANTPROC", kModule, "set-procedure-symbol!", p);
  set_car(p, s);
  return Punspec;
}

// The copy is shallow: a new cell with the same two fields, so whatever they point to is shared.
// Renaming or replacing the copy changes only its own cell and leaves the original alone.
Cell* p_copy_procedure(Cell* a) {
  Cell* p = arg1(a);
  if (is(p, CellType::Object)) return psioop_copy_object(p);
  if (!is_callable(p) && !is(p, CellType::Primitive))
    return psi_error_obj("WANTPROC", kModule, "copy-procedure", p);
  Cell* c = newcell(type_of(p));
  c->a = p->a;
  c->d = p->d;
  return c;
}

// The command line's words (blanks separate, double quotes group) start
// the program directly: no shell ever sees the text.
Cell* p_system(Cell* a) {
  // The whole argument list is tested here because the table lets any count through. A blank
  // command line or a failed start gives #f; otherwise the answer is #t, and the number that
  // spawn_program returned is not passed on.
  if (a == Pnil || !is_string_like(arg1(a))) return invargs("system", a);
  std::vector<std::string> words = win::split_program_words(string_bytes(arg1(a)));
  if (words.empty()) return Pfalse;
  return win::spawn_program(words) < 0 ? Pfalse : Ptrue;
}

Cell* p_make_path_name(Cell* a) {
  if (!is_string_like(arg1(a))) return psi_error_obj("WANTSTRING", kModule, "make-path-name", arg1(a));
  if (!is_string_like(arg2(a))) return psi_error_obj("WANTSTRING", kModule, "make-path-name", arg2(a));
  std::string path = join_path_string(string_bytes(arg1(a)), string_bytes(arg2(a)));
  return make_cstring(path.c_str());
}

Cell* p_get_newline_string(Cell*) { return make_cstring("\r\n"); }

Cell* p_need_cells(Cell* a) {
  if (!is_fixnum(arg1(a))) return invargs("need-cells", arg1(a));
  // Zero has to stop here, since need_cells(0) is the call that ends a reservation. For a positive
  // count that ending call follows directly, so nothing stays reserved once the primitive returns.
  if (fixnum_value(arg1(a)) <= 0) return Punspec;  // nothing to reserve
  need_cells(fixnum_value(arg1(a)));
  need_cells(0);
  return Punspec;
}

Cell* p_want_cells(Cell* a) {
  if (!is_fixnum(arg1(a))) return invargs("want-cells", arg1(a));
  long n = want_cells(fixnum_value(arg1(a)));
  return n ? make_fixnum(static_cast<int32_t>(n)) : Pfalse;
}

// 0 #f, 1 #t, anything else the symbol of its four bytes.
Cell* unpack_identifier(uint32_t id) {
  if (id == 0) return Pfalse;
  if (id == 1) return Ptrue;
  // The highest byte comes first, so 0x41424344 becomes the symbol ABCD. The fifth byte ends the
  // string for intern, and a zero byte among the four ends the name early.
  char name[5] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16),
                  static_cast<char>(id >> 8), static_cast<char>(id), 0};
  return intern(name);
}

// A file that cannot be opened is an error, not #f. The identifier from the header decides the
// answer; 0 means that psicrypt_open did not start, so psicrypt_close is called only for other
// values, and before the stream itself is closed.
Cell* p_file_compiled(Cell* a) {
  Cell* name = arg1(a);
  if (!is_string_like(name)) return psi_error_obj("WANTSTRING", kModule, "file-compiled?", name);
  FILE* f = std::fopen(string_bytes(name), "rb");
  if (!f) return psi_error_errno("IOERR", kModule, "file-compiled?", name);
  uint32_t id = psicrypt_open(f);
  if (id) psicrypt_close(f);
  std::fclose(f);
  return unpack_identifier(id);
}

// Goes into the header that *string-low-water* writes. Passed through unpack_identifier, it yields
// the symbol QVAP.
constexpr uint32_t kScriptIdentifier = 0x51564150;  // "QVAP"

// The cipher writes to a stream: a port without one (a string port) gets
// the enciphered bytes through a temporary file.
Cell* p_string_low_water(Cell* a) {
  Cell* in = arg1(a);
  Cell* out = arg2(a);
  if (!is_input_port(in)) return invargs("*string-low-water*", in);
  if (!is_output_port(out)) return invargs("*string-low-water*", out);
  if (!is_string_like(arg3(a))) return invargs("*string-low-water*", arg3(a));
  FILE* direct = port_stream(out);
  // From here on f is either the port's own stream or a temporary file. Only the temporary one may
  // be closed here, which is why the direct case returns before the fclose.
  FILE* f = direct ? direct : std::tmpfile();
  if (!f) return psi_error_errno("IOERR", kModule, "*string-low-water*", out);
  // The order is fixed: header, then each input byte up to the end of the port, then
  // psicrypt_close, before anything is read back.
  psicrypt_write_header(f, string_bytes(arg3(a)), kScriptIdentifier);
  for (int c; (c = port_getc(in)) != EOF;) psicrypt_putc(c, f);
  psicrypt_close(f);
  if (direct) return Punspec;
  // Switching a stream from writing to reading needs a repositioning call, and the copy has to
  // start at the first byte.
  std::rewind(f);
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
    port_write_block(block, static_cast<long>(n), out);
  std::fclose(f);
  return Punspec;
}

// Sorting.  The predicate answers whether its first argument belongs after
// its second.  Both sorts merge between two vectors that stay rooted, so
// every element is reachable while the predicate runs, and each call keeps
// its own state, so a predicate may sort too.  An inconsistent predicate
// gives some order, never an access out of bounds.
struct SortState {
  Cell* predicate;
  Cell* arguments;  // one reused two-element list
  // Once set it stays set for the rest of the sort, and the caller turns it into BAD.
  bool failed = false;
  bool three_way;   // sort-vector!: both orders asked
};

// Whether `b` must come before `a`.
bool goes_after(SortState& s, Cell* a, Cell* b) {
  // After a failure the predicate is not called again. Answering false makes the merge take the
  // left item, so it runs to its end and no element is lost or doubled.
  if (s.failed) return false;
  set_car(s.arguments, a);
  set_car(cdr(s.arguments), b);
  Cell* r = apply_procedure(s.predicate, s.arguments);
  if (r == BAD) {
    s.failed = true;
    return false;
  }
  // For sort-list! one question is enough, and any value but #f counts as yes.
  if (!s.three_way) return r != Pfalse;
  // For sort-vector! only #t counts, and the swapped question must not give #t as well. With >=
  // and two equal numbers both answers are #t, so they count as equal and keep their order; with >
  // and 7, 3 the answers are #t and #f, so 3 goes first.
  if (r != Ptrue) return false;
  set_car(s.arguments, b);
  set_car(cdr(s.arguments), a);
  Cell* q = apply_procedure(s.predicate, s.arguments);
  if (q == BAD) {
    s.failed = true;
    return false;
  }
  return q != Ptrue;
}

// Bottom-up merge of the items of vector `v` (count n) using `tmp`.
void merge_sort(SortState& s, Cell* v, Cell* tmp, long n, bool cars) {
  // The two vectors swap roles after each pass, so from holds the newest order.
  Cell* from = v;
  Cell* to = tmp;
  for (long width = 1; width < n; width *= 2) {
    for (long lo = 0; lo < n; lo += 2 * width) {
      // Both bounds are cut off at n for the last, incomplete run. With n = 5, width = 2 and lo =
      // 4, mid and hi are both 5: the right run is empty and the single item is just copied.
      long mid = std::min(lo + width, n);
      long hi = std::min(lo + 2 * width, n);
      long i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // The items are fetched through the vectors on each round, so no raw pointer into them is
        // held across a predicate call.
        Cell* left = vector_items(from)[i];
        Cell* right = vector_items(from)[j];
        // For sort-list! the items are pairs and their cars are compared. Ties take the left item,
        // which keeps equal elements in their original order.
        bool after = cars ? goes_after(s, car(left), car(right)) : goes_after(s, left, right);
        if (after) {
          vector_items(to)[k++] = right;
          ++j;
        } else {
          vector_items(to)[k++] = left;
          ++i;
        }
      }
      while (i < mid) vector_items(to)[k++] = vector_items(from)[i++];
      while (j < hi) vector_items(to)[k++] = vector_items(from)[j++];
    }
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in tmp. Five items need widths 1, 2 and 4, so
  // three passes, and must be copied back; four items need two and are already in v.
  if (from != v)
    for (long i = 0; i < n; ++i) vector_items(v)[i] = vector_items(from)[i];
}

// Sorts in place. The argument list is protected because it keeps both the vector and the
// predicate reachable. If the predicate fails, the result is BAD and the vector still holds the
// same elements, though perhaps in another order.
Cell* p_sort_vector(Cell* a) {
  Cell* v = arg1(a);
  Cell* pred = arg2(a);
  if (!is(v, CellType::Vector)) return invargs("sort-vector!", v);
  if (is_readonly(v)) return psi_error_obj("READONLY", kModule, "sort-vector!", v);
  if (!is_procedure(pred)) return invargs("sort-vector!", pred);
  GC_BEGIN;
  protect(a);
  long n = vector_count(v);
  Cell* tmp = make_filled_vector(Pnil, n);
  protect(tmp);
  Cell* args = list2(Pnil, Pnil);
  protect(args);
  SortState s{pred, args, false, true};
  merge_sort(s, v, tmp, n, false);
  return s.failed ? BAD : Punspec;
}

// Sorts the pairs themselves and then relinks them, so each value stays in its pair. With > as
// predicate, (3 1 2) returns (1 2 3), but a variable that held the old first pair now sees (3);
// the caller must use the result.
Cell* p_sort_list(Cell* a) {
  Cell* l = arg1(a);
  Cell* pred = arg2(a);
  if (l != Pnil && !is_pair(l)) return invargs("sort-list!", l);
  if (!is_procedure(pred)) return invargs("sort-list!", pred);
  if (!is_proper_list(l)) return psi_error_obj("WANTLIST", kModule, "sort-list!", l);
  // Each pair is checked before work starts, because relinking may write to the cdr of any of
  // them.
  for (Cell* p = l; is_pair(p); p = cdr(p))
    if (is_readonly(p)) return psi_error_obj("READONLY", kModule, "sort-list!", p);
  long n = list_length(l);
  // Empty and one-element lists are returned without calling the predicate.
  if (n < 2) return l;
  GC_BEGIN;
  protect(a);
  Cell* pairs = make_filled_vector(Pnil, n);
  protect(pairs);
  long i = 0;
  for (Cell* p = l; is_pair(p); p = cdr(p)) vector_items(pairs)[i++] = p;
  Cell* tmp = make_filled_vector(Pnil, n);
  protect(tmp);
  Cell* args = list2(Pnil, Pnil);
  protect(args);
  SortState s{pred, args, false, false};
  merge_sort(s, pairs, tmp, n, true);
  // Up to this point only the helper vectors have changed, so a failing predicate leaves the
  // list's links as they were.
  if (s.failed) return BAD;
  for (i = 0; i + 1 < n; ++i) set_cdr(vector_items(pairs)[i], vector_items(pairs)[i + 1]);
  // The pair that is now last may still point to its old successor; without this the result could
  // loop.
  set_cdr(vector_items(pairs)[n - 1], Pnil);
  return vector_items(pairs)[0];
}

const char* const kHeader[] = {kModule, "1.41", "1.3", "INVARGS", "LESSARGS", "MOREARGS",
                               "RANGECHECK", "READONLY", "WANTPROC", "WANTSYMBOL", nullptr};

// Each row gives the script name, the function, an unused slot, the argument count and flags.
// Functions with a fixed count read arg1 to arg3 without testing the length, so the count must
// match what they read; -1 goes with a varying list. The two functions that return code, eval and
// abort, carry 0x23 instead of 3. The row with a null name ends the scan in init_extensions.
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
    {"reverse!", p_reverse_x, nullptr, 1, 3},
    {"list-transpose", p_list_transpose, nullptr, 1, 3},
    {"seconds->date-string", p_seconds_to_date_string, nullptr, 1, 3},
    {"seconds", p_seconds, nullptr, 0, 3},
    {"user-time", p_user_time, nullptr, 0, 3},
    {"format", p_format, nullptr, -1, 3},
    {"set-procedure!", p_set_procedure, nullptr, 2, 3},
    {"set-procedure-symbol!", p_set_procedure_symbol, nullptr, 2, 3},
    {"copy-procedure", p_copy_procedure, nullptr, 1, 3},
    {"system", p_system, nullptr, -1, 3},
    {"sleep", p_sleep, nullptr, 1, 3},
    {"file-compiled?", p_file_compiled, nullptr, 1, 3},
    {"*string-low-water*", p_string_low_water, nullptr, 3, 3},
    {"need-cells", p_need_cells, nullptr, 1, 3},
    {"want-cells", p_want_cells, nullptr, 1, 3},
    {"sort-vector!", p_sort_vector, nullptr, 2, 3},
    {"sort-list!", p_sort_list, nullptr, 2, 3},
    {"make-path-name", p_make_path_name, nullptr, 2, 3},
    {"get-newline-string", p_get_newline_string, nullptr, 0, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};
// `system` takes these as options: each names itself.
Cell* standalone_symbol = nullptr;
Cell* iconic_symbol = nullptr;
// Both pointers start out null and are reachable through kDefinitions, so the symbols have to be
// filled in before this runs.
void bind_option_symbols() {
  set_symbol_value(standalone_symbol, standalone_symbol);
  set_symbol_value(iconic_symbol, iconic_symbol);
}
// The evaluator never prints a return trace for set-global-trace!, so
// switching tracing off prints nothing.
void init_extensions() {
  // The row is found by its function pointer, so rows may be reordered freely. The pointer that is
  // kept refers to the static table and stays valid for the whole run.
  for (const PrimEntry* e = kPrimitives; e->name; ++e)
    if (e->function == p_set_global_trace) untraced_primitive = e;
  bind_option_symbols();
}

const ModuleInit kInit[] = {init_extensions, nullptr};

// Each row pairs a symbol's name with the address of the variable that is to receive it; a row of
// null pointers ends the list.
const DefinitionEntry kDefinitions[] = {{"standalone", &standalone_symbol, nullptr},
                                        {"iconic", &iconic_symbol, nullptr},
                                        {nullptr, nullptr, nullptr}};
}  // namespace

// The fields are filled by position, with null where this module has nothing to offer, so the
// order must follow the declaration of ModuleDescriptor.
const ModuleDescriptor extensions_module = {kHeader, kPrimitives, kInit,  nullptr,
                                            kDefinitions, nullptr, nullptr, nullptr};
