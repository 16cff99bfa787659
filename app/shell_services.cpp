/*
 * Connects the lower layers to the application by writing function pointers into their service
 * tables. The functions are local to this file and reached through those tables once
 * install_shell_services has run. They look up the_application() at call time, so installing needs
 * no finished application, and without one they do nothing or answer zero or null.
 */
#include "app/shell_services.h"

#include <string>

#include "app/alerts.h"
#include "app/app_state.h"
#include "app/general_application.h"
#include "document/command_shell_hooks.h"
#include "document/document_object.h"
#include "gui/file_chooser_dialog.h"
#include "gui/rules_folder_choosers.h"
#include "libnvlocal/app_services.h"
#include "sgml/entity_manager.h"

namespace {

// The user is asked for a rules file or an entity's file; in batch mode
// nobody is there to answer, so nothing is chosen.
bool choose_rules_file_service(const char* pattern, const char* folder, const char* docTypeName,
                               const char* publicId, const char* systemId, std::string& chosen) {
  if (batch_mode()) return false;
  return choose_rules_file_for_search(pattern, folder, docTypeName, publicId, systemId, chosen);
}

// Null tells the entity manager that no file was chosen, which is always so in batch mode.
const char* choose_entity_file_service(const char* entityName) {
  if (batch_mode()) return nullptr;
  return run_entity_file_chooser(entityName);
}

void import_progress(const char* text) {
  if (GeneralApplication* application = the_application()) application->reportImportProgress(text);
}

// The void* must come from a GeneralApplication pointer, because the cast is unchecked; null
// selects the current application.
void register_context(void* application, DocumentObject* context) {
  GeneralApplication* target = application ? static_cast<GeneralApplication*>(application) : the_application();
  if (target) target->addDocument(context);
}

CommandContext* application_context_hook() { return the_application(); }

// The count lives in the application, so a raise without one is dropped, as is the matching lower.
void raise_depth() {
  if (GeneralApplication* application = the_application()) application->raiseScriptRequestDepth();
}

void lower_depth() {
  if (GeneralApplication* application = the_application()) application->lowerScriptRequestDepth();
}

int32_t depth() {
  GeneralApplication* application = the_application();
  return application ? application->scriptRequestDepth() : 0;
}

void status_text(const char* text) {
  if (GeneralApplication* application = the_application()) application->showStatusText(text);
}

}  // namespace

void install_shell_services() {
  install_alert_services();
  AppServices& services = app_services();
  services.choose_rules_file = choose_rules_file_service;
  // This hook is a variable of its own, not a member of the services table, so it has to be set
  // separately.
  choose_entity_file = choose_entity_file_service;
  services.report_import_progress = import_progress;
  document_shell_hooks().registerContext = register_context;
  CommandShellHooks& command = command_shell_hooks();
  command.applicationContext = application_context_hook;
  command.raiseScriptRequestDepth = raise_depth;
  command.lowerScriptRequestDepth = lower_depth;
  command.scriptRequestDepth = depth;
  // Installed directly, without a wrapper here, since it needs no application lookup in this file.
  command.beepRefusal = refusal_beep;
  command.showStatusText = status_text;
}
