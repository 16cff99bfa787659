/*
 * Builds the table dialogs and carries values between their fields and the active document window.
 * Insert Table remembers the window whose table sets fill its type list, and its getters answer
 * the choices straight from the fields. Edit Table and Cell Spans are groups of buttons that each
 * send a command. The cell and row property forms load a table part's attributes in update and
 * check the typed values against the document's rules on Apply.
 */
#include "features/tables/table_editing_dialogs.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>

#include "app/shell/app_state.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "features/tables/table_element_set.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/color_choice.h"
#include "gui/toolkit/edit_text_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/label_item.h"
#include "gui/toolkit/pointer_button_item.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

// Null when there is no active document or when it is not a DocView, so callers have to test the
// answer.
DocView* active_window() { return dynamic_cast<DocView*>(active_document()); }

// A button that issues its command and leaves the dialog open.
ButtonItem* command_button(DialogBase* dialog, int32_t id, const char* caption, int16_t command) {
  return new ButtonItem(caption, nullptr, nullptr, id, dialog, false, command);
}

}  // namespace

// ---- Insert Table ----

InsertTableDialog::InsertTableDialog(win::HWND owner) : DialogBase("Insert Table", owner, nullptr, nullptr, 27, false) {
  // The last two arguments name the item above and the item to the left, so an item must be made
  // before another can be placed by it.
  DialogItem* rows = new_edit_text(this, kRowsId, "Number of Rows:", 10, nullptr, nullptr);
  DialogItem* columns = new_edit_text(this, kColumnsId, "Number of Columns:", 10, nullptr, rows);
  DialogItem* height = new_edit_text(this, kHeightId, "Height:", 16, rows, nullptr);
  DialogItem* width = new_edit_text(this, kWidthId, "Width:", 16, rows, height);
  // The width stands under the number of columns.
  width->placeRightOf(columns, true);
  DialogItem* label = new_label(this, kTypeLabelId, "Table Type:", width, nullptr);
  DialogItem* type = new_choice(this, kTypeId, "", 60, label, nullptr);
  // The button carries a pointer to this dialog's choices along with the command, so the pointer
  // is good only while the dialog exists.
  DialogItem* buttons[] = {new PointerButtonItem("Insert", kInsertId, this, cmd::kInsertTable,
                                                 const_cast<InsertTableChoices*>(static_cast<const InsertTableChoices*>(&choices_))),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, type, nullptr, false);
  setDefaultButton(kInsertId);
  setFocusItem(kRowsId);
}

