// psi: runs script files with the standard library.
//
//   psi [file ...]
//
// Loads psilib.scm (the PSILIB environment variable, else the file next to
// the program under scripts/, else ../../data/scripts from the build tree),
// then each file in turn.  Console output goes to standard output, error
// reports to standard error.  With no file, expressions are read from
// standard input and their values printed.  The exit code is non-zero when
// a script error ended a file.
//
// psi has no window message loop: after the last file it delivers socket
// events to `ipc-handler` until no socket has events switched on (or a
// script quits), as the program's message loop would.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/flonum.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/print.h"
#include "libpsi/psiipc.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

std::string program_folder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// Error reports go to standard error after what the scripts wrote so far.
int show_message(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
  return 0;
}

bool readable(const std::string& file) { return access(file.c_str(), R_OK) == 0; }

std::string find_library() {
  if (const char* env = std::getenv("PSILIB")) return env;
  std::string folder = program_folder();
  std::string candidate = folder + "/psilib.scm";
  return readable(candidate) ? candidate : "psilib.scm";
}

// Reads expressions from standard input, printing each value.
int interactive() {
  Cell* port = port_make("[stdin]", stdin, CellType::InputPort);
  gc_protect_root(port);
  int status = 0;
  for (;;) {
    gc_prot_reset();  // nothing may stay protected between expressions
    Cell* datum = psi_read(port);
    if (datum == ENDF) break;
    GC_BEGIN;
    protect(datum);
    Cell* value = eval_code(datum == BAD ? code_bad : compile(datum));
    if (value == BAD) {
      status = 1;
      continue;
    }
    if (quit_flag || abort_flag) break;
    print_to_port(value, user_output_port, PrintMode::Write);
    port_putc('\n', user_output_port);
    port_flush(user_output_port);
  }
  port->d.v = nullptr;  // standard input stays open
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  set_program_name(argv[0]);
  app_services().show_interpreter_message = show_message;
  init_configuration("psi", argc, argv);  // settings such as io_buffer_size
  psi_init();
  // The product's order: "Script", "regular-expressions", "development-tools",
  // "nvrc", "io", "ipc", "psidll", "flonum".
  install_module_tree(&regular_expressions_module);
  install_module_tree(&development_tools_module);
  install_module_tree(&nvrc_module);
  install_module_tree(&io_module);
  install_module_tree(&ipc_module);
  install_module_tree(&psidll_module);
  install_module_tree(&flonum_module);
  std::string library = find_library();
  load_standard_library(library.c_str());
  set_script_arguments(argc - 1, argv + 1);
  int status = 0;
  if (argc < 2) status = interactive();
  for (int i = 1; i < argc && !quit_flag; ++i) {
    Cell* result = psi_load(argv[i], false);
    gc_prot_reset();
    if (result != BAD) continue;
    run_default_error_handler();
    status = 1;
  }
  while (!quit_flag && ipc_events_pending()) {
    ipc_pump_events(-1);
    gc_prot_reset();
  }
  if (quit_flag) status = static_cast<int>(quit_value);
  port_flush(user_output_port);
  psi_shutdown();
  return status;
}
