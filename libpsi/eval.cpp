/*
 * Runs compiled instruction cells on a register machine. The loop in run() dispatches on R.x, and
 * each helper either leaves the next instruction there or answers false to end the loop with the
 * result in R.a. Calls branch on the type of the accumulator, and returns pop heap frames through
 * do_return(). A failing step records its report first, then error_path() steers to the bad-code
 * instruction, which starts the script handler. eval_code() links the registers into the
 * collector's roots, arms a catch frame around the loop and relies on EvalExit to undo its set-up.
 * Nested evaluations share the depth, the level serial, the source register and the trace
 * exclusions.
 */
#include "libpsi/eval.h"

#include <cerrno>
#include <cstdio>

#include "libnvlocal/catch_frame.h"
#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/module.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

const void* untraced_primitive = nullptr;

namespace {

// A closure's parameter count packs two things: the low 12 bits hold the number of required
// arguments, and this bit says that a list of further arguments follows. So 0x1002 means two
// required arguments and a rest list.
constexpr int kRestFlag = 0x1000;
constexpr int kRequiredMask = 0xFFF;

int depth = 0;
// Supplies the level numbers of nested evaluations. Leaving an evaluation does not lower it, so a
// later nested evaluation gets a number that no earlier one had since init_eval_roots().
long serial = 0;
// The expression named by the latest Source instruction. Error locations are taken from it, and it
// is a root because the code that held the expression may be gone by then.
Cell* source_register = nullptr;
Cell* exclusions = nullptr;

// How the machine loop ended.
enum class Stop { Halt, Error };

// R refers to the register set owned by eval_code(), so the registers survive when a native
// failure unwinds run() and the loop can be entered again.
struct Machine {
  RegisterSet& R;
  long level;

  void run();

