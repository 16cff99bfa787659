/*
 * Carries out the operations behind the application's command steps: finding and activating
 * document windows, showing dialogs, and reaching browsers and document management. Most functions
 * go through a table of hooks or the application object, test it for null, and turn a lacking part
 * into a quiet no-op or a fixed answer. Three pieces of state live in function-local statics and
 * last for the whole run: the hook table, the changed-macros flag and the Toolbars dialog's slot.
 * Casts to a narrower window type give null on a mismatch, so callers must expect null even while
 * a window is open.
 */
#include "app/commands/application_commands.h"

#include <string>

#include "app/shell/alerts.h"
#include "app/links/browser_launch.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "app/shell/kw_application.h"
#include "app/files/open_command.h"
#include "app/files/recent_files.h"
#include "app/shell/shell_hooks.h"
#include "app/files/template_dialog.h"
#include "commands/core/application_hooks.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/dialogs/toolbars_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/url.h"
#include "views/docwindow/doc_view.h"

namespace {

// run_dms_command's answer when no document-management system is there.
constexpr int kNoDms = 6;

bool& macros_changed_flag() {
  static bool changed = false;
  return changed;
}

win::HWND main_window_handle() { return shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{}; }

// The default browser (the list's first entry); empty when none is set.
std::string first_browser() { return browser_entry(0); }

}  // namespace

// Callers share one table by reference, so an entry assigned here takes effect the next time a
// step reads it.
ApplicationCommandHooks& application_command_hooks() {
  static ApplicationCommandHooks hooks;
  return hooks;
}

RulesCheckedView* shell_active_document() { return dynamic_cast<RulesCheckedView*>(active_document()); }

// Unlike shell_follow_front_document, this passes the window on without testing it for null or
// looking it up in the document list.
void shell_set_active_document(RulesCheckedView* window) {
  if (GeneralApplication* application = the_application()) application->setActiveDocument(window);
}

void shell_follow_front_document(RulesCheckedView* window) {
  GeneralApplication* application = the_application();
  if (!application || !window || application->documents().indexOf(window) == DocumentList::kNotFound) return;
  application->setActiveDocument(window);
}

void shell_focus_document(RulesCheckedView* window) {
  if (window) window->showFrame(true);
}

RulesCheckedView* shell_find_document_by_path(const char* path) {
  GeneralApplication* application = the_application();
  if (!application || !path) return nullptr;
  DocumentObject* window = application->findDocumentByPath(path);
  // The same file named another way ("./b.htm", a link through a symbolic
  // link) is the same open page.
  if (!window) window = application->findDocumentByFile(file_identity_of(path));
  return dynamic_cast<RulesCheckedView*>(window);
}

bool shell_ask_save_changes(RulesCheckedView* window) {
  // A null window or one of another type has nothing to ask about and answers true, so the caller
  // goes on.
  auto* view = dynamic_cast<DocView*>(window);
  return !view || view->askSaveChanges(false);
}

void shell_close_document_window(RulesCheckedView* window) {
  if (auto* application = dynamic_cast<KwApplication*>(the_application())) application->closeDocumentWindow(window);
}

void shell_note_recent_file(DocView* window, int16_t command) { note_recent_file(window, command); }

bool macros_changed() { return macros_changed_flag(); }
void set_macros_changed(bool changed) { macros_changed_flag() = changed; }

void show_application_dialog(int number) {
  if (file_command_hooks().showDialog) file_command_hooks().showDialog(number);
}

// The argument is never read, so callers may pass a null active document.
bool ask_discard_changes(DocumentObject*) { return true; }

void choose_file_for_command(int16_t command) {
  if (command == cmd::kDmsImport) {
    // Only kNoDms falls through to the chooser; any other answer, an error code included, ends the
    // command here. With access_dms_files off the answer is 6, and the chooser is then set up for
    // a plain import.
    if (run_dms_command(cmd::kDmsImport) != kNoDms) return;
    command = cmd::kImport;
  }
  if (auto* chooser = dynamic_cast<FileChooserDialog*>(dialog_registry().createDialog(dlg::kOpen)))
    chooser->setChooserCommand(command);
  show_application_dialog(dlg::kOpen);
}

bool show_template_dialog() {
  TemplateDialog* dialog = template_dialog();
  // False lets product_open_template fall back to dispatching a `new` request.
  if (!dialog || !dialog->hasTemplates()) return false;
  dialog->showGroup();
  dialog->show(true);
  return true;
}

int run_dms_command(int16_t command) {
  if (!app_settings().access_dms_files) return kNoDms;
  auto link = application_command_hooks().dmsCommand;
  return link ? link(command) : kNoDms;
}

void show_toolbars_dialog(bool show) {
  win::HWND owner = main_window_handle();
  if (!owner) return;
  // The registry owns the dialog once made; its slot is appended.
  static int slot = -1;
  // A slot of -1 means not made yet. If the registry no longer has a dialog at the slot, a new one
  // is made and its slot remembered instead.
  DialogBase* dialog = slot >= 0 ? dialog_registry().dialogAt(slot) : nullptr;
  if (!dialog) {
    dialog = new ToolbarsDialog(owner);
    slot = dialog_registry().addDialog(dialog);
  }
  dialog->show(show);
}

void open_page_in_browser(const char* setting, const char* fallback, bool as_file_url) {
  std::string page = setting ? getrc_string(setting, fallback).value_or(std::string())
                             : std::string(fallback ? fallback : "");
  // The conversion applies to a configured value as well as to the fallback, so such a setting
  // must hold a file path.
  if (as_file_url) page = file_path_to_url(page);
  // No browser configured: the desktop's opener shows the page.
  std::string browser = first_browser();
  auto run = application_command_hooks().runProgram;
  // Only a negative result counts as started; a result of 1, or no hook at all, goes on to the
  // alert.
  if (run && run(page.c_str(), browser.c_str()) < 0) return;
  std::string text = "The HTML browser \"";
  text.append(browser).append("\" couldn't be launched");
  // The array points into text, which must stay unchanged until alert_error returns; the null ends
  // the list.
  const char* lines[] = {text.c_str(), nullptr};
  alert_error(lines);
}

bool run_save_macros_chooser() {
  // The hook comes before the batch-mode test, so an installed one runs in batch mode too.
  if (auto run = application_command_hooks().runSaveMacrosChooser) return run();
  if (batch_mode()) return false;
  auto* chooser = dynamic_cast<FileChooserDialog*>(dialog_registry().createDialog(dlg::kSaveMacros));
  if (!chooser) return false;
  chooser->setFileName("");
  return chooser->showAndWait(true);
}

void ask_and_load_macros() {
  if (macros_changed()) {
    const char* lines[] = {"If you do not save macros before loading new ones",
                           "from a file, newly defined and/or changed macros", "will be lost.", nullptr};
    switch (ask_three_buttons(lines, "Save", "Don't Save", "Cancel", 0)) {
      case 1: show_application_dialog(dlg::kSaveMacros); break;
      case 2: break;
      // Cancel, or any answer but 1 and 2, leaves before the load chooser and keeps the current
      // macros.
      default: return;
    }
  }
  show_application_dialog(dlg::kLoadMacros);
}
