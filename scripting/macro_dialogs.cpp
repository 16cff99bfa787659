/*
 * Builds the Macros and New Macro dialogs, where a macro's name and accelerator are edited beside
 * a list of the defined macros. showRow fills the fields from a row and remembers that macro in
 * current_ and currentAccelerator_, which the checks later use to tell an unchanged name or key
 * from a clash. canClose checks the input and gives buttons their arguments, and afterCommand
 * brings selection, fields and buttons up to date. The macros themselves are changed by the
 * commands the buttons carry, not by the dialogs.
 */
#include "scripting/macro_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "app/commands/application_commands.h"
#include "app/windows/key_map.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"

namespace {

constexpr int kHelpId = 4;
constexpr int kNameLimit = 24;
constexpr int kKeyLimit = 7;

// A button that keeps its dialog open.
ButtonItem* staying_button(DialogBase* dialog, int32_t id, const char* label, int16_t command) {
  return new ButtonItem(label, nullptr, nullptr, id, dialog, false, command);
}

// The first key name that begins with the text, ignoring case; null when
// none does.  Only the names the table has are asked for.
const char* complete_key_name(const std::string& typed) {
  // Table order decides when several names share the beginning. An empty text would match the
  // first name, so validate calls this only with a typed key.
  for (int i = 0; const char* name = key_name_at(i); ++i)
    if (strncasecmp(name, typed.c_str(), typed.size()) == 0) return name;
  return nullptr;
}

// The display text of an accelerator text ("" for none).
std::string display_of(const std::string& accelerator) {
  if (accelerator.empty()) return "";
  KeyBinding binding = KeyBinding::fromText(accelerator.c_str());
  return binding.displayText(false);
}

// The result is false so that validate can show the message and refuse in one return statement.
bool alert(const char* first, const char* second, const char* third) {
  const char* lines[] = {first, second, third, nullptr};
  show_error_alert(lines);
  return false;
}

// Issues the command from the head of the chain with a text argument.
void issue(int16_t command, const std::string& text) {
  CommandRequest request(command);
  request.setStringArg(text.c_str());
  if (CommandContext* head = dispatcher_context()) dispatch_command(head, request);
}

}  // namespace

// ---- MacroDialog ----

MacroDialog::MacroDialog(const char* title, win::HWND owner, int number, int16_t command)
    : DialogBase(title, owner, nullptr, nullptr, number, false), command_(command) {
  EditTextItem* name = new_edit_text(this, kNameId, "&Macro name: ", 27, nullptr, nullptr);
  limitEditText(kNameId, kNameLimit);
  LabelItem* label = new_label(this, kAcceleratorLabelId, "Accelerator:", name, nullptr);
  ToggleItem* modifiers = new_toggle(this, kModifiersId, "", label, nullptr);
  // The modifier texts as key bindings show them, without a key.
  KeyBinding control(false, true, false, false, 0);
  KeyBinding meta(false, false, true, false, 0);
  KeyBinding shift(false, false, false, true, 0);
  addToggleEntry(kModifiersId, control.displayText(true), 0);
  addToggleEntry(kModifiersId, meta.displayText(true), 1);
  addToggleEntry(kModifiersId, shift.displayText(true), 2);
  new_edit_stack(this, kKeyId, "&Key: ", 8, label, modifiers);
  limitEditText(kKeyId, kKeyLimit);
  // The entries come from the same table complete_key_name searches, so a key picked from the menu
  // passes that check.
  for (int i = 0; const char* key = key_name_at(i); ++i) addEditStackEntry(kKeyId, key, i);
  const int widths[] = {26, 27};
  ListItem* list = new_list_item(this, kListId, "C&urrently defined macros:", 2, widths, modifiers, nullptr, 8, false,
                                 true);
  list->setCommand(command);
}

std::string MacroDialog::nameText() {
  const char* text = getItemText(kNameId);
  return text ? text : "";
}

std::string MacroDialog::acceleratorText() {
  int32_t bits = getItemValue(kModifiersId);
  const char* key = getItemText(kKeyId);
  std::string text;
  if (bits & (kControlBit | kMetaBit | kShiftBit | kCommandBit)) {
    // The order is command, control, meta, shift, key code. Key code 0 gives the modifiers' text
    // alone, and the key field's text is appended to it below.
    KeyBinding modifiers((bits & kCommandBit) != 0, (bits & kControlBit) != 0, (bits & kMetaBit) != 0,
                         (bits & kShiftBit) != 0, 0);
    text = modifiers.text();
  }
  text += key ? key : "";
  return text.substr(0, kKeyTextMax);
}

std::string MacroDialog::selectedName() {
  int row = listSelection(kListId);
  const char* name = row >= 0 ? listCellText(kListId, row, 0) : nullptr;
  return name ? name : "";
}

