/*
 * Implements one dialog class that serves as both the spelling and the stop-word window, with
 * stopWords_ choosing titles, buttons, commands and the source of the list. A command first hands
 * over the walker, whose word is copied into current_, and then asks for a fresh display, which
 * fills the status, the field and the list from that copy. The walker itself is kept only to list
 * the replacements of a stop word, and is dropped when its window's document goes. The
 * registration at the end connects both windows to the dialog registry and to the commands.
 */
#include "proofing/word_check_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/tree/counted_string.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "proofing/spell_walker.h"
#include "views/docwindow/doc_view.h"

namespace {

constexpr int kListWidth = 28;
constexpr int kSpellingRows = 16;
constexpr int kStopWordRows = 12;
constexpr int kHelpContext = 19;

std::string word_of(const SpellWalker& walker) {
  const auto* text = dynamic_cast<const TextNode*>(walker.node());
  if (!text) return std::string();
  const uint32_t length = text->text().length();
  // Both ends are clamped so that start <= end <= length holds whatever the walker reports. With
  // 10 characters of text, a walker at 12 to 15 gives 10 to 10, an empty word, and one at 8 to 5
  // gives 8 to 8.
  const uint32_t start = std::min(walker.start(), length);
  const uint32_t end = std::min(std::max(walker.end(), start), length);
  return std::string(text->text().data() + start, end - start);
}

}  // namespace

CheckWordsDialog::CheckWordsDialog(win::HWND owner, bool stopWords)
    : DialogBase(stopWords ? "Check Stop Words" : "Check Spelling", owner, nullptr, nullptr,
                 stopWords ? dlg::kCheckStopWords : dlg::kCheckSpelling, false, true),
      stopWords_(stopWords) {
  const int widths[] = {kListWidth};
  ListItem* list = new_list_item(this, listId(), nullptr, 1, widths, nullptr, nullptr,
                                 stopWords ? kStopWordRows : kSpellingRows, true, true);
  std::vector<DialogItem*> buttons;
  buttons.push_back(new ButtonItem("Next", nullptr, nullptr, kNextId, this, false,
                                   stopWords ? cmd::kCheckStopWords : cmd::kCheckSpelling));
  buttons.push_back(new ButtonItem("Replace", nullptr, nullptr, kReplaceId, this, false,
                                   stopWords ? cmd::kReplaceStop : cmd::kReplaceMisspelled));
  // The stop-word window has neither of these buttons, which is why enableWordButtons returns at
  // once for it.
  if (!stopWords) {
    buttons.push_back(
        new ButtonItem("Add to Dictionary", nullptr, nullptr, kAddToDictionaryId, this, false, cmd::kDlogAddDictWord));
    buttons.push_back(new ButtonItem("Ignore", nullptr, nullptr, kIgnoreId, this, false, cmd::kIgnoreMisspelled));
  }
  layoutButtons(buttons.data(), static_cast<int>(buttons.size()), nullptr, list, true);
  // Placed by the last button made, which is Ignore in the spelling window and Replace in the
  // stop-word window.
  DialogItem* box = new_check_box(this, restrictId(), stopWords ? "Restrict" : "R&estrict", buttons.back(), list);
  std::vector<DialogItem*> lower;
  lower.push_back(new ButtonItem(stopWords ? "Set Restriction" : " Set Restriction ", nullptr, nullptr,
                                 kSetRestrictionId, this, false,
                                 stopWords ? cmd::kSetStopRestriction : cmd::kSetSpellRestriction));
  lower.push_back(add_cancel_button(nullptr, this));
  if (!stopWords) lower.push_back(add_help_button(nullptr, this));
  layoutButtons(lower.data(), static_cast<int>(lower.size()), box, list, true);
  new_edit_text(this, replaceFieldId(), stopWords ? "Replace with:" : "Replace &with:", kListWidth, list, nullptr);
  limitEditText(replaceFieldId(), kWordLimit);
  setDefaultButton(kNextId);
}

CheckWordsDialog::~CheckWordsDialog() { forget_word_check_dialog(this); }

void CheckWordsDialog::showWord(SpellWalker& walker) {
  walker_ = &walker;
  // The earlier word has to be saved before the next line overwrites it. Nothing is displayed yet;
  // that waits for showFresh.
  previous_ = current_;
  current_ = word_of(walker);
  // A word over the limit is still shown, but gets no list, and in the spelling window neither Add
  // to Dictionary nor Ignore.
  tooLong_ = current_->size() > static_cast<std::size_t>(kWordLimit);
}

bool CheckWordsDialog::isRestrictChecked() const {
  return const_cast<CheckWordsDialog*>(this)->getItemValue(restrictId()) != 0;
}

void CheckWordsDialog::setRestrictChecked(bool on) { setItemValue(restrictId(), on ? 1 : 0); }

std::string CheckWordsDialog::replacementText() const {
  const char* text = const_cast<CheckWordsDialog*>(this)->getItemText(replaceFieldId());
  return text ? text : "";
}

void CheckWordsDialog::showChecking() { setStatusText("Checking..."); }

void CheckWordsDialog::showRestrictionSet() { setStatusText("Restricted search area set to current selection"); }

void CheckWordsDialog::showNothing(bool outside) {
  // Clearing comes first because it also empties the status line, which would wipe the message.
  clear();
  setStatusText(no_more_message(stopWords_, isRestrictChecked(), outside));
}