// Missing text, or text without a leading number, gives 0; "12 rows" gives 12.
int32_t InsertTableDialog::number(int32_t id) {
  const char* text = getItemText(id);
  return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

StyleValue InsertTableDialog::length(int32_t id) {
  const char* text = getItemText(id);
  StyleValue value;
  value.parse(text ? text : "", StyleValue::kAllowPercent);
  return value;
}

int32_t InsertTableDialog::rowCount() { return number(kRowsId); }
int32_t InsertTableDialog::columnCount() { return number(kColumnsId); }
StyleValue InsertTableDialog::tableWidth() { return length(kWidthId); }
StyleValue InsertTableDialog::tableHeight() { return length(kHeightId); }

// The chosen value is an index into the window's table sets. Null comes back when no window is
// held or the index lies outside the list, which covers an empty list too.
const TableElementSet* InsertTableDialog::elementSet() {
  if (!window_) return nullptr;
  int index = getItemValue(kTypeId);
  const std::vector<TableElementSet*>& sets = window_->tableSets();
  return index >= 0 && static_cast<size_t>(index) < sets.size() ? sets[static_cast<size_t>(index)] : nullptr;
}

// Joins the element names of the roles with dashes, each cut to 9 characters. A missing name
// leaves its place empty, so the position still tells the role: TABLE, no name, COL, BODY, ROW and
// CELL give "TABLE--COL-BODY-ROW-CELL".
std::string InsertTableDialog::typeName(const TableElementSet& set) {
  const EditableRules* rules = set.rules() ? &set.rules()->elementRules() : nullptr;
  std::string text;
  for (TableRole role : {TableRole::Body, TableRole::ColumnDefs, TableRole::ColumnDef, TableRole::Rows,
                         TableRole::Row, TableRole::Cell}) {
    const char* name = rules ? rules->elementName(set.id(role)) : nullptr;
    // The role test matters when the Body name is missing: the text is still empty at the next
    // role, yet the dash must be added to mark the empty first place.
    if (!text.empty() || role != TableRole::Body) text += '-';
    text += std::string(name ? name : "").substr(0, 9);
  }
  return text;
}

void InsertTableDialog::update(int flag) {
  DocView* window = active_window();
  // The list is refilled only for another window or a nonzero flag, which keeps the user's choice
  // of type otherwise. seen_ lets the first call through even when both windows are null.
  if (seen_ && window == window_ && !flag) return;
  seen_ = true;
  window_ = window;
  const bool hasSets = window && !window->tableSets().empty();
  // Set before the return below, so that losing the window also disables the Insert button.
  setItemEnabled(hasSets, kInsertId);
  clearChoiceEntries(kTypeId);
  if (!window) return;
  int n = 0;
  // The entries are numbered from 0 in the order of the window's list; elementSet uses that number
  // as its index.
  for (const TableElementSet* set : window->tableSets()) addChoiceEntry(kTypeId, typeName(*set).c_str(), n++);
  setItemValue(kTypeId, 0);
}

// Drops the held window so that elementSet cannot reach its table sets any more. Clearing seen_
// makes the next update refill the list even if no window is active then.
void InsertTableDialog::windowDocumentGoing(DocumentWindowLink* window) {
  if (window_ && static_cast<DocumentWindowLink*>(window_) == window) {
    window_ = nullptr;
    seen_ = false;
  }
}

// ---- Edit Table ----

EditTableDialog::EditTableDialog(win::HWND owner) : DialogBase("Edit Table", owner, nullptr, nullptr, 28, false) {
  struct Row {
    int32_t id;
    const char* caption;
    int16_t command;
  };
  static constexpr Row kButtons[] = {
      {101, "&Insert Row Above", cmd::kInsertRowAbove},      {102, "I&nsert Row Below", cmd::kInsertRowBelow},
      {103, "&Delete Row", cmd::kDeleteRow},                 {104, "In&sert Column Left", cmd::kInsertColumnLeft},
      {105, "Ins&ert Column Right", cmd::kInsertColumnRight}, {106, "De&lete Column", cmd::kDeleteColumn},
  };
  // One place more than there are command buttons, for the cancel button added last.
  DialogItem* column[std::size(kButtons) + 1] = {};
  size_t n = 0;
  for (const Row& row : kButtons) column[n++] = command_button(this, row.id, row.caption, row.command);
  column[n++] = add_cancel_button(nullptr, this);
  layoutButtons(column, static_cast<int>(n), nullptr, nullptr, true);
  setPinned(true);
}

// ---- Cell Spans ----

namespace {

// One button of a cross: its item id, caption, bitmap name and the command it sends.
struct SpanButton {
  int32_t id;
  const char* caption;
  const char* picture;
  int16_t command;
};

// Up (top), left, right, down (bottom), as each group lists them.
constexpr SpanButton kExtend[] = {{108, "Extend Up", "ExtUp", cmd::kExtendCellUp},
                                  {106, "Extend Left", "ExtLeft", cmd::kExtendCellLeft},
                                  {105, "Extend Right", "ExtRight", cmd::kExtendCellRight},
                                  {107, "Extend Down", "ExtDown", cmd::kExtendCellDown}};
// cross reads these rows by position, not by id, so their order is the layout: the first becomes
// the top button and the last the bottom one.
constexpr SpanButton kContract[] = {{104, "Contract from Top", "ConTop", cmd::kContractCellFromTop},
                                    {102, "Contract from Left", "ConLeft", cmd::kContractCellFromLeft},
                                    {101, "Contract from Right", "ConRight", cmd::kContractCellFromRight},
                                    {103, "Contract from Bottom", "ConBot", cmd::kContractCellFromBottom}};

ButtonItem* picture_button(DialogBase* dialog, const SpanButton& b) {
  ButtonItem* button = command_button(dialog, b.id, b.caption, b.command);
  // When the bitmap does not load, the button keeps its caption as its face.
  if (win::HBITMAP face = dialog->loadBitmap(b.picture)) button->setFace(face);
  return button;
}

// The group's label, then a cross: the top button alone, indented by half
// of (its width + 10), left and right below it, the bottom one under the
// top one.  Answers the bottom button.
DialogItem* cross(DialogBase* dialog, int32_t labelId, const char* label, const SpanButton (&b)[4],
                  DialogItem* rightOf) {
  LabelItem* heading = new_label(dialog, labelId, label, nullptr, rightOf);
  ButtonItem* top = picture_button(dialog, b[0]);
  ButtonItem* left = picture_button(dialog, b[1]);
  ButtonItem* right = picture_button(dialog, b[2]);
  ButtonItem* bottom = picture_button(dialog, b[3]);
  // For a button 40 wide the indent is (40 + 10) / 2 = 25, which centres the top button over two
  // such buttons standing 10 apart.
  const int indent = (top->width() + 10) / 2;
  top->placeBelow(heading, false);
  left->placeBelow(top, false);
  right->placeBelow(top, false);
  right->placeRightOf(left, false);
  bottom->placeBelow(left, false);
  // A group with a left neighbour is placed against it and adds the indent to the offset this
  // gives. The first group has no neighbour, so its top button is measured from the dialog's left
  // margin.
  if (rightOf) {
    left->placeRightOf(rightOf, false);
    top->placeRightOf(rightOf, false);
    top->setHorizontalOffset(top->horizontalOffset() + indent);
    bottom->placeRightOf(top, true);
  } else {
    left->placeRightOf(nullptr, false);
    top->placeRightOf(nullptr, false);
    top->setHorizontalOffset(dialog->leftMargin() + indent);
    bottom->placeRightOf(top, true);
  }
  // The right button is the one that reaches furthest, so the next group can be placed against it.
  return right;
}

}  // namespace

CellSpansDialog::CellSpansDialog(win::HWND owner) : DialogBase("Cell Spans", owner, nullptr, nullptr, 32, false) {
  setHorizontalSpacing(horizontalSpacing() / 3);
  // The extend group has to be made first, because the contract group is placed to the right of
  // the button it returns.
  DialogItem* extendRight = cross(this, 109, "Extend Cell:", kExtend, nullptr);
  cross(this, 110, "Contract Cell:", kContract, extendRight);
  ButtonItem* cancel = add_cancel_button(nullptr, this);
  // Items 107 and 106 are Extend Down and Extend Left. They are found by id, since cross returns
  // only one of its buttons, and they exist only after the first cross call.
  cancel->placeBelow(findItem(107), false);
  cancel->setVerticalOffset(2 * topMargin());
  cancel->placeRightOf(findItem(106), true);
  setPinned(true);
}

// ---- Cell Properties, Row Properties ----

namespace {

constexpr const char* kUnspecified = "Unspecified";
constexpr const char* kVerticalEntries[] = {kUnspecified, "TOP", "MIDDLE", "BOTTOM"};
constexpr const char* kHorizontalEntries[] = {kUnspecified, "LEFT", "CENTER", "JUSTIFY", "RIGHT"};

// Ignores case, so a typed "unspecified" counts like the list entry. Comparing the lengths first
// keeps the loop within both texts, and the casts are needed because tolower is undefined for
// negative char values.
bool is_unspecified(const std::string& text) {
  if (text.size() != std::char_traits<char>::length(kUnspecified)) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(kUnspecified[i])))
      return false;
  return true;
}

