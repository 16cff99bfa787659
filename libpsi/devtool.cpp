// The module "development-tools": the parts of procedures, continuations,
// frames and code; global bindings; heap statistics, dumps and
// reachability; collector tuning; raw cell access.
//
// Raw access is limited to what keeps the heap sound: fields are answered
// only when they hold cells, and `set-cell!` copies only cells both of whose
// fields are cells (copying an owning cell would free its block twice).
#include <cstdio>
#include <vector>

#include "libnvlocal/memory.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/prim_util.h"
#include "libpsi/print.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

// Passed as the module of each report `err` stores, and also the first entry of `kHeader`.
constexpr const char* kModule = "development-tools";

// The list last given to `error-info`. Null means that `init_development_tools` has not run yet;
// after that it holds Pnil or a pair and is a root slot, so the collector keeps the list alive
// between calls.
Cell* error_info = nullptr;

// Stores a report and returns BAD, so a primitive can fail in a single return statement.
Cell* err(const char* symbol, const char* prim, Cell* object) {
  return psi_error_obj(symbol, kModule, prim, object);
}

bool is_plain_procedure(const Cell* c) {
  return is(c, CellType::Closure) || is(c, CellType::Primitive) ||
         is(c, CellType::Continuation);
}

// A closure's cdr is a pair whose car leads to the code and whose cdr is the environment. The
// nested `car` calls check nothing here, so callers test for a closure first.
Cell* closure_code(Cell* c) { return car(car(cdr(c))); }
// May be Pnil, for a continuation with no frame left; test for that before calling `frame_block`.
Cell* continuation_frame(Cell* k) { return car(k); }

// The field holds a cell pointer (not a raw value or a native block).
bool field_is_cell(const Cell* c, bool first) {
  // Types from 128 up are instructions. Their cdr counts as a cell, and so does their car, except
  // in Prim and FPrim, whose car is native.
  if (c->type >= 128) {
    bool native = is_op(c, Op::Prim) || is_op(c, Op::FPrim);
    return !(first && native);
  }
  switch (type_of(c)) {
    case CellType::Pair:
    case CellType::Closure:
    case CellType::Macro:
      return true;
    case CellType::Symbol:
    case CellType::Frame:
    case CellType::Continuation:
    case CellType::Primitive:
      // One comparison covers two layouts. For a symbol the result is true for the second field
      // and false for the first; for a frame, continuation or primitive it is the reverse.
      // `frame->next` relies on the car of a frame being a cell.
      return first != is(c, CellType::Symbol);
    default:
      return false;
  }
}

// Cells compared by identity throughout the interpreter. Overwriting one would change its meaning
// for all its holders, so `set-cell!` refuses them.
bool is_distinguished(const Cell* c) {
  return c == Pnil || c == Ptrue || c == Pfalse || c == Punspec || c == NON || c == BAD ||
         c == EOL || c == ENDF || c == Peof || is_preallocated(c);
}

// ---- procedures and code ----------------------------------------------------

Cell* p_procedure_env(Cell* a) {
  Cell* p = arg1(a);
  if (is(p, CellType::Closure)) return cdr(cdr(p));
  if (is(p, CellType::Continuation)) {
    Cell* f = continuation_frame(p);
    // A continuation with no frame answers the empty list, the same as a primitive does below, so
    // the caller cannot tell these two cases apart.
    return f == Pnil ? Pnil : frame_block(f)->env;
  }
  if (is(p, CellType::Primitive)) return Pnil;
  return err("WANTPROC", "procedure->env", p);
}

Cell* p_set_procedure_env(Cell* a) {
  Cell* p = arg1(a);
  Cell* env = arg2(a);
  if (!is_plain_procedure(p)) return err("WANTPROC", "set-procedure-env!", p);
  if (!is_pair(env)) return err("WANTLIST", "set-procedure-env!", env);
  // A primitive passes the procedure test but has no environment to replace. It answers Pnil
  // instead of Punspec, and a bad `env` has already been reported by then.
  if (is(p, CellType::Primitive)) return Pnil;
  if (is(p, CellType::Closure)) {
    // Changes the closure in place, in the same field that `procedure->env` reads.
    set_cdr(cdr(p), env);
  } else if (continuation_frame(p) != Pnil) {
    // Writes into the block of the topmost frame, so whatever else holds that frame sees the new
    // environment. A continuation without a frame is left as it is, with no error.
    frame_block(continuation_frame(p))->env = env;
  }
  return Punspec;
}

