/*
 * Lets the user pick an attribute of an element, give it a value and collect the results as
 * condition rows. SpecifyAttributesDialog takes the element and the starting conditions from Edit
 * Styles whenever it fills itself. After that the rows of its conditions list are the working
 * state, changed by Add and Delete and read out by conditionsText. AssignAttributeValueDialog asks
 * for one value and, when updated, reads the attribute from the first dialog and the element from
 * Edit Styles. In both, the attribute's declared value decides which value field is visible.
 */
#include "gui/style_dialogs/attribute_condition_dialogs.h"

#include <vector>

#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/style_dialogs/edit_styles_dialog.h"
#include "gui/element_dialogs/element_name_dialogs.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/list_box_control.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

namespace {

// The definition of the element's attribute; -1 when not declared.
int definition_of(const EditableRules* rules, const std::string& element, const std::string& attribute) {
  // Attributes are looked up within their element, so the element's index must be found first.
  // Missing rules, an empty name and an unknown element all end in the same -1, which field_of
  // turns into kNoAttribute.
  if (!rules || element.empty() || attribute.empty()) return -1;
  const int id = rules->elementIndexByName(element.c_str());
  return id < 0 ? -1 : rules->attributeIndexByName(id, attribute.c_str());
}

// Entity attributes always get a choice. The other declared values without a case of their own get
// one only if the rules list allowed values, and otherwise a text field.
AttributeField field_of(const EditableRules* rules, int definition) {
  if (!rules || definition < 0) return AttributeField::kNoAttribute;
  switch (rules->attributeDeclaredValue(definition)) {
    case declared_value::kId:
      return AttributeField::kId;
    case declared_value::kIdref:
      return AttributeField::kIdref;
    case declared_value::kIdrefs:
      return AttributeField::kIdrefs;
    case declared_value::kEntity:
    case declared_value::kEntities:
      return AttributeField::kChoice;
    default:
      return rules->attributeValueCount(definition) > 0 ? AttributeField::kChoice : AttributeField::kText;
  }
}

// The choice's entries: the allowed values, or the document's entities.
void fill_value_choice(DialogBase& dialog, int32_t id, const EditableRules& rules, int definition) {
  // The choice serves one attribute after another, so the entries of the previous one must go
  // first.
  dialog.clearChoiceEntries(id);
  const int declared = rules.attributeDeclaredValue(definition);
  if (declared == declared_value::kEntity || declared == declared_value::kEntities) {
    DocumentWindowLink* window = active_document_window();
    const EntityTable* table = window ? window->entityTable() : nullptr;
    // Without an active window or entity table the loop ends at once and the choice stays empty.
    // An entry keeps its table index as its number, so a nameless entity leaves a gap in the
    // numbering.
    for (uint16_t i = 0; table && i < table->localCount(); ++i)
      if (const char* name = table->nameAt(i)) dialog.addChoiceEntry(id, name, i);
    return;
  }
  for (int n = 0; n < rules.attributeValueCount(definition); ++n)
    if (const char* value = rules.attributeValue(definition, n)) dialog.addChoiceEntry(id, value, n);
}

// NAME and value of a NAME="value" condition.
std::pair<std::string, std::string> split_condition(const std::string& condition) {
  // Only the first equals sign separates, so A="x=y" gives the name A and the value x=y. A text
  // without one is all name, with an empty value.
  const size_t equals = condition.find('=');
  if (equals == std::string::npos) return {condition, ""};
  std::string value = condition.substr(equals + 1);
  // The quotes come off only as a pair. The size test keeps a lone quote mark, which is both front
  // and back, from being taken for two.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return {condition.substr(0, equals), value};
}

// Builds the form that split_condition takes apart: name A and value x y become A="x y". The
// quotes are what let conditions_of keep a value with blanks in one piece.
std::string make_condition(const std::string& name, const std::string& value) {
  return name + "=\"" + value + "\"";
}

// The conditions of a text: separated by blanks, a quoted value kept whole.
std::vector<std::string> conditions_of(const std::string& text) {
  // A="x y" B="z" gives two conditions: the blank inside the quotes stays, the one between the
  // conditions separates.
  std::vector<std::string> conditions;
  std::string current;
  bool quoted = false;
  for (char c : text) {
    // The mark only switches the state; it is still added to the condition below, because
    // split_condition expects to find it there.
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) {
      // Repeated, leading or trailing blanks find nothing collected and so produce no empty
      // condition.
      if (!current.empty()) conditions.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last condition has no blank after it to store it, and neither has one whose quote was
  // never closed.
  if (!current.empty()) conditions.push_back(current);
  return conditions;
}

// A negative row means that nothing is selected and reads as an empty text, so callers can pass
// listSelection straight in.
std::string row_text(DialogBase& dialog, int32_t list, int row) {
  const char* text = row >= 0 ? dialog.listCellText(list, row, 0) : nullptr;
  return text ? text : "";
}

std::string item_text(DialogBase& dialog, int32_t id) {
  const char* text = dialog.getItemText(id);
  return text ? text : "";
}

// Shows the field that suits the attribute, hides the others.
void show_value_field(DialogBase& dialog, const int32_t (&ids)[5], int32_t shown) {
  // The array has a fixed size of five, and a dialog with fewer fields repeats an id to fill it. A
  // repeated id is just given the same state again.
  for (int32_t id : ids)
    if (dialog.findItem(id)) dialog.setItemHidden(id != shown, id);
}

}  // namespace

// Returns null until the dialog has been created, and also if the registry holds another class
// under this number, so callers must test the result.
SpecifyAttributesDialog* specify_attributes_dialog() {
  DialogRegistry& registry = dialog_registry();
  if (!registry.isCreated(dlg::kSpecifyAttributes)) return nullptr;
  return dynamic_cast<SpecifyAttributesDialog*>(registry.dialogAt(dlg::kSpecifyAttributes));
}

// ---- SpecifyAttributesDialog ----

SpecifyAttributesDialog::SpecifyAttributesDialog(win::HWND owner)
    : DialogBase("Specify Attributes", owner, nullptr, nullptr, dlg::kSpecifyAttributes, false) {
  LabelItem* elementLabel = new_label(this, kElementLabelId, "Element: ");
  new_label(this, kElementNameId, "", nullptr, elementLabel);
  const int attributeWidths[] = {20};
  const int conditionWidths[] = {40};
  ListItem* attributes = new_list_item(this, kAttributesId, "Attribute list:", 1, attributeWidths, elementLabel,
                                       nullptr, 7, true, true);
  ListItem* conditions = new_list_item(this, kConditionsId, "Attributes to use:", 1, conditionWidths, elementLabel,
                                       attributes, 7, true, true);
  for (ListItem* list : {attributes, conditions}) list->setLabelAbove(true);
  LabelItem* attributeLabel = new_label(this, 117, "Attribute: ", attributes, nullptr);
  new_label(this, kAttributeNameId, "", attributes, attributeLabel);
  LabelItem* valueLabel = new_label(this, 118, "Value: ", attributeLabel, nullptr);
  // The five value fields are given the same two neighbours, so they share one place in the
  // layout. That works because show_value_field leaves just one of them visible.
  new_edit_text(this, kTextValueId, "", 40, attributeLabel, valueLabel);
  new_choice(this, kChoiceValueId, "", 24, attributeLabel, valueLabel);
  new_edit_text(this, kIdValueId, "ID", 24, attributeLabel, valueLabel);
  new_edit_text(this, kIdrefValueId, "IDREF", 24, attributeLabel, valueLabel);
  new_edit_text(this, kIdrefsValueId, "IDREFS", 24, attributeLabel, valueLabel);
  // Done carries a command number, while Add and Delete carry 0 and do their work in afterCommand.
  DialogItem* buttons[] = {new_button(this, kDoneId, "Done", cmd::kIntCr8),
                           new ButtonItem("Add", nullptr, nullptr, kAddId, this, false, 0),
                           new ButtonItem("Delete", nullptr, nullptr, kDeleteId, this, false, 0),
                           add_reset_button(nullptr, this), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 5, findItem(kTextValueId), nullptr, false);
  setDefaultButton(kDoneId);
}

// Each row is followed by a blank, the last one too. conditions_of ignores that final blank, so
// the text splits into the same rows again as long as their quotes are paired.
std::string SpecifyAttributesDialog::conditionsText() {
  std::string text;
  for (int row = 0, rows = listRowCount(kConditionsId); row < rows; ++row) text += row_text(*this, kConditionsId, row) + " ";
  return text;
}

std::string SpecifyAttributesDialog::chosenAttribute() { return item_text(*this, kAttributeNameId); }

void SpecifyAttributesDialog::update(int) { fill(); }

// Rebuilds the whole dialog from Edit Styles, which discards rows added or deleted since the last
// fill. Without that dialog the element and both lists end up empty.
void SpecifyAttributesDialog::fill() {
  EditStylesDialog* styles = edit_styles_dialog();
  // The element is set before anything else because valueFieldId and chooseAttribute look
  // attributes up under it.
  element_ = styles ? styles->elementText() : std::string();
  setItemText(kElementNameId, element_.c_str());
  const EditableRules* rules = active_element_rules();
  auto* attributes = static_cast<ListItem*>(listItemById(kAttributesId));
  attributes->clearRows();
  const int element = rules && !element_.empty() ? rules->elementIndexByName(element_.c_str()) : -1;
  // An element's attributes have consecutive indexes, so the first index and the count are enough
  // to walk them. The -1 of an unknown element skips the loop.
  const int first = element >= 0 ? rules->firstAttribute(element) : -1;
  for (int n = 0; first >= 0 && n < rules->attributeCount(element); ++n)
    if (const char* name = rules->attributeName(first + n)) attributes->insertRowText(name);
  attributes->refresh();
  auto* conditions = static_cast<ListItem*>(listItemById(kConditionsId));
  conditions->clearRows();
  for (const std::string& condition : conditions_of(styles ? styles->attributesText() : std::string()))
    conditions->insertRowText(condition.c_str());
  conditions->refresh();
  // An empty name matches no declared attribute, so this clears the attribute label and brings
  // back the plain text field.
  chooseAttribute("", "");
}

// Works from the attribute name shown in the label, not from the list selection, so the label has
// to be set before this is called. An undeclared attribute falls to the text field.
int32_t SpecifyAttributesDialog::valueFieldId() {
  const EditableRules* rules = active_element_rules();
  switch (field_of(rules, definition_of(rules, element_, chosenAttribute()))) {
    case AttributeField::kChoice:
      return kChoiceValueId;
    case AttributeField::kId:
      return kIdValueId;
    case AttributeField::kIdref:
      return kIdrefValueId;
    case AttributeField::kIdrefs:
      return kIdrefsValueId;
    default:
      return kTextValueId;
  }
}

void SpecifyAttributesDialog::chooseAttribute(const std::string& name, const std::string& value) {
  setItemText(kAttributeNameId, name.c_str());
  const int32_t field = valueFieldId();
  // The choice field is picked only when the rules exist and declare the attribute, which is why
  // rules can be dereferenced here without a test.
  if (field == kChoiceValueId) {
    const EditableRules* rules = active_element_rules();
    fill_value_choice(*this, kChoiceValueId, *rules, definition_of(rules, element_, name));
  }
  show_value_field(*this, {kTextValueId, kChoiceValueId, kIdValueId, kIdrefValueId, kIdrefsValueId}, field);
  // The value is set last, after the choice has received its entries and the right field is
  // showing.
  setItemText(field, value.c_str());
  enableButtons();
}

// A selected row in either list is enough, since each of them puts an attribute into the value
// area.
void SpecifyAttributesDialog::enableButtons() {
  const bool chosen = listSelection(kAttributesId) >= 0 || listSelection(kConditionsId) >= 0;
  setItemEnabled(chosen, kAddId);
  setItemEnabled(chosen, kDeleteId);
}

// Conditions are matched by name alone. With rows A="1" and B="2", adding A="3" changes the first
// row in place, while C="3" becomes a third row.
void SpecifyAttributesDialog::addCondition(const std::string& condition) {
  const std::string name = split_condition(condition).first;
  auto* list = static_cast<ListItem*>(listItemById(kConditionsId));
  std::vector<std::string> rows;
  bool replaced = false;
  for (int row = 0, count = listRowCount(kConditionsId); row < count; ++row) {
    std::string text = row_text(*this, kConditionsId, row);
    if (split_condition(text).first == name) {
      text = condition;
      replaced = true;
    }
    rows.push_back(text);
  }
  if (!replaced) rows.push_back(condition);
  // The new rows are collected before the list is cleared, because they are read from that same
  // list. The buttons are updated afterwards, as they depend on its selection.
  list->clearRows();
  for (const std::string& text : rows) list->insertRowText(text.c_str());
  list->refresh();
  enableButtons();
}

void SpecifyAttributesDialog::afterCommand(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kAttributesId: {
      // Read first: showing the attribute sends the fields' own notices.
      const bool doubleClick = last_command_notification() == win::LBN_DBLCLK;
      const std::string name = row_text(*this, kAttributesId, listSelection(kAttributesId));
      std::string value;
      // Looks for a condition that already exists for the attribute, so that its value is offered
      // for editing. If several rows carry the name, the last one counts.
      for (int row = 0, rows = listRowCount(kConditionsId); row < rows; ++row) {
        auto [attribute, text] = split_condition(row_text(*this, kConditionsId, row));
        if (attribute == name) value = text;
      }
      chooseAttribute(name, value);
      // A double click asks for the attribute's value in its own dialog.
      if (doubleClick && !name.empty()) run_command(nullptr, cmd::kIntCr12);
      break;
    }
    case kConditionsId: {
      auto [name, value] = split_condition(row_text(*this, kConditionsId, listSelection(kConditionsId)));
      chooseAttribute(name, value);
      break;
    }
    case kAddId:
      // Without a chosen attribute there is no name to build a condition from, so Add does
      // nothing.
      if (!chosenAttribute().empty())
        addCondition(make_condition(chosenAttribute(), item_text(*this, valueFieldId())));
      break;
    case kDeleteId: {
      const int row = listSelection(kConditionsId);
      // Delete is also enabled when only an attribute row is selected, so there may be no
      // condition row to remove.
      if (row < 0) break;
      auto* list = static_cast<ListItem*>(listItemById(kConditionsId));
      list->deleteRow(row);
      list->refresh();
      enableButtons();
      break;
    }
    // Goes back to the conditions held by Edit Styles, dropping the changes made in this dialog.
    case kResetId:
      fill();
      break;
    default:
      break;
  }
}

