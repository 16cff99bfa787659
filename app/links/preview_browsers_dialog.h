// PreviewBrowsersDialog: the modal "Browsers" and "Viewers" dialogs, each
// editing one program list (app/links/browser_lists.h).
//
// The list shows every entry cut to 33 columns, in list order; the dialog
// keeps the full entries by row.  "Preview" (or "View" for the viewers)
// issues the dialog's command with the selected row's full entry, as a
// double-click on the row does; "Add..." issues the command with the
// dialog itself as argument, which runs the program chooser for the list;
// "Delete" drops the selected entry.  Preview and Delete are enabled only
// while a row is selected.  The rows are rebuilt whenever the list text
// differs from the one last shown.
//
// Each dialog is made on first use, kept by the dialog registry and shown
// by show_browsers_dialog or show_viewers_dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"

struct SettingList;
class ListItem;

class PreviewBrowsersDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 101;
  static constexpr int32_t kPreviewId = 102;
  static constexpr int32_t kAddId = 103;
  static constexpr int32_t kDeleteId = 104;
  static constexpr int32_t kHelpId = 4;
  static constexpr int kHelpContext = 8;
  static constexpr int kShownColumns = 33;

  PreviewBrowsersDialog(const char* title, SettingList& list, int16_t command, win::HWND owner);

  void show(bool flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

  // Rebuilds the rows when the list changed since they were last shown.
  void refresh();
  // Selects the row of that entry (compared exactly), if there is one.
  void selectEntry(const std::string& entry);
  // The selected row's full entry; empty without a selection.
  std::string selectedEntry();
  int16_t command() const { return command_; }
  // The full entries, by row.
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  void enableButtons();

  SettingList& list_;
  int16_t command_;
  std::string shown_;
  bool filled_ = false;
  std::vector<std::string> entries_;
  ListItem* rows_;
};

// Shows (true) or dismisses (false) the "Browsers" dialog of the browser
// list (command mosaic-preview), made on first showing.
void show_browsers_dialog(bool flag);
// The same for the "Viewers" dialog of the viewer list (show-image).
void show_viewers_dialog(bool flag);
// The dialogs when made; null before.
PreviewBrowsersDialog* browsers_dialog();
PreviewBrowsersDialog* viewers_dialog();
