/*
 * Fills the services tables for commands, dialogs and styles in install_program_services, and
 * those of the shell, files and macro recorder in install_application_services; the two register
 * functions then add dialogs and script modules, the latter keeping a flag for the process.
 */
#include "app/program_installer.h"

#include "app/app_state.h"
#include "app/application_commands.h"
#include "app/macro_recording.h"
#include "app/open_command.h"
#include "app/save/save_support.h"
#include "app/save/validate_command.h"
#include "app/script_services.h"
#include "app/shell_services.h"
#include "commands/doc_view_dispatcher.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_shell_hooks.h"
#include "gui/dialog_registry.h"
#include "gui/element_dialog_factories.h"
#include "gui/small_dialogs.h"
#include "styles/styleprims.h"
#include "styles/styles_services.h"

namespace {

// In batch mode the request ends silently, and the caller gets no sign of it because nothing is
// returned.
void open_dialog(int number) {
  if (batch_mode()) return;
  dialog_registry().showDialog(number, true);
}

}  // namespace

void install_program_services() {
  install_command_layer();
  install_dialog_opener();
  install_styles_layer();
}

void install_command_layer() {
  install_command_dispatchers();
  install_html_command_dispatcher();
  install_save_commands();
  install_validate_command();
}

void install_dialog_opener() { command_shell_hooks().openRegistryDialog = open_dialog; }

void install_styles_layer() { install_styles_services(); }

void install_application_services() {
  install_shell_services();
  install_file_command_services();
  install_application_command_services();
  install_macro_recorder();
}

void register_product_dialogs(const char* display_name) {
  register_small_dialogs(display_name);
  register_element_dialog_factories();
}

void register_product_script_modules() {
  register_base_script_modules();
  // Only register_styleprims is held to one run; the base modules call above is made each time.
  static bool styles = false;
  if (styles) return;
  styles = true;
  register_styleprims();
}
