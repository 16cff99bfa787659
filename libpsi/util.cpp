/*
 * Interns symbols in a hashed bucket table, converts and searches lists, calls procedures from
 * native code and loads source files. Native calls wrap the procedure in a small piece of code and
 * pass it to eval_code. Loading saves interpreter state in LoadState, then reads, compiles and
 * evaluates one datum at a time, and LoadRestore puts the state back. init_case_maps and
 * init_symbol_table must run before the first intern.
 */
#include "libpsi/util.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/module.h"
#include "libpsi/print.h"
#include "libpsi/psicrypt.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/settings.h"

CaseMode symbol_case_mode = CaseMode::Lower;
unsigned char lower_map[256];
unsigned char upper_map[256];

namespace {

Cell* symtab = nullptr;
Cell* load_ctx = nullptr;
long io_buffer = -1;

// The maps start as zeros, so folding through them before init_case_maps has run would turn each
// character into NUL.
std::string fold_case(const char* name) {
  std::string folded(name);
  if (symbol_case_mode == CaseMode::None) return folded;
  const unsigned char* map = symbol_case_mode == CaseMode::Lower ? lower_map : upper_map;
  for (char& ch : folded) ch = static_cast<char>(map[static_cast<unsigned char>(ch)]);
  return folded;
}

// Takes over the reuse cell when given one instead of allocating, overwriting its contents. The
// value starts as NON, the mark for unbound.
Cell* new_symbol(const char* name, Cell* reuse) {
  Cell* s = (reuse && reuse != Pnil) ? reuse : newcell(CellType::Symbol);
  s->type = static_cast<uint8_t>(CellType::Symbol);
  s->a.s = psi_strdup(name);
  s->d.p = NON;
  return s;
}

// The setting io_buffer_size: a decimal integer (leading blanks and a sign
// allowed, the first other character ends it); 0 or absent means 4096.
long buffer_setting() {
  std::optional<std::string> text = setting_text("io_buffer_size");
  if (!text) return 0;
  return std::strtol(text->c_str(), nullptr, 10);
}

}  // namespace

void init_case_maps() {
  for (int i = 0; i < 256; ++i) {
    lower_map[i] = static_cast<unsigned char>((i >= 'A' && i <= 'Z') ? i + 32 : i);
    upper_map[i] = static_cast<unsigned char>((i >= 'a' && i <= 'z') ? i - 32 : i);
  }
  symbol_case_mode = CaseMode::Lower;
}

void init_symbol_table() {
  symtab = make_filled_vector(Pnil, kSymbolBuckets);
  add_root_slot(&symtab);
}

void init_util_roots() {
  load_ctx = Pnil;
  add_root_slot(&load_ctx);
}

Cell* symbol_table() { return symtab; }

// The hash takes each byte as an unsigned value, so names with bytes of 128
// and above hash the same on every platform.
unsigned symbol_hash(const char* name, size_t length) {
  unsigned h = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned c = static_cast<unsigned char>(name[i]);
    // The remainder after each step keeps h below 4093, so h * 64 cannot overflow. For "ab": 97 -
    // 31 = 66, then (66 * 64 + 98 - 31) % 4093 = 198.
    h = (h * 64 + c - 31) % kSymbolBuckets;
  }
  return h;
}

// Answers the existing symbol if the name is in its bucket, leaving reuse untouched; otherwise
// makes one and puts it at the front of the bucket. The name is compared as given, so any folding
// is up to the caller. A table without buckets gives Pnil.
Cell* intern_in(const char* name, Cell* reuse, Cell* table) {
  long buckets = vector_count(table);
  if (buckets <= 0) return Pnil;
  unsigned h = symbol_hash(name, std::strlen(name)) % static_cast<unsigned>(buckets);
  Cell** slot = &vector_items(table)[h];
  for (Cell* p = *slot; is_pair(p); p = cdr(p))
    if (std::strcmp(symbol_name(car(p)), name) == 0) return car(p);
  GC_BEGIN;
  Cell* s = new_symbol(name, reuse);
  protect(s);
  Cell* bucket = cons(s, *slot);
  vector_items(table)[h] = bucket;
  return s;
}

