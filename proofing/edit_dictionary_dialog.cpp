/*
 * Keeps the user dictionary, the sorted table words_ and the visible list in step. reloadWords()
 * copies the dictionary into words_, rebuildRows() copies words_ into the list, and
 * followSelection() carries the selected row on to the Word field and the buttons. The buttons
 * issue commands, and the add and delete commands come back through addWord() and deleteWord().
 */
#include "proofing/edit_dictionary_dialog.h"

#include <algorithm>
#include <strings.h>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/name_table.h"
#include "proofing/spelling_setup.h"
#include "proofing/user_dictionary_words.h"

namespace {

constexpr int kHelpContext = 93;
constexpr int kListRows = 12;
constexpr int kListWidth = 31;

// Case counts in this table, so looking up "paris" does not hit "Paris".
std::unique_ptr<NameTable> new_word_table() {
  auto table = std::make_unique<NameTable>(0, 16);
  table->setCaseSensitive(true);
  table->setSorted(true);
  return table;
}

void alert(const char* line) {
  const char* lines[] = {line, nullptr};
  show_error_alert(lines);
}

// A failure inside the window's own set-up is reported there: it has no
// command to end.
template <typename Work>
void reporting(Work work) {
  // The pending failure is cleared after the report, so that the caller can go on; update() still
  // sets its buttons after a failed reload.
  catch_frame(work, [] {
    if (AppFail* failure = current_failure()) failure->report(false);
    set_pending_failure(nullptr);
  });
}

}  // namespace

EditDictionaryDialog::EditDictionaryDialog(win::HWND owner)
    : DialogBase("Edit Dictionary", owner, nullptr, nullptr, dlg::kEditDictionary, false, true),
      words_(new_word_table()) {
  const int widths[] = {kListWidth};
  ListItem* list = new_list_item(this, kListId, nullptr, 1, widths, nullptr, nullptr, kListRows, true, true);
  // The rows keep the word table's byte order.
  list->setSortColumn(0);
  DialogItem* buttons[] = {new ButtonItem("Add Word", nullptr, nullptr, kAddId, this, false, cmd::kAddDictWord),
                           new ButtonItem("Delete Word", nullptr, nullptr, kDeleteId, this, false, cmd::kDeleteDictWord),
                           new ButtonItem("Load Dictionary...", nullptr, nullptr, kLoadId, this, false,
                                          cmd::kSpellDlogLoadDict),
                           add_cancel_button(nullptr, this), add_help_button(nullptr, this)};
  layoutButtons(buttons, 5, nullptr, list, true);
  new_edit_text(this, kWordFieldId, "&Word:", kListWidth, list, nullptr);
  limitEditText(kWordFieldId, kWordLimit);
}

EditDictionaryDialog::~EditDictionaryDialog() = default;

int EditDictionaryDialog::wordCount() const { return words_->count(); }

// Null means that no row is selected, which listSelection() shows by a negative number.
const char* EditDictionaryDialog::selectedWord() {
  const int row = listSelection(kListId);
  return row >= 0 ? listCellText(kListId, row, 0) : nullptr;
}

std::string EditDictionaryDialog::wordFieldText() {
  const char* text = getItemText(kWordFieldId);
  return text ? text : "";
}

void EditDictionaryDialog::showDictionaryName(const std::string& name) {
  setStatusText(("Dictionary:  " + name).c_str());
}

// The field is set before the Add button because the button's state is read back from the field.
// With no row selected the field is emptied and both buttons go off.
void EditDictionaryDialog::followSelection() {
  const char* word = selectedWord();
  setItemText(kWordFieldId, word ? word : "");
  setItemEnabled(word != nullptr, kDeleteId);
  setItemEnabled(active_document_window() && !wordFieldText().empty(), kAddId);
}

// A row out of range, such as 0 in an empty list, selects nothing, but the field and buttons are
// still brought in line.
void EditDictionaryDialog::selectRow(int row) {
  if (row >= 0 && row < listRowCount(kListId)) selectListRow(kListId, row, true);
  followSelection();
}

// The old row is deselected while it still exists, before the list is cleared. Rows go in by table
// index, so the list follows the order of words_.
void EditDictionaryDialog::rebuildRows(bool deselect) {
  const int selected = listSelection(kListId);
  if (deselect && selected >= 0) selectListRow(kListId, selected, false);
  clearList(kListId);
  for (uint16_t i = 0; i < words_->count(); ++i) insertListRow(kListId, i, words_->nameAt(i));
  refreshList(kListId);
  followSelection();
}

// Starting from a new table also drops words that have left the dictionary since the last load.
void EditDictionaryDialog::reloadWords(bool deselect) {
  words_ = new_word_table();
  for (const std::string& word : user_dictionary_words()) words_->add(word.c_str());
  rebuildRows(deselect);
}

