#include "app/shell_services.h"

#include <string>

#include "app/alerts.h"
#include "app/app_state.h"
#include "app/general_application.h"
#include "document/command_shell_hooks.h"
#include "document/document_object.h"
#include "libnvlocal/app_services.h"

namespace {

// The Rules File dialog comes with the document windows; until then, and
// always in batch mode, nothing is chosen.
bool choose_no_rules_file(const char*, const char*, const char*, const char*, const char*, std::string&) {
  return false;
}

void import_progress(const char* text) {
  if (GeneralApplication* application = the_application()) application->reportImportProgress(text);
}

void register_context(void* application, DocumentObject* context) {
  GeneralApplication* target = application ? static_cast<GeneralApplication*>(application) : the_application();
  if (target) target->addDocument(context);
}

CommandContext* application_context_hook() { return the_application(); }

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
  services.choose_rules_file = choose_no_rules_file;
  services.report_import_progress = import_progress;
  document_shell_hooks().registerContext = register_context;
  CommandShellHooks& command = command_shell_hooks();
  command.applicationContext = application_context_hook;
  command.raiseScriptRequestDepth = raise_depth;
  command.lowerScriptRequestDepth = lower_depth;
  command.scriptRequestDepth = depth;
  command.beepRefusal = refusal_beep;
  command.showStatusText = status_text;
}