// ---- AssignAttributeValueDialog ----

AssignAttributeValueDialog::AssignAttributeValueDialog(win::HWND owner)
    : DialogBase("Assign Attribute Value", owner, nullptr, nullptr, dlg::kAssignAttributeValue, false) {
  LabelItem* attributeLabel = new_label(this, 102, "Attribute: ");
  new_label(this, kAttributeNameId, "", nullptr, attributeLabel);
  LabelItem* valueLabel = new_label(this, 108, "Value: ", attributeLabel, nullptr);
  new_edit_text(this, kTextValueId, "", 18, attributeLabel, valueLabel);
  new_edit_text(this, kIdrefsValueId, "IDREFS", 11, attributeLabel, valueLabel);
  new_choice(this, kChoiceValueId, "", 18, attributeLabel, valueLabel);
  DialogItem* buttons[] = {new ButtonItem("Apply", nullptr, nullptr, kApplyId, this, true, cmd::kIntCr13),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, findItem(kTextValueId), nullptr, false);
  setDefaultButton(kApplyId);
}

// ID and IDREF attributes use the plain text field here; unlike Specify Attributes, this dialog
// has no fields of their own for them.
int32_t AssignAttributeValueDialog::valueFieldId() {
  if (field_ == AttributeField::kChoice) return kChoiceValueId;
  if (field_ == AttributeField::kIdrefs) return kIdrefsValueId;
  return kTextValueId;
}

