/*
 * Lets foreign code call script procedures through a fixed set of slots. `p_make_callback` binds a
 * procedure to a free slot and a libffi closure; a foreign call enters `thunk_entry`, which finds
 * the procedure by slot number and converts words to script values and back. Script errors are
 * held during the foreign call and raised by `reraise_callback_failure` after it returns.
 * `init_callbacks` must run first, on the interpreter's thread, because it prepares the call
 * descriptions and records that thread.
 */
#include "libpsi/psidll32_callbacks.h"

#include <ffi.h>

#include <cstdio>
#include <thread>

#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/prim_util.h"
#include "libpsi/psidll.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "psidll32";
constexpr int kSlots = 16;
constexpr int kMinArity = 2;
constexpr int kMaxArity = 4;
// Marks a procedure that takes more arguments than the low 12 bits require: 0x1002 accepts two or
// more, 0x0002 exactly two.
constexpr long kRestBit = 0x1000;

// libffi gives two addresses for one closure: `closure` is the one to fill in and free, `code` the
// one foreign code calls.
struct Thunk {
  ffi_closure* closure = nullptr;
  void* code = nullptr;
};

int callback_type = 0;
// Both cell arrays are roots, so a callback and its procedure live until freed even if the script
// forgets them. A non-null `slot_address` marks a slot as taken.
Cell* slot_callback[kSlots];
Cell* slot_procedure[kSlots];
void* slot_address[kSlots];
Thunk thunks[kMaxArity + 1][kSlots];
ffi_cif cifs[kMaxArity + 1];
// The prepared descriptions keep a pointer to this array, so it must outlive them.
ffi_type* word_types[kMaxArity];
std::thread::id interpreter_thread;
bool failure_held = false;
Cell* s_char = nullptr;

// The word a callback's result hands to foreign code.
intptr_t result_word(Cell* r) {
  if (r == BAD || r == Pnil || r == Punspec) return 0;
  switch (type_of(r)) {
    case CellType::Fixnum:
      return fixnum_value(r);
    case CellType::Char:
      return char_code(r);
    case CellType::Boolean:
      return r == Pfalse ? 0 : 1;
    case CellType::AlienPointer:
      if (ForeignPointer* p = foreign_pointer(r)) return reinterpret_cast<intptr_t>(p->address);
      if (is_callback(r)) return reinterpret_cast<intptr_t>(callback_address(r));
      return r->d.i;
    case CellType::String:
    case CellType::ExtString:
    case CellType::Primitive:
    case CellType::InputPort:
    case CellType::OutputPort:
    case CellType::IoPort:
      return r->d.i;
    case CellType::Symbol:
      return r->a.i;
    default:
      return reinterpret_cast<intptr_t>(r);
  }
}

intptr_t run_callback(int slot, intptr_t* words, unsigned count) {
  Cell* procedure = slot_procedure[slot];
  // A freed slot holds the empty list, so a late call from foreign code gets 0.
  if (!is_procedure(procedure)) return 0;
  GC_BEGIN;
  Cell* args = Pnil;
  protect(args);
  // Consing from the last word down leaves the list in call order.
  for (unsigned i = count; i > 0; --i) {
    Cell* value = word_to_value(words[i - 1]);
    protect(value);
    args = cons(value, args);
    protect(args);
  }
  return result_word(apply_procedure(procedure, args));
}

// libffi entry of every thunk: the boundary to foreign code.
void thunk_entry(ffi_cif* cif, void* ret, void** arg_values, void* user_data) noexcept {
  intptr_t result = 0;
  int slot = static_cast<int>(reinterpret_cast<intptr_t>(user_data));
  // Calls from another thread, or while the interpreter is not ready, return 0 without touching
  // the script heap.
  if (interp_state == InterpState::Ready && std::this_thread::get_id() == interpreter_thread) {
    intptr_t words[kMaxArity];
    for (unsigned i = 0; i < cif->nargs; ++i) words[i] = *static_cast<intptr_t*>(arg_values[i]);
    try {
      catch_frame([&] { result = run_callback(slot, words, cif->nargs); },
                  [&] {
                    result = 0;
                    failure_held = true;
                    hold_failure();
                  });
    } catch (...) {
      result = 0;
    }
  }
  *static_cast<ffi_arg*>(ret) = static_cast<ffi_arg>(result);
}

// A closure is made once for each arity and slot and kept after the callback is freed, so a later
// callback with the same pair gets the same address.
void* thunk_address(int arity, int slot) {
  Thunk& t = thunks[arity][slot];
  if (t.code) return t.code;
  void* code = nullptr;
  auto* closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code));
  if (!closure) return nullptr;
  if (ffi_prep_closure_loc(closure, &cifs[arity], thunk_entry,
                           reinterpret_cast<void*>(static_cast<intptr_t>(slot)), code) != FFI_OK) {
    ffi_closure_free(closure);
    return nullptr;
  }
  t = {closure, code};
  return code;
}

