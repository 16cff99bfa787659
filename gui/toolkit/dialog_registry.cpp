/*
 * Keeps a table of dialog pointers indexed by number and fills a slot when its dialog is first
 * asked for. A request passes the range check, the slot, the refused numbers and the pairing of
 * the Find and element list dialogs, then goes to a registered factory or, failing that, to the
 * chooser table. Factories live in one table for the whole program, apart from any registry, so
 * they must be registered before the first request for their number. Operations on all dialogs
 * walk the slots and visit a shared object once.
 */
#include "gui/toolkit/dialog_registry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"

namespace {

// The choosers of the table: the command the "Do It" button issues (0:
// none, the caller reads the path), the title, and the settings naming
// the extension and the starting folder (none: empty), with the product's
// defaults for when the configuration does not set them.
struct ChooserRow {
  int number;
  int16_t command;
  const char* title;
  const char* extSetting;
  const char* extDefault;
  const char* folderSetting;
};
// Also serves the choosers that name no folder setting, so the folder handed to a chooser is not
// empty.
constexpr const char* kFolderDefault = ".";
constexpr ChooserRow kChoosers[] = {
    {dlg::kOpen, cmd::kOpen, "Open", "document_ext", ".htm", "document_path"},
    {dlg::kChooseRules, cmd::kNew, "Choose Rules", "rules_ext", ".qvr", "rules_path"},
    {dlg::kSaveAs, cmd::kSaveAs, "Save As", "document_ext", ".htm", "save_path"},
    {dlg::kImport, cmd::kImport, "Import", "import_ext", ".htm", "import_path"},
    {dlg::kLoadDictionary, cmd::kLoadDictionary, "Load Dictionary", "dictionary_ext", ".dct", "user_dict_path"},
    {dlg::kSaveDisplayOptions, cmd::kSaveAsciiStyles, "Save Display Options", "ascii_styles_ext", ".asf", "ascii_styles_path"},
    {dlg::kLoadDisplayOptions, cmd::kLoadAsciiStyles, "Load Display Options", "ascii_styles_ext", ".asf", "ascii_styles_path"},
    {dlg::kLoadMacros, cmd::kLoadMacros, "Load Macros", "macro_ext", ".mcr", "macro_path"},
    {dlg::kSaveMacros, cmd::kSaveMacros, "Save Macros", "macro_ext", ".mcr", "macro_path"},
    {dlg::kSaveTagUsage, cmd::kTagUsage, "Save Tag Usage", nullptr, nullptr, nullptr},
    {dlg::kSaveRulesAs, cmd::kNoCommand, "Save Rules As", "rules_ext", ".qvr", "rules_path"},
    {dlg::kSaveDescriptions, cmd::kNoCommand, "Save Descriptions", nullptr, nullptr, nullptr},
    {dlg::kOpenDocument, cmd::kOpen, "Open", "document_ext", ".htm", "document_path"},
    {dlg::kSgmlDeclaration, cmd::kNoCommand, "SGML Declaration", nullptr, nullptr, nullptr},
    {dlg::kLoadDescriptions, cmd::kNoCommand, "Load Descriptions", nullptr, nullptr, nullptr},
    {dlg::kLoadEntityFile, cmd::kNoCommand, "Load Entity File", "entity_ext", ".ent", "entity_path"},
    {dlg::kSaveDocumentAs, cmd::kSaveAs, "Save As", "document_ext", ".htm", "save_path"},
};

// A null name means the chooser has no such setting. A setting with neither a value nor a fallback
// also ends as an empty string, which chooser_folder relies on.
std::string setting(const char* name, const char* fallback) {
  if (!name) return {};
  return getrc_string(name, fallback).value_or(std::string());
}

// The folder a chooser starts in.  Where pages are saved is where they are
// kept unless said otherwise: `save_path` unset follows `document_path`.
std::string chooser_folder(const ChooserRow& row) {
  // No fallback is passed, so that an unset folder shows up as empty and the next choice can
  // apply. With `save_path` unset and `document_path` set to "pages" the answer is "pages"; with
  // both unset it is ".".
  std::string folder = setting(row.folderSetting, nullptr);
  if (folder.empty() && row.folderSetting && std::string_view(row.folderSetting) == "save_path")
    folder = setting("document_path", nullptr);
  return folder.empty() ? std::string(kFolderDefault) : folder;
}

// The settings are read when the chooser is made, and a kept chooser does not come back here. The
// two strings live only for the duration of the call that receives them.
DialogBase* make_chooser(int number, win::HWND parent) {
  for (const ChooserRow& row : kChoosers) {
    if (row.number != number) continue;
    std::string extension = setting(row.extSetting, row.extDefault);
    std::string folder = chooser_folder(row);
    return new_file_chooser(row.command, number, row.title, parent, extension.c_str(), folder.c_str());
  }
  return nullptr;
}

// Factories by number; numbers past the table's start are never made by
// factories (appended slots come from addDialog).
std::array<DialogFactory, DialogRegistry::kInitialSlots>& factories() {
  // A static inside the function is built on first use, so factories can be registered even while
  // other files' globals are being initialised. It starts with null in each slot.
  static std::array<DialogFactory, DialogRegistry::kInitialSlots> table{};
  return table;
}

template <class Action>
void for_each_made(const std::vector<DialogBase*>& table, Action action) {
  // Walks by index and reads the size and slot anew each time, so an action that appends a slot or
  // empties a later one does not upset the loop.
  for (size_t i = 0; i < table.size(); ++i) {
    DialogBase* dialog = table[i];
    if (!dialog) continue;
    // A dialog held by two slots is visited once.
    if (std::find(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(i), dialog) !=
        table.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    action(dialog);
  }
}

}  // namespace

// Answers without making anything. A refused number stays false even if a factory was registered
// for it.
bool registry_can_make_dialog(int number) {
  if (number < 0 || number >= DialogRegistry::kInitialSlots || dlg::is_refused(number)) return false;
  if (factories()[static_cast<size_t>(number)]) return true;
  for (const ChooserRow& row : kChoosers)
    if (row.number == number) return true;
  return false;
}

void register_dialog_factory(int number, DialogFactory factory) {
  // Numbers outside the initial slots are ignored silently; a second registration replaces the
  // first.
  if (number < 0 || number >= DialogRegistry::kInitialSlots) return;
  factories()[static_cast<size_t>(number)] = factory;
}

DialogRegistry::DialogRegistry() : slots_(kInitialSlots, nullptr) {}

DialogRegistry::~DialogRegistry() {
  // A dialog destroys only a window that still exists, so keeping the
  // handle is safe when the frame's windows are already gone, and closes
  // the windows properly when the registry goes first.
  for (int n = 0; n < slotCount(); ++n) destroyDialog(n, true);
}

DialogBase* DialogRegistry::dialogAt(int number) const {
  return inTable(number) ? slots_[static_cast<size_t>(number)] : nullptr;
}

bool DialogRegistry::isCreated(int number) const { return dialogAt(number) != nullptr; }

// The slot is looked up before the refusal test, so a made dialog is answered straight away. An
// empty slot leads to a new attempt on each request.
DialogBase* DialogRegistry::createDialog(int number) {
  if (!inTable(number)) return nullptr;
  if (DialogBase* made = dialogAt(number)) return made;
  if (dlg::is_refused(number)) {
    const char* lines[] = {"This dialog is not available in this version.", nullptr};
    show_error_alert(lines);
    raise_failure(&cancel_failure());
    return nullptr;
  }
  DialogBase* dialog = nullptr;
  // The element list number borrows an existing Find dialog. In the other direction, making Find
  // first deletes a separate element list, so createDialog does not leave two different objects in
  // the pair.
  if (number == dlg::kElementList && isCreated(dlg::kFind)) {
    dialog = dialogAt(dlg::kFind);
  } else {
    if (number == dlg::kFind) deleteDialog(dlg::kElementList);
    dialog = makeDialog(number, main_window());
  }
  // A null result is not stored, which leaves the slot empty for a later try.
  if (dialog) slots_[static_cast<size_t>(number)] = dialog;
  return dialog;
}

DialogBase* DialogRegistry::makeDialog(int number, win::HWND parent) {
  // Appended slots have no factory, so one that has been emptied answers null. Negative numbers
  // are already ruled out by createDialog and would index outside the table.
  if (number >= kInitialSlots) return nullptr;
  DialogFactory factory = factories()[static_cast<size_t>(number)];
  return factory ? factory(number, parent) : make_chooser(number, parent);
}

// With the flag false a missing dialog is still made before show is called.
DialogBase* DialogRegistry::showDialog(int number, bool flag) {
  DialogBase* dialog = createDialog(number);
  if (dialog) dialog->show(flag);
  return dialog;
}

void DialogRegistry::deleteDialog(int number) { destroyDialog(number, true); }

void DialogRegistry::destroyDialog(int number, bool keepWindow) {
  DialogBase* dialog = dialogAt(number);
  if (!dialog) return;
  // A dialog may sit in two slots (7 and 44): forget it everywhere before
  // deleting it once.
  std::replace(slots_.begin(), slots_.end(), dialog, static_cast<DialogBase*>(nullptr));
  // Must come before the delete, so that the destructor finds no handle to a window that is gone.
  if (!keepWindow) dialog->setHandle(win::HWND());
  delete dialog;
}

// Empties this one slot only; another slot holding the same dialog keeps it. If none does, the
// registry no longer deletes the object and the caller has to.
void DialogRegistry::clearSlot(int number) {
  if (inTable(number)) slots_[static_cast<size_t>(number)] = nullptr;
}

// Slots are only ever added at the end, so numbers already given out stay valid. The first call on
// a new registry answers 92.
int DialogRegistry::addDialog(DialogBase* dialog) {
  slots_.push_back(dialog);
  return slotCount() - 1;
}

// The command is narrowed to 16 bits, so it has to fit that range.
void DialogRegistry::setCommandDisabled(int command, bool disable) {
  for_each_made(slots_, [&](DialogBase* d) { d->disableCommandItems(static_cast<int16_t>(command), disable); });
}

void DialogRegistry::updateVisibleDialogs() {
  for_each_made(slots_, [](DialogBase* d) { d->updateVisibleDialogs(); });
}

void DialogRegistry::windowDocumentGoing(DocumentWindowLink* window) {
  for_each_made(slots_, [window](DialogBase* d) { d->windowDocumentGoing(window); });
}

// The slots keep their pointers here; dismissing is not the same as deleteDialog.
void DialogRegistry::dismissAll() {
  for_each_made(slots_, [](DialogBase* d) { d->dismiss(); });
}

// The choice is made anew on each call. Once the main window has its toolbar window, that one's
// registry answers, and dialogs made earlier in the fallback are not found there.
DialogRegistry& dialog_registry() {
  if (ToolbarWindow* main = ToolbarWindow::ofWindow(main_window())) return main->dialogRegistry();
  static DialogRegistry registry;
  return registry;
}