// The code of a procedure, or the cell itself when it is code; null else.
Cell* code_of(Cell* p) {
  // Tested first so that callers can pass a bare instruction as well as a procedure.
  if (is_code(p)) return p;
  if (is(p, CellType::Closure)) return closure_code(p);
  if (is(p, CellType::Continuation))
    return continuation_frame(p) == Pnil ? nullptr : frame_block(continuation_frame(p))->code;
  return nullptr;
}

Cell* p_procedure_code(Cell* a) {
  Cell* p = arg1(a);
  if (is(p, CellType::Primitive)) return Pfalse;
  if (!is_code(p) && !is_plain_procedure(p)) return err("WANTPROC", "procedure->code", p);
  Cell* code = code_of(p);
  // Null comes here from a continuation without a frame; it becomes false because a null pointer
  // must not reach Scheme code.
  return code ? code : Pfalse;
}

Cell* p_macro_code(Cell* a) {
  if (!is(arg1(a), CellType::Macro)) return err("WANTMACRO", "macro->code", arg1(a));
  return cdr(arg1(a));
}

// Finds a marker among the leading `srcref` and `source` cells.
Cell* body_marker(Cell* p, Op wanted, const char* prim) {
  if (is(p, CellType::Primitive)) return Pfalse;
  if (!is_code(p) && !is_plain_procedure(p)) return err("WANTPROC", prim, p);
  Cell* code = code_of(p);
  // Looks at two cells at most, and the markers may stand in either order. For code starting
  // SrcRef, Source with Source wanted, the first pass finds no match but goes on, and the second
  // returns the car of the Source cell.
  for (int i = 0; code && i < 2 && is_code(code); ++i, code = cdr(code)) {
    if (is_op(code, wanted)) return car(code);
    // Stops at the first real instruction, so a marker deeper in the body is not mistaken for the
    // procedure's own.
    if (!is_op(code, Op::Source) && !is_op(code, Op::SrcRef)) break;
  }
  return Pfalse;
}

Cell* p_procedure_src(Cell* a) { return body_marker(arg1(a), Op::Source, "procedure->src"); }
Cell* p_procedure_srcref(Cell* a) {
  return body_marker(arg1(a), Op::SrcRef, "procedure->srcref");
}

Cell* p_procedure_docstring(Cell* a) {
  Cell* p = arg1(a);
  if (is(p, CellType::Primitive)) return Pfalse;
  if (!is_code(p) && !is_plain_procedure(p)) return err("WANTPROC", "procedure->docstring", p);
  Cell* code = code_of(p);
  // Skips the leading markers, however many there are, to reach the first real instruction.
  while (code && is_code(code) && (is_op(code, Op::Source) || is_op(code, Op::SrcRef)))
    code = cdr(code);
  // A string constant loaded by the first instruction counts as the docstring, even when it is the
  // whole body and therefore also the result.
  if (code && is_op(code, Op::Const) && is_string_like(car(code))) return car(code);
  return Pfalse;
}

Cell* p_continuation_frame(Cell* a) {
  if (!is(arg1(a), CellType::Continuation)) return err("INVARGS", "continuation->frame", arg1(a));
  return continuation_frame(arg1(a));
}

Cell* p_continuation_p(Cell* a) { return boolean(is(arg1(a), CellType::Continuation)); }

Cell* p_current_environment(Cell* a) {
  if (a != Pnil && cdr(a) != Pnil) return err("MOREARGS", "current-environment", cdr(a));
  // The answer is an Eval instruction, not an environment. With no argument its next step is
  // CurEnv; with one argument it is SetEnv carrying that argument as operand, followed by
  // `code_return`.
  Cell* step = a == Pnil ? make_code(Op::CurEnv, code_return, Pnil)
                         : make_code(Op::SetEnv, car(a), code_return);
  GcBracket bracket;
  // The `make_code` call below allocates and may collect, and until it returns nothing else refers
  // to `step`.
  protect(step);
  return make_code(Op::Eval, code_return, step);
}

Cell* p_code_type_symbol(Cell* a) {
  if (!is_code(arg1(a))) return Pfalse;
  // Other cells got false above instead of an error, so this can be applied to whatever cell a
  // walk over code meets.
  return intern(type_name(arg1(a)->type));
}

Cell* p_code_p(Cell* a) { return boolean(is_code(arg1(a))); }
// False stands for a field that holds no cell, such as the native car of a Prim instruction. A
// field that really contains false gives the same answer.
Cell* p_code_car(Cell* a) { return field_is_cell(arg1(a), true) ? car(arg1(a)) : Pfalse; }
Cell* p_code_cdr(Cell* a) { return field_is_cell(arg1(a), false) ? cdr(arg1(a)) : Pfalse; }

