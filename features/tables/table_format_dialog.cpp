/*
 * Shows table properties in two dialogs, one for the row, column and cell at the selection and one
 * for a whole table and its defaults, and hands the edited fields on as text. The shared base
 * class binds its GraphicalTable to the active window in update, and the derived showTable fills
 * the fields from the tree. Choices hold an entry index, which small functions turn into a
 * property code and back. Apply is refused while a length field does not parse, and values() then
 * offers the fields as strings in a fixed order that differs between the two dialogs.
 */
#include "features/tables/table_format_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/shell/app_state.h"
#include "features/tables/table_roles.h"
#include "gui/toolkit/choice_item.h"
#include "gui/toolkit/edit_text_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/label_item.h"
#include "libnvlocal/app_services.h"
#include "styles/lengths.h"
#include "styles/style_value.h"
#include "styles/table_units.h"
#include "views/docwindow/doc_view.h"

namespace table_format {

// Entries 0 to 5 are their own codes, but entry 6 stands for code 7, so code 6 has no entry. An
// index outside 0 to 6 means that the current unit is adopted.
int unit_code(int index) {
  if (index >= 0 && index <= 5) return index;
  return index == 6 ? 7 : kAdoptCurrentUnit;
}

// The reverse of unit_code. A code without an entry, such as 6, gives index 7, one past the last
// real unit.
int unit_index(int code) {
  if (code >= 0 && code <= 5) return code;
  return code == 7 ? 6 : 7;
}

// Entries count from 0 and codes from 1, with code 0 for no explicit value. Index 2 gives code 3,
// and code 3 gives index 2 again. Any other code gives index 3, where "AC" stands in the name
// list, and index 3 gives code 0.
int vertical_align_code(int index) { return index >= 0 && index <= 2 ? index + 1 : 0; }
int vertical_align_index(int code) { return code >= 1 && code <= 3 ? code - 1 : 3; }
// The same scheme with five values, so "AC" is index 5 and code 0.
int justification_code(int index) { return index >= 0 && index <= 4 ? index + 1 : 0; }
int justification_index(int code) { return code >= 1 && code <= 5 ? code - 1 : 5; }
// The same scheme with eight values, used for horizontal and vertical rules alike; "AC" is index
// 8. These limits must change together with kRuleNames.
int rule_code(int index) { return index >= 0 && index <= 7 ? index + 1 : 0; }
int rule_index(int code) { return code >= 1 && code <= 8 ? code - 1 : 8; }

namespace {

// Empty text counts as blank too.
bool is_blank(const char* text) {
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

}  // namespace

// Has three outcomes that callers must tell apart: blank or null text gives a default field, text
// that does not parse gives nullopt, and anything else gives a field with empty set to false.
// checkLengths relies on this to accept a field left blank.
std::optional<LengthField> read_length(const char* text, bool allowPercent) {
  LengthField field;
  if (!text || is_blank(text)) return field;
  StyleValue value;
  if (value.parse(text, allowPercent ? StyleValue::kAllowPercent : 0) != StyleValue::ParseResult::Accepted)
    return std::nullopt;
  field.empty = false;
  field.number = value.number();
  // The unit is kept as the plain number of a StyleKind, which converted() casts back.
  field.unit = static_cast<int>(value.kind());
  return field;
}

namespace {

// Goes from one unit to the other by way of whole internal units, so a converted number can be
// rounded. Numbers of zero or less, and numbers already in the wanted unit, come back untouched.
double converted(double number, int from, int to, bool vertical) {
  if (number <= 0 || from == to) return number;
  int32_t units = to_internal_units(number, static_cast<StyleKind>(from), vertical);
  return from_internal_units(units, static_cast<StyleKind>(to), vertical);
}

}  // namespace

TableSize common_table_size(const LengthField& width, const LengthField& height) {
  // The width's unit wins unless it is pixels; then the height's unit is taken. A width in pixels
  // with a height in inches thus gives inches for both, and so does a width in inches with a
  // height in pixels. Both stay in pixels only if both came in pixels.
  const int common = width.unit != static_cast<int>(StyleKind::Pixels) ? width.unit : height.unit;
  TableSize size;
  size.width = converted(width.number, width.unit, common, false);
  // A side without a positive number was not converted, so it keeps its own unit. The height
  // follows the same rule below.
  size.widthUnit = width.number > 0 ? common : width.unit;
  size.height = converted(height.number, height.unit, common, true);
  size.heightUnit = height.number > 0 ? common : height.unit;
  return size;
}

}  // namespace table_format

using table_format::LengthField;
using table_format::read_length;

namespace {

// The visible entries of the choices, in index order; "AC" last.
constexpr const char* kVerticalAlignNames[] = {"Top", "Centered", "Bottom", "AC", nullptr};
// The position of a name is its entry index, so the order must agree with justification_code and
// with kCharJustificationIndex.
constexpr const char* kJustificationNames[] = {"Left", "Both", "Centered", "Right", "Char.", "AC", nullptr};
constexpr const char* kRuleNames[] = {"Single", "Double", "Triple", "Dashed", "Dotted",
                                      "Thick",  "Blank",  "None",   "AC",     nullptr};
// The index of "Char." above, the only justification that uses a character and a position.
constexpr int kCharJustificationIndex = 4;

// Null when nothing is active or when the active document is not a DocView.
DocView* active_window() { return dynamic_cast<DocView*>(active_document()); }

void show_field_error(const char* label, const std::string& text) {
  std::string line = std::string("The ") + label + " \"" + text + "\" is not a valid length.";
  const char* lines[] = {line.c_str(), nullptr};
  show_error_alert(lines);
}

}  // namespace

// The table starts without a document or a view; update binds it to the active window each time,
// so it must not be queried before that.
TableFormatDialog::TableFormatDialog(const char* title, int32_t number, win::HWND owner, bool adoptCurrent)
    : DialogBase(title, owner, nullptr, nullptr, number, false), table_(static_cast<Document*>(nullptr), nullptr), adoptCurrent_(adoptCurrent) {
  // Half as much space again between the lines as the toolkit's own setting.
  setVerticalSpacing(verticalSpacing() * 3 / 2);
}

TableFormatDialog::~TableFormatDialog() = default;

// ---- accessors ----

int TableFormatDialog::getUnit(int32_t id) { return table_format::unit_code(getItemValue(id)); }
void TableFormatDialog::setUnit(int code, int32_t id) { setItemValue(id, table_format::unit_index(code)); }
// Goes from name to code to entry index, with a null name taken as empty text. The other setters
// by name work the same way.
void TableFormatDialog::setUnitByName(const char* name, int32_t id) {
  setUnit(static_cast<int>(unit_code_of(name ? name : "")), id);
}

namespace {
std::string text_or_empty(const char* text) { return text ? text : ""; }
}  // namespace

std::string TableFormatDialog::getWidthText(int32_t id) { return text_or_empty(getItemText(id)); }
void TableFormatDialog::setWidthText(const char* text, int32_t id) { setItemText(id, text ? text : ""); }
std::string TableFormatDialog::getHeightText(int32_t id) { return text_or_empty(getItemText(id)); }
void TableFormatDialog::setHeightText(const char* text, int32_t id) { setItemText(id, text ? text : ""); }
std::string TableFormatDialog::getPositionText(int32_t id) { return text_or_empty(getItemText(id)); }
void TableFormatDialog::setPositionText(const char* text, int32_t id) { setItemText(id, text ? text : ""); }

// Only the first character of the field counts; an empty or missing text gives a zero character.
char TableFormatDialog::getCharacter(int32_t id) {
  const char* text = getItemText(id);
  return text ? text[0] : '\0';
}

// A zero character makes an empty string and so clears the field, the counterpart of what
// getCharacter returns for one.
void TableFormatDialog::setCharacter(char character, int32_t id) {
  const char text[] = {character, '\0'};
  setItemText(id, text);
}

// Returns a code, not an entry index: the first entry gives 1, and "AC" or an index outside the
// list gives 0. The justification and rule getters below follow the same pattern.
int TableFormatDialog::getVerticalAlign(int32_t id) { return table_format::vertical_align_code(getItemValue(id)); }
void TableFormatDialog::setVerticalAlign(int code, int32_t id) { setItemValue(id, table_format::vertical_align_index(code)); }
void TableFormatDialog::setVerticalAlignByName(const char* name, int32_t id) {
  setVerticalAlign(parseVerticalAlign(name ? name : ""), id);
}

int TableFormatDialog::getJustification(int32_t id) { return table_format::justification_code(getItemValue(id)); }
void TableFormatDialog::setJustification(int code, int32_t id) { setItemValue(id, table_format::justification_index(code)); }
void TableFormatDialog::setJustificationByName(const char* name, int32_t id) {
  setJustification(parseJustification(name ? name : ""), id);
}

int TableFormatDialog::getVerticalRule(int32_t id) { return table_format::rule_code(getItemValue(id)); }
void TableFormatDialog::setVerticalRule(int code, int32_t id) { setItemValue(id, table_format::rule_index(code)); }
void TableFormatDialog::setVerticalRuleByName(const char* name, int32_t id) {
  setVerticalRule(parseVerticalRule(name ? name : ""), id);
}

int TableFormatDialog::getHorizontalRule(int32_t id) { return table_format::rule_code(getItemValue(id)); }
void TableFormatDialog::setHorizontalRule(int code, int32_t id) { setItemValue(id, table_format::rule_index(code)); }
void TableFormatDialog::setHorizontalRuleByName(const char* name, int32_t id) {
  setHorizontalRule(parseHorizontalRule(name ? name : ""), id);
}

// ---- building ----

DialogItem* TableFormatDialog::addGroupLabel(int32_t id, const char* text, DialogItem* below) {
  LabelItem* label = new_label(this, id, text, below, nullptr);
  return label;
}

namespace {

// Items of a group stand at the group's indent unless they follow another
// item on its line.
DialogItem* indented(DialogItem* item, DialogItem* rightOf, int indent) {
  // An item to the right of another keeps the place that its neighbour gives it.
  if (!rightOf) item->setHorizontalOffset(indent);
  return item;
}

}  // namespace

DialogItem* TableFormatDialog::addEdit(int32_t id, const char* label, int width, DialogItem* below,
                                       DialogItem* rightOf) {
  return indented(new_edit_text(this, id, label, width, below, rightOf), rightOf, groupIndent());
}

DialogItem* TableFormatDialog::addChoice(int32_t id, const char* label, int width, ChoiceKind kind,
                                         DialogItem* below, DialogItem* rightOf) {
  const char* const* names = kind == ChoiceKind::VerticalAlign   ? kVerticalAlignNames
                             : kind == ChoiceKind::Justification ? kJustificationNames
                                                                 : kRuleNames;
  // The choices show their names where pictures were meant to be: wide
  // enough for the longest name beside the drop-down arrow.
  for (const char* const* name = names; *name; ++name)
    width = std::max(width, static_cast<int>(std::strlen(*name)) + 3);
  // The width asked for is only a minimum. "Centered" has 8 characters, so a vertical alignment
  // choice asked for with 6 becomes 11 wide, while a rule choice asked for with 9 stays at 9
  // because its longest name has 6.
  ChoiceItem* choice = new_choice(this, id, label, width, below, rightOf);
  // Values count up from 0 in the order of the names, which the index and code functions depend
  // on. Without adoptCurrent_ the loop stops before "AC", leaving a vertical alignment choice with
  // values 0 to 2.
  int value = 0;
  for (const char* const* name = names; *name; ++name) {
    // "AC" is always the last entry.
    if (!adoptCurrent_ && !name[1]) break;
    choice->addEntry(*name, value++, nullptr);
  }
  return indented(choice, rightOf, groupIndent());
}

// The command number goes to the Apply button alone; Reset and Cancel carry none. Apply also
// becomes the default button.
void TableFormatDialog::addButtons(DialogItem* below, int16_t command) {
  DialogItem* row[] = {add_apply_button(nullptr, this, command), add_reset_button(nullptr, this),
                       add_cancel_button(nullptr, this)};
  layoutButtons(row, 3, below, nullptr, false);
  setDefaultButton(kApplyId);
}

// There is room for two pairs, and a further one is dropped silently. A dialog must register its
// pairs before followJustification can act on them.
void TableFormatDialog::addCharPair(CharPair pair) {
  if (pairCount_ < 2) pairs_[pairCount_++] = pair;
}

// Enables the character and position fields of each pair only while its justification is "Char.".
// It does not clear them, and values() reads them whatever their state.
void TableFormatDialog::followJustification() {
  for (int i = 0; i < pairCount_; ++i) {
    const bool byCharacter = getItemValue(pairs_[i].justification) == kCharJustificationIndex;
    setItemEnabled(byCharacter, pairs_[i].character);
    setItemEnabled(byCharacter, pairs_[i].position);
  }
}

// ---- showing ----

std::string TableFormatDialog::propertyText(DocNode* node, TableProperty property) {
  // A null node or a missing property becomes empty text, so the show methods can pass on a row or
  // column that was not found, and can take the first character of the result without a test.
  return text_or_empty(node ? table_.property(property, node, nullptr) : nullptr);
}

// Joins number and unit with a space, so "3" with the unit "in" shows as "3 in", and a number
// without a unit is shown alone. Without a number the unit is left out too.
std::string TableFormatDialog::sizeText(DocNode* node, TableProperty number) {
  std::string text = propertyText(node, number);
  if (text.empty()) return text;
  std::string unit = propertyText(node, TableProperty::Units);
  return unit.empty() ? text : text + " " + unit;
}

void TableFormatDialog::update(int /*flag*/) {
  DocView* window = active_window();
  // Without a document window the fields and buttons stay as they were.
  if (!window) return;
  // Bound anew on each update because another window may have become active since the last one.
  table_.bind(window, nullptr);
  // showTable runs only for a graphical table, since it reads the table's parts. If either test
  // fails, Apply and Reset are disabled, so old field contents cannot be applied to something
  // else.
  const bool shown = table_.isGraphical() && showTable();
  setItemEnabled(shown, kApplyId);
  setItemEnabled(shown, kResetId);
  // Must come after showTable, which sets the justifications that it looks at.
  if (shown) followJustification();
}

std::optional<LengthField> TableFormatDialog::lengthOf(int32_t id, bool allowPercent) {
  return read_length(getItemText(id), allowPercent);
}

// Stops at the first field that does not parse, so the user gets one message at a time with the
// focus on the field it names. Blank fields pass.
bool TableFormatDialog::checkLengths() {
  for (auto [id, percent] : lengthFields()) {
    if (lengthOf(id, percent)) continue;
    std::string text = text_or_empty(getItemText(id));
    std::string label = text_or_empty(getItemLabel(id));
    // The label is quoted inside a sentence, so "Width:" has to appear there as "Width".
    if (!label.empty() && label.back() == ':') label.pop_back();
    show_field_error(label.c_str(), text);
    setFocusItem(id);
    // Selecting the whole text lets the user type a replacement at once. The cast skips this step
    // for an item that is not an edit field.
    if (auto* edit = dynamic_cast<EditTextItem*>(editItemById(id))) edit->selectText(0, static_cast<int>(text.size()));
    return false;
  }
  return true;
}

// Reset refills the fields from the document, dropping edits that were not applied, and then
// returns true like the other buttons. Only Apply can be refused, when a length does not parse.
bool TableFormatDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kResetId) update(1);
  if (id == kApplyId) return checkLengths();
  return true;
}