std::string AssignAttributeValueDialog::typedValue() { return item_text(*this, valueFieldId()); }

// The name comes from the label that update filled, so the condition is for the attribute chosen
// at that time, even if the selection in Specify Attributes has moved since.
std::string AssignAttributeValueDialog::assignmentText() {
  return make_condition(item_text(*this, kAttributeNameId), typedValue());
}

void AssignAttributeValueDialog::update(int) {
  SpecifyAttributesDialog* attributes = specify_attributes_dialog();
  EditStylesDialog* styles = edit_styles_dialog();
  const std::string name = attributes ? attributes->chosenAttribute() : std::string();
  const std::string element = styles ? styles->elementText() : std::string();
  setItemText(kAttributeNameId, name.c_str());
  const EditableRules* rules = active_element_rules();
  const int definition = definition_of(rules, element, name);
  // field_ must be set before valueFieldId is used below, because it decides which field is shown,
  // cleared and later read.
  field_ = field_of(rules, definition);
  if (field_ == AttributeField::kChoice) fill_value_choice(*this, kChoiceValueId, *rules, definition);
  // This dialog has three value fields, so the text field's id is repeated to make up the five.
  show_value_field(*this, {kTextValueId, kIdrefsValueId, kChoiceValueId, kTextValueId, kTextValueId}, valueFieldId());
  setItemText(valueFieldId(), "");
  // With no attribute chosen there is nothing to assign a value to, so Apply stays disabled.
  setItemEnabled(!name.empty(), kApplyId);
}

// Only Apply with an empty value is held back: the alert is shown and false keeps the dialog open.
// Other ways of closing pass, whatever the field holds.
bool AssignAttributeValueDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != kApplyId || !typedValue().empty()) return true;
  const char* lines[] = {"Please assign a value to the attribute,", "or Cancel the operation", nullptr};
  show_info_alert(lines);
  return false;
}
