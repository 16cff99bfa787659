// The module "io": ports, reading and writing, loading, and the file
// system (files, directories, positions, file information).
//
// Every error is reported under the module name "io" with the primitive's
// name; where the system's error text belongs in the report it is the
// report's extra object.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libnvlocal/path_list.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/prim_util.h"
#include "libpsi/print.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

// Implements the script primitives for ports, loading, reading, printing and the file system. A
// primitive takes its arguments as a list, checks them, does its work through the port layer or
// directly through stdio and POSIX calls, and returns a cell. The shared checking helpers record
// the error themselves and answer null or false, so their callers just return BAD. State that
// outlives a call sits in shared globals: the current ports, each kept in a variable and in a
// symbol's value, the reader's case mode, and the read-only flag for literals. The table at the
// end ties script names to the functions and states how many arguments they take.
constexpr const char* kModule = "io";

// The result is itself the answer of a failed primitive, so callers can return it directly.
// Helpers that must answer null use the comma operator instead: the error is recorded first, its
// result dropped, and null handed back.
Cell* err(const char* symbol, const char* prim, Cell* object) {
  return psi_error_obj(symbol, kModule, prim, object);
}
// Takes the system's error from errno, so it has to be called before anything else that could
// change errno after the failed call.
Cell* err_errno(const char* symbol, const char* prim, Cell* object) {
  return psi_error_errno(symbol, kModule, prim, object);
}
Cell* invargs(const char* prim, Cell* object) { return err("INVARGS", prim, object); }

// Tells whether the port has a stdio stream behind it. Callers rely on a true answer before
// passing port_stream to fileno, ftell or fseek, so string ports must answer false here.
bool is_file_port(const Cell* c) {
  if (is(c, CellType::InputPort) || is(c, CellType::OutputPort)) return true;
  // An input/output port may stand for the console, which is marked by a channel number in place
  // of a stream and therefore does not count as a file.
  return is(c, CellType::IoPort) && c->d.i != kConsoleChannel;
}

// Checks an input port argument (or the default when the list is empty):
// null after recording the error.
Cell* input_port_arg(Cell* args, const char* prim) {
  // An empty list means that the script left the port out. Callers whose port comes after another
  // argument pass the tail of their list, so the same test works for them.
  if (args == Pnil) return default_port(sym.s_stdin, user_input_port);
  Cell* port = car(args);
  // The type is tested before the closed state, because port_is_closed is meaningful just for a
  // port. The null answer tells the caller that the error is already recorded.
  if (!is_input_port(port)) return invargs(prim, port), nullptr;
  if (port_is_closed(port)) return err("CLOSED_PORT", prim, port), nullptr;
  return port;
}

// The output counterpart of input_port_arg, with the same contract: the default port for an empty
// list, the checked port otherwise, and null once an error has been recorded.
Cell* output_port_arg(Cell* args, const char* prim) {
  if (args == Pnil) return default_port(sym.s_stdout, user_output_port);
  Cell* port = car(args);
  if (!is_output_port(port)) return invargs(prim, port), nullptr;
  if (port_is_closed(port)) return err("CLOSED_PORT", prim, port), nullptr;
  return port;
}

// A file port argument for positions and information.
Cell* file_port_arg(Cell* port, const char* prim) {
  // There is no default here: a position or file information makes sense just for a port the
  // script names. String ports and the console fail as INVARGS.
  if (!is_file_port(port)) return invargs(prim, port), nullptr;
  if (port_is_closed(port)) return err("CLOSED_PORT", prim, port), nullptr;
  return port;
}

// ---- predicates ---------------------------------------------------------

Cell* p_port_p(Cell* a) { return boolean(is_port(arg1(a))); }
Cell* p_input_port_p(Cell* a) { return boolean(is_input_port(arg1(a))); }
Cell* p_output_port_p(Cell* a) { return boolean(is_output_port(arg1(a))); }
// Something that is not a port answers false, not an error. The && keeps port_is_closed from being
// asked about such a value.
Cell* p_closed_port_p(Cell* a) { return boolean(is_port(arg1(a)) && port_is_closed(arg1(a))); }
// End of file is one particular object, so identity is enough. The read primitives turn their own
// end markers into this object.
Cell* p_eof_object_p(Cell* a) { return boolean(arg1(a) == Peof); }

