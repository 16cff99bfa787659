// The "psidll32" primitive module: shared libraries, foreign calls and
// callbacks (psidll.h, psidll32_callbacks.h).
//
// Every foreign function is called with machine words for arguments and
// result through libffi in the platform's one C convention; the `char`
// selector of the register convention is accepted and calls the same way.
#include <dlfcn.h>
#include <ffi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/prim_util.h"
#include "libpsi/psidll.h"
#include "libpsi/psidll32_callbacks.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "psidll32";
// Calls with 16 to 64 arguments are collected and then refused with TOOMANYARGS; the 65th stops
// the collecting loop with MOREARGS, before it could be written past the word array.
constexpr long kMaxWords = 15;
constexpr long kMaxArguments = 64;

// Owned by its DLL cell. After an unload the record stays and only `handle` becomes null, so code
// that uses the handle has to test it first.
struct DllRecord {
  void* handle;
  char* name;
};

struct ProcRecord {
  void* address;
  char* name;
};

// Zero means not yet registered; `is_dll` and `is_proc` test for it so that no alien cell matches
// before the module is initialised.
int dll_type = 0;
int proc_type = 0;
Cell* loaded = nullptr;  // permanent pair; cdr: the loaded DLL values
Cell* s_char = nullptr;

bool is_dll(const Cell* c) {
  return dll_type != 0 && is(c, CellType::AlienPointer) && c->a.i == dll_type;
}
bool is_proc(const Cell* c) {
  return proc_type != 0 && is(c, CellType::AlienPointer) && c->a.i == proc_type;
}
DllRecord* dll_of(const Cell* c) { return static_cast<DllRecord*>(c->d.v); }
ProcRecord* proc_of(const Cell* c) { return static_cast<ProcRecord*>(c->d.v); }

// The handle is closed only if neither unload nor shutdown has done so. The name comes from
// `strdup` and needs `free`, while the record comes from `new`. Clearing the cell's pointer makes
// a second call do nothing.
void destroy_dll(Cell* c) {
  DllRecord* r = dll_of(c);
  if (!r) return;
  if (r->handle) dlclose(r->handle);
  std::free(r->name);
  delete r;
  c->d.v = nullptr;
}

void destroy_proc(Cell* c) {
  ProcRecord* r = proc_of(c);
  if (!r) return;
  std::free(r->name);
  delete r;
  c->d.v = nullptr;
}

// Formats twice: the first pass only measures, the second fills a buffer with one more byte for
// the NUL. A DLL named m prints as 12 characters, so the buffer holds 13. Names of any length
// therefore print uncut.
int print_named(Cell* port, const char* format, const char* name) {
  int n = std::snprintf(nullptr, 0, format, name);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, name);
  port_puts(text.c_str(), port);
  return 1;
}

int print_dll(Cell* c, Cell* port, int) {
  return print_named(port, "#<DLL32 \"%s\">", dll_of(c) ? dll_of(c)->name : "");
}

int print_proc(Cell* c, Cell* port, int) {
  return print_named(port, "#<DLL32 procedure \"%s\">", proc_of(c) ? proc_of(c)->name : "");
}

Cell* error_obj(const char* symbol, const char* primitive, Cell* object) {
  return psi_error_obj(symbol, kModule, primitive, object);
}

// --- primitives ---

Cell* p_dll_p(Cell* a) { return boolean(is_dll(arg1(a))); }
Cell* p_procedure_p(Cell* a) { return boolean(is_proc(arg1(a))); }

