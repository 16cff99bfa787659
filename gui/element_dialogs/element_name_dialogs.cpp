/*
 * Offers the element names of the active document's rules in two dialogs, one to select an element
 * and one to edit a list of parents. Both refill their name list through fill_element_names
 * whenever update runs. In the parents dialog, afterCommand builds a piece of text and insert
 * places it in the field; on Done, canClose runs check_parents_text over the whole field and, on a
 * fault, selects the offending range and refuses to close.
 */
#include "gui/element_dialogs/element_name_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"

namespace {

// The characters that check_parents_text reads as part of a name; the first one outside this set
// ends the name.
constexpr const char* kNameCharacters = "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyYzZ0123456789";

// The stored text with its last blank replaced by `mark`.
std::string with_mark(const char* stored, char mark) {
  // "Insert  " ends in two blanks, and only the second is replaced, so the mark '*' gives "Insert
  // *" with one blank still before it. Text without a blank comes back unchanged.
  std::string text = stored;
  const size_t blank = text.rfind(' ');
  if (blank != std::string::npos) text[blank] = mark;
  return text;
}

// Compares without regard to case. The casts to unsigned char are needed because tolower is
// undefined for negative char values.
bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

ListItem* names_list(DialogBase* dialog, int32_t id) {
  const int widths[] = {56};
  ListItem* list = new_list_item(dialog, id, "Element names:", 1, widths, nullptr, nullptr, 12, true, true);
  list->setLabelAbove(true);
  return list;
}

// Answers an empty string both when no row is selected and when the cell has no text, so callers
// need only one test.
std::string selected_row(DialogBase& dialog, int32_t listId) {
  const int row = dialog.listSelection(listId);
  const char* name = row >= 0 ? dialog.listCellText(listId, row, 0) : nullptr;
  return name ? name : "";
}

}  // namespace

// Null when there is no active window or it has no compiled rules; fill_element_names accepts
// that. The result points into the window's rules and is fetched afresh for each update instead of
// being stored.
const EditableRules* active_element_rules() {
  DocumentWindowLink* window = active_document_window();
  const CompiledRules* rules = window ? window->compiledRules() : nullptr;
  return rules ? &rules->elementRules() : nullptr;
}

void fill_element_names(DialogBase& dialog, int32_t listId, const EditableRules* rules) {
  auto* list = static_cast<ListItem*>(dialog.listItemById(listId));
  list->clearRows();
  // Null rules skip the loop, which leaves an empty list and not the names of an earlier document.
  for (int element = 0; rules && element < rules->elementCount(); ++element) {
    const char* name = rules->elementName(element);
    if (name && *name) list->insertRowText(name);
  }
  list->refresh();
  // Selecting the first row means a non-empty list starts with a selection, but a refill also
  // drops the user's earlier choice.
  if (dialog.listRowCount(listId) > 0) dialog.selectListRow(listId, 0, true);
}

// ---- SelectElementDialog ----

SelectElementDialog::SelectElementDialog(win::HWND owner)
    : DialogBase("Select Element", owner, nullptr, nullptr, dlg::kSelectElement, false) {
  ListItem* list = names_list(this, kNamesId);
  DialogItem* buttons[] = {new_button(this, kSelectId, "Select", cmd::kIntCr7), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, list, nullptr, true);
  setDefaultButton(kSelectId);
}

std::string SelectElementDialog::selectedName() { return selected_row(*this, kNamesId); }

void SelectElementDialog::update(int) {
  fill_element_names(*this, kNamesId, active_element_rules());
  // Select is enabled only while a row is selected. The test follows the refill because that
  // changes the selection; afterCommand repeats it when the list itself reports an event.
  setItemEnabled(listSelection(kNamesId) >= 0, kSelectId);
}

void SelectElementDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kNamesId) setItemEnabled(listSelection(kNamesId) >= 0, kSelectId);
}

// ---- the Parents check ----

ParentsCheck check_parents_text(const std::string& text, const std::vector<std::string>& names) {
  // The text is read as items parted by commas, each item being "*" or a listed name. The first
  // fault ends the check, and start and end give its range, with end exclusive.
  ParentsCheck check;
  // One leading comma is allowed. Empty text and a lone "," pass as having no items.
  size_t pos = !text.empty() && text[0] == ',' ? 1 : 0;
  if (pos >= text.size()) return check;
  for (;;) {
    const size_t start = pos;
    if (pos < text.size() && text[pos] == '*') {
      ++pos;
    } else {
      while (pos < text.size() && std::strchr(kNameCharacters, text[pos])) ++pos;
      const std::string name = text.substr(start, pos - start);
      bool listed = false;
      for (const std::string& known : names) listed = listed || same_name(name, known);
      if (!listed) {
        // With only P listed, "P,Q" gives the range 2 to 3.
        check.fault = ParentsCheck::kBadItem;
        check.start = start;
        // When no name character was read, one character is marked so that there is something to
        // select. After a final comma nothing is left: "P," gives the empty range 2 to 2.
        check.end = pos > start ? pos : std::min(start + 1, text.size());
        return check;
      }
    }
    if (pos >= text.size()) return check;
    if (text[pos] != ',') {
      check.fault = ParentsCheck::kMissingSeparator;
      check.start = pos;
      // The range covers everything up to the next comma or the end. With P and X listed, "P,X Y"
      // stops at the blank and marks 3 to 5.
      check.end = text.find(',', pos) == std::string::npos ? text.size() : text.find(',', pos);
      return check;
    }
    ++pos;
  }
}