// ---- opening and closing --------------------------------------------------

// stdio modes: r, w or a, then at most one each of "+", "b" and "t"; and
// the console mode "usr".  Anything else would reach fopen unchecked.
bool valid_mode(const char* mode) {
  // Has to be tested as a whole word first, since its first letter would fail the check for r, w
  // or a below.
  if (std::strcmp(mode, "usr") == 0) return true;
  // The test for an empty mode is needed because strchr also finds the terminating zero: without
  // it, "" would count as starting with a permitted letter.
  if (!*mode || !std::strchr("rwa", mode[0])) return false;
  std::string seen;
  for (const char* p = mode + 1; *p; ++p) {
    // Rejects unknown letters and repeats. "rb+" passes; "r++" fails at the second plus, which is
    // already in seen; "rw" fails because w may stand just in first place.
    if (!std::strchr("+bt", *p) || seen.find(*p) != std::string::npos) return false;
    seen += *p;
  }
  return true;
}

// Common path of the three opening primitives. Name and mode are both checked before port_open is
// called, so a bad mode cannot create or truncate a file.
Cell* open_with(Cell* name, const char* mode, const char* prim) {
  if (!is_string_like(name)) return invargs(prim, name);
  if (!valid_mode(mode)) return invargs(prim, make_cstring(mode));
  // Cleared so that the report after a failed open cannot show an error left over from an earlier,
  // unrelated call.
  errno = 0;
  Cell* port = port_open(name, mode);
  if (port == Pnil) return err_errno("CANTOPEN", prim, name);
  return port;
}

Cell* p_open_input_file(Cell* a) { return open_with(arg1(a), "r", "open-input-file"); }
Cell* p_open_output_file(Cell* a) { return open_with(arg1(a), "w", "open-output-file"); }
Cell* p_open_file(Cell* a) {
  if (!is_string_like(arg2(a))) return invargs("open-file", arg2(a));
  // string_bytes is copied up to its first zero byte, and the copy stays in place through both the
  // mode check and the open.
  std::string mode(string_bytes(arg2(a)));
  return open_with(arg1(a), mode.c_str(), "open-file");
}

// Shared by the closing primitives; ok is the caller's type test, worked out before the call. A
// wrong type is an error, but closing a port a second time is not.
Cell* close_checked(Cell* port, bool ok, const char* prim) {
  if (!ok) return invargs(prim, port);
  // Comes before port_close so that a port which is already closed is left alone and simply
  // answers the unspecified value.
  if (port_is_closed(port)) return Punspec;
  if (port_close(port) < 0) return err_errno("CANTCLOSE", prim, port);
  return Punspec;
}

Cell* p_close_output_port(Cell* a) {
  return close_checked(arg1(a), is_output_port(arg1(a)), "close-output-port");
}
Cell* p_close_input_port(Cell* a) {
  return close_checked(arg1(a), is_input_port(arg1(a)), "close-input-port");
}
Cell* p_close_port(Cell* a) { return close_checked(arg1(a), is_port(arg1(a)), "close-port"); }

Cell* p_current_input_port(Cell*) { return user_input_port; }
Cell* p_current_output_port(Cell*) { return user_output_port; }
Cell* p_current_error_port(Cell*) { return user_error_port; }

// Changes a current port in both places that hold it, the C++ variable and the value of the script
// symbol. The argument helpers hand both to default_port, so updating just one would let them
// disagree.
Cell* set_current(Cell* port, bool ok, Cell** global, Cell* symbol, const char* prim) {
  if (!ok) return invargs(prim, port);
  *global = port;
  set_symbol_value(symbol, port);
  return Punspec;
}

Cell* p_set_current_input_port(Cell* a) {
  return set_current(arg1(a), is_input_port(arg1(a)), &user_input_port, sym.s_stdin,
                     "set-current-input-port!");
}
Cell* p_set_current_output_port(Cell* a) {
  return set_current(arg1(a), is_output_port(arg1(a)), &user_output_port, sym.s_stdout,
                     "set-current-output-port!");
}
Cell* p_set_current_error_port(Cell* a) {
  return set_current(arg1(a), is_output_port(arg1(a)), &user_error_port, sym.s_stderr,
                     "set-current-error-port!");
}

