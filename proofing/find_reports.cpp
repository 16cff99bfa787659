/*
 * Passes search outcomes to the user, with quiet_ silencing every report. Most go to the dialog,
 * which is made if needed; the empty match has an alert of its own and does not depend on it.
 */
#include "proofing/find_reports.h"

#include "gui/dialogs/find_replace_dialog.h"
#include "libnvlocal/app_services.h"
#include "proofing/find_dialog_request.h"

namespace {

// The dialog for a report; null when quiet or when it cannot be made.
FindReplaceDialog* dialog_for(bool quiet) { return quiet ? nullptr : find_replace_dialog(); }

}  // namespace

void FindReports::noMatch() const {
  // A null dialog covers both the quiet case and a failed creation, and the report is then
  // dropped.
  if (FindReplaceDialog* dialog = dialog_for(quiet_)) dialog->reportNoMatch();
}

void FindReports::emptyMatch() const {
  if (quiet_) return;
  const char* lines[] = {"Find: the pattern resulted in an empty match.", nullptr};
  show_info_alert(lines);
}

void FindReports::foundReplaced(int found, int replaced) const {
  if (FindReplaceDialog* dialog = dialog_for(quiet_)) dialog->reportFoundReplaced(found, replaced);
}

void FindReports::replacementNotAllowed() const {
  if (FindReplaceDialog* dialog = dialog_for(quiet_)) dialog->reportReplacementNotAllowed();
}

void FindReports::replaceError(const char* message) const {
  if (FindReplaceDialog* dialog = dialog_for(quiet_)) dialog->reportReplaceError(message);
}

void FindReports::error(const char* text) const {
  if (FindReplaceDialog* dialog = dialog_for(quiet_)) dialog->setStatusText(text);
}

void FindReports::clearStatus() const {
  if (quiet_) return;
  // Going through dialog_for would create a dialog merely to blank its status.
  if (FindReplaceDialog* dialog = existing_find_replace_dialog()) dialog->setStatusText("");
}
