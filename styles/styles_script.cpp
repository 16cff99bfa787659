/*
 * Starts the script interpreter and runs `load-styles` on a file against display options held in
 * memory. load_styles_file makes a direct context current, applies the procedure and turns its
 * answer into a bool and an error report. The interpreter has to be started first, since the
 * procedure is looked up by name.
 */
#include "styles/styles_script.h"

#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_lookup.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/flonum.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "styles/styleprims.h"
#include "styles/styles_context.h"

void start_styles_interpreter(const char* library) {
  // Once the interpreter is Ready, a further call ends here and its library argument is ignored.
  if (interp_state == InterpState::Ready) return;
  std::string path = library ? library : rc_expand_text_string("${NVDIR}/psilib.scm");
  psi_init();
  install_module_tree(&io_module);
  install_module_tree(&flonum_module);
  load_standard_library(path.c_str());
  register_styleprims();
}

LoadStylesAnswer apply_load_styles(const char* path) {
  GC_BEGIN;
  Cell* procedure = symbol_value(intern("load-styles"));
  protect(procedure);
  Cell* answer = Pfalse;
  if (is_procedure(procedure)) {
    Cell* arguments = list1(make_cstring(path));
    protect(arguments);
    answer = apply_procedure_guarded(procedure, arguments);
  }
  // BAD is tested first, as it would otherwise pass for Loaded. When `load-styles` is no
  // procedure, the initial Pfalse gives NotStylesFile.
  if (answer == BAD) return LoadStylesAnswer::ScriptError;
  return answer != Pfalse ? LoadStylesAnswer::Loaded : LoadStylesAnswer::NotStylesFile;
}

bool load_styles_file(DisplayOptions& options, const char* path) {
  DirectStylesContext context(options);
  StylesContextScope scope(&context);
  switch (apply_load_styles(path)) {
    case LoadStylesAnswer::Loaded:
      return true;
    case LoadStylesAnswer::ScriptError:
      run_default_error_handler();
      return false;
    case LoadStylesAnswer::NotStylesFile:
      break;
  }
  const char* lines[] = {"The file", path, "is not a text styles file.", nullptr};
  show_error_alert(lines);
  return false;
}