Cell* p_open_input_string(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("open-input-string", arg1(a));
  // The length is passed explicitly and does not depend on finding a terminating zero in the text.
  Cell* port = mopen(string_bytes(arg1(a)), static_cast<long>(string_length(arg1(a))),
                     CellType::InputString);
  return port == Pnil ? psi_error("NO_MEM", kModule, "open-input-string") : port;
}

Cell* p_open_output_string(Cell*) {
  // Starts with no text; what is printed to the port collects in its memory file, which
  // get-output-string reads.
  Cell* port = mopen("", 0, CellType::OutputString);
  return port == Pnil ? psi_error("NO_MEM", kModule, "open-output-string") : port;
}

Cell* output_string_arg(Cell* port, const char* prim) {
  // Just string output ports get through, because the callers go on to use port_mfile, the memory
  // file behind the port.
  if (!is(port, CellType::OutputString)) return invargs(prim, port), nullptr;
  if (port_is_closed(port)) return err("CLOSED_PORT", prim, port), nullptr;
  return port;
}

Cell* p_reset_output_string(Cell* a) {
  Cell* port = output_string_arg(arg1(a), "reset-output-string");
  if (!port) return BAD;
  mfile_reset(port_mfile(port));
  return Punspec;
}

Cell* p_get_output_string(Cell* a) {
  Cell* port = output_string_arg(arg1(a), "get-output-string");
  if (!port) return BAD;
  char* text = mfile_to_string(port_mfile(port));
  // The length comes from the memory file and not from a scan of the text, so zero bytes written
  // to the port do not shorten the result.
  return make_string(text, mfile_length(port_mfile(port)));
}

// ---- loading --------------------------------------------------------------

Cell* load_prim(Cell* a, bool noisy, const char* prim) {
  if (!is_string_like(arg1(a))) return invargs(prim, arg1(a));
  // Loading runs script code, which could alter the string it was given as a name. The local copy
  // keeps the name steady until psi_load returns.
  std::string file(string_bytes(arg1(a)));
  return psi_load(file.c_str(), noisy);
}

Cell* p_load(Cell* a) { return load_prim(a, false, "load"); }
Cell* p_load_noisily(Cell* a) { return load_prim(a, true, "load-noisily"); }

// While a file is being loaded the context is a pair of its name and the port it is read from.
// Outside a load it is not a pair and the answer is the empty list.
Cell* p_file_being_loaded(Cell*) {
  Cell* ctx = load_context();
  return is_pair(ctx) ? car(ctx) : Pnil;
}

Cell* p_file_being_loaded_srcref(Cell*) {
  Cell* ctx = load_context();
  // A position can be asked of an open file port alone, so a load from another kind of port, or
  // one whose port has been closed, answers the empty list.
  if (!is_pair(ctx) || !is_file_port(cdr(ctx)) || port_is_closed(cdr(ctx))) return Pnil;
  long position = std::ftell(port_stream(cdr(ctx)));
  // Pairs the file's name with the byte offset its stream has reached, which is where reading
  // stands now and not where the current expression began.
  return cons(car(ctx), make_fixnum(static_cast<int32_t>(position)));
}

// ---- reading ----------------------------------------------------------------

Cell* read_prim(Cell* a, bool readonly, const char* prim) {
  Cell* port = input_port_arg(a, prim);
  if (!port) return BAD;
  // The flag is global to the reader and tells it whether to make literals read-only. The old
  // value is put back after the read, so a plain read nested in a read-only one leaves the outer
  // setting as it was.
  bool old = set_literal_readonly(readonly);
  Cell* d = psi_read(port);
  set_literal_readonly(old);
  // The reader marks the end of input with ENDF, which scripts must not see; they get the
  // end-of-file object. Other results, BAD included, pass through unchanged.
  return d == ENDF ? Peof : d;
}

Cell* p_read(Cell* a) { return read_prim(a, false, "read"); }
Cell* p_read_readonly(Cell* a) { return read_prim(a, true, "read-readonly"); }

Cell* p_read_char(Cell* a) {
  Cell* port = input_port_arg(a, "read-char");
  if (!port) return BAD;
  int c = port_getc(port);
  // port_getc answers a negative number at the end of input, which is tested before the value is
  // made into a character.
  return c < 0 ? Peof : make_char(c);
}

