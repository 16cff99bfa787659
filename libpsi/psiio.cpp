// The module "io": the core subset of the port primitives (write, display,
// newline, characters, read, load and string ports).
#include <cstdlib>
#include <cstring>

#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/glob.h"
#include "libpsi/prim_util.h"
#include "libpsi/print.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

constexpr const char* kModule = "io";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

// The optional port argument after `skip` arguments; null when it is not
// a port of the wanted direction.
Cell* output_port(Cell* args, int skip) {
  for (int i = 0; i < skip; ++i) args = cdr(args);
  if (args == Pnil) return default_port(sym.s_stdout, user_output_port);
  return is_output_port(car(args)) ? car(args) : nullptr;
}

Cell* input_port(Cell* args) {
  if (args == Pnil) return default_port(sym.s_stdin, user_input_port);
  return is_input_port(car(args)) ? car(args) : nullptr;
}

Cell* print_prim(Cell* args, PrintMode mode, const char* name) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, name, args);
  Cell* port = output_port(args, 1);
  if (!port) return invargs(name, arg2(args));
  return print_to_port(arg1(args), port, mode);
}

Cell* p_write(Cell* a) { return print_prim(a, PrintMode::Write, "write"); }
Cell* p_display(Cell* a) { return print_prim(a, PrintMode::Display, "display"); }

Cell* p_newline(Cell* a) {
  Cell* port = output_port(a, 0);
  if (!port) return invargs("newline", arg1(a));
  if (port_is_closed(port)) return psi_error_obj("CLOSED_PORT", "psi", "display", port);
  port_putc('\n', port);
  port_flush_if_interactive(port);
  return Punspec;
}

Cell* p_write_char(Cell* a) {
  if (a == Pnil || !is(arg1(a), CellType::Char)) return invargs("write-char", a);
  Cell* port = output_port(a, 1);
  if (!port) return invargs("write-char", arg2(a));
  port_putc(char_code(arg1(a)), port);
  return Punspec;
}

Cell* p_read(Cell* a) {
  Cell* port = input_port(a);
  if (!port) return invargs("read", arg1(a));
  Cell* d = psi_read(port);
  return d == ENDF ? Peof : d;
}

Cell* p_read_char(Cell* a) {
  Cell* port = input_port(a);
  if (!port) return invargs("read-char", arg1(a));
  if (port_is_closed(port)) return psi_error_obj("CLOSED_PORT", "psi", "read-char", port);
  int c = port_getc(port);
  return c < 0 ? Peof : make_char(c);
}

Cell* p_eof_object_p(Cell* a) { return boolean(arg1(a) == Peof); }

Cell* p_load(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("load", arg1(a));
  std::string file(string_bytes(arg1(a)));
  return psi_load(file.c_str(), false);
}

Cell* p_open_input_string(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("open-input-string", arg1(a));
  return mopen(string_bytes(arg1(a)), static_cast<long>(string_length(arg1(a))),
               CellType::InputString);
}

Cell* p_open_output_string(Cell*) { return mopen("", 0, CellType::OutputString); }

Cell* p_get_output_string(Cell* a) {
  Cell* port = arg1(a);
  if (!is(port, CellType::OutputString) || port_is_closed(port))
    return invargs("get-output-string", port);
  char* text = mfile_to_string(port_mfile(port));
  Cell* s = make_string(text, mfile_length(port_mfile(port)));
  return s;
}

Cell* p_close_port(Cell* a) {
  if (!is_port(arg1(a))) return invargs("close-port", arg1(a));
  port_close(arg1(a));
  return Punspec;
}

const char* const kHeader[] = {kModule, "1.0", "1.3", "INVARGS", "LESSARGS", nullptr};

const PrimEntry kPrimitives[] = {
    {"write", p_write, nullptr, -1, 3},
    {"display", p_display, nullptr, -1, 3},
    {"newline", p_newline, nullptr, -1, 3},
    {"write-char", p_write_char, nullptr, -1, 3},
    {"read", p_read, nullptr, -1, 3},
    {"read-char", p_read_char, nullptr, -1, 3},
    {"eof-object?", p_eof_object_p, nullptr, 1, 3},
    {"load", p_load, nullptr, 1, 3},
    {"open-input-string", p_open_input_string, nullptr, 1, 3},
    {"open-output-string", p_open_output_string, nullptr, 0, 3},
    {"get-output-string", p_get_output_string, nullptr, 1, 3},
    {"close-port", p_close_port, nullptr, 1, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

const ModuleDescriptor io_module = {kHeader, kPrimitives, nullptr, nullptr,
                                    nullptr, nullptr,     nullptr, nullptr};
