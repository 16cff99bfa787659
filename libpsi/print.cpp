/*
 * Turns any cell into text on a port, in a form chosen by the print mode. The public entry points
 * reset a shared element budget and call print_cell, which picks a printer by cell type; lists,
 * vectors, code cells and frames come back to print_cell for their parts. A depth counter, also
 * shared, bounds the nesting of lists and vectors. Printing to a string goes through a temporary
 * string port, so both ways use the same printers. Budget and depth are plain file-level
 * variables, so printing is not meant to run in two threads at once.
 */
#include "libpsi/print.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/hooks.h"
#include "libpsi/psioop.h"
#include "libpsi/scio.h"

namespace {

// Elements still allowed in the abbreviated modes, counted across all nested lists and vectors of
// one print. Each entry point sets it back to 19, since a print may leave it spent or negative.
int budget = 19;

// Nested lists and vectors print through native recursion: deeper than
// this prints "..." instead of overflowing the stack.
constexpr int kMaxPrintDepth = 4096;  // as deep as the reader reads
// Counts the lists and vectors now being printed, one inside another.
int print_depth = 0;

// The destructor lowers the count on every way out, including the early returns when the limit is
// passed.
struct DepthGuard {
  DepthGuard() { ++print_depth; }
  ~DepthGuard() { --print_depth; }
};

// Indexed by the cell's type, 0 to 21, so the order is fixed by the type numbers.
const char* const kTypeNames[] = {
    "empty-list", "pair",         "symbol",      "string",       "input-port",
    "output-port", "input-string", "output-string", "closure",    "primitive",
    "continuation", "macro",      "vector",      "char",         "boolean",
    "frame",      "alien-pointer", "registered-root", "unspecified", "io-port",
    "object",     "extstring"};

// Indexed by type minus 64.
const char* const kNumberNames[] = {"fixnum", "bignum", "ratnum", "fixptnum", "flonum",
                                    "complexnum"};

// Indexed by type minus 128; the 32 names cover types 128 to 159.
const char* const kOpNames[] = {
    "const",  "const-argument", "access", "access-argument", "refer", "refer-argument",
    "test",   "set!",           "setlex!", "frame",          "return", "halt",
    "argument", "apply-with-args", "apply", "close",         "openapp", "continuate",
    "letrec", "err-done",       "prim",   "bad",             "source", "srcref",
    "fprim",  "eval",           "define", "curenv",          "setenv!", "closure-name",
    "define-name", "refer-apply"};

bool is_short(PrintMode m) { return m == PrintMode::Short || m == PrintMode::Medium; }
// How many elements one list or vector shows before "..."; the shared budget may stop it sooner.
int element_limit(PrintMode m) { return m == PrintMode::Short ? 7 : 9; }

void put(const char* t, Cell* port) { port_puts(t, port); }

// Declared early because the list, vector and code printers below call it for their parts while it
// calls them.
void print_cell(Cell* c, Cell* port, PrintMode mode);

void print_string(Cell* c, Cell* port, PrintMode mode) {
  const char* s = string_bytes(c);
  intptr_t n = string_length(c);
  // These modes write the bytes as they are, by length, without quotes, escapes or cutting.
  if (mode == PrintMode::Display || mode == PrintMode::Arguments || mode == PrintMode::ProcName) {
    port_write_block(s, static_cast<long>(n), port);
    return;
  }
  // Text of exactly 80 bytes is shown whole. Longer text keeps its first 80, counted before
  // escaping, and the dots go inside the closing quote.
  bool cut = is_short(mode) && n > 80;
  if (cut) n = 80;
  port_putc('"', port);
  for (intptr_t i = 0; i < n; ++i) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    switch (ch) {
      case 8: put("\\b", port); break;
      case 9: put("\\t", port); break;
      case 10: put("\\n", port); break;
      case 12: put("\\f", port); break;
      case 13: put("\\r", port); break;
      case '"': put("\\\"", port); break;
      case '\\': put("\\\\", port); break;
      default: port_putc(ch, port);
    }
  }
  if (cut) put("...", port);
  port_putc('"', port);
}

void print_char(Cell* c, Cell* port, PrintMode mode) {
  int ch = char_code(c);
  if (mode != PrintMode::Write && !is_short(mode)) {
    port_putc(ch, port);
    return;
  }
  put("#\\", port);
  switch (ch) {
    case 8: put("backspace", port); return;
    case 9: put("tab", port); return;
    case 10: put("newline", port); return;
    case 12: put("formfeed", port); return;
    case 13: put("return", port); return;
    case 32: put("space", port); return;
    default: break;
  }
  // Printable codes and those from 128 to 255 go out as they are; the rest, having no name above,
  // are shown in hex, so 0 gives x00 and 127 gives x7f.
  if (ch > 32 && ch != 127 && ch < 256) {
    port_putc(ch, port);
    return;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "x%02x", ch);
  put(buf, port);
}