Cell* p_peek_char(Cell* a) {
  // The table gives this primitive no fixed argument count, so it has to refuse surplus arguments
  // itself.
  if (a != Pnil && cdr(a) != Pnil) return err("MOREARGS", "peek-char", cdr(a));
  Cell* port = input_port_arg(a, "peek-char");
  if (!port) return BAD;
  int c = port_getc(port);
  // Leaves before the push-back below: at the end of input there is no character to put back.
  if (c < 0) return Peof;
  // Putting the character back is what makes this a peek; the next read-char or read sees it
  // again.
  port_ungetc(c, port);
  return make_char(c);
}

Cell* p_unread_char(Cell* a) {
  if (a == Pnil) return err("LESSARGS", "unread-char", a);
  if (!is(arg1(a), CellType::Char)) return invargs("unread-char", arg1(a));
  // The character is the first argument, so the optional port is looked for in the rest of the
  // list.
  Cell* port = input_port_arg(cdr(a), "unread-char");
  if (!port) return BAD;
  port_ungetc(char_code(arg1(a)), port);
  return arg1(a);
}

// ---- writing ----------------------------------------------------------------

Cell* print_prim(Cell* a, PrintMode mode, const char* prim) {
  // The table lets these primitives take a varying number of arguments, so a call without a value
  // must be caught here, before arg1 and cdr are used.
  if (a == Pnil) return err("LESSARGS", prim, a);
  Cell* port = output_port_arg(cdr(a), prim);
  if (!port) return BAD;
  Cell* r = print_to_port(arg1(a), port, mode);
  // Just the failure matters to the caller; other results of the printer are dropped, so scripts
  // see the unspecified value.
  return r == BAD ? BAD : Punspec;
}

Cell* p_write(Cell* a) { return print_prim(a, PrintMode::Write, "write"); }
Cell* p_display(Cell* a) { return print_prim(a, PrintMode::Display, "display"); }
Cell* p_write_abbrev(Cell* a) { return print_prim(a, PrintMode::Medium, "write-abbrev"); }
Cell* p_write_opcode(Cell* a) { return print_prim(a, PrintMode::Debug, "write-opcode"); }

Cell* p_flush(Cell* a) {
  Cell* port = output_port_arg(a, "flush");
  if (!port) return BAD;
  port_flush(port);
  return Punspec;
}

Cell* p_newline(Cell* a) {
  Cell* port = output_port_arg(a, "newline");
  if (!port) return BAD;
  port_putc('\n', port);
  // A file port is flushed at every newline, so finished lines reach the file even if the process
  // later dies. String and console ports are left to the port layer, which flushes when the port
  // is interactive.
  if (is_file_port(port))
    port_flush(port);
  else
    port_flush_if_interactive(port);
  return Punspec;
}

Cell* p_write_char(Cell* a) {
  if (a == Pnil) return Punspec;
  if (!is(arg1(a), CellType::Char)) return invargs("write-char", arg1(a));
  Cell* port = output_port_arg(cdr(a), "write-char");
  if (!port) return BAD;
  port_putc(char_code(arg1(a)), port);
  return Punspec;
}

Cell* p_tty_p(Cell* a) {
  Cell* port = arg1(a);
  // Without a stdio stream there is no descriptor to ask about, so strings, the console port and
  // values that are not ports answer false. A closed file port is an error instead.
  if (!is_file_port(port)) return Pfalse;
  if (port_is_closed(port)) return err("CLOSED_PORT", "tty?", port);
  return boolean(isatty(fileno(port_stream(port))));
}

// ---- files and directories ------------------------------------------------

// The name argument as a std::string; false after recording INVARGS.
bool name_arg(Cell* c, const char* prim, std::string* out) {
  // On failure out is left unchanged and the error is already recorded, so callers return BAD
  // without reporting again.
  if (!is_string_like(c)) {
    invargs(prim, c);
    return false;
  }
  *out = string_bytes(c);
  return true;
}

Cell* p_remove_file(Cell* a) {
  std::string name;
  if (!name_arg(arg1(a), "remove-file", &name)) return BAD;
  // std::remove also deletes an empty directory on POSIX systems. The script name "unlink" leads
  // here too.
  if (std::remove(name.c_str()) != 0) return err_errno("UNLINKERR", "remove-file", arg1(a));
  return Punspec;
}

