/*
 * Builds the two dialogs that tell the user about extensions found by a validation. The usage
 * counts must already be in the ExtensionSets, which both dialogs hold by reference, so the sets
 * must outlive them and keep their counts until they close. The notice opens the detailed dialog
 * from its "More..." button. There, each choice is paired with a list, and a change of choice
 * refills that list from the chosen set.
 */
#include "app/save/validation_dialogs.h"

#include <string>

#include "document/model/extension_sets.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"

namespace {

constexpr int32_t kPictureId = 20;
// The four text lines of the notice take numbers 21 to 24, clear of the picture's 20 and of the
// button and choice numbers from 10 to 13.
constexpr int32_t kFirstLineId = 21;

// A choice's entries: the names of the used sets of a list, each followed
// by a blank; false when there is none.
bool add_used_sets(DialogBase& dialog, int32_t id, ExtensionSets& sets, ExtensionSets::Kind kind) {
  int32_t index = 0;
  // The next call is given only the kind, so the place in the walk is not held here; the loop must
  // not start another walk over the same sets.
  for (ExtensionSet* set = sets.firstUsedSet(kind); set; set = sets.nextUsedSet(kind)) {
    std::string entry = set->name() + " ";
    // Entries are numbered from 0, and the final index doubles as the count that decides the
    // result.
    dialog.addChoiceEntry(id, entry.c_str(), index++);
  }
  return index > 0;
}

}  // namespace

ValidationNoticeDialog::ValidationNoticeDialog(win::HWND owner, bool whole, ExtensionSets& sets)
    : DialogBase("Validation", owner, nullptr, nullptr, -1, true), sets_(sets) {
  LabelItem* picture = new_label(this, kPictureId, "");
  picture->setBitmap(loadBitmap("qvvalid_frown"));
  const char* lines[] = {whole ? "The document has successfully validated but uses extensions to"
                               : "The selection has successfully validated but uses extensions to",
                         "the base DTD which are not supported by all browsers.",
                         "Use the More... button for information about which extensions",
                         "have been detected, and which browsers may not support them."};
  LabelItem* above = nullptr;
  int32_t id = kFirstLineId;
  // Each label is handed the one before it, so the lines stack in order; `above` ends as the last
  // line, which the buttons are then laid out against.
  for (const char* line : lines) above = new_label(this, id++, line, above, picture);
  DialogItem* buttons[] = {add_ok_button(nullptr, this, 0),
                           new ButtonItem("More...", nullptr, nullptr, kMoreId, this, false, 0)};
  layoutButtons(buttons, 2, above, nullptr, false);
  setDefaultButton(1);
}

void ValidationNoticeDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != kMoreId) return;
  // A used set of the Base kind stands for something not supported, and that alone decides between
  // the frown and the check mark.
  bool unsupported = sets_.firstUsedSet(ExtensionSets::Kind::Base) != nullptr;
  // The dialog is a local object owned by the notice's window, so it lives only until this method
  // returns.
  HtmlExtensionsDialog more(handle(), "HTML Extensions Used", true, sets_, unsupported);
  more.show(true);
}

HtmlExtensionsDialog::HtmlExtensionsDialog(win::HWND owner, const char* title, bool, ExtensionSets& sets,
                                           bool frown)
    : DialogBase(title, owner, nullptr, nullptr, -1, true), sets_(sets) {
  LabelItem* picture = new_label(this, kPictureId, "");
  picture->setBitmap(loadBitmap(frown ? "qvvalid_frown" : "qvvalid_check"));
  const int widths[] = {40};
  ChoiceItem* defined = new_choice(this, kDefinedId, "Extensions defined by:", 30, nullptr, picture);
  add_used_sets(*this, kDefinedId, sets, ExtensionSets::Kind::Extension);
  // `last` follows the lowest item built so far, so the buttons are placed against the right list
  // whether or not the second pair exists.
  WindowBase* last = new_list_item(this, kDefinedListId, "", 1, widths, defined, picture, 6, true, true);
  // The second choice and its list are created only when a Base set was used, so code that touches
  // them must first make sure they exist.
  if (sets.firstUsedSet(ExtensionSets::Kind::Base)) {
    ChoiceItem* unsupported = new_choice(this, kUnsupportedId, "Extensions not supported by:", 30, last, picture);
    add_used_sets(*this, kUnsupportedId, sets, ExtensionSets::Kind::Base);
    last = new_list_item(this, kUnsupportedListId, "", 1, widths, unsupported, picture, 6, true, true);
  }
  DialogItem* buttons[] = {add_ok_button(nullptr, this, 0)};
  layoutButtons(buttons, 1, last, nullptr, false);
  setDefaultButton(1);
  // Each list opens on the usage of the set its choice shows first.
  showChosenSet(kDefinedId);
  if (findItem(kUnsupportedId)) showChosenSet(kUnsupportedId);
}

void HtmlExtensionsDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kDefinedId || id == kUnsupportedId) showChosenSet(id);
}

void HtmlExtensionsDialog::showChosenSet(int32_t choiceId) {
  // Choice 10 fills list 11 and choice 12 fills list 13; an id other than kDefinedId is taken to
  // be the second choice.
  int32_t listId = choiceId == kDefinedId ? kDefinedListId : kUnsupportedListId;
  // Cleared before the lookup, so a name that matches no set leaves an empty list instead of the
  // previous set's rows.
  clearList(listId);
  const char* text = getItemText(choiceId);
  // Turns the entry back into the lookup key: "Set A " becomes "Set A", with the inner blank kept.
  // A null text becomes an empty name.
  std::string name = text ? text : "";
  // The entry is the set's name and a blank; names hold blanks of their own.
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (ExtensionSet* set = sets_.findSet(name.c_str())) {
    int32_t row = 0;
    for (const std::string& line : set->reportLines()) insertListRow(listId, row++, line.c_str());
  }
  refreshList(listId);
}

void run_validation_dialog(DocView*, bool whole, ExtensionSets& sets) {
  // The owner is the main window, not the window of the view passed in.
  ValidationNoticeDialog dialog(main_window(), whole, sets);
  dialog.show(true);
}