void CheckWordsDialog::clear() {
  // Clearing twice in a row keeps the previous word, since the second time there is no current one
  // to take its place.
  if (current_) previous_ = current_;
  current_.reset();
  clearList(listId());
  refreshList(listId());
  setItemText(replaceFieldId(), "");
  setStatusText("");
  canReplace_ = false;
  disableItem(kReplaceId);
  enableWordButtons(false);
}

void CheckWordsDialog::enableWordButtons(bool on) {
  if (stopWords_) return;
  // Grey until the dictionary commands are there to answer it.
  const bool adds = doc_view_command_service(cmd::kDlogAddDictWord) == CommandService::Serves;
  setItemEnabled(on && adds, kAddToDictionaryId);
  setItemEnabled(on, kIgnoreId);
}

void CheckWordsDialog::fillList() {
  clearList(listId());
  // Needs a current word; update, the caller, clears the dialog instead when there is none.
  const std::string& word = *current_;
  if (!tooLong_) {
    if (!stopWords_) {
      // Suggestions are asked for only when the engine does not know the word, so a word that has
      // since become known shows an empty list.
      if (!SpellWalker::isKnownWord(word.c_str()))
        for (const std::string& suggestion : SpellWalker::suggestions(word.c_str()))
          insertListRow(listId(), listRowCount(listId()), suggestion.c_str());
    } else if (walker_ && walker_->isStopWord(word.c_str())) {
      // The isStopWord test above has to come first: the calls below go through the replacements
      // of the word it found. A candidate met before is skipped, so a, b, a lists a and b in the
      // order of their first appearance.
      std::vector<std::string> seen;
      for (std::string candidate; walker_->nextStopReplacement(candidate);) {
        if (std::find(seen.begin(), seen.end(), candidate) != seen.end()) continue;
        seen.push_back(candidate);
        insertListRow(listId(), listRowCount(listId()), candidate.c_str());
      }
    }
  }
  refreshList(listId());
}

void CheckWordsDialog::showFresh() {
  show(true);
  // The flag 1 asks for the full refill; with 0 only the buttons and the replace rule are brought
  // up to date.
  update(1);
}

void CheckWordsDialog::applyReplaceRule() {
  DocumentWindowLink* window = active_document_window();
  // The flag canReplace_ says that a word is on display, apart from whether the selection may be
  // changed. Keeping the two apart lets Replace come back when a later update finds a selection
  // that is not read-only.
  if (canReplace_ && window && window->selectionIsReadOnly()) {
    disableItem(kReplaceId);
    setStatusText("Replacement not allowed: selection's content is read-only");
    return;
  }
  setItemEnabled(canReplace_, kReplaceId);
}

void CheckWordsDialog::update(int flag) {
  const bool active = active_document_window() != nullptr;
  for (int32_t id : {kNextId, kSetRestrictionId}) setItemEnabled(active, id);
  // The list and the field are left alone here, so a replacement the user has typed survives a
  // plain update.
  if (!flag) {
    applyReplaceRule();
    return;
  }
  if (!current_) {
    clear();
    return;
  }
  char status[96];
  // A long word is cut to what the buffer holds: "Misspelled word:  " takes 18 of the 95
  // characters, which leaves 77 for the word.
  std::snprintf(status, sizeof status, stopWords_ ? "Stop word:  %s" : "Misspelled word:  %s", current_->c_str());
  setStatusText(status);
  setItemText(replaceFieldId(), current_->c_str());
  fillList();
  // Set before applyReplaceRule reads it; the read-only message may then replace the status text
  // set above.
  canReplace_ = true;
  applyReplaceRule();
  enableWordButtons(!tooLong_);
}

bool CheckWordsDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kHelpId && !stopWords_) show_help_context(kHelpContext);
  return true;
}

void CheckWordsDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != listId()) return;
  // Choosing a row copies its word into the field, and no selected row empties it.
  const int row = listSelection(listId());
  const char* text = row >= 0 ? listCellText(listId(), row, 0) : nullptr;
  setItemText(replaceFieldId(), text ? text : "");
}

// The walker dies with its window, while this dialog stays: showing the
// current word again must not ask the gone walker for the stop word's group.
void CheckWordsDialog::windowDocumentGoing(DocumentWindowLink* window) {
  auto* view = dynamic_cast<DocView*>(window);
  // Only the walker of the window that is going is dropped, so closing another document leaves the
  // list working. The word stays on display because current_ is a copy, but a stop word's list
  // then comes out empty.
  if (walker_ && view && view->spellWalker() == walker_) walker_ = nullptr;
}

DialogBase* new_check_spelling_dialog(win::HWND owner) { return new CheckWordsDialog(owner, false); }

DialogBase* new_check_stop_words_dialog(win::HWND owner) { return new CheckWordsDialog(owner, true); }

void register_word_check_dialogs() {
  register_dialog_factory(dlg::kCheckSpelling, [](int, win::HWND parent) { return new_check_spelling_dialog(parent); });
  register_dialog_factory(dlg::kCheckStopWords,
                          [](int, win::HWND parent) { return new_check_stop_words_dialog(parent); });
  // Creation goes through the registry, so it relies on the two factories registered above.
  set_word_check_dialog_maker([](bool stop_words) -> WordCheckDialog* {
    DialogBase* made = dialog_registry().createDialog(stop_words ? dlg::kCheckStopWords : dlg::kCheckSpelling);
    // A registry result that is null or of another type comes out as null.
    return dynamic_cast<CheckWordsDialog*>(made);
  });
}
