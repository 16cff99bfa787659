/*
 * Runs the dialog that lists a document's context-sensitive styles and shows the rule behind the
 * chosen one: its name, element, attribute conditions, position and ancestors. An update ties the
 * dialog to the style options of the active window, rebuilds the list and picks a row; that row's
 * rule then fills the fields, or they are cleared when there is no row. Styles are looked up by
 * name, so the list text and the name field serve as keys. The options are only borrowed, and the
 * pointer is dropped when their document goes away.
 */
#include "gui/style_dialogs/edit_styles_dialog.h"

#include <cstdlib>
#include <vector>

#include "document/tree/doc_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/edit_stack_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "sgml/editable_rules.h"
#include "styles/display_options.h"
#include "styles/style_rule.h"

namespace {

// Texts of up to 37 characters are shown whole. Longer ones are cut to 34 plus three dots, which
// makes 37 again, so the label never exceeds this width.
constexpr size_t kConditionsShown = 37;
constexpr size_t kConditionsCut = 34;

// The element that holds the selection; null when none does.
const DocNode* selection_element(const DocumentWindowLink& window) {
  // The selection may sit in a node that is not an element, so the walk climbs to the nearest one
  // that is.
  const DocNode* node = window.nodeAtSelection();
  while (node && !node->isElement()) node = node->parent();
  return node;
}

// Gives an empty string when there are no rules or the element has no name; the ancestor loop in
// update relies on that to skip such levels.
std::string name_of(const EditableRules* rules, int element) {
  const char* name = rules ? element_name(*rules, element) : nullptr;
  return name ? name : "";
}

ButtonItem* open_button(DialogBase* dialog, int32_t id, const char* label, int16_t command) {
  return new ButtonItem(label, nullptr, nullptr, id, dialog, false, command);
}

}  // namespace

EditStylesDialog* edit_styles_dialog() {
  DialogRegistry& registry = dialog_registry();
  if (!registry.isCreated(dlg::kEditStyles)) return nullptr;
  return dynamic_cast<EditStylesDialog*>(registry.dialogAt(dlg::kEditStyles));
}

// Items are placed relative to ones made before them, so the order of creation here is also the
// order of the layout.
EditStylesDialog::EditStylesDialog(win::HWND owner)
    : DialogBase("Edit Styles", owner, nullptr, nullptr, dlg::kEditStyles, false) {
  const int widths[] = {48};
  ListItem* styles = new_list_item(this, kStylesId, "Styles:", 1, widths, nullptr, nullptr, 6, true, true);
  styles->setLabelAbove(true);
  DialogItem* buttons[] = {open_button(this, kNewId, "New", cmd::kNewContextSensitiveStyle),
                           open_button(this, kChangeId, "Change", cmd::kChangeContextSensitiveStyle),
                           open_button(this, kDeleteId, "Delete", cmd::kDeleteContextSensitiveStyle),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 4, nullptr, styles, true);
  EditTextItem* name = new_edit_text(this, kNameId, "Name: ", 25, styles, nullptr);
  ButtonItem* element = open_button(this, kElementTypeId, "Element Type...", cmd::kIntCr4);
  element->placeBelow(name, false);
  element->placeRightOf(nullptr, false);
  new_label(this, kElementLabelId, "", name, element);
  ButtonItem* attributes = open_button(this, kAttributesId, "Attributes...", cmd::kIntCr5);
  attributes->placeBelow(element, false);
  attributes->placeRightOf(nullptr, false);
  new_label(this, kAttributesLabelId, "", element, attributes);
  EditStackItem* ancestors = new_edit_stack(this, kAncestorsId, "Ancestors:", 40, attributes, nullptr);
  RadioGroupItem* position = new_radio_group(this, kPositionId, "Position: ", ancestors, nullptr);
  // The entries get the values 0 to 3 in this order: First 0, Last 1, Any 2, Other 3. kFirst,
  // kLast, kAny and kOther are compared with these values, so the two orders must agree.
  int value = 0;
  for (const char* text : {"First", "Last", "Any", "Other"}) addToggleEntry(kPositionId, text, value++);
  new_edit_text(this, kOtherPositionId, "", 12, ancestors, position);
  DialogItem* opens[kStyleDialogCount];
  const char* labels[] = {"Display...", "Separation...", "Ruler...", "Affixes..."};
  // The ids run on from kFirstStyleDialogId, and afterCommand turns the offset into a dialog
  // number, so the labels must keep the order of those dialogs. The command is 0 because
  // afterCommand opens them itself.
  for (int i = 0; i < kStyleDialogCount; ++i) opens[i] = open_button(this, kFirstStyleDialogId + i, labels[i], 0);
  layoutButtons(opens, kStyleDialogCount, position, nullptr, false);
  setItemValue(kPositionId, kAny);
  disableItem(kOtherPositionId);
}

