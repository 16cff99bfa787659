/*
 * Lays out one caption label and one value label for each row of statistics_rows(), then writes
 * the figures of statistics_figures() into the value labels, matched by valueId. update() decides
 * whether a count is due and fill() does it, remembering the window so that a later call for the
 * same window without the flag costs nothing.
 */
#include "proofing/document_statistics_dialog.h"

#include <string>

#include "app/shell/shell_hooks.h"
#include "document/editing/document_object.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "proofing/report_figures.h"
#include "styles/display_options.h"
#include "views/docwindow/doc_view.h"

namespace {

void set_busy(bool on) {
  if (auto busy = shell_hooks().setFrameBusy) busy(on);
}

}  // namespace

DocumentStatisticsDialog::DocumentStatisticsDialog(win::HWND owner)
    : DialogBase("Document Statistics", owner, nullptr, nullptr, dlg::kDocumentStatistics, false) {
  setVerticalSpacing(0);
  setHorizontalSpacing(horizontalSpacing() / 2);
  setPinned(true);
  const std::vector<ReportFigure> rows = statistics_rows();
  // The values stand right of the widest caption, so that they line up.
  LabelItem* widest = nullptr;
  // Each label is placed after the previous one. The captions need a loop of their own because the
  // widest is known only when all of them exist.
  LabelItem* previous = nullptr;
  for (const ReportFigure& row : rows) {
    previous = new_label(this, row.captionId, row.caption, previous, nullptr);
    if (!widest || previous->width() > widest->width()) widest = previous;
  }
  previous = nullptr;
  for (const ReportFigure& row : rows) {
    // A width of 6 gives 000000, which stands in the label until fill() replaces it.
    const std::string placeholder(static_cast<size_t>(row.width), '0');
    previous = new_label(this, row.valueId, placeholder.c_str(), previous, widest);
  }
  DialogItem* buttons[] = {new_button(this, kUpdateId, "Update", cmd::kStatistics),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, previous, nullptr, false);
}

void DocumentStatisticsDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  if (flag || window != window_) fill(window);
}

void DocumentStatisticsDialog::fill(DocumentWindowLink* window) {
  // Stored before the document is looked at, so a window without one is not tried again until the
  // flag is set or the window changes. The pointer is only compared later, never followed.
  window_ = window;
  Document* document = window ? window->document() : nullptr;
  if (!document) {
    // The labels keep their last texts here; only the button changes.
    setItemEnabled(false, kUpdateId);
    return;
  }
  set_busy(true);
  DocumentObject* object = window->documentObject();
  auto* view = dynamic_cast<DocView*>(window);
  DisplayOptions* options = view ? view->displayOptions() : nullptr;
  for (const ReportFigure& figure : statistics_figures(*document, object ? object->filePath() : nullptr,
                                                      options ? options->fileName() : nullptr))
    setItemText(figure.valueId, figure.value.c_str());
  setItemEnabled(true, kUpdateId);
  set_busy(false);
}

DialogBase* new_document_statistics_dialog(win::HWND owner) { return new DocumentStatisticsDialog(owner); }
