/*
 * Both entry points share one lookup and differ only in whether the procedure is applied with the
 * guarded call or the plain one.
 */
#include "scripting/named_procedures.h"

#include "libpsi/cell.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"

namespace {

// The procedure bound to the name; null when there is none.
Cell* bound_procedure(const char* name) {
  // Before the interpreter is ready no symbol is touched, so an early call answers null like an
  // unbound name.
  if (interp_state != InterpState::Ready || !name) return nullptr;
  Cell* value = symbol_value(intern(name));
  return is_procedure(value) ? value : nullptr;
}

}  // namespace

Cell* apply_named_procedure_guarded(const char* name, Cell* arguments) {
  Cell* procedure = bound_procedure(name);
  return procedure ? apply_procedure_guarded(procedure, arguments) : nullptr;
}

Cell* apply_named_procedure_unguarded(const char* name, Cell* arguments) {
  Cell* procedure = bound_procedure(name);
  return procedure ? apply_procedure(procedure, arguments) : nullptr;
}