std::string EditStylesDialog::styleName() {
  const char* text = getItemText(kNameId);
  return text ? text : "";
}

// Answers kNoStyle when no row is chosen or no options are bound.
uint16_t EditStylesDialog::selectedStyleId() {
  const int row = listSelection(kStylesId);
  const char* name = row >= 0 ? listCellText(kStylesId, row, 0) : nullptr;
  if (!options_ || !name) return kNoStyle;
  return options_->styleId(name);
}

std::string EditStylesDialog::ancestorsText() {
  const char* text = getItemText(kAncestorsId);
  return text ? text : "";
}

// The reverse of showPosition: First is 1, Last is -1, Any is 0, and Other is the typed number.
// Parsing stops at the first character that is not part of a number, so "3rd" gives 3, and a text
// without a leading number gives 0, the same as Any.
int32_t EditStylesDialog::positionValue() {
  switch (getItemValue(kPositionId)) {
    case kFirst:
      return 1;
    case kLast:
      return -1;
    case kOther: {
      const char* text = getItemText(kOtherPositionId);
      return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
    }
    default:
      return 0;
  }
}

void EditStylesDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  DisplayOptions* options = window ? window->styleOptions() : nullptr;
  // A refresh over the same options keeps what the user is editing.
  if (!flag && options && options == options_ && isVisible()) {
    // Only the list is rebuilt here; showRow is not called, so the fields are not reloaded from
    // the rule.
    fillRows(nullptr);
    return;
  }
  clearList(kStylesId);
  options_ = options;
  if (!options) {
    for (int32_t id : {kAttributesId, kPositionId, kOtherPositionId, kNewId, kChangeId, kDeleteId, kElementTypeId})
      disableItem(id);
    // Runs after options_ has become null, which is what turns the four style dialog buttons off.
    enableStyleDialogs();
    return;
  }
  // Change, Delete and the Other field are left out, since fill sets them according to the row it
  // ends up with.
  for (int32_t id : {kAttributesId, kPositionId, kNewId, kElementTypeId}) enableItem(id);
  const DocNode* element = selection_element(*window);
  // Kept for clearFields, which offers the selection's element when no style is shown.
  selectionElement_ = element ? name_of(options->rules(), element->elementId()) : std::string();
  // One entry per ancestor level: the parent, then one more each time.
  auto* stack = static_cast<EditStackItem*>(editStackById(kAncestorsId));
  stack->clearEntries();
  std::string levels;
  int index = 0;
  // The nearest ancestor comes first: for an ITEM in a LIST in a CHAPTER the entries are "LIST"
  // and "LIST,CHAPTER". Nodes that are not elements, or have no name, are passed over without
  // ending the walk.
  for (const DocNode* up = element ? element->parent() : nullptr; up; up = up->parent()) {
    if (!up->isElement()) continue;
    const std::string name = name_of(options->rules(), up->elementId());
    if (name.empty()) continue;
    levels = levels.empty() ? name : levels + "," + name;
    stack->addEntry(levels.c_str(), index++, nullptr);
  }
  fill(nullptr);
}

