#include "app/commands/dms_commands.h"

#include <memory>

#include "app/commands/application_commands.h"
#include "app/links/dms_link.h"
#include "app/menus/menu_items.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/shell/shell_hooks.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/services/commands_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

namespace {

constexpr int kNoDms = 6;

void* as_argument(DmsDocumentRef* document) { return static_cast<void*>(static_cast<DmsDocument*>(document)); }

// Dispatches the command with the document to the context; a document the
// command did not keep is closed and deleted.
void dispatch_with(CommandContext* context, int16_t command, std::unique_ptr<DmsDocumentRef> document) {
  CommandRequest request(command, as_argument(document.get()));
  if (context) dispatch_command(context, request);
  if (request.argPointer()) {
    document->closeDocument();
    return;
  }
  (void)document.release();  // taken by the command
}

// The listed window holding the document, or showing its local copy.
DocumentObject* window_showing(const DmsDocumentRef& document) {
  GeneralApplication* application = the_application();
  if (!application) return nullptr;
  DocumentList& list = application->documents();
  for (uint16_t i = 0; DocumentObject* window = list.at(i); ++i)
    if (auto* held = dynamic_cast<DmsDocumentRef*>(window->dmsDocument()); held && same_dms_document(*held, document))
      return window;
  const char* local = document.localFile();
  return local ? application->findDocumentByPath(local) : nullptr;
}

bool bring_forward_if_shown(const DmsDocumentRef& document) {
  DocumentObject* window = window_showing(document);
  GeneralApplication* application = the_application();
  return window && application && application->activateOpenDocument(window, true);
}

// Selects a document into the program-wide reference and opens a copy of
// it; null after an error or a cancelled selection (the link has told).
std::unique_ptr<DmsDocumentRef> select_and_open(int16_t command, int& code) {
  DmsDocumentRef& selection = dms_selection();
  code = odma_select_into(selection, 0);
  if (code != 0) return nullptr;
  if (command == cmd::kDmsOpen && bring_forward_if_shown(selection)) return nullptr;
  std::unique_ptr<DmsDocumentRef> copy(selection.clone());
  code = odma_open_document(*copy);
  if (code != 0) return nullptr;
  return copy;
}

// ---- the document window's requests without a typed argument ----

EditCommand* resend(DispatchCall& call, CommandRequest& again) {
  dispatch_command(&call.view, again);
  return handled_command();
}

// The window's own document again, through its local copy.
EditCommand* dms_save(DispatchCall& call) {
  DmsDocument* held = call.view.dmsDocument();
  if (!held) {
    CommandRequest choosing(cmd::kDmsSaveAs, call.request.event());
    return resend(call, choosing);
  }
  CommandRequest saving(cmd::kDmsSave, call.request.event());
  const char* local = held->localFile();
  saving.setStringArg(local && *local ? local : call.view.filePath());
  return resend(call, saving);
}

// Another document of the system for a window holding one, a new one for
// any other; a new one some window shows already is brought forward.
EditCommand* dms_save_as(DispatchCall& call) {
  auto* held = dynamic_cast<DmsDocumentRef*>(call.view.dmsDocument());
  std::unique_ptr<DmsDocumentRef> chosen(held ? held->clone() : new DmsDocumentRef);
  int code = held ? odma_select_document(*chosen) : odma_new_document(*chosen, nullptr);
  // A choice empties the local name; an unchanged one is no target.
  if (code != 0 || !chosen->documentId() || chosen->localFile()) return handled_command();
  if (!held && bring_forward_if_shown(*chosen)) return handled_command();
  if (odma_open_document(*chosen) != 0) return handled_command();
  dispatch_with(&call.view, cmd::kDmsSaveAs, std::move(chosen));
  return handled_command();
}

EditCommand* dms_export(DispatchCall& call) {
  int code = 0;
  if (std::unique_ptr<DmsDocumentRef> document = select_and_open(cmd::kDmsExport, code))
    dispatch_with(&call.view, cmd::kDmsExport, std::move(document));
  return handled_command();
}

EditCommand* document_management_request(DispatchCall& call) {
  switch (call.request.commandNumber()) {
    case cmd::kDmsSave: return dms_save(call);
    case cmd::kDmsSaveAs: return dms_save_as(call);
    default: return dms_export(call);
  }
}

const char* save_text() { return dms_menu_text(DmsMenuText::Save); }

// Gives the item of `from` the command `to`, keeping its text.
void take_place_of(win::HMENU bar, int from, int to) {
  win::HMENU popup = menu_popup_with(bar, from);
  if (!popup) return;
  std::string text = menu_item_text(bar, from);
  menu_set_text(popup, menu_position_of(popup, from), to, text.c_str());
}

}  // namespace

int run_dms_link_command(int16_t command) {
  if (!dms_active()) return kNoDms;
  int code = 0;
  std::unique_ptr<DmsDocumentRef> document = select_and_open(command, code);
  if (document) dispatch_with(application_dispatcher_context(), command, std::move(document));
  return code;
}

void add_dms_menu_items(win::HMENU bar) {
  if (!bar || !app_settings().access_dms_files || !dms_active() || menu_has_item(bar, cmd::kDmsSaveAs)) return;
  if (app_settings().own_menu_items_for_dms) {
    menu_insert_after(bar, cmd::kImport, cmd::kDmsImport, dms_menu_text(DmsMenuText::Import));
    menu_insert_after(bar, cmd::kSaveAs, cmd::kDmsSaveAs, dms_menu_text(DmsMenuText::SaveAs));
  } else {
    take_place_of(bar, cmd::kImport, cmd::kDmsImport);
    take_place_of(bar, cmd::kSaveAs, cmd::kDmsSaveAs);
  }
  if (!menu_has_item(bar, cmd::kDmsSaveAs)) return;
  menu_insert_after(bar, cmd::kDmsSaveAs, cmd::kDmsActivate, dms_menu_text(DmsMenuText::Activate));
  menu_insert_after(bar, cmd::kDmsSaveAs, 0, "-");
}

void start_dms_link() {
  if (app_settings().access_dms_files && odma_initialize() == 0) install_dms_commands();
}

void install_dms_commands() {
  application_command_hooks().dmsCommand = run_dms_link_command;
  application_command_hooks().dmsActivate = [] { odma_activate(); };
  commands_services().dispatcher.documentManagement = document_management_request;
  shell_hooks().dmsSaveText = save_text;
}

void remove_dms_commands() {
  application_command_hooks().dmsCommand = nullptr;
  application_command_hooks().dmsActivate = nullptr;
  commands_services().dispatcher.documentManagement = nullptr;
  shell_hooks().dmsSaveText = nullptr;
}
