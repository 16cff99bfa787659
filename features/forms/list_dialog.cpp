/*
 * Edits a SELECT through entries_, a working list that refresh() fills from the OPTION children.
 * The list box merely mirrors it: adding, taking out and moving change entries_ and then call
 * refill(), which rebuilds the rows and gives each its entry's index as data. editing_ holds an
 * entry taken out for editing until it is added again. On OK, buildSelect() turns the fields and
 * entries_ into a new SELECT in a scratch document and leaves the page's own element alone.
 */
#include "features/forms/list_dialog.h"

#include <memory>
#include <utility>

#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "features/forms/form_fields.h"
#include "features/forms/group_box_item.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "views/html/html_view.h"

using namespace list_dialog;

namespace {

// Tabs separate the columns, in the order row_text() writes them and kColumnWidths measures them.
constexpr const char* kHeadings = "Items in List\tValue\tDefault";
constexpr int kColumnWidths[] = {22, 14, 9};
constexpr int kVisibleRows = 6;

// A default entry "Red" with value "r" becomes "Red", "r" and "Y" with tabs between them.
std::string row_text(const ListDialog::Entry& entry) {
  return entry.text + "\t" + entry.value + "\t" + (entry.isDefault ? "Y" : "N");
}

// If the picture cannot be loaded, no face is set and the button is left with its caption.
ButtonItem* picture_button(DialogBase* dialog, int32_t id, const char* caption, const char* picture) {
  auto* button = new ButtonItem(caption, nullptr, nullptr, id, dialog, false, 0);
  if (win::HBITMAP face = dialog->loadBitmap(picture)) button->setFace(face);
  return button;
}

}  // namespace

// The outputs are written only when the node is an OPTION, so on false the caller's variables keep
// what they held. The value tells two cases apart: unset without a VALUE attribute, an empty
// string for an empty one.
bool optionProperties(DocNode* node, HtmlView& view, std::string* text, bool* selected,
                      std::optional<std::string>* value) {
  ElementNode* option = as_element_node(node);
  const EditableRules* rules = view.document() ? view.document()->elementRules() : nullptr;
  if (!option || !rules || option->elementId() != view.optionId()) return false;
  *text = own_text(option);
  *selected = has_specified(*option, *rules, "SELECTED");
  if (has_specified(*option, *rules, "VALUE"))
    *value = specified_text(*option, *rules, "VALUE");
  else
    value->reset();
  return true;
}

ListDialog::ListDialog(win::HWND owner) : FormPropertiesDialog(form_dialog::kSelectKind, owner) {
  int unitX = dialog_base_unit_x();
  int unitY = dialog_base_unit_y();
  DialogItem* parameters[] = {new_edit_text(this, kNameId, "&Name:", 30, nullptr, nullptr),
                              new_edit_text(this, kSizeId, "&Size:", 5, nullptr, nullptr)};
  alignLabelledColumn(parameters, 2, nullptr, nullptr);
  // The shifts leave room for the group's frame: one unit at the left and one and a half above the
  // first item are the same margins that enclose() adds later.
  for (DialogItem* item : parameters) item->setHorizontalOffset(item->horizontalOffset() + unitX);
  parameters[0]->setVerticalOffset(parameters[0]->verticalOffset() + unitY + unitY / 2);
  CheckBoxItem* multiple = new_check_box(this, kMultipleId, "Allow &Multiple Selections", parameters[1], nullptr);
  multiple->setHorizontalOffset(multiple->horizontalOffset() + unitX);

  DialogItem* entry[] = {new_edit_text(this, kItemTextId, "&List Item:", 30, nullptr, nullptr),
                         new_edit_text(this, kItemValueId, "&Value:", 30, nullptr, nullptr)};
  alignLabelledColumn(entry, 2, multiple, nullptr);
  entry[0]->setVerticalOffset(entry[0]->verticalOffset() + unitY);
  CheckBoxItem* isDefault = new_check_box(this, kDefaultId, "&Default Item", entry[1], nullptr);
  auto* add = new ButtonItem("  &Add >>  ", nullptr, nullptr, kAddId, this, false, 0);
  add->placeBelow(multiple, false);
  add->placeRightOf(entry[0], false);
  // Copied after the list item's own offset was raised above, so that button and field stand
  // level.
  add->setVerticalOffset(entry[0]->verticalOffset());
  auto* remove = new ButtonItem("Remove/&Edit", nullptr, nullptr, kRemoveId, this, false, 0);
  remove->placeBelow(add, false);
  remove->placeRightOf(entry[1], false);

  list_ = new_list_item(this, kListId, "", 3, kColumnWidths, isDefault, nullptr, kVisibleRows, true, true);
  list_->setHeader(kHeaderId, kHeadings);
  list_->setSortColumn(0);
  // A column starts at its tab stop, five dialog units per character of
  // the columns before it: the list reaches to the last stop, so that the
  // Default column lies inside it.
  int characters = 0;
  for (int width : kColumnWidths) characters += width;
  // The widths add up to 45 characters; with a unit of 8 that is 45 * 5 * 8 / 4 = 450. Multiplying
  // before dividing keeps the rounding to the very end.
  win::SIZE listSize{characters * 5 * unitX / 4, list_->height()};
  list_->setSize(&listSize);
  ButtonItem* up = picture_button(this, kUpId, " Up ", "upArrow");
  up->placeBelow(isDefault, false);
  up->placeRightOf(list_, false);
  up->setVerticalOffset(up->verticalOffset() + 2 * unitY);
  LabelItem* move = new_label(this, kMoveLabelId, "Move", up, list_);
  ButtonItem* down = picture_button(this, kDownId, "Down", "downArrow");
  down->placeBelow(move, false);
  down->placeRightOf(list_, false);

  addButtons(list_, static_cast<ListPropertiesDialog*>(this));
  // Last, so that its members stand in front of it.
  group_ = new GroupBoxItem("List Parameters", kGroupId, this);
  setFocusItem(kNameId);
}