Cell* intern(const char* name) { return intern_in(fold_case(name).c_str(), nullptr, symtab); }

// Unlike intern, this never creates a symbol; a miss is nullptr.
Cell* lookup_symbol(const char* name) {
  std::string folded = fold_case(name);
  unsigned h = symbol_hash(folded.c_str(), folded.size());
  for (Cell* p = vector_items(symtab)[h]; is_pair(p); p = cdr(p))
    if (folded == symbol_name(car(p))) return car(p);
  return nullptr;
}

Cell* make_uninterned_symbol(const char* name) { return new_symbol(name, nullptr); }

long unbound_interned_symbols() {
  long n = 0;
  for (long i = 0; i < kSymbolBuckets; ++i)
    for (Cell* p = vector_items(symtab)[i]; is_pair(p); p = cdr(p))
      if (symbol_value(car(p)) == NON) ++n;
  return n;
}

int compare_ci(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (lower_map[ca] != lower_map[cb]) return ca - cb;
    if (!ca) return 0;
  }
}

// Counts pairs only, so (a b . c) gives 2. The chain must be finite, or the loop does not end.
long list_length(Cell* list) {
  long n = 0;
  for (; is_pair(list); list = cdr(list)) ++n;
  return n;
}

// Marks each pair on the way, so meeting a marked pair means the list is circular; a tail other
// than Pnil also makes it improper. The marks must be clear on entry.
bool is_proper_list(Cell* list) {
  Cell* p = list;
  bool proper = true;
  for (; p != Pnil; p = cdr(p)) {
    if (!is_pair(p) || (p->flags & kMarkFlag)) {
      proper = false;
      break;
    }
    p->flags |= kMarkFlag;
  }
  // Clears the marks from the start again; on a circular list it stops at the first pair already
  // cleared.
  for (Cell* q = list; is_pair(q) && (q->flags & kMarkFlag); q = cdr(q))
    q->flags &= static_cast<uint8_t>(~kMarkFlag);
  return proper;
}

Cell* vector_to_list(Cell* vector) {
  long n = static_cast<long>(vector_count(vector));
  GC_BEGIN;
  protect(vector);
  Cell* list = newlist(n, nullptr);
  Cell* p = list;
  for (long i = 0; i < n; ++i, p = cdr(p)) set_car(p, vector_items(vector)[i]);
  return list;
}

Cell* list_to_vector(Cell* list) {
  long n = list_length(list);
  Cell** items = newvec(n);
  Cell* p = list;
  for (long i = 0; i < n; ++i, p = cdr(p)) items[i] = car(p);
  GC_BEGIN;
  protect(list);
  return make_vector(items, n);
}

// Each kind of procedure keeps its count in a different place. A negative count in a primitive's
// entry is reported as 4096, and a non-procedure ends in psi_fatal.
long nargs(Cell* procedure) {
  switch (type_of(procedure)) {
    case CellType::Closure:
      return fixnum_value(cdr(car(cdr(procedure))));
    case CellType::Primitive: {
      int n = static_cast<const PrimEntry*>(procedure->d.v)->nargs;
      return n < 0 ? 4096 : n;
    }
    case CellType::Continuation:
      return 1;
    case CellType::Macro:
      return fixnum_value(car(cdr(procedure)));
    default:
      break;
  }
  if (is_op(procedure, Op::OpenApp)) return fixnum_value(car(procedure));
  char text[64];
  std::snprintf(text, sizeof text, "of type %d\n", procedure->type);
  psi_fatal("nargs: called with some non-procedure %s", text);
}