// Lists and vectors share the element walk and the budget.
bool print_element(Cell* item, Cell* port, PrintMode mode, int index) {
  if (is_short(mode) || mode == PrintMode::Arguments) {
    // The index is tested first, so an element over the limit does not use up budget. In Short
    // mode a list of nine shows seven elements and then "...".
    if (index >= element_limit(mode == PrintMode::Arguments ? PrintMode::Short : mode) ||
        --budget < 0) {
      put("...", port);
      return false;
    }
  }
  // Only the outermost list is printed bare in Arguments mode. Its elements switch to Short and
  // keep their parentheses: (a (b c)) gives a (b c).
  print_cell(item, port, mode == PrintMode::Arguments ? PrintMode::Short : mode);
  return true;
}

// Walks the cdr chain in a loop, so a long list costs no stack; only nesting recurses. c must be a
// pair.
void print_list(Cell* c, Cell* port, PrintMode mode) {
  DepthGuard guard;
  if (print_depth > kMaxPrintDepth) {
    put("...", port);
    return;
  }
  bool bare = mode == PrintMode::Arguments;
  if (!bare) port_putc('(', port);
  int index = 0;
  for (;;) {
    if (!print_element(car(c), port, mode, index++)) break;
    c = cdr(c);
    if (c == Pnil) break;
    // An improper tail is printed after a dot and ends the list. It goes straight to print_cell
    // and so takes nothing from the budget.
    if (!is_pair(c)) {
      put(" . ", port);
      print_cell(c, port, bare ? PrintMode::Short : mode);
      break;
    }
    port_putc(' ', port);
  }
  if (!bare) port_putc(')', port);
}

void print_vector(Cell* c, Cell* port, PrintMode mode) {
  DepthGuard guard;
  if (print_depth > kMaxPrintDepth) {
    put("...", port);
    return;
  }
  put("#(", port);
  for (intptr_t i = 0; i < vector_count(c); ++i) {
    if (i) port_putc(' ', port);
    if (!print_element(vector_items(c)[i], port, mode, static_cast<int>(i))) break;
  }
  port_putc(')', port);
}

void print_named(const char* head, Cell* name, Cell* port) {
  put(head, port);
  // Without a symbol for a name only the head is closed, giving for example #<procedure>.
  if (name != Pnil && is_symbol(name)) {
    port_putc(' ', port);
    put(symbol_name(name), port);
  }
  port_putc('>', port);
}

void print_code_field(Cell* f, Cell* port, PrintMode mode) {
  // A field of a code cell need not point to a cell; other values are shown as hex and never
  // followed.
  if (is_heap_cell(f)) {
    print_cell(f, port, mode);
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(f)));
  put(buf, port);
}

void print_code(Cell* c, Cell* port, PrintMode mode) {
  Op op = op_of(c);
  // In these modes a lambda body is hidden. The OpenApp case further down serves the remaining
  // modes, where the code itself is shown.
  if (op == Op::OpenApp && (mode == PrintMode::Write || mode == PrintMode::Display ||
                            mode == PrintMode::Medium || mode == PrintMode::Arguments)) {
    put("(lambda ...)", port);
    return;
  }
  put("#[", port);
  put(type_name(c->type), port);
  char buf[48];
  switch (op) {
    case Op::Return:
    case Op::Halt:
    case Op::Apply:
    case Op::ErrDone:
    case Op::Bad:
      break;
    case Op::Refer:
    case Op::ReferArg:
    case Op::SetLex: {
      int32_t addr = fixnum_value(car(c));
      // One fixnum packs two numbers, the first times 32768 plus the second: 65539 prints as <2
      // 3>.
      std::snprintf(buf, sizeof buf, " <%d %d> ", addr / 32768, addr % 32768);
      put(buf, port);
      print_code_field(cdr(c), port, mode);
      break;
    }
    case Op::Frame:
      put(" {", port);
      print_code_field(cdr(c), port, mode);
      put("} ", port);
      print_code_field(car(c), port, mode);
      break;
    case Op::Argument:
    case Op::Continuate:
    case Op::CurEnv:
      port_putc(' ', port);
      print_code_field(car(c), port, mode);
      break;
    case Op::OpenApp:
    case Op::Letrec:
      std::snprintf(buf, sizeof buf, " %d ", fixnum_value(car(c)));
      put(buf, port);
      print_code_field(cdr(c), port, mode);
      break;
    case Op::Prim:
    case Op::FPrim:
      port_putc(' ', port);
      print_code_field(cdr(c), port, mode);
      break;
    // Operations without a case of their own show both fields, car first.
    default:
      port_putc(' ', port);
      print_code_field(car(c), port, mode);
      port_putc(' ', port);
      print_code_field(cdr(c), port, mode);
      break;
  }
  port_putc(']', port);
}