// Choosing another justification changes which fields of its pair may be edited. Other items need
// nothing here, and update makes the same call itself after filling the fields.
void TableFormatDialog::afterCommand(int32_t id, int32_t, int32_t) {
  for (int i = 0; i < pairCount_; ++i)
    if (pairs_[i].justification == id) followJustification();
}

// ---- dialog 25 ----

namespace rcc {
constexpr int32_t kRowLabel = 101, kRowHeight = 102, kRowVAlign = 104, kRowSep = 105, kRowLeftSep = 106;
constexpr int32_t kColumnLabel = 107, kColumnWidth = 108, kColumnJust = 110, kColumnChar = 111, kColumnPos = 112,
                  kColumnColSep = 113, kColumnTopSep = 114;
constexpr int32_t kCellLabel = 115, kCellVAlign = 116, kCellJust = 117, kCellChar = 118, kCellPos = 119,
                  kCellRowSep = 120, kCellColSep = 121;
}  // namespace rcc

RowColumnCellDialog::RowColumnCellDialog(win::HWND owner)
    : TableFormatDialog("Edit Row/Column/Cell Properties", 25, owner, true) {
  using namespace rcc;
  using K = ChoiceKind;
  // The variable at holds the item that the next line goes below, so the order of these calls is
  // the order on screen.
  DialogItem* at = addGroupLabel(kRowLabel, "Row Properties:", nullptr);
  at = addEdit(kRowHeight, heightLabel(), 16, at);
  at = addChoice(kRowVAlign, verticalAlignLabel(), 6, K::VerticalAlign, at);
  at = addChoice(kRowSep, rowSeparatorLabel(), 9, K::HorizontalRule, at);
  at = addChoice(kRowLeftSep, "Column Separator (Left-most):", 9, K::VerticalRule, at);
  at = addGroupLabel(kColumnLabel, "Column Properties:", at);
  at = addEdit(kColumnWidth, widthLabel(), 16, at);
  at = addChoice(kColumnJust, justificationLabel(), 8, K::Justification, at);
  // Character and position share the line of the justification. They are therefore placed below
  // the column width, the item above that line, and to the right of their neighbour. The variable
  // at stays on the justification, so the next choice starts a new line under it.
  DialogItem* chr = addEdit(kColumnChar, characterLabel(), 4, findItem(kColumnWidth), at);
  addEdit(kColumnPos, positionLabel(), 16, findItem(kColumnWidth), chr);
  at = addChoice(kColumnColSep, columnSeparatorLabel(), 9, K::VerticalRule, at);
  at = addChoice(kColumnTopSep, "Row Separator (Top-most):", 9, K::HorizontalRule, at);
  at = addGroupLabel(kCellLabel, "Cell Properties:", at);
  at = addChoice(kCellVAlign, verticalAlignLabel(), 6, K::VerticalAlign, at);
  // Remembers the item above the justification, which the character and position fields need as
  // their upper neighbour.
  DialogItem* above = at;
  at = addChoice(kCellJust, justificationLabel(), 8, K::Justification, at);
  chr = addEdit(kCellChar, characterLabel(), 4, above, at);
  addEdit(kCellPos, positionLabel(), 16, above, chr);
  at = addChoice(kCellColSep, "Column Separator (Right edge):", 9, K::VerticalRule, at);
  at = addChoice(kCellRowSep, "Row Separator (Bottom edge):", 9, K::HorizontalRule, at);
  addButtons(at, 81);
  addCharPair({kColumnJust, kColumnChar, kColumnPos});
  addCharPair({kCellJust, kCellChar, kCellPos});
  // Sets the enabled state from the initial choices, since update may find no window or no table
  // to show.
  followJustification();
}