void show_lines(const std::string& message) {
  // The alert takes a list of C strings ended by null; the pointer borrows from message, which
  // outlives the call.
  const char* lines[] = {message.c_str(), nullptr};
  show_error_alert(lines);
}

}  // namespace

// Builds both forms: cells picks the title, the dialog number and the Apply command, and adds the
// width and height fields. table_ starts without a document; update and checkFields pass it to
// html_table_part along with the window active at that moment.
CellPropertiesDialog::CellPropertiesDialog(bool cells, win::HWND owner)
    : DialogBase(cells ? "Cell Properties" : "Row Properties", owner, nullptr, nullptr, cells ? 34 : 35, false),
      cells_(cells),
      table_(static_cast<Document*>(nullptr), nullptr) {
  std::vector<DialogItem*> column;
  column.push_back(new_edit_stack(this, kVAlignId, "Vertical Alignment:", 20, nullptr, nullptr));
  column.push_back(new_edit_stack(this, kAlignId, "Horizontal Alignment:", 20, nullptr, nullptr));
  if (cells) {
    column.push_back(new_edit_text(this, kWidthId, "Width:", 20, nullptr, nullptr));
    column.push_back(new_edit_text(this, kHeightId, "Height:", 20, nullptr, nullptr));
  }
  column.push_back(new_check_box(this, kNoWrapId, "NoWrap", nullptr, nullptr));
  DialogItem* color = new_edit_text(this, kColorId, "BGColor:", 10, nullptr, nullptr);
  column.push_back(color);
  alignLabelledColumn(column.data(), static_cast<int>(column.size()), nullptr, nullptr);
  int n = 0;
  for (const char* entry : kVerticalEntries) addEditStackEntry(kVAlignId, entry, n++);
  n = 0;
  for (const char* entry : kHorizontalEntries) addEditStackEntry(kAlignId, entry, n++);
  // Made with command 0, since its work is done in canClose, which knows it by its id.
  ButtonItem* choose = command_button(this, kChooseId, "Choose...", 0);
  choose->placeBelow(findItem(kNoWrapId), false);
  choose->placeRightOf(color, false);
  DialogItem* row[] = {add_apply_button(nullptr, this, cells ? cmd::kCellProperties : cmd::kTableProperties),
                       add_reset_button(nullptr, this), add_cancel_button(nullptr, this)};
  layoutButtons(row, 3, color, nullptr, false);
  setDefaultButton(kApplyId);
}