void print_port(Cell* c, Cell* port) {
  switch (type_of(c)) {
    case CellType::InputPort: put("#<input port ", port); break;
    case CellType::OutputPort: put("#<output port ", port); break;
    case CellType::IoPort: put("#<io port ", port); break;
    // String ports have no name to show, so they return before the shared tail that prints one.
    case CellType::InputString: put("#<input string port>", port); return;
    default: put("#<output string port>", port); return;
  }
  put(c->a.s ? c->a.s : "", port);
  port_putc('>', port);
}

void print_cell(Cell* c, Cell* port, PrintMode mode) {
  char buf[96];
  if (!c) {
    put("#<NULL POINTER>", port);
    return;
  }
  // Types from 128 up are code cells, whose type is the operation itself, so they are split off
  // before the switch on cell types.
  if (c->type >= 128) {
    print_code(c, port, mode);
    return;
  }
  switch (type_of(c)) {
    case CellType::EmptyList:
      // Pnil is the one real empty list; another cell carrying that type prints as [] to tell it
      // apart.
      put(c == Pnil ? "()" : "[]", port);
      return;
    case CellType::Pair:
      print_list(c, port, mode);
      return;
    case CellType::Symbol:
      put(symbol_name(c), port);
      return;
    case CellType::String:
    case CellType::ExtString:
      print_string(c, port, mode);
      return;
    case CellType::Char:
      print_char(c, port, mode);
      return;
    case CellType::Boolean:
      put(c == Pfalse ? "#f" : "#t", port);
      return;
    case CellType::Unspecified:
      put("#<unspecified>", port);
      return;
    case CellType::Fixnum:
      std::snprintf(buf, sizeof buf, "%d", fixnum_value(c));
      put(buf, port);
      return;
    case CellType::Closure: {
      Cell* name = car(c);
      // ProcName mode gives the bare name, quoted by print_name where needed, or "anon " for a
      // closure without a symbol.
      if (mode == PrintMode::ProcName) {
        if (is_symbol(name))
          print_name(symbol_name(name), port);
        else
          put("anon ", port);
        return;
      }
      print_named(mode == PrintMode::Short ? "#<PROC" : "#<procedure", name, port);
      return;
    }
    case CellType::Primitive:
      if (mode == PrintMode::ProcName) {
        print_name(symbol_name(car(c)), port);
        return;
      }
      print_named(mode == PrintMode::Short ? "#<PROC" : "#<procedure", car(c), port);
      return;
    case CellType::Continuation:
      put("#<continuation>", port);
      return;
    case CellType::Macro:
      print_named("#<macro", car(c), port);
      return;
    case CellType::InputPort:
    case CellType::OutputPort:
    case CellType::IoPort:
    case CellType::InputString:
    case CellType::OutputString:
      print_port(c, port);
      return;
    case CellType::Vector:
      print_vector(c, port, mode);
      return;
    case CellType::Frame: {
      FrameBlock* b = frame_block(c);
      put("#<frame [ARGS:", port);
      // The parts are printed in Short mode whatever the caller asked for, so long argument lists
      // and environments inside a frame stay brief.
      print_cell(b->args, port, PrintMode::Short);
      put(" ENVR:", port);
      print_cell(b->env, port, PrintMode::Short);
      put(" CODE:", port);
      print_cell(b->code, port, PrintMode::Short);
      put(" NEXT:", port);
      print_cell(car(c), port, PrintMode::Short);
      put("]>", port);
      return;
    }
    case CellType::AlienPointer: {
      // A nonzero answer means the item has already been printed; otherwise the generic form with
      // the type's name or number follows.
      if (alien_print_item(c, port, static_cast<int>(mode))) return;
      const char* name = alien_type_name(static_cast<int>(c->a.i));
      if (name) {
        put("#<", port);
        put(name, port);
      } else {
        std::snprintf(buf, sizeof buf, "#<alien %ld", static_cast<long>(c->a.i));
        put(buf, port);
      }
      if (mode == PrintMode::Write) {
        std::snprintf(buf, sizeof buf, " 0x%lx", static_cast<unsigned long>(c->d.i));
        put(buf, port);
      }
      port_putc('>', port);
      return;
    }
    case CellType::RegisteredRoot:
      std::snprintf(buf, sizeof buf, "<registered_root p:0x%lx r:0x%lx>",
                    static_cast<unsigned long>(c->a.i), static_cast<unsigned long>(c->d.i));
      put(buf, port);
      return;
    case CellType::Object:
      psioop_print(c, port, static_cast<int>(mode));
      return;
    case CellType::Free:
      put(is_free_list_head(c) ? "#<FREELIST HEAD>)" : "#<FREELIST PAIR>", port);
      return;
    case CellType::Bignum:
    case CellType::Ratnum:
    case CellType::Fixptnum:
    case CellType::Flonum:
    case CellType::Complexnum:
      // The hook table starts at type 65, so its order is bignum, ratnum, fixptnum, flonum,
      // complexnum. Fixnums are printed above and have no slot.
      number_hooks().print[c->type - 65](c, port);
      return;
  }
  // Reached by a type below 128 that has no case above; the number is shown instead of failing.
  std::snprintf(buf, sizeof buf, "#<OP%d>", c->type);
  put(buf, port);
}

}  // namespace

