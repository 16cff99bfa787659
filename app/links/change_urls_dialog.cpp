/*
 * Builds the dialog, fills its fields from the settings and gives the typed text to whoever asks.
 * The one instance is made by the first call that shows it, stored in the dialog registry and
 * found again through its slot number, so later calls only change its visibility.
 */
#include "app/links/change_urls_dialog.h"

#include "app/settings/app_settings.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"

namespace {

constexpr int kFieldWidth = 45;

// The registry's slot of the dialog; the registry owns it and destroys
// it with the other dialogs at shut-down.
int slot = -1;

}  // namespace

ChangeUrlsDialog::ChangeUrlsDialog(win::HWND owner)
    : DialogBase("Find and Replace URLs", owner, nullptr, nullptr, 0, false) {
  DialogItem* fields[] = {new_edit_text(this, kFromId, "&Change URLs From: ", kFieldWidth, nullptr, nullptr),
                          new_edit_text(this, kToId, "&To: ", kFieldWidth, nullptr, nullptr)};
  alignLabelledColumn(fields, 2, nullptr, nullptr);
  const AppSettings& settings = app_settings();
  // A setting without a value leaves the field empty. The pointer is into a temporary string that
  // ends with the statement, so it serves for this call only.
  setItemText(kFromId, settings.publish_change_from.value_or("").c_str());
  setItemText(kToId, settings.publish_change_to.value_or("").c_str());
  DialogItem* buttons[] = {new ButtonItem("Find Next", nullptr, nullptr, kFindNextId, this, false, cmd::kFindUrl),
                           new ButtonItem("Replace", nullptr, nullptr, kReplaceId, this, false, cmd::kReplaceUrl),
                           new ButtonItem("Replace &All", nullptr, nullptr, kReplaceAllId, this, false,
                                          cmd::kReplaceAllUrl),
                           add_cancel_button(nullptr, this), add_help_button(nullptr, this)};
  layoutButtons(buttons, 5, fields[1], nullptr, false);
  setDefaultButton(kFindNextId);
  setFocusItem(kFromId);
}

std::string ChangeUrlsDialog::fromText() {
  // A std::string cannot be built from a null pointer, so a field without text becomes "".
  const char* text = getItemText(kFromId);
  return text ? text : "";
}

std::string ChangeUrlsDialog::toText() {
  const char* text = getItemText(kToId);
  return text ? text : "";
}

bool ChangeUrlsDialog::canClose(int32_t id, int32_t, int32_t) {
  // find-url takes the From text itself, read when the button is pressed.
  if (id == kFindNextId)
    if (DialogItem* button = findItem(kFindNextId)) button->setArgument(fromText().c_str());
  if (id == kHelpId) show_help_context(kHelpContext);
  return true;
}

void show_change_urls_dialog(bool show) {
  ChangeUrlsDialog* dialog = change_urls_dialog();
  // Hiding before the first showing makes no dialog. Once the slot is stored, later calls find
  // this dialog and make no second one.
  if (!dialog && show) {
    dialog = new ChangeUrlsDialog(main_window());
    slot = dialog_registry().addDialog(dialog);
  }
  if (dialog) dialog->show(show);
}

ChangeUrlsDialog* change_urls_dialog() {
  // A negative slot means that no dialog was made yet; the cast also gives null when the
  // registry's entry is not this kind of dialog.
  return slot < 0 ? nullptr : dynamic_cast<ChangeUrlsDialog*>(dialog_registry().dialogAt(slot));
}
