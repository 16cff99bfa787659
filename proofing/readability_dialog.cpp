/*
 * Shows readability figures for the active document window and counts them again when asked or
 * when another window becomes active. The constructor builds one field for each row of
 * readability_rows; update decides whether a count is due, and fill makes it and writes each value
 * to the field with the same id.
 */
#include "proofing/readability_dialog.h"

#include <vector>

#include "app/shell/shell_hooks.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "proofing/report_figures.h"

namespace {

// The hook may be unset; then no busy sign is shown.
void set_busy(bool on) {
  if (auto busy = shell_hooks().setFrameBusy) busy(on);
}

}  // namespace

ReadabilityDialog::ReadabilityDialog(win::HWND owner)
    : DialogBase("Readability", owner, nullptr, nullptr, dlg::kReadability, false, true) {
  setVerticalSpacing(5);
  setPinned(true);
  // The fields show figures, never typed secrets: they are not masked.
  std::vector<DialogItem*> fields;
  for (const ReportFigure& row : readability_rows())
    fields.push_back(new_edit_text(this, row.valueId, row.caption, row.width, nullptr, nullptr));
  alignLabelledColumn(fields.data(), static_cast<int>(fields.size()), nullptr, nullptr);
  DialogItem* buttons[] = {new_button(this, kUpdateId, "Update", cmd::kReadability),
                           add_cancel_button(nullptr, this)};
  // The buttons are placed by the last field, so readability_rows must give at least one row.
  layoutButtons(buttons, 2, fields.back(), nullptr, false);
}

// A changed selection in the same window does not start a count by itself; that takes a nonzero
// flag.
void ReadabilityDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  if (flag || window != window_) fill(window);
}

void ReadabilityDialog::fill(DocumentWindowLink* window) {
  // Kept even when there is no document, so the next update with the same window does nothing. The
  // pointer is only compared, never followed.
  window_ = window;
  Document* document = window ? window->document() : nullptr;
  if (!document) {
    setItemEnabled(false, kUpdateId);
    return;
  }
  setItemEnabled(true, kUpdateId);
  setStatusText("Working...");
  set_busy(true);
  bool whole = true;
  bool failed = false;
  for (const ReportFigure& figure : readability_figures(*document, window->selectionNode(),
                                                        window->selectionStart(), window->selectionEnd(), &whole,
                                                        &failed))
    setItemText(figure.valueId, figure.value.c_str());
  // A failure blanks the status line, since neither scope would be true of the figures; it takes
  // precedence over the scope.
  setStatusText(failed ? "" : whole ? "Whole document" : "Selection only");
  set_busy(false);
}

DialogBase* new_readability_dialog(win::HWND owner) { return new ReadabilityDialog(owner); }