// Works from the cell around the selection. Without a view, a selected node or an enclosing cell
// it answers false, and update then disables Apply and Reset.
bool RowColumnCellDialog::showTable() {
  DocNode* node = table().view() ? table().view()->selection().node() : nullptr;
  DocNode* cell = node ? table().cellOf(node) : nullptr;
  if (!cell) return false;
  showCellProperties(cell);
  showRowProperties(cell->parent());
  // The column definition is not an ancestor of the cell, so it is found by the cell's column
  // number, whereas the row is simply the cell's parent.
  showColumnProperties(table().nthColumnDef(table().cellColumn(cell)));
  return true;
}

void RowColumnCellDialog::showCellProperties(DocNode* cell) {
  using namespace rcc;
  using P = TableProperty;
  setVerticalAlignByName(propertyText(cell, P::VerticalAlign).c_str(), kCellVAlign);
  setJustificationByName(propertyText(cell, P::Align).c_str(), kCellJust);
  // Missing text yields its terminating zero here, which setCharacter turns into an empty field.
  setCharacter(propertyText(cell, P::AlignCharacter).c_str()[0], kCellChar);
  setPositionText(propertyText(cell, P::CharacterPosition).c_str(), kCellPos);
  setVerticalRuleByName(propertyText(cell, P::ColumnSeparator).c_str(), kCellColSep);
  setHorizontalRuleByName(propertyText(cell, P::RowSeparator).c_str(), kCellRowSep);
}