std::string CellPropertiesDialog::fieldText(int32_t id) {
  const char* t = getItemText(id);
  return t ? t : "";
}

// "Unspecified" is a display text and not a value of the attribute, so it is turned into an empty
// string here; other text is passed on as typed.
std::string CellPropertiesDialog::horizontalAlignment() {
  std::string t = fieldText(kAlignId);
  return is_unspecified(t) ? std::string() : t;
}

std::string CellPropertiesDialog::verticalAlignment() {
  std::string t = fieldText(kVAlignId);
  return is_unspecified(t) ? std::string() : t;
}

// Pairs each attribute with its value and the item it came from, so that checkFields can lead the
// user back to the right field. The row form leaves out width and height, as it has no such items.
// A ticked NoWrap box gives the value "NOWRAP", an unticked one an empty string.
std::vector<HtmlCellValues::Field> CellPropertiesDialog::fields() {
  std::vector<Field> out = {{"ALIGN", kAlignId, horizontalAlignment()}, {"VALIGN", kVAlignId, verticalAlignment()}};
  if (cells_) {
    out.push_back({"WIDTH", kWidthId, fieldText(kWidthId)});
    out.push_back({"HEIGHT", kHeightId, fieldText(kHeightId)});
  }
  out.push_back({"NOWRAP", kNoWrapId, getItemValue(kNoWrapId) > 0 ? "NOWRAP" : ""});
  out.push_back({"BGCOLOR", kColorId, fieldText(kColorId)});
  return out;
}

// Loads the fields from the part's attributes, whatever the flag. Without a part, Apply and Reset
// are disabled and the fields keep what they show.
void CellPropertiesDialog::update(int) {
  DocNode* part = html_table_part(table_, active_window(), cells_);
  setItemEnabled(part != nullptr, kApplyId);
  setItemEnabled(part != nullptr, kResetId);
  if (!part) return;
  auto value = [&](const char* name) {
    const char* t = table_.getAttribute(name, part, nullptr);
    // An absent attribute reads as empty; a std::string must not be built from a null pointer.
    return std::string(t ? t : "");
  };
  std::string align = value("ALIGN");
  std::string valign = value("VALIGN");
  // The reverse of horizontalAlignment: an empty attribute is shown as "Unspecified", which reads
  // back as empty.
  setItemText(kAlignId, align.empty() ? kUnspecified : align.c_str());
  setItemText(kVAlignId, valign.empty() ? kUnspecified : valign.c_str());
  if (cells_) {
    setItemText(kWidthId, value("WIDTH").c_str());
    setItemText(kHeightId, value("HEIGHT").c_str());
  }
  // The box stands for the attribute being present with a value: anything but an empty text ticks
  // it.
  setItemValue(kNoWrapId, value("NOWRAP").empty() ? 0 : 1);
  setItemText(kColorId, value("BGCOLOR").c_str());
}

// Stops at the first value the rules reject, shows the message and moves the focus to that field,
// so errors are met one at a time in the order of fields(). Without a part or rules it answers
// false with no message.
bool CellPropertiesDialog::checkFields() {
  DocView* window = active_window();
  DocNode* part = html_table_part(table_, window, cells_);
  const EditableRules* rules = window && window->document() ? window->document()->elementRules() : nullptr;
  if (!part || !rules) return false;
  for (Field& field : fields()) {
    std::optional<std::string> error = html_attribute_error(*rules, part->elementId(), field.attribute, field.value);
    if (!error) continue;
    show_lines(*error);
    setFocusItem(field.id);
    // The cast gives null for an item that is not an EditTextItem, and then only the focus moves.
    // Otherwise the whole text is selected, ready to be typed over.
    if (auto* edit = dynamic_cast<EditTextItem*>(editItemById(field.id)))
      edit->selectText(0, static_cast<int>(fieldText(field.id).size()));
    return false;
  }
  return true;
}

// Does the work of Reset and Choose by their ids and answers true for them. Only Apply can answer
// false, when checkFields finds no part or rules, or rejects a value.
bool CellPropertiesDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kResetId:
      update(1);
      return true;
    case kChooseId:
      // A null answer from the color choice leaves the field as it was.
      if (const char* chosen = choose_color_text(fieldText(kColorId).c_str(), handle())) setItemText(kColorId, chosen);
      return true;
    case kApplyId:
      return checkFields();
    default:
      return true;
  }
}
