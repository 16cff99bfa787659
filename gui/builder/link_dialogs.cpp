/*
 * Builds two modal dialogs that pick a link's name or its target, and holds the results for the
 * caller to read once the dialog has closed. Each constructor lists its entries, adds the buttons
 * and the name field, then greys what can't be used yet. After that, afterCommand follows changes
 * in the lists and the field, and canClose checks the input again before it stores an answer. The
 * dialogs work from row indices into their own string vectors, so rows and vector have to stay in
 * step.
 */
#include "gui/builder/link_dialogs.h"

#include <utility>

#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"

namespace {

constexpr int kListWidth = 32;
constexpr int kNameWidth = 40;
constexpr int kVisibleRows = 10;
// The name field takes names of any length the control can hold.
constexpr int kWholeName = 0;

ListItem* new_entry_list(DialogBase* dialog, int32_t id, const char* label, WindowBase* rightOf) {
  const int widths[] = {kListWidth};
  ListItem* list = new_list_item(dialog, id, label, 1, widths, nullptr, rightOf, kVisibleRows, true, true);
  // Rows stay in the order given: a row's index is the entry's index.
  list->setSortColumn(0);
  return list;
}

// Appends without clearing first; a caller that refills a list empties it beforehand, or row
// numbers and vector indices drift apart.
void put_entries(ListItem* list, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const char* text = entry.c_str();
    list->insertRow(&text, 1);
  }
}

// The row of an entry, or -1 for none and for the closing marker of a list
// that was cut.
int entry_row(int row, const std::vector<std::string>& entries) {
  if (row < 0 || static_cast<size_t>(row) >= entries.size()) return -1;
  // A cut list holds entries in rows 0 to kLinkListLimit - 1 and its marker in row kLinkListLimit.
  // That row passes the size test above, because the marker is itself an element of the vector.
  if (static_cast<size_t>(row) >= kLinkListLimit) return -1;
  return row;
}

std::string text_of(DialogBase* dialog, int32_t id) {
  const char* text = dialog->getItemText(id);
  // A null text counts as empty, so callers need a single emptiness test.
  return text ? text : "";
}

}  // namespace

// ---- Anchor Name ----

LinkNameDialog::LinkNameDialog(win::HWND owner, const std::vector<std::string>& anchorNames, bool unnamedAnchor)
    : DialogBase("Anchor Name", owner, nullptr, nullptr, 0, true, false, nullptr, kNameId),
      names_(link_dialog_list(anchorNames)) {
  list_ = new_entry_list(this, kListId, "Named anchors in this document:", nullptr);
  put_entries(list_, names_);
  DialogItem* buttons[] = {create_button(this, kGiveNameId, "Name", 0), create_button(this, kGoToId, "Go To", 0),
                           create_button(this, kRemoveId, "Remove", 0), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 4, nullptr, list_, true);
  EditTextItem* name = new_edit_text(
      this, kNameId, unnamedAnchor ? "Name of the selected anchor:" : "Name of the new anchor:", kNameWidth, list_,
      nullptr);
  name->limitText(kWholeName);
  setDefaultButton(kGiveNameId);
  // Runs once the field and the buttons exist, since it reads the one and greys the others.
  enableButtons();
}

int LinkNameDialog::chosenAnchor() { return entry_row(list_->selection(), names_); }

// "Name" depends on the field alone, while "Go To" and "Remove" depend on the list alone; typing a
// name therefore never enables the latter two.
void LinkNameDialog::enableButtons() {
  setItemEnabled(!text_of(this, kNameId).empty(), kGiveNameId);
  const bool chosen = chosenAnchor() >= 0;
  setItemEnabled(chosen, kGoToId);
  setItemEnabled(chosen, kRemoveId);
}

bool LinkNameDialog::canClose(int32_t id, int32_t, int32_t) {
  // Enter reaches the default button even while it is grey.
  if (id == kGiveNameId) {
    name_ = text_of(this, kNameId);
    if (name_.empty()) return false;
    answer_ = kLinkNameGiven;
    // The index may be -1 here: giving a name needs no chosen anchor.
    index_ = chosenAnchor();
    return true;
  }
  if (id == kGoToId || id == kRemoveId) {
    index_ = chosenAnchor();
    // Refusing leaves answer_ as it was, so a later Cancel still reports kLinkNameCancelled.
    if (index_ < 0) return false;
    name_ = text_of(this, kNameId);
    answer_ = id == kGoToId ? kLinkNameGoTo : kLinkNameRemove;
    return true;
  }
  // Cancel and other closing ids pass without touching the stored results.
  return true;
}

void LinkNameDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kNameId || id == kListId) enableButtons();
}

// ---- Connect Link ----

LinkTargetDialog::LinkTargetDialog(win::HWND owner, const std::vector<std::string>& documentTitles,
                                   int documentIndex, const std::string& name, AnchorNamesAt anchorNamesAt)
    : DialogBase("Connect Link", owner, nullptr, nullptr, 0, true, false, nullptr, kNameId),
      titles_(link_dialog_list(documentTitles)),
      anchorNamesAt_(std::move(anchorNamesAt)) {
  documents_ = new_entry_list(this, kDocumentsId, "Documents:", nullptr);
  put_entries(documents_, titles_);
  anchorList_ = new_entry_list(this, kAnchorsId, "Named anchors:", documents_);
  DialogItem* buttons[] = {create_button(this, kConnectId, "Connect", 0), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, nullptr, anchorList_, true);
  EditTextItem* field = new_edit_text(this, kNameId, "Anchor name:", kNameWidth, documents_, nullptr);
  field->limitText(kWholeName);
  field->setValueText(name.c_str(), -1);
  if (entry_row(documentIndex, titles_) >= 0) documents_->selectRow(documentIndex, true);
  // Comes after the name and the document row are set, because fillAnchors reads both: the
  // document to ask for its anchors, the name to select the matching one. The false skips clearing
  // and redrawing a list that was just made.
  fillAnchors(false);
  setDefaultButton(kConnectId);
}

int LinkTargetDialog::chosenEntry(ListItem* list, const std::vector<std::string>& entries) {
  return entry_row(list->selection(), entries);
}

void LinkTargetDialog::fillAnchors(bool shown) {
  const int document = chosenEntry(documents_, titles_);
  // Emptied before the call-back is asked, so no document, no call-back or a failing one all end
  // with an empty list rather than the previous document's anchors.
  anchors_.clear();
  if (document >= 0 && anchorNamesAt_) {
    std::vector<std::string> names;
    // A failing call-back is reported and leaves the list empty.
    if (builder_call_guarded([&] { names = anchorNamesAt_(document); })) anchors_ = link_dialog_list(std::move(names));
  }
  if (shown) anchorList_->clearRows();
  put_entries(anchorList_, anchors_);
  if (shown) anchorList_->refresh();
  const std::string name = text_of(this, kNameId);
  // The limit keeps an anchor name from matching the marker's text. With duplicate names the first
  // match is selected.
  for (size_t i = 0; i < anchors_.size() && i < kLinkListLimit; ++i)
    if (anchors_[i] == name) {
      anchorList_->selectRow(static_cast<int>(i), true);
      break;
    }
  enableButtons();
}

void LinkTargetDialog::enableButtons() {
  const bool ready = chosenEntry(documents_, titles_) >= 0 && !text_of(this, kNameId).empty();
  setItemEnabled(ready, kConnectId);
}

bool LinkTargetDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != kConnectId) return true;
  // Enter reaches the default button even while it is grey.
  document_ = chosenEntry(documents_, titles_);
  name_ = text_of(this, kNameId);
  // document_ and name_ may already hold refused input at this point; they count only once answer_
  // is kLinkTargetChosen.
  if (document_ < 0 || name_.empty()) return false;
  answer_ = kLinkTargetChosen;
  return true;
}

void LinkTargetDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kDocumentsId) fillAnchors(true);
  if (id == kAnchorsId) {
    const int anchor = chosenEntry(anchorList_, anchors_);
    // The marker row yields -1 and leaves the typed name alone.
    if (anchor >= 0) setItemText(kNameId, anchors_[static_cast<size_t>(anchor)].c_str());
  }
  // A document change is absent here because fillAnchors ends with the same call.
  if (id == kNameId || id == kAnchorsId) enableButtons();
}