Cell* p_load(Cell* a) {
  Cell* file = arg1(a);
  if (!is_string_like(file)) return error_obj("INVARGS", "dll32:load", file);
  dlerror();
  // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails the load and
  // not a later call. RTLD_LOCAL keeps its symbols from satisfying references in libraries loaded
  // later.
  void* handle = dlopen(string_bytes(file), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // The loader's message is fetched at once, because a later dl call may replace it; it travels
    // as the second error object beside the file name.
    const char* why = dlerror();
    GC_BEGIN;
    Cell* extra = make_cstring(why ? why : "");
    protect(extra);
    return psi_error_objs("INVARGS", kModule, "dll32:load", file, extra);
  }
  char* name = strdup(string_bytes(file));
  DllRecord* record = name ? new DllRecord{handle, name} : nullptr;
  if (!record) {
    // No cell owns the handle yet, so it must be closed here or the library would stay open.
    dlclose(handle);
    return error_obj("NO_MEM", "dll32:load", file);
  }
  GC_BEGIN;
  Cell* dll = newalien(dll_type, record);
  // `cons` allocates and may start a collection while the new cell is reachable only from this
  // local variable.
  protect(dll);
  // The list is reachable from a root, so a library stays loaded when the script drops its value,
  // until it is unloaded or the module shuts down.
  set_cdr(loaded, cons(dll, cdr(loaded)));
  return dll;
}

Cell* p_unload(Cell* a) {
  Cell* dll = arg1(a);
  if (!is_dll(dll)) return error_obj("INVARGS", "dll32:unload", dll);
  // The permanent head pair lets the first entry be unlinked like any other, with `prev` always a
  // real pair.
  for (Cell* prev = loaded; is_pair(cdr(prev)); prev = cdr(prev)) {
    if (cadr(prev) != dll) continue;
    set_cdr(prev, cddr(prev));
    break;
  }
  // Clearing the handle makes a second unload harmless to the library's reference count, and makes
  // `dll32:get-procedure` refuse this value from now on.
  if (DllRecord* r = dll_of(dll); r && r->handle) {
    dlclose(r->handle);
    r->handle = nullptr;
  }
  return Punspec;
}

Cell* p_get_procedure(Cell* a) {
  const char* who = "dll32:get-procedure";
  if (list_length(a) < 2) return error_obj("LESSARGS", who, a);
  Cell* dll = arg1(a);
  if (!is_dll(dll) || !dll_of(dll)->handle) return error_obj("INVARGS", who, dll);
  Cell* name = arg2(a);
  if (!is_string_like(name)) return error_obj("WANTSTRING", who, name);
  // Clears any older error, so that the `dlerror` test below speaks only of this lookup.
  dlerror();
  void* address = dlsym(dll_of(dll)->handle, string_bytes(name));
  // A symbol that exists but has the address null is reported as NOTFOUND too, so a procedure
  // record never starts with a null address.
  if (!address || dlerror()) return error_obj("NOTFOUND", who, name);
  char* copy = strdup(string_bytes(name));
  if (!copy) return error_obj("NO_MEM", who, name);
  return newalien(proc_type, new ProcRecord{address, copy});
}

// The word an argument stands for; false for a value that has none.
bool argument_word(Cell* v, intptr_t& word) {
  switch (type_of(v)) {
    case CellType::Char:
      word = char_code(v);
      return true;
    case CellType::Fixnum:
      word = fixnum_value(v);
      return true;
    // Foreign code receives the address of the string's bytes, not a copy, so what it writes there
    // shows up in the script's string.
    case CellType::String:
    case CellType::ExtString:
      word = reinterpret_cast<intptr_t>(string_bytes(v));
      return true;
    // The known alien types come first because their cells hold a record pointer or a slot number,
    // which would be the wrong word to pass. Only unknown types hand over their raw data word. An
    // unloaded DLL and a freed callback both give 0.
    case CellType::AlienPointer:
      if (ForeignPointer* p = foreign_pointer(v))
        word = reinterpret_cast<intptr_t>(p->address);
      else if (is_callback(v))
        word = reinterpret_cast<intptr_t>(callback_address(v));
      else if (is_dll(v))
        word = reinterpret_cast<intptr_t>(dll_of(v)->handle);
      else if (is_proc(v))
        word = reinterpret_cast<intptr_t>(proc_of(v)->address);
      else
        word = v->d.i;
      return true;
    default:
      return false;
  }
}

