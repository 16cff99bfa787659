#include "scripting/install_scripting.h"

#include "app/macros/script_services.h"
#include "app/shell/alerts.h"
#include "libpsi/cell.h"
#include "scripting/command_symbol_table.h"
#include "scripting/named_procedures.h"
#include "scripting/script_registration.h"

namespace {

int table_number_of(Cell* symbol) { return command_symbol_table().numberOf(symbol); }
Cell* table_symbol_of(int number) { return command_symbol_table().symbolOf(number); }

}  // namespace

void install_scripting() {
  ScriptServiceHooks& hooks = script_service_hooks();
  hooks.registerBaseScriptModules = register_base_script_modules_once;
  hooks.applyNamedProcedure = apply_named_procedure_guarded;
  hooks.commandNumberOf = table_number_of;
  hooks.commandSymbolOf = table_symbol_of;
}
