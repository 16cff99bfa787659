/*
 * Keeps the search texts and options as live dialog items and adjusts them to a document window.
 * One constructor builds all the forms and leaves out the fields a form lacks, so later code looks
 * an item up before reading or filling it. updateFrom refreshes both the enabling and the element
 * entries, while an edit in Find or Find In refreshes the enabling alone. Clicks on the boxes
 * arrive in canClose, which passes those to be kept on to storeOption. Results of the commands are
 * shown as alerts.
 */
#include "gui/dialogs/find_replace_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "document/tree/text_node.h"
#include "gui/element_dialogs/element_list_fill.h"
#include "gui/toolkit/button_choice_dialog.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"

namespace {

constexpr int kFieldWidth = 30;

// Ties a box's item id to its option, so that the constructor and canClose work from one table.
struct BoxRow {
  int32_t id;
  const char* label;
  FindOption option;
  bool stored;  // a user's click stores the setting
};

// The boxes in their order in the dialog.
constexpr BoxRow kBoxes[] = {
    {FindReplaceDialog::kMatchCaseId, "&Match Case", FindOption::MatchCase, true},
    {FindReplaceDialog::kWholeWordsId, "Wh&ole Words", FindOption::WholeWords, true},
    {FindReplaceDialog::kPatternsId, "&Use Pattern Matching", FindOption::Patterns, true},
    {FindReplaceDialog::kWrapId, "&Wrap", FindOption::Wrap, true},
    {FindReplaceDialog::kBackwardsId, "&Backwards Search", FindOption::Backwards, false},
};

// Null for an id that is no check box; canClose relies on this, as it is asked about other items
// too.
const BoxRow* box_row(int32_t id) {
  for (const BoxRow& row : kBoxes)
    if (row.id == id) return &row;
  return nullptr;
}

// Wrap is the one option that is on when nothing else decides.
bool option_default(FindOption option) { return option == FindOption::Wrap; }

bool option_now(FindOption option) {
  if (auto current = find_option_store().current) return current(option);
  return getrc_bool(find_option_setting(option), option_default(option));
}

// The alert functions take an array of lines ended by a null. The array lives only for this call.
void one_line_alert(void (*alert)(const char* const*), const char* text) {
  const char* lines[] = {text, nullptr};
  alert(lines);
}

// "<prefix>: <message>", or the fallback without a message.
void report_error(const char* prefix, const char* message, const char* fallback) {
  if (!message || !*message) {
    one_line_alert(show_error_alert, fallback);
    return;
  }
  std::string text = std::string(prefix) + ": " + message;
  one_line_alert(show_error_alert, text.c_str());
}

}  // namespace

// The one store is built on the first call, so the hooks can be filled in whatever the order of
// start-up.
FindOptionStore& find_option_store() {
  static FindOptionStore store;
  return store;
}

const char* find_option_setting(FindOption option) {
  switch (option) {
    case FindOption::WholeWords: return "find_whole_words";
    case FindOption::MatchCase: return "find_case_sensitive";
    case FindOption::Backwards: return "find_backward";
    case FindOption::Wrap: return "find_wrap";
    case FindOption::Patterns: return "find_patterns";
  }
  // Reached only by a value outside the enumerators, as all five return above.
  return "";
}

FindReplaceDialog::FindReplaceDialog(win::HWND owner, bool replaceForm, bool findInField)
    : DialogBase(replaceForm ? "Find and Replace" : "Find", owner, nullptr, nullptr, 0, false, true),
      replaceForm_(replaceForm),
      findInField_(findInField) {
  // The text fields in one labelled column.
  DialogItem* fields[3] = {};
  int count = 0;
  fields[count++] = new_edit_stack(this, kFindId, "Fi&nd:", kFieldWidth, nullptr, nullptr);
  if (replaceForm) fields[count++] = new_edit_stack(this, kReplaceId, "Repl&ace:", kFieldWidth, nullptr, nullptr);
  if (findInField) fields[count++] = new_edit_stack(this, kFindInId, "Find &In:", kFieldWidth, nullptr, nullptr);
  alignLabelledColumn(fields, count, nullptr, nullptr);
  // The boxes below them, closer together than the normal spacing.
  WindowBase* above = fields[count - 1];
  for (const BoxRow& row : kBoxes) {
    CheckBoxItem* item = new_check_box(this, row.id, row.label, above, nullptr);
    // The first box keeps the normal gap because above is still the text field; each later one
    // gets a quarter of the spacing, for example 2 when the spacing is 8.
    if (above != fields[count - 1]) item->setVerticalOffset(verticalSpacing() / 4);
    setItemValue(row.id, option_now(row.option) ? 1 : 0);
    above = item;
  }
  // The buttons in a column to the right; none of them closes the dialog.
  DialogItem* buttons[7] = {};
  // Ends at 6 in a replace form and at 3 otherwise (Find, Cancel and Help).
  int n = 0;
  buttons[n++] = new ButtonItem(" &Find ", nullptr, nullptr, kFindButtonId, this, false, cmd::kFindAndReplace);
  if (replaceForm) {
    buttons[n++] = new ButtonItem("&Replace", nullptr, nullptr, kReplaceButtonId, this, false, cmd::kReplace);
    buttons[n++] = new ButtonItem("Re&place All", nullptr, nullptr, kReplaceAllId, this, false, cmd::kReplaceAll);
    buttons[n++] =
        new ButtonItem("R&eplace, Find", nullptr, nullptr, kReplaceFindId, this, false, cmd::kReplaceThenFind);
  }
  buttons[n++] = add_cancel_button(nullptr, this);
  buttons[n++] = add_help_button(nullptr, this);
  layoutButtons(buttons, n, nullptr, fields[0], true);
  setDefaultButton(kFindButtonId);
  setFocusItem(kFindId);
}