// Takes an optional `char` symbol, the procedure, then its arguments. Arguments become words
// first, and nothing is called unless all of them convert and the count is within the limit. The
// result passes through `word_to_value`, so a returned word of 0xFFFFFFFF arrives as -1.
Cell* p_call_procedure(Cell* a) {
  const char* who = "dll32:call-procedure";
  if (a == Pnil) return error_obj("LESSARGS", who, a);
  Cell* rest = a;
  if (car(rest) == s_char) {
    rest = cdr(rest);
    if (rest == Pnil) return error_obj("LESSARGS", who, a);
  }
  Cell* proc = car(rest);
  if (!is_proc(proc)) return error_obj("INVARGS", who, proc);
  intptr_t words[kMaxArguments];
  long count = 0;
  for (Cell* l = cdr(rest); is_pair(l); l = cdr(l)) {
    if (count == kMaxArguments) return error_obj("MOREARGS", who, a);
    if (!argument_word(car(l), words[count])) return error_obj("INVARGS", who, car(l));
    ++count;
  }
  // Never pretend a call ran: more words than a foreign function takes is an error.
  if (count > kMaxWords) return error_obj("TOOMANYARGS", who, a);
  ffi_type* types[kMaxWords];
  void* values[kMaxWords];
  for (long i = 0; i < count; ++i) {
    // Each argument is described as a 64-bit integer, whatever it stood for, so floating-point
    // parameters cannot be passed this way.
    types[i] = &ffi_type_sint64;
    values[i] = &words[i];
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), &ffi_type_sint64,
                   types) != FFI_OK)
    return error_obj("TBD", who, proc);
  ffi_arg result = 0;
  ffi_call(&cif, reinterpret_cast<void (*)()>(proc_of(proc)->address), &result, values);
  // A callback that failed during the call had its error held, since it could not unwind through
  // foreign frames. It is raised here, once those frames are gone, and the foreign result is then
  // dropped.
  reraise_callback_failure();
  return word_to_value(static_cast<intptr_t>(result));
}

// The address and known extent behind an address argument, false when it is
// not one.
bool address_of(Cell* v, const char*& bytes, intptr_t& extent) {
  if (ForeignPointer* p = foreign_pointer(v)) {
    bytes = static_cast<const char*>(p->address);
    extent = p->extent;
    // A foreign pointer whose address is null counts as no address, so callers need no null test
    // of their own.
    return bytes != nullptr;
  }
  return false;
}

Cell* p_near_bytes_to_string(Cell* a) {
  const char* who = "dll32:32near-bytes->string";
  const char* bytes;
  intptr_t extent;
  if (!address_of(arg1(a), bytes, extent)) return error_obj("WANTXNUM", who, arg1(a));
  if (!is_fixnum(arg2(a)) || fixnum_value(arg2(a)) < 0) return error_obj("WANTXNUM", who, arg2(a));
  intptr_t length = fixnum_value(arg2(a));
  // With a known extent the length is bounded: a five-character string turned into a pointer has
  // extent 6, so 6 is accepted and 7 refused. An extent of -1 skips the test and the caller's
  // length is taken as given.
  if (extent >= 0 && length > extent) return error_obj("INVARGS", who, arg2(a));
  return make_string_n(bytes, length);
}

// Scans only memory of known extent: an address from foreign code needs a
// length (dll32:32near-bytes->string).
Cell* p_near_terminated_to_string(Cell* a) {
  const char* who = "dll32:32near-null-terminated-string->string";
  if (a == Pnil) return error_obj("LESSARGS", who, a);
  const char* bytes;
  intptr_t extent;
  if (!address_of(arg1(a), bytes, extent)) return error_obj("WANTXNUM", who, arg1(a));
  char terminator = '\0';
  if (cdr(a) != Pnil) {
    if (!is(arg2(a), CellType::Char)) return error_obj("WANTCHAR", who, arg2(a));
    terminator = static_cast<char>(char_code(arg2(a)));
    if (cddr(a) != Pnil) return error_obj("MOREARGS", who, cddr(a));
  }
  if (extent < 0) return error_obj("INVARGS", who, arg1(a));
  const void* end = std::memchr(bytes, terminator, static_cast<size_t>(extent));
  // Without a terminator the result is the whole extent. For the bytes of "ab;c" and the
  // terminator ';' it is "ab".
  intptr_t n = end ? static_cast<const char*>(end) - bytes : extent;
  return make_string_n(bytes, n);
}