// Rebuilds the list and answers the chosen row, or -1 for none. A null `select` tries to keep the
// current choice, while an empty string asks for no choice at all. Needs options_ to be set.
int EditStylesDialog::fillRows(const char* select) {
  const int kept = listSelection(kStylesId);
  // The name is copied before clearRows, because the row it comes from is about to go.
  const std::string keptName = kept >= 0 && listCellText(kStylesId, kept, 0) ? listCellText(kStylesId, kept, 0) : "";
  auto* list = static_cast<ListItem*>(listItemById(kStylesId));
  list->clearRows();
  const RuleStore& rules = options_->ruleStore();
  for (uint16_t refid = rules.slots().firstUsed(); refid != RuleStore::kNone; refid = rules.slots().nextUsed(refid)) {
    const char* name = options_->styleName(rules.styleOf(refid));
    if (name && *name) list->insertRowText(name);
  }
  list->refresh();
  const int rows = listRowCount(kStylesId);
  const std::string wanted = select ? select : keptName;
  int row = -1;
  for (int r = 0; r < rows && row < 0 && !wanted.empty(); ++r) {
    const char* text = listCellText(kStylesId, r, 0);
    if (text && wanted == text) row = r;
  }
  // When the kept style is gone, the choice stays at the same place: with row 4 the last of five
  // and that style deleted, min(4, 3) chooses row 3.
  if (!select && row < 0 && kept >= 0 && rows > 0) row = std::min(kept, rows - 1);
  if (row >= 0) selectListRow(kStylesId, row, true);
  return row;
}

void EditStylesDialog::fill(const char* select) {
  const int row = fillRows(select);
  if (row < 0) return clearFields();
  showRow(row);
}

// Leaves the dialog ready for a new style on the selection's element. The name is emptied before
// enableStyleButtons, which reads it to decide on the style dialog buttons.
void EditStylesDialog::clearFields() {
  setItemText(kNameId, "");
  conditions_.clear();
  showConditions();
  setItemText(kAncestorsId, "");
  showPosition(0);
  enableStyleButtons(false);
  element_ = selectionElement_;
  elementChanged_ = false;
  setItemText(kElementLabelId, element_.c_str());
}

// Falls back to empty fields when the name no longer leads to a rule. The name field must be set
// before enableStyleButtons, which looks the style up by that field.
void EditStylesDialog::showRow(int row) {
  const char* name = listCellText(kStylesId, row, 0);
  const uint16_t id = options_ && name ? options_->styleId(name) : kNoStyle;
  const StyleRule* rule = id != kNoStyle ? options_->ruleOfStyle(id) : nullptr;
  if (!rule) return clearFields();
  const EditableRules* rules = options_->rules();
  setItemText(kNameId, name);
  element_ = name_of(rules, rule->elementId());
  elementChanged_ = false;
  setItemText(kElementLabelId, element_.c_str());
  conditions_ = rules ? rule->attributeText(*rules) : std::string();
  showConditions();
  showPosition(rule->position());
  setItemText(kAncestorsId, rules ? rule->ancestorText(*rules).c_str() : "");
  enableStyleButtons(true);
}

void EditStylesDialog::showConditions() {
  std::string shown = conditions_;
  if (shown.size() > kConditionsShown) shown = shown.substr(0, kConditionsCut) + "...";
  setItemText(kAttributesLabelId, shown.c_str());
}

// Splits a stored position into a choice and a text: 1 shows First, -1 Last, 0 Any, and 3 shows
// Other with "3" in the field, which is enabled only in that case.
void EditStylesDialog::showPosition(int32_t position) {
  const int choice = position == 1 ? kFirst : position == -1 ? kLast : position == 0 ? kAny : kOther;
  setItemValue(kPositionId, choice);
  setItemText(kOtherPositionId, choice == kOther ? std::to_string(position).c_str() : "");
  setItemEnabled(choice == kOther, kOtherPositionId);
}

