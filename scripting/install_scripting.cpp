/*
 * Connects the script layer to the layers below by storing its functions in their hook tables and
 * registering its dialogs. Libraries and the start-up script are loaded when a hook is called, not
 * here. Both command hooks use the same symbol table, so a number given to a new symbol can be
 * turned back into that symbol.
 */
#include "scripting/install_scripting.h"

#include "app/commands/application_commands.h"
#include "app/macros/script_services.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/dialog_numbers.h"
#include "libpsi/cell.h"
#include "scripting/command_symbol_table.h"
#include "scripting/kw_text_doc_view.h"
#include "scripting/macro_commands.h"
#include "scripting/macro_dialogs.h"
#include "scripting/named_procedures.h"
#include "scripting/script_registration.h"
#include "scripting/script_startup.h"
#include "scripting/sgmlprim_module.h"

namespace {

// More than a query: a symbol that names no command is given a new number.
int table_number_of(Cell* symbol) { return command_symbol_table().numberOf(symbol); }
Cell* table_symbol_of(int number) { return command_symbol_table().symbolOf(number); }

}  // namespace

void install_scripting() {
  ScriptServiceHooks& hooks = script_service_hooks();
  hooks.loadStandardLibraries = [] { scripting::load_standard_libraries(nullptr); };
  // The hook takes two arguments; the loader's middle one is filled with null.
  hooks.loadLibraryFile = [](const char* file, const char* feature) {
    return scripting::load_library_file(file, nullptr, feature);
  };
  hooks.loadStartupScript = scripting::load_startup_script;
  hooks.registerBaseScriptModules = register_base_script_modules_once;
  hooks.applyNamedProcedure = apply_named_procedure_guarded;
  hooks.commandNumberOf = table_number_of;
  hooks.commandSymbolOf = table_symbol_of;
  hooks.registerApplicationScriptModules = register_sgmlprim_module;
  register_dialog_factory(dlg::kEditMacro, build_macros_dialog);
  register_dialog_factory(dlg::kNewMacro, build_new_macro_dialog);
  application_command_hooks().macroCommand = make_macro_command;
  install_text_document_lookup();
}