 private:
  bool apply();
  bool apply_primitive();
  bool apply_closure();
  bool apply_continuation();
  bool apply_object();
  bool call_native(const NativeMethodEntry* method, void* object, Cell* target);
  bool construct(const ObjectSend& s);
  bool after_primitive(const PrimEntry* entry, bool recycle);
  void do_return();
  void error_path();
  bool error_instruction();
  bool error_done();
  Cell* lexical_rib_cell(int32_t address);
  bool global_store(Op op);
  void trace_call();
  void trace_return(Cell* name);
  void code_error();
};

bool frame_captured(Cell* f) { return f->flags & kCapturedFlag; }

// Shows the nesting depth before a trace line. The tens are printed as a number and the rest as
// plus signs: depth 3 gives "++", depth 12 gives "12+", and from 100 on "**" replaces the number.
// The walk stops at 1000 frames to bound the cost in deep recursion.
void depth_marker(Cell* f) {
  long frames = 0;
  for (Cell* p = f; p != Pnil && frames < 1000; p = car(p)) ++frames;
  long d = frames - 1;
  char buf[8];
  long plus = d - 1;
  if (d >= 100) {
    port_puts("**", user_error_port);
    plus = d % 10 - 1;
  } else if (d > 9) {
    std::snprintf(buf, sizeof buf, "%2ld", d);
    port_puts(buf, user_error_port);
    plus = d % 10 - 1;
  }
  for (long i = 0; i < plus; ++i) port_putc('+', user_error_port);
}

bool excluded(Cell* procedure) { return memq_pair(procedure, exclusions) != Pfalse; }

// Finds the pair that holds a lexical variable. The address has the rib number above bit 14 and
// the position in its low 15 bits: 0x10003 means two ribs out, fourth value. Neither walk tests
// for the end of its list, so the address must fit the environment. The pair is returned, not its
// value, so that SetLex can store into it.
Cell* Machine::lexical_rib_cell(int32_t address) {
  Cell* env = R.e;
  for (int32_t d = address >> 15; d > 0; --d) env = cdr(env);
  Cell* rib = car(env);
  for (int32_t i = address & 0x7FFF; i > 0; --i) rib = cdr(rib);
  return rib;
}

// Call this after recording the report, since recording clears the location. The location must be
// set before R.x changes, as R.x still names the failing instruction here.
void Machine::error_path() {
  set_error_location(source_register, R.x, R.f);
  R.x = code_bad;
}

void Machine::do_return() {
  Cell* f = R.f;
  // With no frame left the evaluation is finished; the halt instruction ends the loop and R.a
  // stays as the result.
  if (f == Pnil) {
    R.x = code_halt;
    return;
  }
  // On a frame this flag requests that its return be printed. It is cleared afterwards, so a
  // captured frame that is returned through again does not print twice.
  if (f->flags & kReadOnlyFlag) {
    depth_marker(f);
    port_puts("] => ", user_error_port);
    print_to_port(R.a, user_error_port, PrintMode::Short);
    port_putc('\n', user_error_port);
    f->flags &= static_cast<uint8_t>(~kReadOnlyFlag);
  }
  // Everything needed is copied out before the release, because a released frame may be reused at
  // once.
  FrameBlock* b = frame_block(f);
  R.x = b->code;
  R.e = b->env;
  R.r = b->args;
  R.f = car(f);
  release_frame(f);
}

void Machine::trace_call() {
  if (excluded(R.a)) return;
  depth_marker(R.f);
  port_puts("[(", user_error_port);
  print_to_port(R.a, user_error_port, PrintMode::ProcName);
  port_putc(' ', user_error_port);
  print_to_port(R.r, user_error_port, PrintMode::Arguments);
  port_puts(")\n", user_error_port);
}

void Machine::trace_return(Cell* name) {
  depth_marker(R.f);
  port_puts("] ", user_error_port);
  if (name) {
    print_name(symbol_name(name), user_error_port);
    port_puts(" ", user_error_port);
  }
  port_puts("=> ", user_error_port);
  print_to_port(R.a, user_error_port, PrintMode::Short);
  port_putc('\n', user_error_port);
}

// After a native call answered: error, continue-with-code, abort or return.
bool Machine::after_primitive(const PrimEntry* entry, bool recycle) {
  // On an error the argument list is neither recycled nor dropped, because the report may hold
  // that very list, as the one recorded by atan does.
  if (R.a == BAD) {
    error_path();
    return true;
  }
  if (recycle && !frame_captured(R.f)) recycle_list(R.r, entry->name);
  R.r = Pnil;
  // The answered cell is used twice. Its cdr runs first, under a frame whose return code is the
  // cell itself; when that code returns, the Eval case goes on with the car.
  if (is_op(R.a, Op::Eval) && (entry->flags & kPrimMayAnswerCode)) {
    R.f = newframe(R.a, R.e, Pnil, R.f);
    R.x = cdr(R.a);
    return true;
  }
  if (abort_flag) return false;
  if ((global_trace & 0x10) && entry != untraced_primitive) {
    Cell* s = lookup_symbol(entry->name);
    trace_return(s);
  }
  do_return();
  return true;
}

bool Machine::apply_primitive() {
  auto* entry = static_cast<const PrimEntry*>(R.a->d.v);
  // A negative count accepts any number of arguments and leaves the check to the primitive. The
  // report's object is the whole call, the procedure followed by its arguments.
  if (entry->nargs >= 0 && list_length(R.r) != entry->nargs) {
    psi_error_obj("ARGSWRONG", "psi", entry->name, cons(R.a, R.r));
    error_path();
    return true;
  }
  R.a = entry->function(R.r);
  return after_primitive(entry, entry->flags & kPrimNoKeepArgs);
}

// A closure is laid out as (name (code . count) . environment). Entering it pushes no frame: the
// Frame instruction did that beforehand for calls that must return here, and a tail call reuses
// the current one.
bool Machine::apply_closure() {
  Cell* closure = R.a;
  Cell* code_pair = car(cdr(closure));
  int count = fixnum_value(cdr(code_pair));
  long n = list_length(R.r);
  if (n != count) {
    int required = count & kRequiredMask;
    if (!(count & kRestFlag)) {
      psi_error_objs("ARGSWRONG", "psi", "", cons(closure, R.r), source_register);
      error_path();
      return true;
    }
    if (n < required) {
      psi_error_objs("ARGSMISSING", "psi", "", cons(closure, R.r), source_register);
      error_path();
      return true;
    }
    // Without required parameters the whole list becomes the single rest value: (1 2) turns into
    // ((1 2)), and no arguments give (()).
    if (required == 0) {
      R.r = cons(R.r, Pnil);
    } else {
      // A captured frame may share the tail of r: copy the required part.
      if (frame_captured(R.f)) {
        Cell* copy = newlist(required, nullptr);
        Cell* src = R.r;
        for (Cell* p = copy; p != Pnil; p = cdr(p), src = cdr(src)) set_car(p, car(src));
        Cell* last = copy;
        while (cdr(last) != Pnil) last = cdr(last);
        set_cdr(last, src);
        R.r = copy;
      }
      // Wraps the surplus in place. With two required parameters, last stops at the second pair
      // and (1 2 3 4) becomes (1 2 (3 4)); with exactly two arguments the rest value is the empty
      // list.
      Cell* last = R.r;
      for (int i = 1; i < required; ++i) last = cdr(last);
      set_cdr(last, cons(cdr(last), Pnil));
    }
  }
  // The argument list itself becomes the innermost rib, without a copy, so whoever builds it must
  // not go on using its pairs.
  R.x = car(code_pair);
  R.e = cons(R.r, cdr(cdr(closure)));
  R.a = Pnil;
  R.r = Pnil;
  return true;
}

bool Machine::apply_continuation() {
  Cell* k = R.a;
  if (list_length(R.r) != 1) {
    psi_error_obj("ARGSWRONG", "psi", "", cons(k, R.r));
    error_path();
    return true;
  }
  if (k->d.i != level) {
    psi_error_obj("BADCONT", "psi", "", k);
    error_path();
    return true;
  }
  // Frames that the jump abandons can be reused, but only down to the first captured one, since a
  // continuation still refers to the chain from there. The link is read before the release.
  for (Cell* f = R.f; f != Pnil && !frame_captured(f);) {
    Cell* next = car(f);
    release_frame(f);
    f = next;
  }
  // The continuation's frame is only installed here. The return instruction then pops it and
  // restores its environment and argument list, which is why both registers can be emptied.
  R.f = car(k);
  R.e = Pnil;
  R.a = car(R.r);
  R.r = Pnil;
  R.x = code_return;
  return true;
}

// ---- objects: messages to instances and classes -----------------------------

// Calls a native method or constructor after the count check; the target
// (the object applied) stays in a while the native code runs.
bool Machine::call_native(const NativeMethodEntry* method, void* object, Cell* target) {
  if (method->nargs >= 0 && list_length(R.r) != method->nargs) {
    psi_error_obj("ARGSWRONG", "psi", symbol_name(method->symbol ? method->symbol : intern(method->name)),
                  cons(target, R.r));
    error_path();
    return true;
  }
  R.a = target;
  Cell* result = method->function(object, R.r);
  if (result == BAD) {
    error_path();
    return true;
  }
  R.a = result;
  R.r = Pnil;
  do_return();
  return true;
}

// A script constructor is merely entered here, so its new environment is noted in the link while
// its code is still to run. A native constructor has already finished and returned: its answer is
// stored as the native part, and the accumulator gets the completed instance instead.
bool Machine::construct(const ObjectSend& s) {
  if (s.apply) {
    R.a = s.result;
    apply_closure();
    // After a wrong argument count R.e is still the caller's environment and must not be recorded
    // as the constructor's.
    if (R.x != code_bad) psioop_set_constructor_env(s.link, R.e);
    return true;
  }
  if (!call_native(s.method, s.instance, s.instance)) return false;
  if (R.x == code_bad) return true;
  psioop_set_native(s.link, R.a);
  R.a = psioop_complete_instance(s.instance);
  return true;
}

bool Machine::apply_object() {
  Cell* object = R.a;
  // The send gets the address of R.r, so it can change the argument list before the method sees
  // it.
  ObjectSend s = psioop_send(object, &R.r, R.e);
  if (s.result == BAD) {
    error_path();
    return true;
  }
  // When general call tracing is on, apply() has printed this call already.
  if (s.trace && !(global_trace & 0x08)) trace_call();
  // The link marks a construction and has to be tested first, because construct() uses the same
  // method and apply fields as an ordinary message.
  if (s.link) return construct(s);
  if (s.method) return call_native(s.method, s.native, object);
  if (s.apply) {
    R.a = s.result;
    return apply_closure();
  }
  R.a = s.result;
  R.r = Pnil;
  do_return();
  return true;
}

bool Machine::apply() {
  if (global_trace & 0x08) trace_call();
  switch (type_of(R.a)) {
    case CellType::Closure:
      return apply_closure();
    case CellType::Primitive:
      return apply_primitive();
    case CellType::Continuation:
      return apply_continuation();
    case CellType::Object:
      return apply_object();
    case CellType::EmptyList:
      psi_error_obj("NULLAPP", "psi", "", Pnil);
      error_path();
      return true;
    default:
      psi_error_obj("BADAPP", "psi", "", R.a);
      error_path();
      return true;
  }
}

bool Machine::error_instruction() {
  // An error inside the handler is reported natively and ends the evaluation. Calling the handler
  // again for it could repeat without end.
  if (in_error_handler) {
    report_current_error(current_error_report());
    in_error_handler = false;
    reset_error_report();
    R.a = BAD;
    return false;
  }
  // Without a usable handler the evaluation ends with BAD and the report is left in place, so that
  // the caller can still examine it.
  if (current_error_handler == suppressed_error_handler || !is_procedure(current_error_handler)) {
    R.a = BAD;
    return false;
  }
  if (global_trace & 0x38) port_puts("Using error procedure...\n", user_error_port);
  in_error_handler = true;
  R.x = handler_call_code(current_error_handler, current_error_report());
  return true;
}

bool Machine::error_done() {
  errno = 0;
  reset_error_report();
  // If the flag is still set, the handler simply ran to its end, and the evaluation is given up
  // with BAD. If it was cleared in the meantime, execution goes on by returning from the current
  // frame.
  if (in_error_handler) {
    in_error_handler = false;
    R.a = BAD;
    return false;
  }
  Cell* loc = error_location();
  // The location is (expression place instruction frame). Emptying the fourth element keeps a
  // handled error from holding on to the whole frame chain.
  if (is_pair(loc) && is_pair(cdr(loc)) && is_pair(cddr(loc)) && is_pair(cdr(cddr(loc))))
    set_car(cdr(cddr(loc)), Pnil);
  do_return();
  return true;
}

bool Machine::global_store(Op op) {
  Cell* s = car(R.x);
  const char* what = op == Op::Define ? "define" : "set!";
  // Only set! requires an existing value; define may create the binding. Both refuse a read-only
  // symbol.
  if (op == Op::Set && symbol_value(s) == NON) {
    psi_error_obj("UNBOUNDVAR", "psi", what, s);
    error_path();
    return true;
  }
  if (is_readonly(s)) {
    psi_error_obj("READONLY", "psi", what, s);
    error_path();
    return true;
  }
  // One test covers both trace bits, 0x40 for redefinition warnings and 0x08 for calls, so that an
  // untraced store skips the whole block.
  if (global_trace & 0x48) {
    Cell* old = symbol_value(s);
    if ((global_trace & 0x40) && old != NON) {
      port_puts("[warning: redefining ", user_error_port);
      print_to_port(s, user_error_port, PrintMode::Write);
      port_puts(": ", user_error_port);
      print_to_port(old, user_error_port, PrintMode::Short);
      port_puts(" => ", user_error_port);
      print_to_port(R.a, user_error_port, PrintMode::Short);
      port_puts(" ]\n", user_error_port);
    }
    if (global_trace & 0x08) {
      port_puts(op == Op::Define ? "[(define " : "[(set! ", user_error_port);
      print_to_port(s, user_error_port, PrintMode::Write);
      port_putc(' ', user_error_port);
      print_to_port(R.a, user_error_port, PrintMode::Short);
      port_puts(")]\n", user_error_port);
    }
  }
  // An anonymous closure takes the name of the first global it is stored in and keeps it when it
  // is stored elsewhere later.
  if (is(R.a, CellType::Closure) && car(R.a) == Pnil) set_car(R.a, s);
  if (op == Op::Define && is(R.a, CellType::Object)) psioop_set_name(R.a, s);
  set_symbol_value(s, R.a);
  R.a = Punspec;
  R.x = cdr(R.x);
  return true;
}

// Unlike error_path(), this goes to the halt instruction with BAD in the accumulator, so no script
// handler runs and the loop ends on its next turn.
void Machine::code_error() {
  char text[64];
  std::snprintf(text, sizeof text, "panic: code error: *%d*\n", R.x->type);
  port_puts(text, user_error_port);
  set_error_location(source_register, R.x, R.f);
  R.a = BAD;
  R.x = code_halt;
}

// The dispatch loop: one case per instruction, slow paths in helpers.
void Machine::run() {
  for (;;) {
    // x is a local copy, while R.x is a register the collector knows. Cases that allocate
    // therefore read the instruction again from R.x when they move on.
    Cell* x = R.x;
    switch (op_of(x)) {
      case Op::Const:
        R.a = car(x);
        R.x = cdr(x);
        continue;
      case Op::ConstArg:
        R.a = car(x);
        R.r = cons(R.a, R.r);
        R.x = cdr(R.x);
        continue;
      case Op::Access:
      case Op::AccessArg: {
        Cell* v = symbol_value(car(x));
        if (v == NON) {
          psi_error_obj("UNBOUNDVAR", "psi", "", car(x));
          error_path();
          continue;
        }
        R.a = v;
        if (is_op(x, Op::AccessArg)) R.r = cons(v, R.r);
        R.x = cdr(R.x);
        continue;
      }
      case Op::Refer:
        R.a = car(lexical_rib_cell(fixnum_value(car(x))));
        R.x = cdr(x);
        continue;
      case Op::ReferArg:
        R.a = car(lexical_rib_cell(fixnum_value(car(x))));
        R.r = cons(R.a, R.r);
        R.x = cdr(R.x);
        continue;
      case Op::Test:
        // Only Pfalse counts as false: it takes the cdr, while any other value, the empty list
        // included, takes the car.
        R.x = R.a == Pfalse ? cdr(x) : car(x);
        R.a = Punspec;
        continue;
      case Op::Set:
      case Op::Define:
        global_store(op_of(x));
        continue;
      case Op::SetLex:
        set_car(lexical_rib_cell(fixnum_value(car(x))), R.a);
        R.a = Punspec;
        R.x = cdr(x);
        continue;
      case Op::Frame:
        // The arguments gathered so far belong to the outer call. They are saved with the return
        // code and environment, and the inner call starts with an empty list.
        R.f = newframe(car(x), R.e, R.r, R.f);
        R.r = Pnil;
        R.x = cdr(R.x);
        continue;
      case Op::Return:
        if ((global_trace & 0x10) && car(x) != Pnil && !excluded(symbol_value(car(x))))
          trace_return(car(x));
        do_return();
        continue;
      case Op::Halt:
        return;
      case Op::Argument:
        R.r = cons(R.a, R.r);
        R.x = car(R.x);
        continue;
      case Op::ApplyWithArgs: {
        Cell* operand = car(x);
        R.a = car(operand);
        long n = list_length(cdr(operand));
        // The operands are part of the code and serve each execution of this instruction. The
        // callee turns its list into a rib and may rewrite or recycle it, so it gets a copy.
        Cell* copy = newlist(n, nullptr);
        Cell* src = cdr(car(R.x));
        for (Cell* p = copy; p != Pnil; p = cdr(p), src = cdr(src)) set_car(p, car(src));
        R.r = copy;
        if (!apply()) return;
        continue;
      }
      case Op::Apply:
        if (!apply()) return;
        continue;
      case Op::Close:
        R.a = make_closure(car(x), R.e);
        R.x = cdr(R.x);
        continue;
      // Applies a body directly to the arguments without making a closure. If the count does not
      // match, a temporary closure is built from the same code and count, so that apply_closure()
      // can gather rest arguments or report the error.
      case Op::OpenApp: {
        int count = fixnum_value(car(x));
        if (list_length(R.r) != count) {
          // Same adjustment and checks as a closure call.
          Cell* closure = make_closure(cons(cdr(x), car(x)), R.e);
          R.a = closure;
          apply_closure();
          continue;
        }
        R.e = cons(R.r, R.e);
        R.a = Pnil;
        R.r = Pnil;
        R.x = cdr(R.x);
        continue;
      }
      case Op::Continuate: {
        // The continuation shares the live frame chain instead of copying it. The frames must be
        // marked before execution goes on, or the next return could recycle them.
        Cell* k = newcell(CellType::Continuation);
        k->a.p = R.f;
        k->d.i = level;
        capture_frames(R.f);
        R.a = k;
        R.x = car(R.x);
        continue;
      }
      case Op::Letrec: {
        long count = fixnum_value(car(x));
        Cell* rib = newlist(count, nullptr);
        for (Cell* p = rib; p != Pnil; p = cdr(p)) set_car(p, Punspec);
        // The rib is parked in the accumulator so that the collector can find it while the next
        // line allocates.
        R.a = rib;
        R.e = cons(rib, R.e);
        R.a = Pnil;
        R.r = Pnil;
        R.x = cdr(R.x);
        continue;
      }
      case Op::ErrDone:
        if (!error_done()) return;
        continue;
      case Op::Prim:
      case Op::FPrim: {
        // The argument count is not checked here, unlike in apply_primitive(), so the code must
        // have been built with a fitting one. FPrim differs from Prim in letting the argument
        // pairs be recycled.
        auto* entry = static_cast<const PrimEntry*>(x->a.v);
        if (global_trace & 0x08) {
          R.a = cdr(x);
          trace_call();
        }
        R.a = entry->function(R.r);
        if (!after_primitive(entry, is_op(x, Op::FPrim))) return;
        continue;
      }
      case Op::Bad:
        if (!error_instruction()) return;
        continue;
      case Op::Source:
        source_register = car(x);
        if (global_trace & 0x20) {
          port_puts("[src: ", user_error_port);
          print_to_port(car(x), user_error_port, PrintMode::Medium);
          port_puts("]\n", user_error_port);
        }
        R.x = cdr(x);
        continue;
      case Op::SrcRef:
        R.x = cdr(x);
        continue;
      case Op::Eval:
        R.x = car(x);
        continue;
      case Op::CurEnv:
        R.a = R.e;
        R.x = car(x);
        continue;
      case Op::SetEnv:
        R.a = R.e;
        // Within a call the new environment is put in the frame and takes effect on return; at the
        // outermost level it replaces the register at once. The old one is the answer.
        if (R.f != Pnil)
          frame_block(R.f)->env = car(x);
        else
          R.e = car(x);
        R.x = cdr(x);
        continue;
      // This renames a closure in any case, whereas DefineName below leaves an existing name
      // alone.
      case Op::ClosureName:
        if (is(R.a, CellType::Closure)) set_car(R.a, car(x));
        R.x = cdr(x);
        continue;
      case Op::DefineName:
        if (is(R.a, CellType::Closure) && car(R.a) == Pnil) set_car(R.a, car(x));
        R.x = cdr(x);
        continue;
      case Op::ReferApply:
        code_error();
        continue;
    }
    // Reached for an operation that no case covers, since each case above continues or returns.
    code_error();
  }
}

const char* state_text(InterpState s) {
  switch (s) {
    case InterpState::NotInitialised:
      return "without being initialized";
    case InterpState::ShutDown:
      return "after being shut down";
    case InterpState::Ready:
    case InterpState::Damaged:
      break;
  }
  return "after being unrecoverably damaged";
}

// Leaves an evaluation however it ends (return or unwinding).
struct EvalExit {
  RegisterSet& R;
  size_t stack_position;
  Cell* chain;
  // The register set lives on the native stack and must be unlinked before that stack goes away.
  // The protection chain is cut back only when entries made during the evaluation are left, as
  // after an unwound native call.
  ~EvalExit() {
    pop_register_set(&R);
    gc_stack_restore(stack_position);
    --depth;
    if (protect_chain_head() != chain) gc_end_prot(chain);
  }
};

}  // namespace