Cell* default_port(Cell* symbol, Cell* user_port) {
  Cell* v = symbol_value(symbol);
  return (v != NON && v->type == user_port->type) ? v : user_port;
}

Cell* memq_pair(Cell* x, Cell* list) {
  for (; is_pair(list); list = cdr(list))
    if (car(list) == x) return list;
  return Pfalse;
}

bool is_pair_of(Cell* pair, Cell* list) {
  for (; is_pair(list); list = cdr(list))
    if (list == pair) return true;
  return false;
}

// Compares keys by identity. The search stops with Pnil at the first entry that is not a pair, and
// a miss is Pnil too, where memq_pair answers Pfalse.
Cell* assoc_by_car(Cell* x, Cell* list) {
  for (; is_pair(list); list = cdr(list)) {
    Cell* item = car(list);
    if (!is_pair(item)) return Pnil;
    if (car(item) == x) return item;
  }
  return Pnil;
}

// Reads the path from its right end, as in the name cadr: "ad" takes the cdr first, then the car,
// giving the second element. A step into something other than a pair raises INVARGS with the
// original object.
Cell* cxr(Cell* object, const char* path) {
  Cell* c = object;
  for (size_t i = std::strlen(path); i > 0; --i) {
    if (!is_pair(c)) return psi_error_obj("INVARGS", "psi", "cxr", object);
    c = path[i - 1] == 'd' ? cdr(c) : car(c);
  }
  return c;
}

// The buffer must hold twice the text's length plus one, since each character may gain a
// backslash. The count returned excludes the closing NUL: a"b yields 4.
size_t escape_text(const char* text, char* buffer) {
  size_t n = 0;
  for (; *text; ++text) {
    char e = 0;
    switch (*text) {
      case 8: e = 'b'; break;
      case 9: e = 't'; break;
      case 10: e = 'n'; break;
      case 12: e = 'f'; break;
      case 13: e = 'r'; break;
      case '"': e = '"'; break;
      case '\\': e = '\\'; break;
      default: break;
    }
    if (e) {
      buffer[n++] = '\\';
      buffer[n++] = e;
    } else {
      buffer[n++] = *text;
    }
  }
  buffer[n] = 0;
  return n;
}

// Builds a Frame that returns to code_halt around an ApplyWithArgs on (procedure . arguments), so
// evaluation stops once the call returns. Each new cell is protected because the next allocation
// could collect it.
Cell* apply_procedure(Cell* procedure, Cell* arguments) {
  GC_BEGIN;
  protect(procedure);
  protect(arguments);
  Cell* operand = cons(procedure, arguments);
  protect(operand);
  Cell* body = make_code(Op::ApplyWithArgs, operand, code_return);
  protect(body);
  Cell* code = make_code(Op::Frame, code_halt, body);
  protect(code);
  return eval_code(code);
}

Cell* apply_procedure_guarded(Cell* procedure, Cell* arguments) {
  // The destructor puts the handler back also when a failure unwinds through the call.
  struct Restore {
    Cell* saved = suppressed_error_handler;
    ~Restore() { suppressed_error_handler = saved; }
  } restore;
  GC_BEGIN;
  protect(restore.saved);
  suppressed_error_handler = current_error_handler;
  return apply_procedure(procedure, arguments);
}

Cell* apply_queued_procedure(Cell* pair) {
  GcBracket bracket;
  protect(pair);
  Cell* result = BAD;
  catch_frame([&] { result = apply_procedure_guarded(car(pair), cdr(pair)); },
              [&] {
                bracket.end();
                if (void* value = take_scheme_failure()) {
                  result = static_cast<Cell*>(value);
                  return;
                }
                AppFail* failure = current_failure();
                failure->report(false);
                set_pending_failure(nullptr);
                result = BAD;
              });
  return result;
}