FindReplaceDialog::~FindReplaceDialog() = default;

std::string FindReplaceDialog::fieldText(int32_t id) {
  if (!findItem(id)) return "";
  const char* text = getItemText(id);
  return text ? text : "";
}

void FindReplaceDialog::takeSelectionText(DocumentWindowLink* window) {
  // Find In is emptied even when there is no usable selection, and Find is then set to the empty
  // text.
  setFindInText("");
  std::string text;
  DocNode* node = window ? window->selectionNode() : nullptr;
  if (node && node->hasText()) {
    const CountedString& content = static_cast<const TextNode*>(node)->text();
    // Start is limited first, because std::clamp below needs its lower bound not to exceed the
    // upper one. With 10 characters and a selection from 12 to 15, both ends become 10 and the
    // text is empty.
    uint32_t start = std::min(window->selectionStart(), content.length());
    uint32_t end = std::clamp(window->selectionEnd(), start, content.length());
    // A selection from 0 to 300 is cut to end at 256.
    end = std::min<uint32_t>(end, start + static_cast<uint32_t>(kSelectionTextLimit));
    // A child's placeholder (a NUL) ends the text a field can hold.
    const char* from = content.data() + start;
    // The search covers just the kept range: "ab", a NUL and "cd" give "ab", and an empty range
    // finds nothing.
    const void* child = std::memchr(from, 0, end - start);
    text.assign(from, child ? static_cast<const char*>(child) : content.data() + end);
  }
  setFindText(text.c_str());
}

void FindReplaceDialog::reportFindError(const char* message) {
  report_error("Find", message, "Error in Find string");
}

void FindReplaceDialog::reportReplaceError(const char* message) {
  report_error("Replace", message, "Error in Replace string");
}

void FindReplaceDialog::reportFindInError(const char* message) {
  report_error("Find In", message, "Error in Find In string");
}

void FindReplaceDialog::reportNoMatch() { setStatusText2("No match was found"); }

void FindReplaceDialog::reportReplacementNotAllowed() { setStatusText2("Replacement not allowed"); }

// The fixed text takes 26 characters and two 32-bit numbers at most 22, so the 80 bytes suffice.
void FindReplaceDialog::reportFoundReplaced(int found, int replaced) {
  char text[80];
  std::snprintf(text, sizeof text, "Found:  %d       Replaced:  %d", found, replaced);
  setStatusText2(text);
}

// A null or empty text still reaches the base class, which lets a caller clear the status without
// raising an alert.
void FindReplaceDialog::setStatusText(const char* text) {
  DialogBase::setStatusText(text);
  if (text && *text) one_line_alert(show_error_alert, text);
}

void FindReplaceDialog::setStatusText2(const char* text) {
  // Calls the base version by name; going through this class's own setStatusText would raise an
  // error alert as well.
  DialogBase::setStatusText(text);
  if (text && *text) one_line_alert(show_info_alert, text);
}

void FindReplaceDialog::updateFrom(DocumentWindowLink* window, bool forced) {
  if (!window) return;
  // The same window is skipped even if its state has changed since, for example to read-only, so a
  // caller that knows of such a change has to force the update.
  if (window == lastWindow_ && !forced) return;
  lastWindow_ = window;
  updateEnabling(*window);
  refillEntries(*window);
}

