// ExportDialog: the "Export" file dialog (registry dialog 4).  A file
// chooser whose run shows the export save dialog with its two choices,
// "Export Document" and "Export Selection" (the second offered, and
// preselected, only while the active document window's selection is not
// a caret).  A chosen file issues export (115) with its full path through
// the chooser's "Do It" button, or export-selection (116) with the path
// through the hidden button 101.
//
// run_export_dialog is the export save dialog itself: the filters "All
// Files" (*.*) and the pattern's entry ("SGML Documents" for ".sgm",
// "Match Files" otherwise, "All Files" for a pattern without "."), the
// pattern's extension added to a name without one, an overwrite prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/toolkit/file_chooser_dialog.h"

// The chosen path, none when cancelled; `selection` is in (whether
// exporting the selection is possible) and out (whether the user chose
// it).
std::optional<std::string> run_export_dialog(win::HWND owner, const char* title, const char* pattern,
                                             const char* folder, bool& selection);

class ExportDialog : public FileChooserDialog {
 public:
  static constexpr int32_t kSelectionButtonId = 101;

  // Extension and starting folder from the settings export_ext (".htm")
  // and export_path (".").
  explicit ExportDialog(win::HWND owner);

  void run(bool flag) override;
  // Whether the last run chose "Export Selection".
  static bool exportedSelection();
};