Cell* frame_arg(Cell* a, const char* prim) {
  // On a wrong argument the report is already stored and BAD comes back. Callers must compare with
  // BAD before they use `frame_block`.
  if (!is(arg1(a), CellType::Frame)) return err("INVARGS", prim, arg1(a));
  return arg1(a);
}

Cell* p_frame_next(Cell* a) {
  Cell* f = frame_arg(a, "frame->next");
  // The link to the next frame is in the cell itself; code, environment and arguments are in the
  // separate frame block.
  return f == BAD ? BAD : car(f);
}
Cell* p_frame_code(Cell* a) {
  Cell* f = frame_arg(a, "frame->code");
  return f == BAD ? BAD : frame_block(f)->code;
}
Cell* p_frame_envr(Cell* a) {
  Cell* f = frame_arg(a, "frame->envr");
  return f == BAD ? BAD : frame_block(f)->env;
}
Cell* p_frame_args(Cell* a) {
  Cell* f = frame_arg(a, "frame->args");
  return f == BAD ? BAD : frame_block(f)->args;
}

// ---- bindings, heap and collector -------------------------------------------

Cell* p_top_level_bound_p(Cell* a) {
  if (!is_symbol(arg1(a))) return err("WANTSYMBOL", "top-level-bound?", arg1(a));
  // NON is the value of an unbound symbol, and `top-level-unbind!` writes the same marker. A
  // symbol bound to false or Pnil therefore still counts as bound.
  return boolean(symbol_value(arg1(a)) != NON);
}

Cell* p_top_level_unbind(Cell* a) {
  if (!is_symbol(arg1(a))) return err("WANTSYMBOL", "top-level-unbind!", arg1(a));
  // A read-only symbol keeps its binding, so the check has to come before the value is
  // overwritten.
  if (is_readonly(arg1(a))) return err("READONLY", "top-level-unbind!", arg1(a));
  set_symbol_value(arg1(a), NON);
  return Punspec;
}

Cell* p_heap_stats(Cell*) { return type_census(); }

Cell* p_error_info(Cell* a) {
  if (a == Pnil) return error_info;
  if (cdr(a) != Pnil) return err("MOREARGS", "error-info", a);
  // Looks at the first cell alone: a pair or Pnil is accepted, and the rest of the list is not
  // checked.
  if (!is_pair(arg1(a)) && arg1(a) != Pnil) return err("WANTLIST", "error-info", arg1(a));
  Cell* old = error_info;
  // From here on `old` is no longer held by the root slot. Nothing may allocate before it is
  // returned.
  error_info = arg1(a);
  return old;
}

// Which fields of a visited cell the walk follows.
enum class Walk { None, First, Second, Both, CloseBody };

Walk walk_of(const Cell* c) {
  if (is_pair(c)) return Walk::Both;
  if (!is_code(c)) return Walk::None;
  // Lists the instructions one by one without a default, so a compiler can warn when a new `Op` is
  // missing here. The return after the switch covers values outside the enum.
  switch (op_of(c)) {
    case Op::Const:
    case Op::Access:
    case Op::Refer:
    case Op::Set:
    case Op::SetLex:
    case Op::OpenApp:
    case Op::Letrec:
    case Op::Source:
    case Op::SrcRef:
      // The operand in the car is not followed: an object that appears just as the constant of a
      // Const instruction is not reached through it.
      return Walk::Second;
    case Op::Test:
    case Op::Frame:
    case Op::ApplyWithArgs:
      return Walk::Both;
    case Op::Argument:
    case Op::Continuate:
      return Walk::First;
    case Op::Close:
      // The operand of Close needs its own treatment, because the code to follow lies one level
      // down inside it.
      return Walk::CloseBody;
    case Op::ConstArg:
    case Op::AccessArg:
    case Op::ReferArg:
    case Op::Return:
    case Op::Halt:
    case Op::Apply:
    case Op::ErrDone:
    case Op::Prim:
    case Op::Bad:
    case Op::FPrim:
    case Op::Eval:
    case Op::Define:
    case Op::CurEnv:
    case Op::SetEnv:
    case Op::ClosureName:
    case Op::DefineName:
    case Op::ReferApply:
      return Walk::None;
  }
  return Walk::None;
}