void RowColumnCellDialog::showColumnProperties(DocNode* column) {
  using namespace rcc;
  using P = TableProperty;
  // Widths and heights are shown with their unit through sizeText, but the character position is a
  // bare number without one.
  setWidthText(sizeText(column, P::Width).c_str(), kColumnWidth);
  setJustificationByName(propertyText(column, P::Align).c_str(), kColumnJust);
  setCharacter(propertyText(column, P::AlignCharacter).c_str()[0], kColumnChar);
  setPositionText(propertyText(column, P::CharacterPosition).c_str(), kColumnPos);
  setVerticalRuleByName(propertyText(column, P::ColumnSeparator).c_str(), kColumnColSep);
  setHorizontalRuleByName(propertyText(column, P::TopSeparator).c_str(), kColumnTopSep);
}

// On a row, the column separator property is the rule at the left-most edge; on a cell or a column
// definition it fills that item's own column separator field.
void RowColumnCellDialog::showRowProperties(DocNode* row) {
  using namespace rcc;
  using P = TableProperty;
  setHeightText(sizeText(row, P::Height).c_str(), kRowHeight);
  setVerticalAlignByName(propertyText(row, P::VerticalAlign).c_str(), kRowVAlign);
  setHorizontalRuleByName(propertyText(row, P::RowSeparator).c_str(), kRowSep);
  setVerticalRuleByName(propertyText(row, P::ColumnSeparator).c_str(), kRowLeftSep);
}