void destroy_callback(Cell* c) { free_callback(c); }

int print_callback(Cell* c, Cell* port, int) {
  char text[48];
  if (callback_slot(c) < 0)
    std::snprintf(text, sizeof text, "#<callback-function-32 [unassigned]>");
  else
    std::snprintf(text, sizeof text, "#<callback-function-32 %d>", callback_slot(c));
  port_puts(text, port);
  return 1;
}

Cell* error_obj(const char* symbol, Cell* object) {
  return psi_error_obj(symbol, kModule, "dll32:make-callback", object);
}

}  // namespace

void init_callbacks() {
  if (!callback_type)
    callback_type = new_alien_type(nullptr, destroy_callback, nullptr, nullptr, print_callback,
                                   "Callback Function");
  interpreter_thread = std::this_thread::get_id();
  s_char = intern("char");
  for (int i = 0; i < kMaxArity; ++i) word_types[i] = &ffi_type_sint64;
  for (int n = kMinArity; n <= kMaxArity; ++n)
    ffi_prep_cif(&cifs[n], FFI_DEFAULT_ABI, static_cast<unsigned>(n), &ffi_type_sint64, word_types);
  for (int k = 0; k < kSlots; ++k) {
    slot_callback[k] = Pnil;
    slot_procedure[k] = Pnil;
    slot_address[k] = nullptr;
    add_root_slot(&slot_callback[k]);
    add_root_slot(&slot_procedure[k]);
  }
}

void shutdown_callbacks() {
  // Freeing the callbacks first sets their cells to slot -1, so destroying those cells later
  // changes nothing.
  for (int k = 0; k < kSlots; ++k)
    if (slot_address[k]) free_callback(slot_callback[k]);
  for (auto& pool : thunks)
    for (Thunk& t : pool) {
      if (t.closure) ffi_closure_free(t.closure);
      t = {};
    }
}

bool is_callback(const Cell* c) {
  return callback_type != 0 && is(c, CellType::AlienPointer) && c->a.i == callback_type;
}

int callback_slot(const Cell* c) { return static_cast<int>(c->d.i); }

void* callback_address(const Cell* c) {
  int slot = callback_slot(c);
  return slot >= 0 && slot < kSlots ? slot_address[slot] : nullptr;
}

void free_callback(Cell* c) {
  int slot = callback_slot(c);
  c->d.i = -1;
  // The slot is cleared only if it still belongs to this cell; a second free arrives with slot -1
  // and stops here.
  if (slot < 0 || slot >= kSlots || slot_callback[slot] != c) return;
  slot_callback[slot] = Pnil;
  slot_procedure[slot] = Pnil;
  slot_address[slot] = nullptr;
}

Cell* p_make_callback(Cell* a) {
  int slot = 0;
  while (slot < kSlots && slot_address[slot]) ++slot;
  Cell* first = is_pair(a) ? car(a) : Pnil;
  if (slot == kSlots) return error_obj("NOMOREFUNCS", first);
  if (!is_symbol(first)) return error_obj("WANTSYMBOL", first);
  if (!is_pair(cdr(a))) return error_obj("LESSARGS", a);
  Cell* procedure = arg2(a);
  if (procedure == s_char) return error_obj("TBD", procedure);
  if (!is_procedure(procedure)) return error_obj("WANTPROCEDURE", procedure);
  Cell* rest = cddr(a);
  long arity = list_length(rest);
  // Only the length of the trailing list matters, not its elements. For a procedure of exactly two
  // arguments, one element gives LESSARGS and three give MOREARGS. An arity the procedure accepts
  // must still lie between 2 and 4, or TBD is answered.
  if (arity > 16) return error_obj("TOOMANYARGS", rest);
  // A script object takes whatever its methods accept.
  long count = is(procedure, CellType::Object) ? kRestBit : nargs(procedure);
  if (arity < (count & 0xFFF)) return error_obj("LESSARGS", rest);
  if (arity > (count & 0xFFF) && !(count & kRestBit)) return error_obj("MOREARGS", rest);
  if (arity < kMinArity || arity > kMaxArity) return error_obj("TBD", rest);
  // The thunk is obtained before the slot is filled, so a failure here leaves the slot free.
  void* address = thunk_address(static_cast<int>(arity), slot);
  if (!address) return error_obj("NO_MEM", first);
  GC_BEGIN;
  protect(procedure);
  Cell* callback = newalien(callback_type, reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
  slot_callback[slot] = callback;
  slot_procedure[slot] = procedure;
  slot_address[slot] = address;
  return callback;
}

void reraise_callback_failure() {
  if (!failure_held) return;
  // Cleared before raising, since the raise may not return here and the next foreign call would
  // otherwise see an old failure.
  failure_held = false;
  reraise_held_failure();
}
