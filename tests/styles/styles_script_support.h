// The interpreter for the styles tests: started once per test program with
// the io module, the standard library of the source tree and the "Styles"
// module; texts are run with the script error handler suppressed.
#pragma once

#include <string>

#include "libnvlocal/app_services.h"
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
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "qv_test_paths.h"
#include "styles/styleprims.h"

namespace styles_test {

inline std::string& script_messages() {
  static std::string text;
  return text;
}

inline void start_interpreter() {
  if (interp_state == InterpState::Ready) return;
  console_output().put_error = [](const char* b, long n) { script_messages().append(b, static_cast<size_t>(n)); };
  app_services().show_interpreter_message = [](const char* text) {
    script_messages() += text;
    return 0;
  };
  psi_init();
  install_module_tree(&io_module);
  install_module_tree(&flonum_module);
  std::string library = std::string(QV_SOURCE_DIR) + "/data/scripts/psilib.scm";
  load_standard_library(library.c_str());
  register_styleprims();
}

// Runs each expression of the text; the last value's written form, or
// "BAD" when one failed (the report is then the current error report).
inline std::string run_script(const std::string& text) {
  start_interpreter();
  struct Quiet {
    Cell* saved = suppressed_error_handler;
    Quiet() {
      gc_protect_root(saved);
      suppressed_error_handler = current_error_handler;
    }
    ~Quiet() {
      suppressed_error_handler = saved;
      gc_unprotect_root(saved);
    }
  } quiet;
  Cell* port = mopen(text.data(), static_cast<long>(text.size()), CellType::InputString);
  GC_BEGIN;
  protect(port);
  std::string last;
  for (;;) {
    Cell* datum = psi_read(port);
    if (datum == ENDF) break;
    if (datum == BAD) return "BAD";
    GC_BEGIN;
    protect(datum);
    Cell* value = eval_code(compile(datum));
    if (value == BAD) return "BAD";
    last = cell_to_std_string(value, PrintMode::Write);
  }
  return last;
}

// The current error report as its items' display forms joined by "|".
inline std::string error_report() {
  std::string text;
  for (Cell* p = current_error_report(); is_pair(p); p = cdr(p)) {
    if (!text.empty()) text += '|';
    text += cell_to_std_string(car(p), PrintMode::Display);
  }
  return text;
}

}  // namespace styles_test