Cell* p_rename(Cell* a) {
  std::string from, to;
  // The || stops at the first bad name, so one call records one error.
  if (!name_arg(arg1(a), "rename", &from) || !name_arg(arg2(a), "rename", &to)) return BAD;
  // On POSIX an existing target file is replaced without a question. The report carries both
  // names, since either may be the cause.
  if (std::rename(from.c_str(), to.c_str()) != 0)
    return err_errno("RENAMEERR", "rename", list2(arg1(a), arg2(a)));
  return Punspec;
}

Cell* access_prim(Cell* a, int how, const char* prim) {
  std::string name;
  if (!name_arg(arg1(a), prim, &name)) return BAD;
  // Failures of every kind answer false, so a missing file and a forbidden one look alike. The
  // check uses the real user id, not the effective one.
  return boolean(access(name.c_str(), how) == 0);
}

Cell* p_file_readable_p(Cell* a) { return access_prim(a, R_OK, "file-readable?"); }
Cell* p_file_writable_p(Cell* a) { return access_prim(a, W_OK, "file-writable?"); }
Cell* p_file_executable_p(Cell* a) { return access_prim(a, X_OK, "file-executable?"); }
Cell* p_file_exists_p(Cell* a) { return access_prim(a, F_OK, "file-exists?"); }

Cell* p_find_file(Cell* a) {
  std::string name, list;
  if (!name_arg(arg1(a), "find-file", &name) || !name_arg(arg2(a), "find-file", &list)) return BAD;
  const char* found = find_file_in_path_list(name.c_str(), list.c_str(), nullptr);
  return found ? make_cstring(found) : Pfalse;
}

Cell* current_directory() {
  // The buffer grows in steps of 256 bytes while getcwd reports ERANGE. A path of 300 characters
  // needs 301 bytes: the first try fails at 256 and the second succeeds at 512.
  std::string buffer(256, '\0');
  for (;;) {
    // c_str cuts the text at getcwd's terminating zero; the rest of the buffer is padding.
    if (getcwd(buffer.data(), buffer.size())) return make_cstring(buffer.c_str());
    if (errno != ERANGE) return Pfalse;
    // Bounds the growth at a little over one mebibyte, so a persistent ERANGE cannot keep the loop
    // running.
    if (buffer.size() > (1u << 20)) return psi_error("NOMEM", kModule, "cd");
    buffer.resize(buffer.size() + 256);
  }
}

Cell* p_cd(Cell* a) {
  // Without an argument the primitive is a query; with one it changes the directory of the whole
  // process, which affects later relative names everywhere.
  if (a == Pnil) return current_directory();
  if (cdr(a) != Pnil) return err("MOREARGS", "cd", cdr(a));
  std::string dir;
  if (!name_arg(arg1(a), "cd", &dir)) return BAD;
  if (chdir(dir.c_str()) != 0) return err_errno("INVARGS", "cd", arg1(a));
  return Ptrue;
}

// Linux has no drives: every path is on the one drive C.
Cell* p_current_drive(Cell* a) {
  if (a == Pnil) return make_cstring("C");
  if (cdr(a) != Pnil) return err("MOREARGS", "current-drive", cdr(a));
  if (!is_string_like(arg1(a))) return err("WANTSTRING", "current-drive", arg1(a));
  // Must come before the first byte is looked at, since an empty string has none.
  if (string_length(arg1(a)) == 0) return invargs("current-drive", arg1(a));
  // Just the first character counts, in either case: "c:" and "C" answer true, "d:" false. The
  // cast to unsigned char keeps bytes above 127 from becoming negative indexes into the table.
  return boolean(upper_map[static_cast<unsigned char>(string_bytes(arg1(a))[0])] == 'C');
}