ListDialog::~ListDialog() = default;

// Done on the first build only. layoutItems() must come before enclose(), which reads the members'
// positions, and automatic layout is switched off because the layout has already been made here.
bool ListDialog::buildTemplate() {
  // The group frames its members once they have their places.
  if (!templateBuilt()) {
    layoutItems();
    group_->enclose({kNameId, kSizeId, kMultipleId});
    setAutoLayout(false);
  }
  return DialogBase::buildTemplate();
}

// refresh() and buildSelect() both start from here, so they work on the same SELECT as long as the
// selection has not moved.
DocNode* ListDialog::currentSelect() {
  HtmlView* window = activeWindow();
  return window ? window->findAncestorElement(selectedNode(), window->selectId()) : nullptr;
}

// Any entry being edited is dropped along with the entry fields, so nothing from an earlier SELECT
// can be added to this one. Without a SELECT the list ends up empty, while name, size and the
// multiple box keep their contents.
void ListDialog::refresh() {
  editing_.reset();
  setItemText(kItemTextId, "");
  setItemText(kItemValueId, "");
  setItemValue(kDefaultId, 0);
  entries_.clear();
  HtmlView* window = activeWindow();
  // The SELECT at or above the selection: the one the command replaces.
  ElementNode* select = as_element_node(currentSelect());
  const EditableRules* rules = window && window->document() ? window->document()->elementRules() : nullptr;
  if (select && rules) {
    setItemText(kNameId, specified_text(*select, *rules, "NAME").c_str());
    setItemText(kSizeId, specified_text(*select, *rules, "SIZE").c_str());
    setItemValue(kMultipleId, has_specified(*select, *rules, "MULTIPLE") ? 1 : 0);
    for (DocNode* child = select->firstChild(); child; child = child->next()) {
      Entry entry;
      std::optional<std::string> value;
      // Children that are not OPTIONs are passed over.
      if (!optionProperties(child, *window, &entry.text, &entry.isDefault, &value)) continue;
      // A missing VALUE and an empty one look alike from here on; buildSelect() asks the source
      // element again to tell them apart.
      entry.value = value.value_or("");
      // Points into the page's tree and does not own the node. buildSelect() reads its attributes
      // later, so the node has to stay alive until then or until the next refresh.
      entry.source = child;
      entries_.push_back(std::move(entry));
    }
  }
  refill(-1);
}

// Takes an index into entries_, not a row number; -1 selects nothing.
void ListDialog::refill(int selectedEntry) {
  list_->clearRows();
  for (size_t i = 0; i < entries_.size(); ++i) {
    std::string text = row_text(entries_[i]);
    list_->insertRowWithData(text.c_str(), reinterpret_cast<void*>(i));
  }
  list_->refresh();
  // Rows are found by the index they carry, so the selection does not depend on a row's place
  // matching its entry's.
  for (int row = 0; selectedEntry >= 0 && row < list_->rowCount(); ++row)
    if (reinterpret_cast<intptr_t>(list_->rowData(row)) == selectedEntry) list_->selectRow(row, true);
  enableButtons();
}

// Translates the selected row back to an index into entries_. No selection, or an index outside
// the list, gives -1, which callers take as nothing to do.
int ListDialog::selectedEntry() {
  int row = list_->selection();
  if (row < 0) return -1;
  auto index = reinterpret_cast<intptr_t>(list_->rowData(row));
  return index >= 0 && index < static_cast<intptr_t>(entries_.size()) ? static_cast<int>(index) : -1;
}