// Answers -1 for an error, 0 for Pfalse and 1 for anything else. Test for -1 separately, since it
// counts as true in a plain condition.
int apply_predicate(Cell* procedure, Cell* arguments) {
  abort_flag = false;
  Cell* result = apply_procedure(procedure, arguments);
  if (result == BAD) return -1;
  return result == Pfalse ? 0 : 1;
}

// Only builds the code; running it is left to the caller. Unlike in apply_procedure, the frame
// returns to ErrDone instead of code_halt. report is the whole argument list, not a single
// argument.
Cell* handler_call_code(Cell* handler, Cell* report) {
  GC_BEGIN;
  protect(handler);
  protect(report);
  Cell* operand = cons(handler, report);
  protect(operand);
  Cell* body = make_code(Op::ApplyWithArgs, operand, code_return);
  protect(body);
  Cell* done = make_code(Op::ErrDone, Pnil, Pnil);
  protect(done);
  return make_code(Op::Frame, done, body);
}

// ---- features ----

namespace {
// New entries go in third place, so the first two elements stay put and the newest comes first:
// adding x to (a b c) gives (a b x c). A list shorter than two is left as it is, which also covers
// the Pnil from features.
void insert_after_second(Cell* list, Cell* entry) {
  if (!is_pair(list) || !is_pair(cdr(list))) return;
  Cell* second = cdr(list);
  set_cdr(second, cons(entry, cdr(second)));
}

Cell* features() {
  Cell* v = symbol_value(sym.s_version);
  return v == NON ? Pnil : v;
}
}  // namespace

void add_feature(const char* name, const char* value) {
  GC_BEGIN;
  Cell* n = make_cstring(name);
  protect(n);
  Cell* v = make_cstring(value);
  protect(v);
  Cell* entry = list2(n, v);
  protect(entry);
  insert_after_second(features(), entry);
}

void add_feature_object(const char* name, Cell* object) {
  GC_BEGIN;
  protect(object);
  Cell* n = make_cstring(name);
  protect(n);
  Cell* entry = list2(n, object);
  protect(entry);
  insert_after_second(features(), entry);
}

void add_sub_feature(Cell* entry, const char* name, const char* value) {
  GC_BEGIN;
  protect(entry);
  Cell* n = make_cstring(name);
  protect(n);
  Cell* v = make_cstring(value);
  protect(v);
  Cell* sub = list2(n, v);
  protect(sub);
  insert_after_second(entry, sub);
}

// ---- loading ----

long io_buffer_size() {
  // A negative io_buffer means the setting has not been read yet. The result is kept, so later
  // changes to the setting have no effect here.
  if (io_buffer < 0) {
    long n = buffer_setting();
    io_buffer = n > 0 ? n : 4096;
  }
  return io_buffer;
}

long set_io_buffer_size(long n) {
  long old = io_buffer_size();
  io_buffer = n > 0 ? n : 4096;
  return old;
}

Cell* load_context() { return load_ctx; }