void MacroDialog::runSelectedMacro() {
  // The name is copied out of the list before the dialog closes; after close() only this local
  // string is used.
  std::string name = selectedName();
  if (name.empty()) return;
  close();
  issue(cmd::kRunMacro, name);
}

void MacroDialog::showRow(int row) {
  const char* name = row >= 0 ? listCellText(kListId, row, 0) : nullptr;
  if (!name) {
    clearFields();
    return;
  }
  // Remembers which macro the fields show, so that a rename still knows the old name after the
  // field is edited.
  current_ = name;
  setItemText(kNameId, name);
  const char* shown = listCellText(kListId, row, 1);
  currentAccelerator_ = shown ? shown : "";
  KeyBinding binding = KeyBinding::fromText(shown ? shown : "");
  int32_t bits = (binding.control() ? kControlBit : 0) | (binding.meta() ? kMetaBit : 0) |
                 (binding.shift() ? kShiftBit : 0) | (binding.command() ? kCommandBit : 0);
  // Without a key code the modifiers are cleared as well, since modifiers alone are not an
  // accelerator.
  setItemValue(kModifiersId, binding.keyCode() ? bits : 0);
  setItemText(kKeyId, binding.keyCode() ? binding.keyPart() : "");
}

void MacroDialog::clearFields() {
  current_.clear();
  currentAccelerator_.clear();
  setItemText(kNameId, "");
  setItemValue(kModifiersId, 0);
  setItemText(kKeyId, "");
}

bool MacroDialog::nameInUse(const std::string& name) {
  for (int row = 0; row < listRowCount(kListId); ++row) {
    const char* listed = listCellText(kListId, row, 0);
    // A dialog that edits the current macro does not count that macro's own name. While editing
    // "a" with "a" and "b" listed, "a" is free and "b" is in use.
    if (listed && name == listed && !(editsCurrentMacro() && name == current_)) return true;
  }
  return false;
}

// Checks in order the name, the key, a duplicate name and the accelerator. The key is completed
// first because acceleratorText reads the field again further down. A true result accepts the
// input.
bool MacroDialog::validate() {
  std::string name = nameText();
  if (name.empty()) return alert("No name has been assigned to the macro.", "Please give the macro a name.", "");
  std::string key = getItemText(kKeyId) ? getItemText(kKeyId) : "";
  if (!key.empty()) {
    const char* full = complete_key_name(key);
    if (!full)
      return alert(key.c_str(), "This is not a valid key representation.", "You may choose one from the menu provided.");
    setItemText(kKeyId, full);
  } else if (getItemValue(kModifiersId) != 0) {
    std::string accelerator = acceleratorText();
    return alert(accelerator.c_str(), "Not a valid accelerator. A key is required", "in addition to modifiers.");
  }
  if (nameInUse(name)) {
    std::string quoted = "\"" + name + "\"";
    const char* lines[] = {quoted.c_str(), "This macro name is in use. Do", "you wish to redefine it?", nullptr};
    // A true answer means the user chose Cancel, so the input is not accepted.
    if (ask_want_to_cancel(lines, "Redefine", "Cancel")) return false;
  }
  std::string accelerator = acceleratorText();
  if (accelerator.empty()) return true;
  std::string shown = display_of(accelerator);
  // An unchanged accelerator is accepted before the lookup, which could otherwise find the edited
  // macro's own binding and report a clash. Both sides are display texts, as the list's second
  // column holds them.
  if (editsCurrentMacro() && !current_.empty() && shown == currentAccelerator_) return true;
  KeyBinding binding = KeyBinding::fromText(accelerator.c_str());
  KeyMap* map = macro_key_map();
  // The argument order differs from the KeyBinding constructor: key code first, then meta, shift,
  // control, command.
  if (map && map->lookup(binding.keyCode(), binding.meta(), binding.shift(), binding.control(), binding.command()))
    return alert("The accelerator", shown.c_str(), "is already in use by another macro.");
  // Control is what makes the Alt key acceptable: Alt with Shift is still refused, while Alt with
  // Control passes.
  if (binding.meta() && !binding.control())
    return alert("Accelerators which use the unmodified Alt key, such as", shown.c_str(),
                 "are reserved for use by Windows.");
  return true;
}

bool MacroDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kHelpId) show_help_context(22);
  if (id == kButtonId) return validate();
  return true;
}

// ---- MacrosDialog (58) ----