void init_eval_roots() {
  // The variables get a valid cell before they become roots, because a collection may follow any
  // registration.
  source_register = Pnil;
  exclusions = Pnil;
  add_root_slot(&source_register);
  add_root_slot(&exclusions);
  depth = 0;
  serial = 0;
}

int eval_depth() { return depth; }
Cell* trace_exclusions() { return exclusions; }
void add_trace_exclusion(Cell* procedure) { exclusions = cons(procedure, exclusions); }

Cell* eval_code(Cell* code) {
  if (interp_state != InterpState::Ready) {
    errno = 0;
    psi_fatal("internal error: invoked %s", state_text(interp_state));
  }
  RegisterSet R{Pnil, code, Pnil, Pnil, Pnil, nullptr};
  push_register_set(&R);
  abort_flag = false;
  ++depth;
  // Outermost evaluations share level 0, so a continuation captured in one top-level run can be
  // invoked in a later one. A nested evaluation gets a number of its own, which makes foreign
  // continuations fail with BADCONT.
  long level = depth == 1 ? 0 : ++serial;
  if (depth == 1) source_register = Pnil;  // no stale location from an earlier run
  // Built after the registers are linked and the depth is raised, because its destructor undoes
  // both.
  EvalExit exit{R, gc_stack_position(), protect_chain_head()};
  // Read before the own catch frame is armed, so it tells whether another failure has anywhere to
  // travel.
  CatchFrame* outer = current_catch_frame();
  Machine machine{R, level};
  // One pass lasts until the machine stops or a native failure unwinds it. After a script error
  // the next pass resumes with the registers as they were, now at the bad-code instruction.
  for (;;) {
    bool resume = false;
    catch_frame([&] { machine.run(); },
                [&] {
                  // The unwound native calls never popped their entries, so the stack is cut back
                  // before anything else allocates.
                  gc_stack_restore(exit.stack_position);
                  if (take_scheme_failure()) {
                    // The failure bypassed error_path(), so its two steps are repeated here.
                    set_error_location(source_register, R.x, R.f);
                    R.x = code_bad;
                    resume = true;
                    return;
                  }
                  if (!outer) psi_fatal("eval: longjmp with nowhere to jmp to%s", "");
                });
    if (!resume) break;
  }
  return R.a;
}