void ListDialog::enableButtons() {
  setItemEnabled(!fieldText(kItemTextId).empty(), kAddId);
  setItemEnabled(selectedEntry() >= 0, kRemoveId);
}

// The button states are worked out again after every command, including plain typing that has no
// case here, because the item text decides whether Add is available.
void ListDialog::afterCommand(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kAddId:
      if (!fieldText(kItemTextId).empty()) addEntry();
      break;
    case kRemoveId:
      takeOutSelected();
      break;
    case kUpId:
      moveSelected(-1);
      break;
    case kDownId:
      moveSelected(1);
      break;
    default:
      break;
  }
  enableButtons();
}

void ListDialog::addEntry() {
  Entry entry;
  entry.text = fieldText(kItemTextId);
  entry.value = fieldText(kItemValueId);
  entry.isDefault = boxChecked(kDefaultId);
  // The edited entry keeps its OPTION, so attributes that the dialog does not show are carried
  // into the new one. This has to be read before editing_ is reset.
  if (editing_) entry.source = editing_->source;
  editing_.reset();
  // One default at most, even where several may be chosen.
  if (entry.isDefault)
    for (Entry& earlier : entries_) earlier.isDefault = false;
  // An edited entry also goes to the end rather than back to its old place; refill() then selects
  // it there.
  entries_.push_back(std::move(entry));
  refill(static_cast<int>(entries_.size()) - 1);
  setItemText(kItemTextId, "");
  setItemText(kItemValueId, "");
  setItemValue(kDefaultId, 0);
}

// The entry leaves the list for as long as it is being edited: while it is in editing_,
// buildSelect() does not write it. It comes back through addEntry().
void ListDialog::takeOutSelected() {
  int index = selectedEntry();
  if (index < 0) return;
  // Moved out before the erase, which destroys its place and shifts the later entries down by one.
  editing_ = std::move(entries_[static_cast<size_t>(index)]);
  entries_.erase(entries_.begin() + index);
  setItemText(kItemTextId, editing_->text.c_str());
  setItemText(kItemValueId, editing_->value.c_str());
  setItemValue(kDefaultId, editing_->isDefault ? 1 : 0);
  refill(-1);
}

// The first entry going up changes places with the last, and the last
// going down with the first.
void ListDialog::moveSelected(int step) {
  int index = selectedEntry();
  int count = static_cast<int>(entries_.size());
  if (index < 0 || count < 2) return;
  // With A, B, C and A going up, 0 - 1 = -1 becomes 2, and the swap gives C, B, A: the middle
  // entry stays put. Going down from 2, 3 becomes 0.
  int other = index + step;
  if (other < 0) other = count - 1;
  if (other >= count) other = 0;
  std::swap(entries_[static_cast<size_t>(index)], entries_[static_cast<size_t>(other)]);
  refill(other);
}

// Gives null when there is no SELECT or no rules. Otherwise the caller owns the returned document,
// which is held by a smart pointer until it is complete.
Document* ListDialog::buildSelect() {
  HtmlView* window = activeWindow();
  ElementNode* current = as_element_node(currentSelect());
  Document* page = window ? window->document() : nullptr;
  const EditableRules* rules = page ? page->elementRules() : nullptr;
  if (!current || !rules) return nullptr;
  std::unique_ptr<Document> scratch(Document::withRulesOf(page));
  // Starting from a copy keeps the attributes of the SELECT that have no field here.
  ElementNode* select = copy_with_attributes(*current);
  write_field(*select, *rules, "NAME", fieldText(kNameId));
  write_field(*select, *rules, "SIZE", fieldText(kSizeId));
  write_flag(*select, *rules, "MULTIPLE", boxChecked(kMultipleId));
  DocLocation top(scratch->root(), 0, 0);
  scratch->insertNodeAt(top, select);
  for (const Entry& entry : entries_) {
    // Null for an entry typed in as new, which then starts as an OPTION without attributes.
    ElementNode* source = as_element_node(entry.source);
    auto* option = new ElementNode(window->optionId());
    if (source) option->copyAttributesFrom(*source);
    // An emptied value stays VALUE="" only where the OPTION had a VALUE;
    // without one the OPTION keeps submitting its text.
    bool hadValue = source && has_specified(*source, *rules, "VALUE");
    if (hadValue)
      set_attribute(*option, *rules, "VALUE", entry.value);
    else
      write_field(*option, *rules, "VALUE", entry.value);
    write_flag(*option, *rules, "SELECTED", entry.isDefault);
    option->setText(CountedString(entry.text.c_str()));
    // Worked out afresh for each entry, since every inserted OPTION lengthens the SELECT. An end
    // taken once before the loop would no longer be the end, and the options would lose the order
    // of entries_.
    DocLocation end(select, select->length(), select->length());
    scratch->insertNodeAt(end, option);
  }
  return scratch.release();
}