// The flag tells whether a percentage is accepted; here it is for both lengths.
std::vector<std::pair<int32_t, bool>> RowColumnCellDialog::lengthFields() const {
  return {{rcc::kRowHeight, true}, {rcc::kColumnWidth, true}};
}

namespace {
std::string name_or_empty(const char* name) { return name ? name : ""; }
// A zero character must become empty text, not a string of length one that holds a zero byte.
std::string character_text(char c) { return c ? std::string(1, c) : std::string(); }
}  // namespace

// The place in the array is the only thing that identifies a value: 0 to 5 are the cell's, 6 to 11
// the column's and 12 to 15 the row's. Choices are given by name and not by code, with a null name
// turned into empty text. Any reordering has to be matched by whoever reads the array.
std::array<std::string, 16> RowColumnCellDialog::values() {
  using namespace rcc;
  return {name_or_empty(verticalAlignName(getVerticalAlign(kCellVAlign))),
          name_or_empty(justificationName(getJustification(kCellJust))),
          character_text(getCharacter(kCellChar)),
          getPositionText(kCellPos),
          name_or_empty(horizontalRuleName(getHorizontalRule(kCellRowSep))),
          name_or_empty(verticalRuleName(getVerticalRule(kCellColSep))),
          getWidthText(kColumnWidth),
          name_or_empty(justificationName(getJustification(kColumnJust))),
          character_text(getCharacter(kColumnChar)),
          getPositionText(kColumnPos),
          name_or_empty(horizontalRuleName(getHorizontalRule(kColumnTopSep))),
          name_or_empty(verticalRuleName(getVerticalRule(kColumnColSep))),
          getHeightText(kRowHeight),
          name_or_empty(verticalAlignName(getVerticalAlign(kRowVAlign))),
          name_or_empty(horizontalRuleName(getHorizontalRule(kRowSep))),
          name_or_empty(verticalRuleName(getVerticalRule(kRowLeftSep)))};
}

