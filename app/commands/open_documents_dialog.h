// The Open Documents dialog (command `documents`, 75): a modeless dialog
// listing the titles of the listed document windows, the active one
// selected, with a column of buttons beside the list: " New " (or
// "New..." when made with the Import button), "Open...", "Import..." and
// Cancel.  Activating a row (a double click) dispatches `next-file`
// with that row's window; the buttons dispatch `new`, `open` and `import`
// through the dispatcher context.  The list is refilled whenever the
// Window menu is updated.
//
// The dialog is made on the first `documents` request that has a main
// window to own it (never in batch runs), with the Import button; the
// dialog registry owns it from then on.
#pragma once

#include <cstdint>

#include "gui/toolkit/dialog_base.h"

class OpenDocumentsDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 101;
  static constexpr int32_t kNewId = 102;
  static constexpr int32_t kOpenId = 103;
  static constexpr int32_t kImportId = 104;

  OpenDocumentsDialog(win::HWND owner, bool withImport);

  // The titles of the listed windows in list order, the active selected.
  void refill();
  // The window of a row; null when the row is gone or its window closed.
  void* rowWindow(int row);
  // Brings the row's window forward (next-file through the dispatcher).
  void activateRow(int row);
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
};

// The dialog when it was made; null before.
OpenDocumentsDialog* open_documents_dialog();
// Makes the dialog on first use (when there is a main window), refills
// and shows it.
void show_open_documents_dialog();
void refill_open_documents_dialog();