// Change and Delete depend on a chosen row, but the style dialogs depend on the name field, so the
// two groups can differ.
void EditStylesDialog::enableStyleButtons(bool chosen) {
  setItemEnabled(chosen, kChangeId);
  setItemEnabled(chosen, kDeleteId);
  if (options_) enableItem(kAttributesId);
  enableStyleDialogs();
}

// A name typed by hand counts as well: the buttons come on as soon as it matches an existing style
// and go off for a new one.
void EditStylesDialog::enableStyleDialogs() {
  const std::string name = styleName();
  const bool named = options_ && options_->isValidStyleId(options_->styleId(name.c_str()));
  for (int i = 0; i < kStyleDialogCount; ++i) setItemEnabled(named, kFirstStyleDialogId + i);
}

void EditStylesDialog::applyChanges(const char* name) {
  if (!options_) return;
  // A null name becomes an empty one, so that no row is chosen and the fields are cleared; passing
  // null on would keep the old choice instead.
  fill(name ? name : "");
}

void EditStylesDialog::setAttributesText(const char* text) {
  // The full text is kept here, and only the label is shortened.
  conditions_ = text ? text : "";
  showConditions();
}

void EditStylesDialog::setAncestorsText(const char* text) { setItemText(kAncestorsId, text ? text : ""); }

// Choosing another element drops the attribute conditions, which were set for the old one. The
// same name changes nothing, so the conditions survive. elementChanged_ then stays set until a row
// is shown or the fields are cleared.
void EditStylesDialog::checkElementChanged(const char* name) {
  if (!name || element_ == name) return;
  element_ = name;
  setItemText(kElementLabelId, name);
  conditions_.clear();
  showConditions();
  elementChanged_ = true;
}

bool EditStylesDialog::checkNewName() {
  const std::string name = styleName();
  const char* first = "Cannot create a new style sheet because";
  if (name.empty()) {
    const char* lines[] = {first, "no name has been specified.", nullptr};
    show_error_alert(lines);
    return false;
  }
  if (options_ && options_->isValidStyleId(options_->styleId(name.c_str()))) {
    // Held in a variable of its own because the array below only points into it, and it must last
    // until the alert has been shown.
    const std::string used = "the style name " + name + " is already in use.";
    const char* lines[] = {first, used.c_str(), nullptr};
    show_error_alert(lines);
    return false;
  }
  return true;
}

// Only New is checked, as it needs a name that is not yet taken; every other id passes.
bool EditStylesDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kNewId) return checkNewName();
  return true;
}

// Brings the dependent items in line after a field or button was used. The style dialog buttons
// map by offset: the second one opens the dialog numbered kElementDisplayOptions + 1.
void EditStylesDialog::afterCommand(int32_t id, int32_t value, int32_t) {
  if (id == kStylesId) {
    const int row = listSelection(kStylesId);
    // With no row chosen the fields keep what they hold.
    if (row >= 0) showRow(row);
  } else if (id == kNameId) {
    enableStyleDialogs();
  } else if (id >= kFirstStyleDialogId && id < kFirstStyleDialogId + kStyleDialogCount) {
    // Shown again when open, so it takes the style now named.
    if (DialogBase* dialog = dialog_registry().showDialog(dlg::kElementDisplayOptions + id - kFirstStyleDialogId, true)) dialog->update(1);
  } else if (id == kPositionId) {
    setItemEnabled(value == kOther, kOtherPositionId);
    if (value == kOther) setFocusItem(kOtherPositionId);
  }
  // The open Specify Attributes dialog shows this dialog's element.
  if (dialog_registry().isCreated(dlg::kSpecifyAttributes)) {
    DialogBase* attributes = dialog_registry().dialogAt(dlg::kSpecifyAttributes);
    if (attributes && attributes->isVisible()) attributes->update(0);
  }
}

void EditStylesDialog::windowDocumentGoing(DocumentWindowLink* window) {
  // Beyond avoiding a dangling pointer, this makes the next update take the full path: options_ no
  // longer equals any live options, so the fields are loaded afresh.
  if (window && window->styleOptions() == options_) options_ = nullptr;
}