// ---- dialog 26 ----

namespace tpd {
constexpr int32_t kTableLabel = 101, kHeight = 102, kWidth = 103;
constexpr int32_t kRowLabel = 105, kRowHeight = 106, kRowVAlign = 108, kRowSep = 109, kRowLeftSep = 110;
constexpr int32_t kColumnLabel = 111, kColumnWidth = 112, kColumnJust = 114, kColumnChar = 115, kColumnPos = 116,
                  kColumnColSep = 117, kColumnTopSep = 118;
}  // namespace tpd

// Passes false for adoptCurrent, so the choices here have no "AC" entry.
TablePropertiesDialog::TablePropertiesDialog(win::HWND owner)
    : TableFormatDialog("Table Properties", 26, owner, false) {
  using namespace tpd;
  using K = ChoiceKind;
  DialogItem* at = addGroupLabel(kTableLabel, "Table Properties:", nullptr);
  DialogItem* height = addEdit(kHeight, heightLabel(), 16, at);
  addEdit(kWidth, widthLabel(), 16, at, height);
  // Goes below the height and not the width, because the two share one line and the height is its
  // first item.
  at = addGroupLabel(kRowLabel, "Default Row Properties:", height);
  at = addEdit(kRowHeight, heightLabel(), 16, at);
  at = addChoice(kRowVAlign, verticalAlignLabel(), 6, K::VerticalAlign, at);
  at = addChoice(kRowSep, rowSeparatorLabel(), 9, K::HorizontalRule, at);
  at = addChoice(kRowLeftSep, "Column Separator (Left-most):", 9, K::VerticalRule, at);
  at = addGroupLabel(kColumnLabel, "Default Column Properties:", at);
  at = addEdit(kColumnWidth, widthLabel(), 16, at);
  DialogItem* above = at;
  at = addChoice(kColumnJust, justificationLabel(), 8, K::Justification, at);
  DialogItem* chr = addEdit(kColumnChar, characterLabel(), 4, above, at);
  addEdit(kColumnPos, positionLabel(), 16, above, chr);
  at = addChoice(kColumnColSep, columnSeparatorLabel(), 9, K::VerticalRule, at);
  at = addChoice(kColumnTopSep, "Row Separator (Top-most):", 9, K::HorizontalRule, at);
  addButtons(at, 82);
  addCharPair({kColumnJust, kColumnChar, kColumnPos});
  // As in the other dialog, the pair has to be registered first.
  followJustification();
}

