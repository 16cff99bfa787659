/*
 * Looks a word up in the engine's thesaurus and shows its meanings one at a time. A lookup copies
 * the engine's headers and word lists into meanings_, and from then on paging and changing the
 * relation work on those copies without asking the engine again. The position current_ counts from
 * 1, with 0 for no meaning, and the list, the buttons and the replace rule all depend on it.
 * Whatever changes the meaning sets current_ first, then refills the display, and applies the
 * replace rule last because that rule may put its own message in the status line.
 */
#include "proofing/thesaurus_dialog.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/input.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/thesaurus.h"
#include "proofing/spell_error_reporter.h"

namespace {

constexpr int kHelpContext = 20;
constexpr std::size_t kLineLimit = 50;
constexpr int kFurtherLines = 4;
constexpr int kListRows = 12;
constexpr int kListWidth = 31;
constexpr const char* kEllipsis = "...";

// The relation choice's entries and the engine list each shows.
struct Relation {
  const char* label;
  int list;
};
// The row order is the order of the choice, while the number picks the engine's list: entry 1,
// "Antonyms", reads list 4. Rows can be reordered as long as each label keeps its number.
constexpr Relation kRelations[] = {
    {"Synonyms", 0}, {"Antonyms", 4}, {"Related Words", 2}, {"Contrasted Words", 3}, {"See Also", 1}};

std::string without_leading_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The rest of a header after its first part, cut into lines at blanks.
std::vector<std::string> cut_lines(const std::string& rest) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t reached = std::string::npos;
    std::size_t at = start;
    // Steps from blank to blank while the line stays within 50 characters, with reached holding
    // the last end that fitted. A 30-letter word, a blank and a 25-letter word make 56 characters:
    // the first end, 30, fits, the next, 56, does not, so the line is cut at 30 and the second
    // word starts the next line.
    for (;;) {
      std::size_t next = rest.find(' ', at + 1);
      if (next == std::string::npos) next = rest.size();
      if (next - start <= kLineLimit) {
        if (next == rest.size()) {
          reached = next;
          break;
        }
        reached = at = next;
        continue;
      }
      // A word longer than a line makes a line by itself.
      if (reached == std::string::npos || reached == start) reached = next;
      break;
    }
    // A further line starts on the blank that ended the one before, so that blank is stripped
    // here. It still counts towards the limit.
    lines.push_back(without_leading_blanks(rest.substr(start, reached - start)));
    // The end found lies past start in both cases, so the outer loop moves on each time and comes
    // to an end.
    start = reached;
  }
  return lines;
}

// The text from a line's start to the end, cut at a blank so that it
// fits one line with the ellipsis.
std::string cut_with_ellipsis(const std::string& text) {
  // With three dots the text may take 47 characters. The search for a blank may stop at index 47
  // itself, since the blank is not kept.
  const std::size_t room = kLineLimit - std::char_traits<char>::length(kEllipsis);
  if (text.size() <= room) return text + kEllipsis;
  std::size_t cut = text.rfind(' ', room);
  // Without a usable blank the cut falls inside the word, at 47 characters.
  if (cut == std::string::npos || cut == 0) cut = room;
  return text.substr(0, cut) + kEllipsis;
}

}  // namespace

std::array<std::string, 5> thesaurus_meaning_lines(const std::string& header) {
  std::array<std::string, 5> labels;
  // Stands when no wide run of blanks is found: the whole header then goes to the first label and
  // the others stay empty.
  std::size_t split = header.size();
  for (std::size_t blank = header.find(' '); blank != std::string::npos; blank = header.find(' ', blank + 1)) {
    const std::size_t run_end = std::min(header.find_first_not_of(' ', blank), header.size());
    // A single blank belongs to the first part. In "1) noun  a thing" the blank at 2 is passed
    // over, the run at 7 ends at 9, and so the first label is "1) noun  " and the rest "a thing".
    // Blanks that reach the header's end also close the first part.
    if (run_end - blank >= 2 || run_end == header.size()) {
      split = run_end;
      break;
    }
  }
  labels[0] = header.substr(0, split);
  const std::string rest = header.substr(split);
  const std::vector<std::string> lines = cut_lines(rest);
  for (int i = 0; i < kFurtherLines && i < static_cast<int>(lines.size()); ++i) labels[i + 1] = lines[i];
  if (static_cast<int>(lines.size()) > kFurtherLines) {
    // The last label takes the rest from where its line starts.
    std::string tail;
    // Starts at line index 3, which the loop above already put in the last label. That label is
    // then overwritten with the same line plus everything after it, so no text between the two is
    // lost.
    for (std::size_t i = kFurtherLines - 1; i < lines.size(); ++i) tail += (tail.empty() ? "" : " ") + lines[i];
    labels[kFurtherLines] = cut_with_ellipsis(tail);
  }
  return labels;
}