bool can_reach(Cell* from, Cell* to) {
  // An explicit stack replaces recursion, so long lists and deep code cannot exhaust the native
  // stack.
  std::vector<Cell*> pending{from};
  while (!pending.empty()) {
    Cell* c = pending.back();
    pending.pop_back();
    // Comes before the flag test, so a target that an earlier walk flagged is still found when it
    // is popped.
    if (c == to) return true;
    // Flags outlast the call. A second query without `unmark-reached!` skips whatever the first
    // one visited and may answer false for a cell that is reachable.
    if (!c || (c->flags & kReachedFlag)) continue;
    // Set before the fields are pushed, which is what ends the walk on circular lists.
    c->flags |= kReachedFlag;
    switch (walk_of(c)) {
      case Walk::None:
        break;
      case Walk::First:
        pending.push_back(car(c));
        break;
      case Walk::Second:
        pending.push_back(cdr(c));
        break;
      case Walk::Both:
        // Pushed first so that the car is popped and explored first.
        pending.push_back(cdr(c));
        pending.push_back(car(c));
        break;
      case Walk::CloseBody:
        pending.push_back(cdr(c));
        // Adds the code at the head of the operand pair; the rest of the operand is not followed.
        if (is_pair(car(c))) pending.push_back(car(car(c)));
        break;
    }
  }
  return false;
}

Cell* p_can_reach_p(Cell* a) { return boolean(can_reach(arg1(a), arg2(a))); }

Cell* p_unmark_reached(Cell*) {
  clear_reached_flags();
  return Ptrue;
}

Cell* p_list_of_objects(Cell*) { return object_list(); }

Cell* p_time_collect(Cell* a) {
  // The setter doubles as the getter: timing is switched off for a moment to learn its old state,
  // then put back. A wrong argument further down thus leaves the setting unchanged.
  bool on = set_collection_timing(false);
  set_collection_timing(on);
  if (a == Pnil) return boolean(on);
  if (cdr(a) != Pnil) return err("MOREARGS", "time-collect", cdr(a));
  if (!is(arg1(a), CellType::Boolean)) return err("WANTBOOL", "time-collect", arg1(a));
  set_collection_timing(arg1(a) == Ptrue);
  return boolean(on);
}

Cell* p_io_buffer_size(Cell* a) {
  long old = io_buffer_size();
  if (a == Pnil) return make_fixnum(static_cast<int32_t>(old));
  if (!is_fixnum(arg1(a))) return err("WANTXNUM", "io-buffer-size", arg1(a));
  // Zero selects 4096 instead of being stored; the answer is the size in force before the call.
  set_io_buffer_size(fixnum_value(arg1(a)) == 0 ? 4096 : fixnum_value(arg1(a)));
  return make_fixnum(static_cast<int32_t>(old));
}

Cell* p_get_memory_address(Cell* a) {
  char text[32];
  // The collector does not move cells, so the text stays valid for as long as the cell lives.
  std::snprintf(text, sizeof text, "%p", static_cast<void*>(arg1(a)));
  return make_cstring(text);
}

Cell* p_dump_heap(Cell* a) {
  Cell* port = arg1(a);
  if (!is(port, CellType::OutputPort) && !is(port, CellType::OutputString) &&
      !is(port, CellType::IoPort))
    return err("WANTOPORT", "*dump-heap*", port);
  dump_heap(port);
  return Ptrue;
}

// A ratio below 1 would stop the collector's segment growth from ending.
Cell* p_gc_tuning(Cell* a) {
  long old[3];
  gc_ratios(old);
  long next[3];
  Cell* p = a;
  if (a != Pnil) {
    for (long& n : next) {
      // Too few values end here: for (2 3) the third pass finds Pnil, takes Pnil as the value and
      // reports WANTXNUM.
      Cell* v = is_pair(p) ? car(p) : Pnil;
      if (!is_fixnum(v)) return err("WANTXNUM", "gc-tuning", v);
      if (fixnum_value(v) < 1) return err("INVARGS", "gc-tuning", v);
      n = fixnum_value(v);
      // `p` must be a pair at this point, since Pnil would have failed the fixnum test.
      p = cdr(p);
    }
  }
  GcBracket bracket;
  Cell* list = list3(make_fixnum(static_cast<int32_t>(old[0])),
                     make_fixnum(static_cast<int32_t>(old[1])),
                     make_fixnum(static_cast<int32_t>(old[2])));
  // Applied after all three values have passed, so one bad value leaves the old ratios whole. The
  // answer lists the ratios from before the change.
  if (a != Pnil) set_gc_ratios(next[0], next[1], next[2]);
  return list;
}