// Needs no selected cell, because update has already found a graphical table. The row defaults are
// read from the rows container and the column defaults from the column definitions container, not
// from any single row or column.
bool TablePropertiesDialog::showTable() {
  showTableSize(table().body());
  showDefaultRow(table().rowsElement());
  showDefaultColumn(table().columnDefsElement());
  return true;
}

void TablePropertiesDialog::showTableSize(DocNode* body) {
  setHeightText(sizeText(body, TableProperty::Height).c_str(), tpd::kHeight);
  setWidthText(sizeText(body, TableProperty::Width).c_str(), tpd::kWidth);
}

void TablePropertiesDialog::showDefaultRow(DocNode* rows) {
  using namespace tpd;
  using P = TableProperty;
  setHeightText(sizeText(rows, P::Height).c_str(), kRowHeight);
  setVerticalAlignByName(propertyText(rows, P::VerticalAlign).c_str(), kRowVAlign);
  setHorizontalRuleByName(propertyText(rows, P::RowSeparator).c_str(), kRowSep);
  setVerticalRuleByName(propertyText(rows, P::ColumnSeparator).c_str(), kRowLeftSep);
}

void TablePropertiesDialog::showDefaultColumn(DocNode* columns) {
  using namespace tpd;
  using P = TableProperty;
  setWidthText(sizeText(columns, P::Width).c_str(), kColumnWidth);
  setJustificationByName(propertyText(columns, P::Align).c_str(), kColumnJust);
  setCharacter(propertyText(columns, P::AlignCharacter).c_str()[0], kColumnChar);
  std::string position = propertyText(columns, P::CharacterPosition);
  // A missing position is shown as "0" here, while the row, column and cell dialog leaves its
  // field empty.
  setPositionText(position.empty() ? "0" : position.c_str(), kColumnPos);
  setVerticalRuleByName(propertyText(columns, P::ColumnSeparator).c_str(), kColumnColSep);
  setHorizontalRuleByName(propertyText(columns, P::TopSeparator).c_str(), kColumnTopSep);
}

// The table's own width and height are parsed without percentages, so a text like "50%" is
// accepted only for the default row height and column width.
std::vector<std::pair<int32_t, bool>> TablePropertiesDialog::lengthFields() const {
  return {{tpd::kWidth, false}, {tpd::kHeight, false}, {tpd::kRowHeight, true}, {tpd::kColumnWidth, true}};
}

// The order is not that of the other dialog: 0 and 1 are the table's width and height, 2 to 5 the
// row defaults and 6 to 11 the column defaults. Within the column group the position comes before
// the character, and in both groups the column separator comes before the row separator.
std::array<std::string, 12> TablePropertiesDialog::values() {
  using namespace tpd;
  return {getWidthText(kWidth),
          getHeightText(kHeight),
          getHeightText(kRowHeight),
          name_or_empty(verticalAlignName(getVerticalAlign(kRowVAlign))),
          name_or_empty(verticalRuleName(getVerticalRule(kRowLeftSep))),
          name_or_empty(horizontalRuleName(getHorizontalRule(kRowSep))),
          getWidthText(kColumnWidth),
          name_or_empty(justificationName(getJustification(kColumnJust))),
          getPositionText(kColumnPos),
          character_text(getCharacter(kColumnChar)),
          name_or_empty(verticalRuleName(getVerticalRule(kColumnColSep))),
          name_or_empty(horizontalRuleName(getHorizontalRule(kColumnTopSep)))};
}