namespace {

struct LoadState {
  Cell* saved_context;
  char* buffer = nullptr;
  bool enciphered = false;
  bool source_code = false;
  bool source_refs = false;
  StreamGetc saved_getc = nullptr;
  StreamUngetc saved_ungetc = nullptr;
  FILE* saved_loading = nullptr;
  long saved_line = 1;
  Cell* saved_suppressed = nullptr;
  bool saved_readonly = false;
};

// Must run before the first read, as setvbuf requires. At 4096 the stream keeps its own buffering;
// on failure a message is shown and the load goes on without the custom buffer.
void set_buffer(FILE* stream, LoadState& st) {
  long size = io_buffer_size();
  if (size == 4096) return;
  st.buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (!st.buffer) {
    show_interpreter_message(
        "load: out of memory for I/O buffer;\nreduce io_buffer_size NVCONFIG variable\n");
    return;
  }
  if (std::setvbuf(stream, st.buffer, _IOFBF, static_cast<size_t>(size)) != 0) {
    show_interpreter_message(
        "load: couldn't set I/O buffer;\ntry another io_buffer_size NVCONFIG setting\n");
    std::free(st.buffer);
    st.buffer = nullptr;
  }
}

// BAD from reading or evaluating ends the loop and is returned; end of file, quit_flag and
// abort_flag end it with Punspec.
Cell* load_loop(Cell* port, bool noisy) {
  Cell* answer = Punspec;
  for (;;) {
    Cell* datum = psi_read(port);
    if (datum == ENDF) break;
    if (datum == BAD) {
      answer = BAD;
      break;
    }
    GC_BEGIN;
    protect(datum);
    if (noisy) print_to_port(datum, user_error_port, PrintMode::Medium);
    Cell* code = compile(datum);
    Cell* value = eval_code(code);
    if (value == BAD) {
      answer = BAD;
      break;
    }
    if (quit_flag || abort_flag) break;
    if (noisy) {
      port_puts(" ==> ", user_error_port);
      print_to_port(value, user_error_port, PrintMode::Medium);
      port_putc('\n', user_error_port);
    }
  }
  return answer;
}

}  // namespace

// Restores what a load changed, also when a failure unwinds through it.
struct LoadRestore {
  LoadState& st;
  Cell* port;
  FILE* stream;
  Cell* chain;
  ~LoadRestore() {
    set_literal_readonly(st.saved_readonly);
    suppressed_error_handler = st.saved_suppressed;
    set_stream_char_routines(st.saved_getc, st.saved_ungetc);
    if (st.enciphered) {
      psicrypt_close(stream);
      include_source_code = st.source_code;
      include_source_references = st.source_refs;
    }
    set_loading_stream(st.saved_loading);
    set_loading_line(st.saved_line);
    // The port is closed before the buffer is freed, because stdio may use a setvbuf buffer until
    // its stream is closed.
    port_close(port);
    load_ctx = st.saved_context;
    std::free(st.buffer);
    // Comes last, since it ends the protection of the saved context and handler used above.
    gc_end_prot(chain);
  }
};

Cell* psi_load(const char* file, bool noisy) {
  io_buffer_size();
  LoadState st;
  st.saved_context = load_ctx;
  Cell* chain = protect_chain_head();
  protect_chain_push(st.saved_context);
  Cell* name = make_cstring(file);
  protect_chain_push(name);
  // While the file is being opened the context is the bare name; once open it is (name . port).
  load_ctx = name;
  Cell* port = port_open(name, "rb");
  if (port == Pnil) {
    // LoadRestore does not exist yet, so this path undoes the context and the protection by hand.
    load_ctx = st.saved_context;
    Cell* r = psi_error_errno("CANTOPEN", "psi", "load", name);
    gc_end_prot(chain);
    return r;
  }
  protect_chain_push(port);
  FILE* stream = port_stream(port);
  set_buffer(stream, st);
  load_ctx = cons(name, port);
  st.saved_loading = loading_stream();
  st.saved_line = loading_line();
  st.saved_getc = stream_getc_routine();
  st.saved_ungetc = stream_ungetc_routine();
  st.saved_suppressed = suppressed_error_handler;
  protect_chain_push(st.saved_suppressed);
  st.saved_readonly = set_literal_readonly(true);
  // Constructed only after the stream routines, handler and read-only state are saved, since its
  // destructor writes them back however the load ends.
  LoadRestore restore{st, port, stream, chain};
  set_loading_stream(stream);
  set_loading_line(1);
  if (psicrypt_open(stream) != 0) {
    st.enciphered = true;
    st.source_code = include_source_code;
    st.source_refs = include_source_references;
    include_source_code = false;
    include_source_references = false;
    set_stream_char_routines(psicrypt_getc, psicrypt_ungetc);
  }
  set_first_expression();
  abort_flag = false;
  suppressed_error_handler = current_error_handler;
  return load_loop(port, noisy);
}