Cell* p_read_directory(Cell* a) {
  std::string name;
  if (!name_arg(arg1(a), "read-directory", &name)) return BAD;
  DIR* dir = opendir(name.c_str());
  if (!dir) return err_errno("INVARGS", "read-directory", arg1(a));
  // Ends the protection given below when the function returns.
  GcBracket bracket;
  Cell* head = Pnil;
  Cell* tail = nullptr;
  while (dirent* e = readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    // The new pair is linked to the protected list before the next allocation, so it needs no
    // protection of its own.
    Cell* pair = cons(make_cstring(e->d_name), Pnil);
    if (tail) {
      set_cdr(tail, pair);
    } else {
      head = pair;
      // Protecting the first pair is enough: later ones hang from it through their cdr. Appending
      // at tail keeps the entries in the order readdir gives them, which is not sorted.
      protect(head);
    }
    tail = pair;
  }
  closedir(dir);
  return head;
}

Cell* p_directory_p(Cell* a) {
  std::string name;
  if (!name_arg(arg1(a), "directory?", &name)) return BAD;
  struct stat st;
  // A path that cannot be examined, such as a missing one, is an error and not false. stat follows
  // symbolic links, so a link to a directory answers true.
  if (stat(name.c_str(), &st) != 0) return err_errno("INVARGS", "directory?", a);
  return boolean(S_ISDIR(st.st_mode));
}

Cell* p_mkdir(Cell* a) {
  std::string name;
  if (!name_arg(arg1(a), "mkdir", &name)) return BAD;
  // The mode is the widest one; the process's umask takes away permissions from it.
  if (mkdir(name.c_str(), 0777) != 0) return err_errno("INVARGS", "mkdir", arg1(a));
  return Punspec;
}

Cell* p_rmdir(Cell* a) {
  std::string name;
  if (!name_arg(arg1(a), "rmdir", &name)) return BAD;
  if (rmdir(name.c_str()) != 0) return err_errno("INVARGS", "rmdir", arg1(a));
  return Punspec;
}

// Creates the file (mode 0600) so that no other process can take the name
// between choosing and using it; answers its name.
Cell* p_make_temporary_filename(Cell*) {
  const char* dir = std::getenv("TMPDIR");
  // mkstemp requires the name to end in six X characters and overwrites them in place, which is
  // why it gets the string's own buffer. An unset or empty TMPDIR falls back to /tmp.
  std::string templ = std::string(dir && *dir ? dir : "/tmp") + "/psiXXXXXX";
  int fd = mkstemp(templ.data());
  if (fd < 0) return err_errno("IOERR", "make-temporary-filename", Pnil);
  // Just the name is handed out. The empty file stays behind to hold it, and removing it is up to
  // the script.
  close(fd);
  return make_cstring(templ.c_str());
}

// ---- positions and file information ---------------------------------------

Cell* p_set_port_position(Cell* a) {
  Cell* port = file_port_arg(arg1(a), "set-port-position!");
  if (!port) return BAD;
  if (!is_fixnum(arg2(a))) return invargs("set-port-position!", arg2(a));
  // The offset counts from the start of the file. A seek that fails, for example to a negative
  // offset, answers false and raises no error.
  return boolean(std::fseek(port_stream(port), fixnum_value(arg2(a)), SEEK_SET) == 0);
}

Cell* p_get_port_position(Cell* a) {
  Cell* port = file_port_arg(arg1(a), "get-port-position");
  if (!port) return BAD;
  long position = std::ftell(port_stream(port));
  // ftell answers -1 for a stream without a position, such as a pipe.
  if (position < 0) return err_errno("INVARGS", "get-port-position", port);
  return make_fixnum(static_cast<int32_t>(position));
}

Cell* fileinfo(const struct stat& st) {
  // The order is a contract with scripts, which can tell the fields apart just by place: mode,
  // inode, device, links, user, group, size, then the access, modification and change times.
  const long values[] = {static_cast<long>(st.st_mode),  static_cast<long>(st.st_ino),
                         static_cast<long>(st.st_dev),   static_cast<long>(st.st_nlink),
                         static_cast<long>(st.st_uid),   static_cast<long>(st.st_gid),
                         static_cast<long>(st.st_size),  static_cast<long>(st.st_atime),
                         static_cast<long>(st.st_mtime), static_cast<long>(st.st_ctime)};
  GcBracket bracket;
  // The list is built at full length first and then filled, so its ten pairs must match the number
  // of values above. It is protected because making the numbers may allocate.
  Cell* list = newlist(10, nullptr);
  protect(list);
  Cell* p = list;
  for (long v : values) {
    set_car(p, make_fixnum(static_cast<int32_t>(v)));
    p = cdr(p);
  }
  return list;
}