// ---- EditParentsDialog ----

EditParentsDialog::EditParentsDialog(win::HWND owner)
    : DialogBase("Edit Parents", owner, nullptr, nullptr, dlg::kEditParents, false) {
  ListItem* list = names_list(this, kNamesId);
  RadioGroupItem* where = new_radio_group(this, kWhereId, "Where to insert: ", list, nullptr);
  int value = 0;
  // Values count up from 0 in the order of these texts, while insert compares the chosen value
  // with named constants, so the texts must stay in the order of those constants.
  for (const char* text : {"Prepend", "Append", "Cursor", "Replace all"}) addToggleEntry(kWhereId, text, value++);
  setItemValue(kWhereId, kCursor);
  LabelItem* separator = new_label(this, kSeparatorLabelId, "Separator: ", where, nullptr);
  CheckBoxItem* before = new_check_box(this, kIncludeBeforeId, "Include before", where, separator);
  new_check_box(this, kIncludeAfterId, "Include after", where, before);
  EditTextItem* parents = new_edit_text(this, kParentsId, "Parents: ", 46, separator, nullptr);
  const std::string star = with_mark("Insert  ", '*');
  const std::string comma = with_mark("Insert  ", ',');
  DialogItem* buttons[] = {new_button(this, kDoneId, "Done", cmd::kIntCr9),
                           new ButtonItem("Insert Selection", nullptr, nullptr, kInsertSelectionId, this, false, 0),
                           new ButtonItem(star.c_str(), nullptr, nullptr, kInsertStarId, this, false, 0),
                           new ButtonItem(comma.c_str(), nullptr, nullptr, kInsertCommaId, this, false, 0),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 5, parents, nullptr, false);
  setDefaultButton(kDoneId);
}

std::string EditParentsDialog::parentsText() {
  const char* text = getItemText(kParentsId);
  return text ? text : "";
}

// Only the name list is refilled; the Parents field keeps its text.
void EditParentsDialog::update(int) { fill_element_names(*this, kNamesId, active_element_rules()); }

// Puts the text in exactly as given, adding no separator: appending ",Q" to "P" gives "P,Q", but
// appending "Q" gives "PQ".
void EditParentsDialog::insert(const std::string& text) {
  const std::string old = parentsText();
  switch (getItemValue(kWhereId)) {
    case kPrepend:
      setItemText(kParentsId, (text + old).c_str());
      break;
    case kAppend:
      setItemText(kParentsId, (old + text).c_str());
      break;
    case kReplaceAll:
      setItemText(kParentsId, text.c_str());
      break;
    default:
      // The cursor choice goes to the edit control itself, which replaces its selection or inserts
      // at the caret. Without a control nothing is inserted.
      if (win::HWND field = win::get_dlg_item(handle(), kParentsId))
        win::send_message(field, win::EM_REPLACESEL, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
      break;
  }
}

bool EditParentsDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != kDoneId) return true;
  std::vector<std::string> names;
  // Names are taken from the list's rows and not from the rules, so the check agrees with what the
  // dialog shows. With an empty list, "*" is the only item that passes.
  for (int row = 0, rows = listRowCount(kNamesId); row < rows; ++row)
    if (const char* name = listCellText(kNamesId, row, 0)) names.emplace_back(name);
  const std::string text = parentsText();
  const ParentsCheck check = check_parents_text(text, names);
  if (check.fault == ParentsCheck::kNone) return true;
  const std::string line = check.fault == ParentsCheck::kBadItem ? with_mark("Expecting element name or ' '", '*')
                                                                  : with_mark("Expecting ' '", ',');
  // The mark goes between the quotes, which follow the last blank.
  const char* lines[] = {line.c_str(), nullptr};
  show_info_alert(lines);
  // The faulty range is selected only after the alert, so the field has the focus and the user can
  // type over the fault at once.
  if (win::HWND field = win::get_dlg_item(handle(), kParentsId)) {
    win::set_focus(field);
    win::send_message(field, win::EM_SETSEL, static_cast<win::WPARAM>(check.start),
                      static_cast<win::LPARAM>(check.end));
  }
  return false;
}

void EditParentsDialog::afterCommand(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kInsertSelectionId: {
      const std::string name = selected_row(*this, kNamesId);
      // Without a selected name nothing is inserted, not even the commas that the check boxes ask
      // for.
      if (name.empty()) return;
      const std::string before = getItemValue(kIncludeBeforeId) ? "," : "";
      const std::string after = getItemValue(kIncludeAfterId) ? "," : "";
      // With both boxes checked, P is inserted as ",P,".
      insert(before + name + after);
      break;
    }
    case kInsertStarId:
      insert("*");
      break;
    case kInsertCommaId:
      insert(",");
      break;
    default:
      break;
  }
}
