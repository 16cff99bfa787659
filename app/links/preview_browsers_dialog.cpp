/*
 * Builds and runs two list dialogs that share one class and differ in title, setting list and
 * command. show_list_dialog makes a dialog on its first showing and finds it again through the
 * registry. While it is open, canClose prepares the Preview command before it is issued, and
 * afterCommand applies a deletion and refreshes the rows. The list text in the settings is the
 * master copy; entries_ and the rows are derived from it by refresh.
 */
#include "app/links/preview_browsers_dialog.h"

#include "app/links/browser_launch.h"
#include "app/links/browser_lists.h"
#include "gui/toolkit/dialog_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/path_utils.h"
#include "platform/qt/input.h"

namespace {

constexpr int kListColumns = 36;
constexpr int kListRows = 8;

// Where the registry keeps each dialog; it owns them and destroys them
// with the other dialogs at shut-down.
struct Kept {
  int slot = -1;
  PreviewBrowsersDialog* made = nullptr;
};
Kept browsers_kept;
Kept viewers_kept;

// Compares pointers without following them, so a dialog the registry no longer holds in that slot
// gives null, and the next showing makes a new one.
PreviewBrowsersDialog* held(const Kept& kept) {
  return kept.slot >= 0 && dialog_registry().dialogAt(kept.slot) == kept.made ? kept.made : nullptr;
}

void show_list_dialog(Kept& kept, bool flag, const char* title, SettingList& list, int16_t command) {
  PreviewBrowsersDialog* dialog = held(kept);
  // Dismissing a dialog that was never made does nothing and does not create it.
  if (!dialog && flag) {
    dialog = new PreviewBrowsersDialog(title, list, command, main_window());
    kept = {dialog_registry().addDialog(dialog), dialog};
  }
  if (dialog) dialog->show(flag);
}

}  // namespace

// The list is kept by reference and edited in place, so it must outlive the dialog, which the
// registry holds until shut-down.
PreviewBrowsersDialog::PreviewBrowsersDialog(const char* title, SettingList& list, int16_t command, win::HWND owner)
    : DialogBase(title, owner, nullptr, nullptr, 0, true, false, nullptr, kListId), list_(list), command_(command) {
  const int widths[] = {kListColumns};
  rows_ = new_list_item(this, kListId, nullptr, 1, widths, nullptr, nullptr, kListRows, true, true);
  rows_->setSortColumn(0);
  const char* preview = command == cmd::kShowImage ? "View" : "Preview";
  // Only Cancel closes: after a preview or an addition the list stays.
  DialogItem* buttons[] = {new ButtonItem(preview, nullptr, nullptr, kPreviewId, this, false, command),
                           new ButtonItem("Add...", nullptr, nullptr, kAddId, this, false, command),
                           new ButtonItem("Delete", nullptr, nullptr, kDeleteId, this, false, 0),
                           add_cancel_button(nullptr, this), add_help_button(nullptr, this)};
  layoutButtons(buttons, 5, nullptr, rows_, true);
  setDefaultButton(kPreviewId);
  refresh();
}

void PreviewBrowsersDialog::show(bool flag) {
  if (flag) refresh();
  DialogBase::show(flag);
}

void PreviewBrowsersDialog::refresh() {
  // filled_ is needed for the first call: an empty list text equals the initial shown_, and the
  // rows would otherwise count as already built. The buttons are updated even when the rows stay,
  // since the selection may have changed.
  if (filled_ && shown_ == list_.text) {
    enableButtons();
    return;
  }
  filled_ = true;
  shown_ = list_.text;
  entries_ = list_entries(list_.text);
  rows_->clearRows();
  for (const std::string& entry : entries_) {
    std::string text = abbreviate_path(entry, kShownColumns);
    const char* texts[] = {text.c_str()};
    rows_->insertRow(texts, 1);
  }
  rows_->refresh();
  enableButtons();
}

void PreviewBrowsersDialog::selectEntry(const std::string& entry) {
  // Brings the rows up to date first, so that an entry just added to the list can be found.
  refresh();
  for (std::size_t row = 0; row < entries_.size(); ++row)
    if (entries_[row] == entry) rows_->selectRow(static_cast<int>(row), true);
  enableButtons();
}

std::string PreviewBrowsersDialog::selectedEntry() {
  // The row number leads back to the full entry, since the row's own text may be shortened. A
  // negative row means no selection.
  int row = rows_->selection();
  return row >= 0 && static_cast<std::size_t>(row) < entries_.size() ? entries_[static_cast<std::size_t>(row)]
                                                                      : std::string();
}

void PreviewBrowsersDialog::enableButtons() {
  bool selected = !selectedEntry().empty();
  setItemEnabled(selected, kPreviewId);
  setItemEnabled(selected, kDeleteId);
}

bool PreviewBrowsersDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kPreviewId) {
    std::string entry = selectedEntry();
    if (entry.empty()) {
      win::message_beep(0);
      return false;
    }
    // The button gets the full entry as its argument here, before its command goes out, so the
    // command works on the row selected at this moment.
    if (DialogItem* button = findItem(kPreviewId)) button->setArgument(entry.c_str());
    return true;
  }
  // A double-click is passed on to the Preview button, so both ways of previewing share one path;
  // without a selected entry it is ignored.
  if (id == kListId && rows_->inDoubleClick() && !selectedEntry().empty()) {
    if (DialogItem* button = findItem(kPreviewId)) button->activate(1, 0);
    return false;
  }
  if (id == kHelpId) show_help_context(kHelpContext);
  return true;
}

void PreviewBrowsersDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kDeleteId) {
    std::string entry = selectedEntry();
    // The list is marked as changed only when an entry was really removed. The browser list is
    // recognized by its address, and only its changes are announced.
    if (!entry.empty() && remove_from_list(list_.text, entry)) {
      list_.changed = true;
      if (&list_ == &browser_list()) notify_browser_list_changed();
    }
  }
  // Runs after every command, not just Delete, so an entry added meanwhile appears and the buttons
  // follow the selection.
  refresh();
}

void show_browsers_dialog(bool flag) {
  show_list_dialog(browsers_kept, flag, "Browsers", browser_list(), cmd::kMosaicPreview);
}

void show_viewers_dialog(bool flag) { show_list_dialog(viewers_kept, flag, "Viewers", viewer_list(), cmd::kShowImage); }

PreviewBrowsersDialog* browsers_dialog() { return held(browsers_kept); }
PreviewBrowsersDialog* viewers_dialog() { return held(viewers_kept); }