const char* type_name(int type) {
  // Holds the text for an unknown type only. The next unknown type overwrites it, so a caller must
  // use or copy the result at once.
  static char buf[16];
  if (type >= 0 && type <= 21) return kTypeNames[type];
  if (type >= 64 && type <= 69) return kNumberNames[type - 64];
  if (type >= 128 && type <= 159) return kOpNames[type - 128];
  std::snprintf(buf, sizeof buf, "OP%d", type);
  return buf;
}

Cell* print_to_port(Cell* object, Cell* port, PrintMode mode) {
  // Checked before anything is written. The error names write for Write mode and display for every
  // other mode.
  if (port_is_closed(port))
    return psi_error_obj("CLOSED_PORT", "psi", mode == PrintMode::Write ? "write" : "display",
                         port);
  if (object == BAD) return Punspec;
  budget = 19;
  if (object == Pnil) {
    // A top-level empty list is handled here, with a trailing space, and prints nothing in
    // Arguments mode; a nested one goes through print_cell.
    if (mode != PrintMode::Arguments) put("() ", port);
  } else {
    print_cell(object, port, mode);
  }
  port_flush_if_interactive(port);
  return Punspec;
}

void print_name(const char* name, Cell* port) {
  size_t n = std::strlen(name);
  // Quotes a name that contains < or > anywhere, or ends in - or =. So a->b and x= are quoted,
  // while =x is not.
  bool quote = std::strchr(name, '<') || std::strchr(name, '>') ||
               (n > 0 && (name[n - 1] == '-' || name[n - 1] == '='));
  if (quote) port_putc('"', port);
  put(name, port);
  if (quote) port_putc('"', port);
}

std::string cell_to_std_string(Cell* object, PrintMode mode) {
  GC_BEGIN;
  // Opening the port may allocate and so run a collection, which must not reclaim the object; it
  // is protected before that call and the port right after it.
  protect(object);
  Cell* port = mopen("", 0, CellType::OutputString);
  if (port == Pnil) psi_fatal("cellToString:  %s", "Sorry, out of memory!");
  protect(port);
  budget = 19;
  // BAD gives an empty string.
  if (object != BAD) print_cell(object, port, mode);
  // The text is taken while the port is still open. It is a separate heap copy, freed once result
  // holds it.
  char* text = mfile_to_string(port_mfile(port));
  port_close(port);
  std::string result(text);
  std::free(text);
  return result;
}

char* cellToString(Cell* object) {
  // The std::string is a temporary that dies with this statement, so its text has to be duplicated
  // for the caller.
  return psi_strdup(cell_to_std_string(object, PrintMode::Write).c_str());
}

void debug_print(Cell* object) {
  // A value that is no heap cell is printed as a number and not followed, so this can be called on
  // any pointer, null included, if is_heap_cell rejects it.
  if (!is_heap_cell(object)) {
    std::fprintf(stderr, "0x%lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
  } else {
    std::fprintf(stderr, "%s\n", cell_to_std_string(object, PrintMode::Debug).c_str());
  }
  std::fflush(stderr);
}