ThesaurusDialog::ThesaurusDialog(win::HWND owner)
    : DialogBase("Thesaurus", owner, nullptr, nullptr, dlg::kThesaurus, false, true) {
  LabelItem* caption = new_label(this, 1017, "Word: ");
  new_label(this, kWordLabelId, " ", nullptr, caption);
  LabelItem* line = new_label(this, kFirstLineId, "99)_noun__", caption, nullptr);
  // The ids must run on without a gap from kFirstLineId, because fillLines finds each label by
  // adding its index. Each label is also placed after the one before it.
  for (int32_t id = kFirstLineId + 1; id <= kFirstLineId + kFurtherLines; ++id) line = new_label(this, id, " ", line);
  ChoiceItem* relation = new_choice(this, kRelationId, nullptr, 16, line, nullptr);
  // The entry's value is its row in kRelations, which fillList uses to find the engine list.
  for (int i = 0; i < kThesaurusLists; ++i) addChoiceEntry(kRelationId, kRelations[i].label, i);
  const int widths[] = {kListWidth};
  ListItem* list = new_list_item(this, kListId, nullptr, 1, widths, relation, nullptr, kListRows, true, true);
  new_label(this, kCountId, "0 meanings", list, nullptr);
  // Next and Previous carry no command number and are answered in afterCommand, while Get Word and
  // Replace each carry the number of a command.
  DialogItem* buttons[] = {new ButtonItem("Next Meaning", nullptr, nullptr, kNextId, this, false, 0),
                           new ButtonItem("Previous Meaning", nullptr, nullptr, kPreviousId, this, false, 0),
                           new ButtonItem("Get Word", nullptr, nullptr, kGetWordId, this, false, cmd::kThesaurus),
                           new ButtonItem("Replace", nullptr, nullptr, kReplaceId, this, false, cmd::kReplaceThesaurus),
                           add_cancel_button(nullptr, this), add_help_button(nullptr, this)};
  // The count must match the array above.
  layoutButtons(buttons, 6, line, list, true);
  new_edit_text(this, kReplaceFieldId, "Replace &with:", kListWidth, findItem(kCountId), nullptr);
  // The same limit as thesaurus_word puts on the word looked up.
  limitEditText(kReplaceFieldId, kWordLimit);
  // Takes away the text the first line was made with, so that it does not show before a lookup.
  setItemText(kFirstLineId, " ");
  setDefaultButton(kNextId);
}

ThesaurusDialog::~ThesaurusDialog() = default;

void ThesaurusDialog::setWord(const std::string& text) { word_ = text; }

std::string ThesaurusDialog::replacementText() const {
  const char* text = const_cast<ThesaurusDialog*>(this)->getItemText(kReplaceFieldId);
  return text ? text : "";
}

void ThesaurusDialog::fillLines(const std::string& header) {
  const std::array<std::string, 5> lines = thesaurus_meaning_lines(header);
  // An empty line is set as a single blank, the same text the labels hold before a lookup.
  for (int i = 0; i < 5; ++i) setItemText(kFirstLineId + i, lines[i].empty() ? " " : lines[i].c_str());
}

void ThesaurusDialog::fillList() {
  clearList(kListId);
  if (current_ > 0) {
    // The choice's value is forced into the table's range before it is used as an index.
    const int entry = std::clamp(static_cast<int>(getItemValue(kRelationId)), 0, kThesaurusLists - 1);
    for (const std::string& word : meanings_[current_ - 1].lists[kRelations[entry].list])
      insertListRow(kListId, listRowCount(kListId), word.c_str());
  }
  refreshList(kListId);
  // The field's word may come from the list just replaced, so it is emptied along with it.
  setItemText(kReplaceFieldId, "");
}

void ThesaurusDialog::showCount() {
  char text[32];
  if (meaningCount() == 1) std::snprintf(text, sizeof text, "1 meaning");
  else std::snprintf(text, sizeof text, "%d meanings", meaningCount());
  setItemText(kCountId, text);
}

void ThesaurusDialog::enableMeaningButtons() {
  const bool shown = current_ > 0 && active_document_window();
  setItemEnabled(shown, kNextId);
  setItemEnabled(shown, kPreviousId);
  // Replace is switched off here but not on: turning it on is left to applyReplaceRule, which also
  // asks whether the selection is read-only.
  if (!shown) disableItem(kReplaceId);
}

void ThesaurusDialog::showMeaning(int n) {
  // The number must lie between 1 and meaningCount(); it is used as an index without a test.
  current_ = n;
  fillLines(meanings_[n - 1].header);
  fillList();
  setStatusText("");
}