MacrosDialog::MacrosDialog(win::HWND owner) : MacroDialog("Macros", owner, dlg::kEditMacro, cmd::kEditMacro) {
  ListItem* list = static_cast<ListItem*>(listItemById(kListId));
  DialogItem* column[] = {staying_button(this, kLoadId, "Load...", cmd::kLoadMacros),
                          staying_button(this, kSaveAsId, "Save &As...", cmd::kSaveMacros),
                          add_help_button(nullptr, this)};
  layoutButtons(column, 3, nullptr, list, true);
  // Save carries the same command as Save As. It differs in that canClose hands it the shown file
  // name as its argument, and make_macro_command makes no save command without an argument.
  DialogItem* row[] = {staying_button(this, kRunId, "Run", cmd::kRunMacro),
                       staying_button(this, kButtonId, "Change", cmd::kChangeMacroName),
                       staying_button(this, kDeleteId, "Delete", cmd::kDeleteMacro),
                       staying_button(this, kSaveId, "Save", cmd::kSaveMacros), add_cancel_button(nullptr, this)};
  layoutButtons(row, 5, list, nullptr, false);
  LabelItem* label = new_label(this, kFileLabelId, "Macro File:", row[0], nullptr);
  new_label(this, kFileNameId, "", row[0], label);
}

void MacrosDialog::enableButtons() {
  bool selected = listSelection(kListId) >= 0;
  setItemEnabled(selected, kDeleteId);
  setItemEnabled(selected, kRunId);
  setItemEnabled(selected, kButtonId);
  setItemEnabled(listRowCount(kListId) > 0, kSaveAsId);
  setItemEnabled(macros_changed(), kSaveId);
}

void MacrosDialog::update(int) {
  // A filled list gets its first row selected if none is; for an empty list the row stays negative
  // and showRow clears the fields.
  if (listRowCount(kListId) > 0 && listSelection(kListId) < 0) selectListRow(kListId, 0, true);
  showRow(listSelection(kListId));
  enableButtons();
}

bool MacrosDialog::canClose(int32_t id, int32_t value, int32_t extra) {
  switch (id) {
    case kRunId:
      runSelectedMacro();
      // runSelectedMacro has issued the run command itself, so the press goes no further; with no
      // row selected nothing happens.
      return false;
    case kDeleteId:
      // The argument is set at each press because the selection may have changed since the last
      // one.
      if (DialogItem* item = findItem(kDeleteId)) item->setArgument(selectedName().c_str());
      return true;
    case kSaveId:
      if (DialogItem* item = findItem(kSaveId)) item->setArgument(getItemText(kFileNameId));
      return true;
    // The row is kept for afterCommand to select again; the input is then validated by the base
    // class below.
    case kButtonId: remembered_ = listSelection(kListId); break;
    default: break;
  }
  return MacroDialog::canClose(id, value, extra);
}

void MacrosDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kListId) {
    auto* list = static_cast<ListItem*>(listItemById(kListId));
    if (list && list->inDoubleClick() && listSelection(kListId) >= 0) {
      // The list's activation: edit-macro with this dialog runs the macro.
      CommandRequest request(cmd::kEditMacro);
      request.setObjectArg(this);
      if (CommandContext* head = dispatcher_context()) dispatch_command(head, request);
      // The request leads back to runSelectedMacro, which closes this dialog, so its items are not
      // touched after the dispatch.
      return;
    }
    showRow(listSelection(kListId));
  }
  if (id == kButtonId && remembered_ >= 0 && remembered_ < listRowCount(kListId)) {
    // Puts the selection back on the changed row, provided the list still has that many rows, and
    // reloads the fields from it.
    selectListRow(kListId, remembered_, true);
    showRow(remembered_);
  }
  enableButtons();
}

// ---- NewMacroDialog (59) ----

NewMacroDialog::NewMacroDialog(win::HWND owner) : MacroDialog("New Macro", owner, dlg::kNewMacro, cmd::kNewMacro) {
  ListItem* list = static_cast<ListItem*>(listItemById(kListId));
  DialogItem* row[] = {create_button(this, kButtonId, "New Macro", cmd::kNewMacro), add_cancel_button(nullptr, this),
                       add_help_button(nullptr, this)};
  layoutButtons(row, 3, list, nullptr, false);
  setDefaultButton(kButtonId);
}

void NewMacroDialog::update(int) {
  clearFields();
  // Offers the first free name: with macro1 and macro2 listed the loop stops at macro3. The list
  // is finite, so a free number turns up.
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", "macro", n);
    if (!nameInUse(name)) {
      setItemText(kNameId, name);
      break;
    }
  }
  // The fields describe a macro still to be made, so no listed row stays selected.
  for (int row = 0; row < listRowCount(kListId); ++row) selectListRow(kListId, row, false);
}

DialogBase* build_macros_dialog(int, win::HWND owner) { return new MacrosDialog(owner); }
DialogBase* build_new_macro_dialog(int, win::HWND owner) { return new NewMacroDialog(owner); }