Cell* p_free_callback(Cell* a) {
  if (!is_callback(arg1(a))) return error_obj("INVARGS", "dll32:free-callback", arg1(a));
  free_callback(arg1(a));
  return Punspec;
}

// A freed callback has no address: #f.
Cell* p_callback_to_address(Cell* a) {
  if (!is_callback(arg1(a))) return error_obj("INVARGS", "dll32:callback->address", arg1(a));
  void* address = callback_address(arg1(a));
  // Extent 0 marks code with no bytes to read, so a terminated read gives an empty string. Naming
  // the callback as owner keeps its cell alive as long as the pointer cell.
  return address ? make_foreign_pointer(address, 0, arg1(a)) : Pfalse;
}

// The alien types are registered once per process, while the list, its root and the callback slots
// are set up again on each run.
void init_psidll32() {
  if (!dll_type) {
    dll_type = new_alien_type(nullptr, destroy_dll, nullptr, nullptr, print_dll, "DLL Handle");
    proc_type =
        new_alien_type(nullptr, destroy_proc, nullptr, nullptr, print_proc, "DLL Function Handle");
  }
  loaded = cons(Pnil, Pnil);
  gc_protect_root(loaded);
  s_char = intern("char");
  init_callbacks();
}

void shutdown_psidll32() {
  if (!loaded) return;
  // Handles are cleared as they are closed, because the cells may be destroyed later and
  // `destroy_dll` would close them again. Libraries go before the callbacks, so the thunks still
  // exist while library destructors run.
  for (Cell* l = cdr(loaded); is_pair(l); l = cdr(l))
    if (DllRecord* r = dll_of(car(l)); r && r->handle) {
      dlclose(r->handle);
      r->handle = nullptr;
    }
  set_cdr(loaded, Pnil);
  shutdown_callbacks();
}

const char* const kHeader[] = {kModule,    "1.2",      "1.3",        "INVARGS",       "LESSARGS",
                               "MOREARGS", "WANTXNUM", "WANTSTRING", "WANTSYMBOL",
                               "WANTPROCEDURE", nullptr};

// Entries with a count of -1 check their arguments themselves; the others read `arg1` and `arg2`
// directly and rely on the count given here.
const PrimEntry kPrimitives[] = {
    {"dll32:dll?", p_dll_p, nullptr, 1, 2},
    {"dll32:procedure?", p_procedure_p, nullptr, 1, 2},
    {"dll32:load", p_load, nullptr, 1, 2},
    {"dll32:unload", p_unload, nullptr, 1, 2},
    {"dll32:get-procedure", p_get_procedure, nullptr, -1, 2},
    {"dll32:call-procedure", p_call_procedure, nullptr, -1, 2},
    {"dll32:32near-bytes->string", p_near_bytes_to_string, nullptr, 2, 2},
    {"dll32:32near-null-terminated-string->string", p_near_terminated_to_string, nullptr, -1, 2},
    {"dll32:make-callback", p_make_callback, nullptr, -1, 2},
    {"dll32:free-callback", p_free_callback, nullptr, 1, 2},
    {"dll32:callback->address", p_callback_to_address, nullptr, 1, 2},
    {nullptr, nullptr, nullptr, 0, 0},
};

const ModuleInit kInit[] = {init_psidll32, nullptr};
const ModuleInit kShutdown[] = {shutdown_psidll32, nullptr};

}  // namespace

const ModuleDescriptor psidll32_module = {kHeader, kPrimitives, kInit,   kShutdown,
                                          nullptr, nullptr,     nullptr, nullptr};
