/*
 * Installs the script modules in three groups, each behind its own flag so that a group goes in
 * once per run. The application group first makes sure of the base group. The class group calls
 * neither of the others, so its caller has to arrange for them to come first.
 */
#include "scripting/script_registration.h"

#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/flonum.h"
#include "libpsi/psidll.h"
#include "libpsi/psiipc.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/init.h"
#include "scripting/kw_document_class.h"
#include "scripting/launch_module.h"
#include "scripting/script_command.h"
#include "scripting/script_command_key_table.h"
#include "scripting/script_command_request.h"
#include "scripting/script_dialog_class.h"
#include "scripting/script_file_finder_dialog.h"
#include "scripting/script_handler.h"
#include "scripting/script_module.h"
#include "scripting/script_rules.h"
#include "scripting/selection_module.h"
#include "scripting/tree_walker_module.h"

namespace {
// Kept outside the function, unlike the other two flags, because application_modules_installed
// reads it and make_script_request chooses its kind of request by the answer.
bool g_application_modules = false;
}  // namespace

void register_base_script_modules_once() {
  static bool registered = false;
  if (registered) return;
  // Set before the installs, so a call that comes in while they are running returns at once and
  // installs nothing twice.
  registered = true;
  install_module_tree(&application_script_module);
  install_module_tree(&regular_expressions_module);
  install_module_tree(&development_tools_module);
  install_module_tree(&nvrc_module);
  install_module_tree(&io_module);
  install_module_tree(&ipc_module);
  install_module_tree(&psidll_module);
  install_module_tree(&flonum_module);
}

void register_app_script_modules() {
  // Called ahead of the flag test, which is harmless on later calls because the base group has its
  // own flag.
  register_base_script_modules_once();
  if (g_application_modules) return;
  g_application_modules = true;
  install_module_tree(&psioop_module);
  install_module_tree(&psi_scriptobj_module);
  // The general editor layer's script classes.
  install_module_tree(&dialog_module);
  install_module_tree(&file_finder_dialog_module);
  install_module_tree(&handler_module);
  install_module_tree(&command_request_module);
  install_module_tree(&command_key_table_module);
  install_module_tree(&command_module);
  install_module_tree(&launch_module);
}

void register_class_script_modules() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The document, selection, tree-walker and rules classes, in this order.
  install_module_tree(&kw_document_module);
  install_module_tree(&selection_module);
  install_module_tree(&tree_walker_module);
  install_module_tree(&rules_module);
}

bool application_modules_installed() { return g_application_modules; }

bool collection_in_progress() { return collecting(); }