void ThesaurusDialog::showEmpty(const char* status) {
  setItemText(kWordLabelId, " ");
  // The meanings and the position go before the refill, since fillList, enableMeaningButtons and
  // showCount read them.
  meanings_.clear();
  current_ = 0;
  fillLines("");
  fillList();
  enableMeaningButtons();
  showCount();
  win::message_beep(0);
  setStatusText(status);
}

void ThesaurusDialog::lookUp() {
  meanings_.clear();
  current_ = 0;
  int count = 0;
  proxtop_thesaurus_lookup(word_.c_str(), static_cast<int>(word_.size()), &count);
  // An empty word is no failure: it has no meanings.
  if (prox_error_code(0) != kProxEmptyString) checkSpellEngineError();
  // The engine's count only opens the loop; the number kept is bounded by kThesaurusMaxMeanings,
  // and a null header ends it early.
  while (count > 0 && static_cast<int>(meanings_.size()) < kThesaurusMaxMeanings) {
    const char* header = nullptr;
    const char* const* lists[kThesaurusLists];
    proxtop_thesaurus_next_meaning(&header, lists);
    checkSpellEngineError();
    if (!header) break;
    Meaning meaning;
    meaning.header = header;
    // Each list ends at a null pointer, and a null list counts as empty.
    for (int i = 0; i < kThesaurusLists; ++i)
      for (const char* const* at = lists[i]; at && *at; ++at) meaning.lists[i].push_back(*at);
    meanings_.push_back(std::move(meaning));
  }
  if (!meanings_.empty()) {
    showMeaning(1);
  } else {
    fillLines("");
    fillList();
    win::message_beep(0);
    setStatusText("Not found in thesaurus");
  }
  enableMeaningButtons();
  // The word is shown even when it was not found, so the status message has something to refer to.
  setItemText(kWordLabelId, word_.c_str());
  showCount();
}

void ThesaurusDialog::applyReplaceRule() {
  // Leaving before the status is touched keeps "Not found in thesaurus" on screen after a lookup
  // without a result.
  if (current_ == 0) return;
  DocumentWindowLink* window = active_document_window();
  if (window && window->selectionIsReadOnly()) {
    disableItem(kReplaceId);
    setStatusText("Replacement not allowed: selection's content is read-only");
    return;
  }
  enableItem(kReplaceId);
  setStatusText("");
}

void ThesaurusDialog::update(int) {
  // Without a document window there is nothing to take a word from or replace in, so all four
  // buttons go grey; the meaning shown stays.
  if (!active_document_window()) {
    for (int32_t id : {kNextId, kPreviousId, kGetWordId, kReplaceId}) disableItem(id);
    return;
  }
  enableItem(kGetWordId);
  enableMeaningButtons();
  applyReplaceRule();
}

void ThesaurusDialog::showFresh() {
  if (!active_document_window()) return update(0);
  enableItem(kGetWordId);
  if (word_.empty()) {
    showEmpty("No text is selected");
    return;
  }
  lookUp();
  applyReplaceRule();
}

bool ThesaurusDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kHelpId) show_help_context(kHelpContext);
  return true;
}

void ThesaurusDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kNextId) {
    // With no meanings this compares 1 with 0, so the empty state ends in the beep too.
    if (current_ + 1 <= meaningCount()) {
      showMeaning(current_ + 1);
      applyReplaceRule();
    } else {
      win::message_beep(0);
      setStatusText("No following meaning");
    }
  } else if (id == kPreviousId) {
    // Covers both the first meaning (1) and no meaning (0).
    if (current_ < 2) {
      win::message_beep(0);
      setStatusText("No previous meaning");
    } else {
      showMeaning(current_ - 1);
      applyReplaceRule();
    }
  } else if (id == kRelationId) {
    fillList();
  } else if (id == kListId) {
    const int row = listSelection(kListId);
    // With no row selected the field is emptied.
    const char* text = row >= 0 ? listCellText(kListId, row, 0) : nullptr;
    setItemText(kReplaceFieldId, text ? text : "");
  }
}

ThesaurusDialog* existing_thesaurus_dialog() {
  return dynamic_cast<ThesaurusDialog*>(dialog_registry().dialogAt(dlg::kThesaurus));
}

ThesaurusDialog* thesaurus_dialog() {
  return dynamic_cast<ThesaurusDialog*>(dialog_registry().createDialog(dlg::kThesaurus));
}

void register_thesaurus_dialog() {
  register_dialog_factory(dlg::kThesaurus, [](int, win::HWND parent) -> DialogBase* { return new ThesaurusDialog(parent); });
}
