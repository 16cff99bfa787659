/*
 * Keeps one interpreter alive for the whole test program and turns its console and message hooks
 * into appends to two shared strings. Expression text goes through an input string port to
 * psi_read, then compile and eval_code, and comes back as the value's write form or as "BAD:" with
 * the symbol at the head of the error report. eval and run start the interpreter themselves, while
 * read_one needs start to have been called. Definitions and captured output carry over from test
 * to test until something replaces or clears them.
 */
#include "tests/libpsi/psi_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libnvlocal/app_services.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/print.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "qv_test_paths.h"

namespace psi_test {

namespace {

std::string console_text;
std::string message_text;

void put_string(const char* t) { console_text += t; }
void put_char(int c) { console_text += static_cast<char>(c); }
// The length is passed on, so the block needs no terminating zero.
void put_block(const char* b, long n) { console_text.append(b, static_cast<size_t>(n)); }
void flush() {}
void put_error(const char* b, long n) { message_text.append(b, static_cast<size_t>(n)); }
int show_message(const char* text) {
  message_text += text;
  return 0;
}

}  // namespace

void start() {
  if (interp_state == InterpState::Ready) return;
  // The hooks are set before psi_init, so whatever it prints while starting is captured too.
  ConsoleOutput& out = console_output();
  out.put_string = put_string;
  out.put_char = put_char;
  out.put_block = put_block;
  out.flush = flush;
  out.put_error = put_error;
  app_services().show_interpreter_message = show_message;
  psi_init();
  install_module_tree(&io_module);
  std::string library = std::string(QV_SOURCE_DIR) + "/data/scripts/psilib.scm";
  // Comes before selftest_level is raised, so loading the library is not slowed by that setting.
  load_standard_library(library.c_str());
  // PSI_SELFTEST=2 runs every test collecting at each allocation.
  if (const char* level = std::getenv("PSI_SELFTEST")) selftest_level = std::atoi(level);
}

void messages_to_stderr() {
  // Call this after start, which would otherwise put the capturing hooks back over these.
  console_output().put_error = [](const char* b, long n) {
    std::fwrite(b, 1, static_cast<size_t>(n), stderr);
  };
  app_services().show_interpreter_message = [](const char* text) {
    std::fputs(text, stderr);
    return 0;
  };
}

std::string& console() { return console_text; }
std::string& messages() { return message_text; }
void clear_output() {
  console_text.clear();
  message_text.clear();
}

std::string error_symbol() {
  Cell* report = current_error_report();
  // A report is a list headed by its symbol, as in (BADNAME "psi" "rchar" "x100"); any other shape
  // answers "?".
  if (!is_pair(report) || !is_symbol(car(report))) return "?";
  return symbol_name(car(report));
}

std::string written(Cell* c) { return cell_to_std_string(c, PrintMode::Write); }
std::string displayed(Cell* c) { return cell_to_std_string(c, PrintMode::Display); }

Cell* read_one(const std::string& text) {
  Cell* port = mopen(text.data(), static_cast<long>(text.size()), CellType::InputString);
  GC_BEGIN;
  protect(port);
  // Takes the first datum and ignores the rest of the text. BAD and ENDF are passed back for the
  // caller to test, and the caller must protect the result before allocating.
  Cell* d = psi_read(port);
  port_close(port);
  return d;
}

std::string eval(const std::string& text) {
  start();
  Cell* d = read_one(text);
  if (d == BAD) return "BAD:" + error_symbol();
  GC_BEGIN;
  protect(d);
  Cell* v = eval_code(compile(d));
  if (v == BAD) return "BAD:" + error_symbol();
  return written(v);
}

std::string run(const std::string& text) {
  start();
  SuppressHandler quiet;
  Cell* port = mopen(text.data(), static_cast<long>(text.size()), CellType::InputString);
  GC_BEGIN;
  protect(port);
  std::string last;
  for (;;) {
    Cell* d = psi_read(port);
    // The end of the text gives the last value's form, or an empty string if there was no
    // expression. The first failure returns early, so later expressions do not run.
    if (d == ENDF) break;
    if (d == BAD) return "BAD:" + error_symbol();
    GC_BEGIN;
    protect(d);
    Cell* v = eval_code(compile(d));
    if (v == BAD) return "BAD:" + error_symbol();
    last = written(v);
  }
  return last;
}

std::string path_for(const std::string& name) {
  // The process id keeps test programs running side by side apart; within one program the same
  // name gives the same file.
  return "/tmp/psi_test_" + std::to_string(getpid()) + "_" + name;
}

SuppressHandler::SuppressHandler() : saved_(suppressed_error_handler) {
  gc_protect_root(saved_);
  suppressed_error_handler = current_error_handler;
}

SuppressHandler::~SuppressHandler() {
  // The old handler is put back before its root is dropped, so it is never without a reference.
  suppressed_error_handler = saved_;
  gc_unprotect_root(saved_);
}

}  // namespace psi_test
