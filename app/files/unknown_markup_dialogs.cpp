/*
 * Puts the loader's questions about undeclared markup to the user, or passes them to the batch
 * loader when nobody can answer. Each dialog fills its items from the caller's record and keeps a
 * reference to it. When a button closes the dialog, canClose sets the answer and, for "Use Name"
 * alone, writes the edited values back. The ask methods then return that answer to the loader,
 * after a status message if it is an abort.
 */
#include "app/files/unknown_markup_dialogs.h"

#include <string>

#include "app/shell/app_state.h"
#include "app/files/import_command.h"
#include "app/shell/shell_hooks.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"

namespace {

namespace answer = unknown_markup_answer;

// The declared-content choices, in the order of their codes (0 MIXED to
// 5 EMPTY).
constexpr const char* kContentNames[] = {"Mixed", "Element", "CDATA", "RCDATA", "ANY", "EMPTY"};

// Without a main-window hook the dialogs get a null owner.
win::HWND owner_window() { return shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND(); }

// Turns a null item text into an empty string, so callers can test and store it directly.
std::string text_of(DialogBase& dialog, int32_t id) {
  const char* text = dialog.getItemText(id);
  return text ? text : "";
}

// The name as the exchange record holds it: at most 63 characters.
std::string record_name(std::string name) {
  if (name.size() > 63) name.resize(63);
  return name;
}

// Abort (its button, Escape or the close box) ends the import: the status
// line says why no page came.
void say_stopped(const char* kind, const std::string& name) {
  // The hook is optional; without it the abort goes unannounced but still takes effect.
  if (!shell_hooks().showStatusText) return;
  std::string text = std::string("Import stopped at the unknown ") + kind + " " + name + ".";
  shell_hooks().showStatusText(text.c_str());
}

}  // namespace

// The record must outlive the dialog, because canClose writes to it through the stored reference.
// The items are created first and filled last, since the setters find them by id.
UnknownElementDialog::UnknownElementDialog(win::HWND owner, UnknownElementRecord& record, bool modal)
    : DialogBase("Unknown Element", owner, nullptr, nullptr, 0, modal), record_(record) {
  LabelItem* prompt = new_label(this, 200, "The rules do not declare this element:");
  EditTextItem* name = new_edit_text(this, kNameId, "Name:", 30, prompt, nullptr);
  EditTextItem* description = new_edit_text(this, kDescriptionId, "Description:", 40, name, nullptr);
  ChoiceItem* content = new_choice(this, kContentId, "Content:", 16, description, nullptr);
  // Each entry's value is its index, so the choice reads and writes the declared-content code
  // directly: choosing "CDATA" yields 2.
  for (int i = 0; i < 6; ++i) addChoiceEntry(kContentId, kContentNames[i], i);
  CheckBoxItem* preserve = new_check_box(this, kPreserveId, "Preserve space", content, nullptr);
  CheckBoxItem* block = new_check_box(this, kBlockId, "Block", preserve, nullptr);
  CheckBoxItem* hide = new_check_box(this, kHideId, "Hide in WYSIWYG view", block, nullptr);
  // Each button its own letter: "Discard" and "Re..." come twice.
  DialogItem* buttons[] = {create_button(this, kUseId, "&Use Name", 0),
                           create_button(this, kReportId, "&Report Error", 0),
                           create_button(this, kDiscardId, "&Discard Tag", 0),
                           create_button(this, kDiscardAllId, "Discard A&ll", 0),
                           create_button(this, kAsTextId, "Read As &Text", 0),
                           create_button(this, kAbortId, "&Abort", 0)};
  layoutButtons(buttons, 6, hide, nullptr, false);
  setDefaultButton(kUseId);
  setItemText(kNameId, record.name.c_str());
  setItemText(kDescriptionId, record.description.c_str());
  setItemValue(kContentId, record.declaredContent);
  setItemValue(kPreserveId, record.preserveSpace ? 1 : 0);
  setItemValue(kBlockId, record.block ? 1 : 0);
  setItemValue(kHideId, record.hide ? 1 : 0);
}

