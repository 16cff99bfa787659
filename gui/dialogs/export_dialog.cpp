/*
 * Shows the export save dialog and turns its answer into one of two commands. ExportDialog::run
 * finds out whether a selection can be exported, and run_export_dialog fills the platform
 * structure and answers with a path and, through the same flag, the user's choice. A whole
 * document then goes out by the chooser's own command, a selection by a hidden button. The choice
 * is also kept in one flag that all ExportDialog objects share.
 */
#include "gui/dialogs/export_dialog.h"

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "platform/qt/file_chooser.h"

namespace {

// Written only once a file has been chosen; a cancelled run leaves it as it was.
bool export_selection_chosen = false;

std::string setting(const char* name, const char* fallback) {
  return getrc_string(name, fallback).value_or(std::string());
}

}  // namespace

std::optional<std::string> run_export_dialog(win::HWND owner, const char* title, const char* pattern,
                                             const char* folder, bool& selection) {
  const std::string filter = pattern ? pattern : "";
  // The first dot counts: for "*.htm" it is at 1, giving the extension ".htm" here and "htm" as
  // the default one, while "*.tar.gz" gives "tar.gz".
  const size_t dot = filter.find('.');
  win::OPENFILENAME ofn;
  ofn.owner = owner;
  ofn.title = title ? title : "";
  ofn.filters.emplace_back("All Files", "*.*");
  if (dot == std::string::npos)
    ofn.filters.emplace_back("All Files", filter);
  else
    ofn.filters.emplace_back(filter.substr(dot) == ".sgm" ? "SGML Documents" : "Match Files", filter);
  // Counted from 1, so this preselects the pattern's entry and not "*.*".
  ofn.filter_index = 2;
  ofn.initial_dir = folder ? folder : "";
  if (dot != std::string::npos) ofn.default_ext = filter.substr(dot + 1);
  ofn.flags = win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY;
  ofn.actions = {"Export Document", "Export Selection"};
  ofn.second_action_enabled = selection;
  ofn.action_chosen = selection ? 1 : 0;
  // The incoming value is saved because the flag is cleared before the dialog runs, which makes a
  // cancelled dialog answer false.
  const bool possible = selection;
  selection = false;
  if (!win::get_save_file_name(&ofn)) return std::nullopt;
  selection = possible && ofn.action_chosen == 1;
  return ofn.file;
}

// "*" and the extension, appended: GCC 12 at -O3 misreads "*" + text (a
// false -Wrestrict that stops the Release build).
static std::string any_with_ext(const std::string& ext) {
  std::string pattern = "*";
  pattern += ext;
  return pattern;
}

ExportDialog::ExportDialog(win::HWND owner)
    : FileChooserDialog(cmd::kExport, dlg::kExport, "Export", owner,
                        any_with_ext(setting("export_ext", ".htm")).c_str(), setting("export_path", ".").c_str()) {
  auto* button = new ButtonItem("", nullptr, nullptr, kSelectionButtonId, this, false, cmd::kExportSelection);
  // The button is never shown; it exists to carry the export-selection command and its argument.
  button->setHidden(true);
}

bool ExportDialog::exportedSelection() { return export_selection_chosen; }

void ExportDialog::run(bool flag) {
  if (!flag) return;
  DocumentWindowLink* window = active_document_window();
  // Without a document window there is no selection to offer, and the null test also guards the
  // call.
  bool selection = window && !window->selectionIsCaret();
  enable_toolbars(false);
  enable_modeless_dialogs(false);
  std::optional<std::string> chosen =
      run_export_dialog(ownerWindow(), make_window_title(text()), pattern().c_str(),
                        chooser_start_folder(searchPath()).c_str(), selection);
  enable_toolbars(true);
  enable_modeless_dialogs(true);
  if (!chosen) {
    setFileName("");
    return;
  }
  // Comes before both branches: the selection branch reads the path back through fullPath().
  takeChosenPath(*chosen);
  export_selection_chosen = selection;
  if (!selection) {
    issueCommand();
    return;
  }
  DialogItem* button = findItem(kSelectionButtonId);
  button->setArgument(fullPath());
  button->activate(1, 0);
}