// Replace All follows the whole document, Replace and Replace, Find follow the selection. In a
// writable document with a read-only selection, Replace All stays available given a text, while
// the other two are off. Text in either Find or Find In is enough to search, so an element
// constraint can be looked for alone.
void FindReplaceDialog::updateEnabling(DocumentWindowLink& window) {
  bool hasText = !findText().empty() || !findInText().empty();
  bool writable = !window.selectionIsReadOnly();
  if (window.documentIsReadOnly()) {
    setItemEnabled(false, kReplaceAllId);
    setTitle("Find");
  } else {
    setItemEnabled(hasText, kReplaceAllId);
    setTitle("Find and Replace");
  }
  setItemEnabled(hasText, kFindButtonId);
  setItemEnabled(writable, kReplaceButtonId);
  setItemEnabled(hasText && writable, kReplaceFindId);
}

void FindReplaceDialog::refillEntries(DocumentWindowLink& window) {
  const CompiledRules* rules = window.compiledRules();
  if (!rules) {
    // A text-only document: no element constraint, entries kept.
    setItemEnabled(false, kFindInId);
    return;
  }
  const std::vector<std::string> entries = element_list_entries(rules->elementRules());
  for (int32_t id : {kReplaceId, kFindId, kFindInId}) {
    if (!findItem(id)) continue;
    // Also undoes the disabling of Find In left by a text-only document seen earlier.
    setItemEnabled(true, id);
    fillElementEntries(id, entries);
  }
}

void FindReplaceDialog::fillElementEntries(int32_t fieldId, const std::vector<std::string>& entries) {
  auto* stack = static_cast<EditStackItem*>(editStackById(fieldId));
  if (!stack) return;
  // The entries are replaced, the typed text kept.
  std::string typed = fieldText(fieldId);
  // The typed text is read before this call and written back after the last entry is added, so
  // whatever these calls do to the field's text is overwritten.
  stack->clearEntries();
  int32_t position = 0;
  for (const std::string& entry : entries) stack->addEntry(entry.c_str(), position++, nullptr);
  setItemText(fieldId, typed.c_str());
}

// Every path answers true: the call serves to notice clicks, not to refuse them. Backwards Search
// is found in the table too, but its stored flag is false, so its click changes the box alone.
bool FindReplaceDialog::canClose(int32_t id, int32_t value, int32_t) {
  if (id == kHelpId) {
    show_help_context(kHelpContext);
    return true;
  }
  const BoxRow* row = box_row(id);
  if (row && row->stored) storeOption(row->option, value != 0);
  return true;
}

void FindReplaceDialog::afterCommand(int32_t id, int32_t, int32_t) {
  // Only these two texts decide the enabling; typing in Replace changes nothing there.
  if (id != kFindId && id != kFindInId) return;
  // Asks for the active window afresh instead of using lastWindow_, which may point to a window
  // that is gone.
  if (DocumentWindowLink* window = active_document_window()) updateEnabling(*window);
}

// The setting is written before the hook is told, so a hook that reads the setting back finds the
// new state.
void FindReplaceDialog::storeOption(FindOption option, bool on) {
  setrc(find_option_setting(option), on ? "true" : "false");
  if (auto changed = find_option_store().changed) changed(option, on);
}

// The flags are replaceForm and findInField, in that order: true, true gives three fields; false,
// true gives Find and Find In; true, false gives Find and Replace.
DialogBase* new_find_and_replace_dialog(win::HWND owner) { return new FindReplaceDialog(owner, true, true); }

DialogBase* new_find_dialog(win::HWND owner) { return new FindReplaceDialog(owner, false, true); }

DialogBase* new_find_replace_form_dialog(win::HWND owner) { return new FindReplaceDialog(owner, true, false); }

int FindReplaceDialog::showNoticeBox(const char* title, const std::vector<std::string>& lines,
                                     const std::vector<std::string>& buttons, int defaultButton, int cancelButton) {
  auto cut = [](const std::vector<std::string>& texts, int limit) {
    // Surplus texts are dropped from the end without notice: 70 lines with a limit of 64 keep the
    // first 64, and 3 lines stay 3. std::ssize is signed, hence the common type named for
    // std::min.
    return std::vector<std::string>(texts.begin(), texts.begin() + std::min<ptrdiff_t>(std::ssize(texts), limit));
  };
  ButtonChoiceDialog box(title, cut(lines, kNoticeLineLimit), cut(buttons, kNoticeButtonLimit), defaultButton,
                         cancelButton, win::get_focus());
  // The box is a local object, so it is destroyed as soon as the answer is returned.
  return box.run();
}