// Only "Use Name" touches the record. The name is checked before anything is written, so a refused
// close leaves the record as it was. A name of 70 characters is stored as its first 63; the
// description is not cut here.
bool UnknownElementDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kUseId: {
      std::string name = record_name(text_of(*this, kNameId));
      if (name.empty()) return false;  // a name is needed to declare it
      record_.name = name;
      record_.description = text_of(*this, kDescriptionId);
      int32_t content = getItemValue(kContentId);
      // A value outside 0 to 5 is stored as 0 (Mixed), so the record always gets a valid code.
      record_.declaredContent = content >= 0 && content <= 5 ? content : 0;
      record_.preserveSpace = getItemValue(kPreserveId) != 0;
      record_.block = getItemValue(kBlockId) != 0;
      record_.hide = getItemValue(kHideId) != 0;
      answer_ = answer::kUseName;
      return true;
    }
    case kReportId: answer_ = answer::kParserError; return true;
    case kDiscardId: answer_ = answer::kDiscardName; return true;
    case kDiscardAllId: answer_ = answer::kDiscardAll; return true;
    case kAsTextId: answer_ = answer::kReadAsText; return true;
    // Takes the Abort button and every other id that closes the dialog, so an unforeseen way out
    // ends the import rather than declaring something.
    default: answer_ = answer::kAbort; return true;
  }
}

// The element name is only a label here, context for the question, while name, help text and
// values can be edited. As in the element dialog, the record is held by reference and must outlive
// the dialog.
UnknownAttributeDialog::UnknownAttributeDialog(win::HWND owner, UnknownAttributeRecord& record, bool modal)
    : DialogBase("Unknown Attribute", owner, nullptr, nullptr, 0, modal), record_(record) {
  LabelItem* prompt = new_label(this, 220, "The rules do not declare this attribute:");
  EditTextItem* name = new_edit_text(this, kNameId, "Name:", 30, prompt, nullptr);
  // The label's text is built in a temporary string that lives until the call returns.
  LabelItem* element = new_label(this, kElementId, ("Element: " + record.elementName).c_str(), name, nullptr);
  EditTextItem* help = new_edit_text(this, kHelpId, "Help text:", 40, element, nullptr);
  EditTextItem* values = new_edit_text(this, kValuesId, "Values (blank for any text):", 40, help, nullptr);
  DialogItem* buttons[] = {create_button(this, kUseId, "&Use Name", 0),
                           create_button(this, kReportId, "&Report Error", 0),
                           create_button(this, kDiscardId, "&Discard Attribute", 0),
                           create_button(this, kDiscardAllId, "Discard A&ll", 0),
                           create_button(this, kAbortId, "&Abort", 0)};
  layoutButtons(buttons, 5, values, nullptr, false);
  setDefaultButton(kUseId);
  setItemText(kNameId, record.name.c_str());
  setItemText(kHelpId, record.help.c_str());
  setItemText(kValuesId, record.values.c_str());
}

// Follows the element dialog's rule: an empty name keeps the dialog open with the record
// untouched, and buttons other than "Use Name" change only the answer. The values go back as one
// text, not split here.
bool UnknownAttributeDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kUseId: {
      std::string name = record_name(text_of(*this, kNameId));
      if (name.empty()) return false;
      record_.name = name;
      record_.help = text_of(*this, kHelpId);
      record_.values = text_of(*this, kValuesId);
      answer_ = answer::kUseName;
      return true;
    }
    case kReportId: answer_ = answer::kParserError; return true;
    case kDiscardId: answer_ = answer::kDiscardName; return true;
    case kDiscardAllId: answer_ = answer::kDiscardAll; return true;
    default: answer_ = answer::kAbort; return true;
  }
}

// In batch mode the question goes on unchanged, with isElement and its context; the dialog does
// not consult them and leaves the loader to act on the edited name.
int ImportLoaderApplication::askUnknownElement(UnknownElementRecord& record,
                                               bool (*isElement)(const char* name, void* context), void* context) {
  if (batch_mode()) return batch_loader_application().askUnknownElement(record, isElement, context);
  UnknownElementDialog dialog(owner_window(), record);
  dialog.show(true);
  // An abort writes nothing to the record, so the message shows the name as the loader passed it
  // in.
  if (dialog.answer() == answer::kAbort) say_stopped("element", record.name);
  return dialog.answer();
}

// Shows its dialog only outside batch mode. The answer starts as abort, so a dialog that closes
// without setting one also ends the import.
int ImportLoaderApplication::askUnknownAttribute(UnknownAttributeRecord& record) {
  if (batch_mode()) return batch_loader_application().askUnknownAttribute(record);
  UnknownAttributeDialog dialog(owner_window(), record);
  dialog.show(true);
  if (dialog.answer() == answer::kAbort) say_stopped("attribute", record.name);
  return dialog.answer();
}

// The returned object lives as long as the program. Its ask methods test batch mode again, so a
// reference taken earlier still answers correctly if the mode changes.
LoaderApplication& import_loader_application() {
  if (batch_mode()) return batch_loader_application();
  static ImportLoaderApplication application;
  return application;
}
