/*
 * Keeps one modeless dialog whose rows mirror the application's document list. refill() copies
 * titles and raw window pointers into the list item, so a row can outlive its window; rowWindow()
 * therefore looks the pointer up in the document list again before anyone uses it. Double clicks
 * and buttons both arrive at afterCommand(), which turns them into command requests for the
 * application's dispatcher. The dialog is found again through a slot number kept in a
 * function-local static, and show_open_documents_dialog() fills that slot on first use.
 */
#include "app/commands/open_documents_dialog.h"

#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/shell/shell_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/editing/document_object.h"
#include "document/command/null_context.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "h/command_numbers.h"
#include "platform/qt/list_box_control.h"

namespace {

constexpr int kListWidth = 40;
constexpr int kVisibleRows = 10;

// The registry slot the dialog was given; -1 before it is made.
int& dialog_slot() {
  static int slot = -1;
  return slot;
}

ListItem* list_of(DialogBase& dialog) { return static_cast<ListItem*>(dialog.listItemById(OpenDocumentsDialog::kListId)); }

// Zero means that the id has no command here. Cancel and other unlisted ids get it, and
// afterCommand() then does nothing for them.
int16_t button_command(int32_t id) {
  switch (id) {
    case OpenDocumentsDialog::kNewId: return cmd::kNew;
    case OpenDocumentsDialog::kOpenId: return cmd::kOpen;
    case OpenDocumentsDialog::kImportId: return cmd::kImport;
    default: return 0;
  }
}

// Compares the pointer with the listed ones and does not dereference it, so it may be asked about
// a window that has already been destroyed.
bool still_listed(void* window) {
  GeneralApplication* application = the_application();
  if (!application || !window) return false;
  return application->documents().indexOf(static_cast<DocumentObject*>(window)) != DocumentList::kNotFound;
}

}  // namespace

OpenDocumentsDialog::OpenDocumentsDialog(win::HWND owner, bool withImport)
    : DialogBase("Open Documents", owner, nullptr, nullptr, -1, false) {
  const int widths[] = {kListWidth};
  ListItem* list =
      new_list_item(this, kListId, "Open Documents:", 1, widths, nullptr, nullptr, kVisibleRows, true, true);
  // The buttons run their commands themselves (afterCommand): an item's
  // own request would carry the dialog as its argument.
  DialogItem* buttons[] = {
      new_button(this, kNewId, withImport ? "New..." : " New ", 0),
      new_button(this, kOpenId, "Open...", 0),
      withImport ? new_button(this, kImportId, "Import...", 0) : nullptr,
      add_cancel_button(nullptr, this),
  };
  // Needs room for each entry of buttons: three with withImport false, four with it true. The null
  // entry is skipped below, so the column has no gap.
  DialogItem* column[4];
  int count = 0;
  for (DialogItem* button : buttons)
    if (button) column[count++] = button;
  layoutButtons(column, count, nullptr, list, true);
}

void OpenDocumentsDialog::refill() {
  ListItem* list = list_of(*this);
  GeneralApplication* application = the_application();
  if (!list || !application) return;
  list->clearRows();
  int active = -1;
  DocumentList& documents = application->documents();
  // Ends at the first null, which at() gives beyond the last index. DocumentList holds at most
  // 65535 windows, so i can reach that end without wrapping round.
  for (uint16_t i = 0; DocumentObject* window = documents.at(i); ++i) {
    if (!is_listed_window(window)) continue;
    // Taken before the insertion, the row count is the index the new row will get: with two rows
    // already in, the active window becomes row 2. The document index i would be wrong here, since
    // unlisted windows are skipped.
    if (window == active_document()) active = list->rowCount();
    const char* title = window->title();
    list->insertRowWithData(title ? title : "", window);
  }
  list->refresh();
  // Stays unselected when no listed window is the active one.
  if (active >= 0) list->selectRow(active, true);
}

// Row data is the pointer stored by the last refill(), so it is returned only if the document list
// still holds it.
void* OpenDocumentsDialog::rowWindow(int row) {
  ListItem* list = list_of(*this);
  if (!list || row < 0 || row >= list->rowCount()) return nullptr;
  void* window = list->rowData(row);
  return still_listed(window) ? window : nullptr;
}

void OpenDocumentsDialog::activateRow(int row) {
  void* window = rowWindow(row);
  NullContext* dispatcher = application_dispatcher_context();
  if (!window || !dispatcher) return;
  CommandRequest request(cmd::kNextFile, window);
  dispatch_command(dispatcher, request);
}

void OpenDocumentsDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kListId) {
    // The list reports other events under the same id; only a double click activates a row.
    if (last_command_notification() != win::LBN_DBLCLK) return;
    // Without a selection the index may be no valid row; rowWindow() rejects negative and too
    // large values.
    if (ListItem* list = list_of(*this)) activateRow(list->selection());
    return;
  }
  int16_t command = button_command(id);
  NullContext* dispatcher = application_dispatcher_context();
  if (command == 0 || !dispatcher) return;
  CommandRequest request(command);
  dispatch_command(dispatcher, request);
}

OpenDocumentsDialog* open_documents_dialog() {
  int slot = dialog_slot();
  // The cast also gives null if the slot holds a dialog of another type, and
  // show_open_documents_dialog() then makes a new one.
  return slot < 0 ? nullptr : dynamic_cast<OpenDocumentsDialog*>(dialog_registry().dialogAt(slot));
}

void show_open_documents_dialog() {
  OpenDocumentsDialog* dialog = open_documents_dialog();
  if (!dialog) {
    win::HWND owner = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
    // Without an owner nothing is made and the slot stays as it was, so a later request tries
    // again.
    if (!owner) return;
    dialog = new OpenDocumentsDialog(owner, true);
    dialog_slot() = dialog_registry().addDialog(dialog);
  }
  dialog->refill();
  dialog->show(true);
}

void refill_open_documents_dialog() {
  if (OpenDocumentsDialog* dialog = open_documents_dialog()) dialog->refill();
}