Cell* p_port_fileinfo(Cell* a) {
  Cell* port = file_port_arg(arg1(a), "port->fileinfo");
  if (!port) return BAD;
  struct stat st;
  // Asks about the open descriptor and not a name, so the answer stays right after the file is
  // renamed or removed.
  if (fstat(fileno(port_stream(port)), &st) != 0) return err_errno("IOERR", "port->fileinfo", port);
  return fileinfo(st);
}

Cell* p_file_fileinfo(Cell* a) {
  std::string name;
  if (!name_arg(arg1(a), "file->fileinfo", &name)) return BAD;
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return err_errno("IOERR", "file->fileinfo", arg1(a));
  return fileinfo(st);
}

Cell* p_port_filenumber(Cell* a) {
  Cell* port = arg1(a);
  // Reports WANTPORT where file_port_arg would report INVARGS, hence the separate checks.
  if (!is_file_port(port)) return err("WANTPORT", "port->filenumber", port);
  if (port_is_closed(port)) return err("CLOSED_PORT", "port->filenumber", port);
  return make_fixnum(fileno(port_stream(port)));
}

Cell* p_port_string(Cell* a) {
  Cell* port = file_port_arg(arg1(a), "port->string");
  if (!port) return BAD;
  FILE* f = port_stream(port);
  struct stat st;
  // Remembered so that reading the whole file leaves the port where it was. A stream that cannot
  // seek gives -1 and is refused before anything has moved.
  long saved = std::ftell(f);
  if (saved < 0 || fstat(fileno(f), &st) != 0 || std::fseek(f, 0, SEEK_SET) != 0)
    return err("IOERR", "port->string", port);
  char* bytes = newstr(static_cast<size_t>(st.st_size));
  size_t got = std::fread(bytes, 1, static_cast<size_t>(st.st_size), f);
  // got can equal the size asked for, so this relies on newstr leaving room for a terminator
  // beyond that size. It is smaller when the file shrank after fstat, and just the bytes read go
  // into the string.
  bytes[got] = 0;
  std::fseek(f, saved, SEEK_SET);
  Cell* s = make_string(bytes, static_cast<intptr_t>(got));
  make_readonly(s);
  return s;
}

// ---- reader case ------------------------------------------------------------

Cell* p_readcase(Cell* a) {
  // Without an argument the current mode is answered as a symbol, in a form this primitive accepts
  // back as its argument.
  if (a == Pnil) {
    switch (symbol_case_mode) {
      case CaseMode::Lower:
        return intern("lower");
      case CaseMode::Upper:
        return intern("upper");
      case CaseMode::None:
        break;
    }
    return intern("none");
  }
  if (cdr(a) != Pnil) return err("MOREARGS", "readcase", cdr(a));
  Cell* m = arg1(a);
  if (!is_symbol(m)) return invargs("readcase", m);
  const char* n = symbol_name(m);
  // compare_ci answers zero for equal names. Ignoring case matters here because the reader's own
  // case mode may already have folded the symbol being passed.
  if (!compare_ci(n, "upper"))
    symbol_case_mode = CaseMode::Upper;
  else if (!compare_ci(n, "lower"))
    symbol_case_mode = CaseMode::Lower;
  else if (!compare_ci(n, "none"))
    symbol_case_mode = CaseMode::None;
  else
    return invargs("readcase", m);
  return Punspec;
}

const char* const kHeader[] = {kModule,    "1.31",       "1.3", "INVARGS", "MOREARGS",
                               "LESSARGS", "CLOSED_PORT", nullptr};