// Copies only between cells whose two fields are cells, and never onto a
// distinguished or shared cell.
Cell* p_set_cell(Cell* a) {
  Cell* target = arg1(a);
  Cell* source = arg2(a);
  // Both fields must be cells. A pair or a Const instruction qualifies; a symbol fails on its
  // first field, a frame on its second, and a Prim instruction on its native car.
  if (is_distinguished(target) || !field_is_cell(target, true) || !field_is_cell(target, false))
    return err("INVARGS", "set-cell!", target);
  if (is_distinguished(source) || !field_is_cell(source, true) || !field_is_cell(source, false))
    return err("INVARGS", "set-cell!", source);
  target->type = source->type;
  // The mark belongs to the collector's work on one particular cell, so it is not copied. The
  // other flags are, including the one `can_reach` sets.
  target->flags = static_cast<uint8_t>(source->flags & ~kMarkFlag);
  target->a = source->a;
  target->d = source->d;
  return target;
}

void init_development_tools() {
  // Guards against a second run, which would drop the stored list and register the slot twice.
  if (!error_info) {
    error_info = Pnil;
    add_root_slot(&error_info);
  }
  add_feature("how-psi-was-compiled", "C++20 64-bit");
  std::string fallback = join_path_string("${NVDIR}", "lib/scm");
  // Without rc data the fallback path is used directly. With it, the fallback is the default of
  // the lookup, and a lookup that still yields nothing gives an empty text.
  std::string scripts = rc_initialised()
                            ? getrc_string("scripts_path", fallback.c_str()).value_or("")
                            : fallback;
  add_feature("features path-list", scripts.c_str());
  add_feature("nvlocal library", nvlocal_version());
}

const char* const kHeader[] = {kModule, "1.37", "1.3", "WANTXNUM", nullptr};
const ModuleInit kInit[] = {init_development_tools, nullptr};

// The number after the two pointers is the argument count. Entries with -1 accept a varying count
// and test `a` themselves; functions that call `arg1` unchecked need their fixed count. The row of
// nulls ends the table.
const PrimEntry kPrimitives[] = {
    {"procedure->env", p_procedure_env, nullptr, 1, 3},
    {"set-procedure-env!", p_set_procedure_env, nullptr, 2, 3},
    {"procedure->code", p_procedure_code, nullptr, 1, 3},
    {"macro->code", p_macro_code, nullptr, 1, 3},
    {"procedure->src", p_procedure_src, nullptr, 1, 3},
    {"procedure->srcref", p_procedure_srcref, nullptr, 1, 3},
    {"procedure->docstring", p_procedure_docstring, nullptr, 1, 3},
    {"continuation->frame", p_continuation_frame, nullptr, 1, 3},
    {"continuation?", p_continuation_p, nullptr, 1, 3},
    {"current-environment", p_current_environment, nullptr, -1, 0x23},
    {"code->type-symbol", p_code_type_symbol, nullptr, 1, 3},
    {"code?", p_code_p, nullptr, 1, 3},
    {"code->car", p_code_car, nullptr, 1, 3},
    {"code->cdr", p_code_cdr, nullptr, 1, 3},
    {"frame->next", p_frame_next, nullptr, 1, 3},
    {"frame->code", p_frame_code, nullptr, 1, 3},
    {"frame->envr", p_frame_envr, nullptr, 1, 3},
    {"frame->args", p_frame_args, nullptr, 1, 3},
    {"top-level-bound?", p_top_level_bound_p, nullptr, 1, 3},
    {"top-level-unbind!", p_top_level_unbind, nullptr, 1, 3},
    {"heap-stats", p_heap_stats, nullptr, 0, 3},
    {"error-info", p_error_info, nullptr, -1, 3},
    {"can-reach?", p_can_reach_p, nullptr, 2, 3},
    {"unmark-reached!", p_unmark_reached, nullptr, 0, 3},
    {"*list-of-objects*", p_list_of_objects, nullptr, 0, 3},
    {"time-collect", p_time_collect, nullptr, -1, 3},
    {"io-buffer-size", p_io_buffer_size, nullptr, -1, 3},
    {"get-memory-address", p_get_memory_address, nullptr, 1, 3},
    {"*dump-heap*", p_dump_heap, nullptr, 1, 3},
    {"gc-tuning", p_gc_tuning, nullptr, -1, 3},
    {"set-cell!", p_set_cell, nullptr, 2, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

const ModuleDescriptor development_tools_module = {kHeader, kPrimitives, kInit,   nullptr,
                                                   nullptr, nullptr,     nullptr, nullptr};