void EditDictionaryDialog::addWord(const std::string& word) {
  const std::string text = without_trailing_blanks(word);
  if (text.empty()) return;
  add_user_dictionary_word(text);
  // With the window hidden only the dictionary changes; words_ and the rows wait for an update()
  // with its flag set.
  if (!isVisible()) return;
  reloadWords(true);
  const int rows = listRowCount(kListId);
  // The exact match goes first over all rows: with rows "Cats" and "cat", adding "cat" finds row
  // 1, where the prefix search alone would stop at row 0.
  int found = -1;
  for (int row = 0; row < rows && found < 0; ++row)
    if (text == listCellText(kListId, row, 0)) found = row;
  // A word without blanks is found as a person's typing finds a row: the
  // first that begins with it, case aside.
  if (found < 0 && text.find(' ') == std::string::npos)
    for (int row = 0; row < rows && found < 0; ++row)
      if (strncasecmp(listCellText(kListId, row, 0), text.c_str(), text.size()) == 0) found = row;
  // When neither search finds the word, the first row is taken.
  selectRow(std::max(found, 0));
}

// A null word means the selected row. The text is copied before the list changes, and an empty
// word or one not in words_ ends the call with nothing deleted.
void EditDictionaryDialog::deleteWord(const std::string* word) {
  const char* selectedText = selectedWord();
  const std::string text = without_trailing_blanks(word ? *word : std::string(selectedText ? selectedText : ""));
  uint16_t at = 0;
  if (text.empty() || !words_->find(text.c_str(), &at)) return;
  const int selected = listSelection(kListId);
  // With row 5 selected, deleting the word of row 2 gives 4, where the same word now stands.
  // Deleting row 5 itself compares equal and keeps 5, which is then the word that followed it.
  int reselect = selected;
  if (selected >= 0) {
    // The row that stays in the selected row's place: the one before it
    // moves up when a word above it goes.
    if (words_->compare(text.c_str(), listCellText(kListId, selected, 0)) < 0) reselect = selected - 1;
    selectListRow(kListId, selected, false);
  }
  // The index from find() is still good below because words_ has not changed since the lookup.
  delete_user_dictionary_word(text);
  words_->removeAt(at);
  rebuildRows(false);
  const int rows = listRowCount(kListId);
  // Deleting the last of six rows leaves five, so 5 is clamped to 4. The test for rows keeps the
  // upper bound from falling below zero, which std::clamp does not allow.
  if (selected >= 0 && rows > 0) selectRow(std::clamp(reselect, 0, rows - 1));
}

// Without the flag the rows stay and only the buttons and the name are refreshed. The reload has
// to come before the button states, since followSelection() rewrites the Word field they depend
// on.
void EditDictionaryDialog::update(int flag) {
  if (!active_document_window()) {
    for (int32_t id : {kAddId, kDeleteId, kLoadId}) disableItem(id);
  } else {
    if (flag) reporting([&] { reloadWords(false); });
    setItemEnabled(!wordFieldText().empty(), kAddId);
    setItemEnabled(listSelection(kListId) >= 0, kDeleteId);
    enableItem(kLoadId);
  }
  showDictionaryName(spelling_state().userDictionaryName);
}

// Add and Delete are refused with an alert when they have no word to act on; the other ids pass,
// Help after showing its page.
bool EditDictionaryDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kDeleteId && listSelection(kListId) < 0) {
    alert("No word is selected.");
    return false;
  }
  if (id == kAddId && wordFieldText().empty()) {
    alert("No word specified.");
    return false;
  }
  if (id == kHelpId) show_help_context(kHelpContext);
  return true;
}

// Selecting a row overwrites the Word field, while typing in the field leaves the selection alone
// and affects only the Add button.
void EditDictionaryDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kListId) followSelection();
  if (id == kWordFieldId) setItemEnabled(active_document_window() && !wordFieldText().empty(), kAddId);
}

// Looks the window up without creating it and gives null when there is none, so callers must test
// the result.
EditDictionaryDialog* existing_edit_dictionary_dialog() {
  return dynamic_cast<EditDictionaryDialog*>(dialog_registry().dialogAt(dlg::kEditDictionary));
}

EditDictionaryDialog* edit_dictionary_dialog() {
  return dynamic_cast<EditDictionaryDialog*>(dialog_registry().createDialog(dlg::kEditDictionary));
}

void register_edit_dictionary_dialog() {
  register_dialog_factory(dlg::kEditDictionary,
                          [](int, win::HWND parent) -> DialogBase* { return new EditDictionaryDialog(parent); });
}