// The fourth column is the argument count, with -1 for primitives that check their own lists.
// Fixed-count functions use arg1 and arg2 without testing the length, so the number must match the
// code. Two functions appear under two names, and the null row ends the table.
const PrimEntry kPrimitives[] = {
    {"port?", p_port_p, nullptr, 1, 3},
    {"input-port?", p_input_port_p, nullptr, 1, 3},
    {"output-port?", p_output_port_p, nullptr, 1, 3},
    {"closed-port?", p_closed_port_p, nullptr, 1, 3},
    {"open-input-file", p_open_input_file, nullptr, 1, 3},
    {"open-output-file", p_open_output_file, nullptr, 1, 3},
    {"open-file", p_open_file, nullptr, 2, 3},
    {"close-output-port", p_close_output_port, nullptr, 1, 3},
    {"close-input-port", p_close_input_port, nullptr, 1, 3},
    {"close-port", p_close_port, nullptr, 1, 3},
    {"current-input-port", p_current_input_port, nullptr, 0, 3},
    {"current-output-port", p_current_output_port, nullptr, 0, 3},
    {"current-error-port", p_current_error_port, nullptr, 0, 3},
    {"set-current-input-port!", p_set_current_input_port, nullptr, 1, 3},
    {"set-current-output-port!", p_set_current_output_port, nullptr, 1, 3},
    {"set-current-error-port!", p_set_current_error_port, nullptr, 1, 3},
    {"open-input-string", p_open_input_string, nullptr, 1, 3},
    {"open-output-string", p_open_output_string, nullptr, 0, 3},
    {"reset-output-string", p_reset_output_string, nullptr, 1, 3},
    {"get-output-string", p_get_output_string, nullptr, 1, 3},
    {"load", p_load, nullptr, 1, 3},
    {"load-noisily", p_load_noisily, nullptr, 1, 3},
    {"file-being-loaded", p_file_being_loaded, nullptr, 0, 3},
    {"file-being-loaded->srcref", p_file_being_loaded_srcref, nullptr, 0, 3},
    {"read", p_read, nullptr, -1, 3},
    {"read-readonly", p_read_readonly, nullptr, -1, 3},
    {"eof-object?", p_eof_object_p, nullptr, 1, 3},
    {"read-char", p_read_char, nullptr, -1, 3},
    {"unread-char", p_unread_char, nullptr, -1, 3},
    {"peek-char", p_peek_char, nullptr, -1, 3},
    {"write", p_write, nullptr, -1, 3},
    {"display", p_display, nullptr, -1, 3},
    {"write-abbrev", p_write_abbrev, nullptr, -1, 3},
    {"write-opcode", p_write_opcode, nullptr, -1, 3},
    {"flush", p_flush, nullptr, -1, 3},
    {"newline", p_newline, nullptr, -1, 3},
    {"write-char", p_write_char, nullptr, -1, 3},
    {"tty?", p_tty_p, nullptr, 1, 3},
    {"remove-file", p_remove_file, nullptr, 1, 3},
    {"unlink", p_remove_file, nullptr, 1, 3},
    {"rename", p_rename, nullptr, 2, 3},
    {"file-readable?", p_file_readable_p, nullptr, 1, 3},
    {"file-writable?", p_file_writable_p, nullptr, 1, 3},
    {"file-writeable?", p_file_writable_p, nullptr, 1, 3},
    {"file-executable?", p_file_executable_p, nullptr, 1, 3},
    {"file-exists?", p_file_exists_p, nullptr, 1, 3},
    {"readcase", p_readcase, nullptr, -1, 3},
    {"find-file", p_find_file, nullptr, 2, 3},
    {"cd", p_cd, nullptr, -1, 3},
    {"current-drive", p_current_drive, nullptr, -1, 3},
    {"read-directory", p_read_directory, nullptr, 1, 1},
    {"directory?", p_directory_p, nullptr, 1, 3},
    {"mkdir", p_mkdir, nullptr, 1, 3},
    {"rmdir", p_rmdir, nullptr, 1, 3},
    {"set-port-position!", p_set_port_position, nullptr, 2, 3},
    {"get-port-position", p_get_port_position, nullptr, 1, 3},
    {"port->fileinfo", p_port_fileinfo, nullptr, 1, 3},
    {"file->fileinfo", p_file_fileinfo, nullptr, 1, 3},
    {"port->filenumber", p_port_filenumber, nullptr, 1, 3},
    {"port->string", p_port_string, nullptr, 1, 3},
    {"make-temporary-filename", p_make_temporary_filename, nullptr, 0, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

// The module needs no start-up or shut-down functions, so those places in the descriptor are null.
const ModuleDescriptor io_module = {kHeader, kPrimitives, nullptr, nullptr,
                                    nullptr, nullptr,     nullptr, nullptr};
