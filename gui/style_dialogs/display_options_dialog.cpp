/*
 * Shows a style's font and layout properties and turns the edited fields back into a property
 * list. StylePropertiesDialog handles what both dialogs share, the face, size and style rows, and
 * calls fillFormat and readFormat for the rest. DisplayOptionsDialog adds the block format fields,
 * and DefaultDisplayOptionsDialog adds margins and tabs for the default style. Reading goes
 * through readLength, which parses one field and appends it, after which the caller checks the
 * range. Each kind of error has its own failure number, counted up from a base number per field.
 */
#include "gui/style_dialogs/display_options_dialog.h"

#include <cmath>
#include <string>
#include <utility>

#include "gui/style_dialogs/display_options_failure.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "styles/display_options.h"
#include "styles/lengths.h"
#include "styles/property_list.h"
#include "styles/ruler_record.h"
#include "styles/style_fonts.h"
#include "styles/style_record.h"
#include "styles/style_value.h"
#include "styles/tab_stop_list.h"

namespace {

constexpr int kHelpContext = 21;
constexpr const char* kAdoptCurrent = "Adopt Current";

// Limits of the range checks, in internal units (1/1152 inch).
constexpr int32_t kMaxFontSize = 127 * 16;         // 127 points
// A point is 16 units, 1152 / 72, so this is 960 units. It bounds a relative size in both
// directions, from -60 to +60 points.
constexpr int32_t kMaxRelativeFontSize = 60 * 16;  // 60 points
constexpr int32_t kMaxLineHeight = 1152 * 7 / 2;   // 3.5 inches
constexpr double kMaxPercent = 500;
constexpr int32_t kMaxIndent = 14 * 1152;          // 14 inches
// This too bounds both directions, from -8064 to +8064 units.
constexpr int32_t kMaxRelativeIndent = 7 * 1152;   // 7 inches

// The fill choice's rows give the fill modes 2, 1 and 0.
constexpr int32_t kFillModes[] = {2, 1, 0};
// The position in this table is the enumeration value that a line height stores, so the order must
// not change.
constexpr const char* kLineHeights[] = {"Single", "Double", "Triple"};

// Tells whether a value can be converted to internal units. The range checks let other kinds
// through, apart from those that line_height_in_range handles itself.
bool is_length(StyleKind kind) {
  switch (kind) {
    case StyleKind::Pixels: case StyleKind::Points: case StyleKind::Picas: case StyleKind::Millimetres:
    case StyleKind::Centimetres: case StyleKind::Inches: case StyleKind::MachineUnits:
    case StyleKind::PositionCount:
      return true;
    case StyleKind::Percent: case StyleKind::AdoptCurrent: case StyleKind::Boolean: case StyleKind::Enumeration:
    case StyleKind::FaceIndex: case StyleKind::FontStyle: case StyleKind::String:
      return false;
  }
  return false;
}

// The minus sign of a relative value is kept in a flag. Taking the negative of the absolute value
// gives the right sign whether or not the number is negative too: 3 points with the flag set
// become -48.
int32_t units_of(const StyleValue& value, bool vertical) {
  int32_t units = to_internal_units(value.number(), value.kind(), vertical);
  return (value.flags() & StyleValue::kRelativeMinus) ? -std::abs(units) : units;
}

// A font size without a unit counts in points, as the style records take
// it (the Size entries "8" to "24" are points).
bool font_size_in_range(const StyleValue& size) {
  if (size.isAdoptCurrent() || !is_length(size.kind())) return true;
  // A bare number arrives as Pixels, so both kinds are multiplied by 16 here and do not go through
  // the pixel conversion. The entry 12 gives 192 units; 127 gives 2032, just within the limit, and
  // 128 gives 2048 and is refused.
  const bool points = size.kind() == StyleKind::Pixels || size.kind() == StyleKind::Points;
  int32_t units = points ? static_cast<int32_t>(std::lround(size.number() * 16)) : units_of(size, true);
  if (points && (size.flags() & StyleValue::kRelativeMinus)) units = -std::abs(units);
  if (size.isRelative()) return units >= -kMaxRelativeFontSize && units <= kMaxRelativeFontSize;
  return units >= 0 && units <= kMaxFontSize;
}

bool line_height_in_range(const StyleValue& height) {
  if (height.kind() == StyleKind::Percent) {
    // The percentage is rounded before it is compared, so 500.4 counts as 500 and passes, while
    // 500.5 becomes 501 and fails.
    double percent = std::round(height.number());
    return percent >= 0 && percent <= kMaxPercent;
  }
  if (height.kind() == StyleKind::Enumeration) return height.enumValue() >= 0 && height.enumValue() <= 2;
  if (!is_length(height.kind())) return true;
  int32_t units = units_of(height, true);
  return units >= 0 && units <= kMaxLineHeight;
}

// Indents are measured horizontally, hence the false passed to units_of. An absolute indent must
// lie between 0 and 14 inches, whereas a relative one may be negative.
bool indent_in_range(const StyleValue& indent) {
  if (!is_length(indent.kind())) return true;
  int32_t units = units_of(indent, false);
  if (indent.isRelative()) return units >= -kMaxRelativeIndent && units <= kMaxRelativeIndent;
  return units >= 0 && units <= kMaxIndent;
}

// Named heights are shown with the words of the choice, so the value 1 reads Double. Other values
// use their own display text.
std::string line_height_text(const StyleValue& height) {
  if (height.kind() == StyleKind::Enumeration && height.enumValue() >= 0 && height.enumValue() <= 2)
    return kLineHeights[height.enumValue()];
  return height.displayText();
}

}  // namespace

// A row's position in this table is also its row number in the list. fill and chosenStyleBits both
// rely on that to pair a row with its bit.
std::vector<StylePropertiesDialog::StyleRow> display_options_style_rows() {
  return {{"Bold", font_style::kBold},           {"Italic", font_style::kItalic},
          {"Underlined", font_style::kUnderline}, {"Strike through", font_style::kStrikethrough},
          {"Superscript", font_style::kSuperscript}, {"Subscript", font_style::kSubscript},
          {"OverBar", font_style::kOverbar},      {"Toggle", font_style::kToggle},
          {kAdoptCurrent, font_style::kAdoptCurrent}};
}

std::vector<StylePropertiesDialog::StyleRow> default_display_options_style_rows() {
  return {{"Bold", font_style::kBold}, {"Italic          ", font_style::kItalic}, {"Underlined", font_style::kUnderline}};
}

// ---- StylePropertiesDialog ----

StylePropertiesDialog::StylePropertiesDialog(const char* title, win::HWND owner, int32_t number,
                                             std::vector<StyleRow> rows)
    : ShownStyleDialog(title, owner, number), rows_(std::move(rows)) {
  // The default style's dialog offers no Adopt Current entry.
  const bool adopt = number != dlg::kDefaultDisplayOptions;
  fontLabel_ = new_label(this, kFontLabelId, "Font:");
  ChoiceItem* name = new_choice(this, kNameId, "Name:", 27, fontLabel_, nullptr);
  if (adopt) addChoiceEntry(kNameId, kAdoptCurrent, 0);
  StyleFonts& fonts = style_fonts();
  // Where Adopt Current takes entry 0, the faces move up by one, so face 0 is entry 1. fill has to
  // apply the same shift.
  for (int i = 0; i < fonts.faceCount(); ++i) addChoiceEntry(kNameId, fonts.faceName(i), i + (adopt ? 1 : 0));
  EditStackItem* size = new_edit_stack(this, kSizeId, "Size:", 13, name, nullptr);
  int i = 0;
  if (adopt) addEditStackEntry(kSizeId, kAdoptCurrent, i++);
  for (const char* text : {"8", "9", "10", "12", "14", "18", "24"}) addEditStackEntry(kSizeId, text, i++);
  DialogItem* column[] = {name, size};
  alignLabelledColumn(column, 2, fontLabel_, nullptr);
  // The Colors dialog opens beside this one, which stays open with what
  // was typed in it until it is applied.
  auto* colors = new ButtonItem("Colors...", nullptr, nullptr, kColorsId, this, false, 0);
  colors->placeBelow(size, false);
  colors->placeRightOf(nullptr, false);
  const int widths[] = {20};
  ListItem* list = new_list_item(this, kStyleRowsId, "Style:", 1, widths, colors, nullptr, 4, true, false);
  list->setSortColumn(0);  // the rows stand for their bits in table order
  for (const StyleRow& row : rows_) list->insertRowText(row.text);
  styleRows_ = list;
}

// Combines the bits of the selected rows, so selecting Bold and Italic gives kBold | kItalic, and
// no selection gives 0.
uint16_t StylePropertiesDialog::chosenStyleBits() {
  uint16_t bits = 0;
  for (size_t row = 0; row < rows_.size(); ++row)
    if (isListRowSelected(kStyleRowsId, static_cast<int>(row))) bits |= rows_[row].bit;
  return bits;
}

void StylePropertiesDialog::showValue(int32_t id, const StyleValue& value) {
  setItemText(id, value.displayText().c_str());
}

void StylePropertiesDialog::fill() {
  const StyleRecord* record = shownRecord();
  // With no record to show, the fields keep what they hold.
  if (!record) return;
  const FontFormat& font = record->font();
  const uint16_t bits = font.styleBits();
  auto* list = static_cast<ListItem*>(listItemById(kStyleRowsId));
  list->clearRows();
  for (const StyleRow& row : rows_) list->insertRowText(row.text);
  list->refresh();
  // Rows are set one by one to selected or not, so the selection matches the record's bits
  // exactly.
  for (size_t row = 0; row < rows_.size(); ++row)
    selectListRow(kStyleRowsId, static_cast<int>(row), (bits & rows_[row].bit) != 0);
  // Looks at the first entry itself to learn whether the faces are shifted by one in this dialog.
  const bool adopt = findItem(kNameId) && getItemEntryText(kNameId, 0) &&
                     std::string(getItemEntryText(kNameId, 0)) == kAdoptCurrent;
  const int face = font.faceIndex();
  // A negative face index stands for no face of its own and selects entry 0, which is Adopt
  // Current where the dialog has it. With the shift, face 2 selects entry 3.
  setItemValue(kNameId, face < 0 ? 0 : face + (adopt ? 1 : 0));
  const StyleValue& size = font.sizeValue();
  // The default style's dialog cannot show Adopt Current, so a size that is not set appears as 12
  // point.
  if (!adopt && size.isAdoptCurrent())
    setItemText(kSizeId, "12 point");
  else
    showValue(kSizeId, size);
  setItemEnabled(shownOptions() != nullptr, kColorsId);
  fillFormat(*record);
}

// Returns null for a missing or empty field and appends nothing, so the property is simply absent
// from the list. Otherwise the pointer refers to the entry just appended; the callers finish with
// it before they append to the same list again.
const StyleValue* StylePropertiesDialog::readLength(int32_t id, StyleProperty property, unsigned permissions,
                                                    int badNumber, PropertyList& list) {
  if (!findItem(id)) return nullptr;
  const char* text = getItemText(id);
  if (!text || !*text) return nullptr;
  StyleValue value = StyleValue::withProperty(property);
  // badNumber reports an unreadable number and badNumber + 1 a wrong unit. Callers with a range
  // check use badNumber + 2 for it: for the size, these are 0, 1 and 2.
  switch (value.parse(text, permissions)) {
    case StyleValue::ParseResult::Accepted:
      return &list.append(std::move(value));
    case StyleValue::ParseResult::BadNumber:
      raise_display_options_failure(badNumber);
      return nullptr;
    case StyleValue::ParseResult::BadUnit:
      raise_display_options_failure(badNumber + 1);
      return nullptr;
  }
  return nullptr;
}

// Collects the fields into one list under the shown style's name. The subclass's format properties
// come first, then style bits, size and face. Without display options there is no style to change
// and the result is null.
std::unique_ptr<NamedPropertyList> StylePropertiesDialog::propertyList() {
  if (!shownOptions()) return nullptr;
  PropertyList list;
  readFormat(list);
  StyleValue style = StyleValue::withProperty(StyleProperty::FontStyle);
  style.setFontStyle(chosenStyleBits());
  list.append(std::move(style));
  if (const StyleValue* size =
          readLength(kSizeId, StyleProperty::FontSize,
                     StyleValue::kAllowPlus | StyleValue::kAllowMinus | StyleValue::kAllowAdoptCurrent, 0, list);
      size && !font_size_in_range(*size))
    raise_display_options_failure(2);
  const char* name = getItemText(kNameId);
  uint16_t face = name && *name ? style_fonts().faceIndex(name) : StyleFonts::kNoFace;
  StyleValue family = StyleValue::withProperty(StyleProperty::FontFamily);
  // A name that is empty or belongs to no known face is stored as -1, the same negative index that
  // fill shows as entry 0.
  family.setFaceIndex(face == StyleFonts::kNoFace ? -1 : static_cast<int16_t>(face));
  list.append(std::move(family));
  return std::make_unique<NamedPropertyList>(shownStyleName().c_str(), std::move(list));
}

void StylePropertiesDialog::itemChanged(int32_t id, int32_t) {
  // The button only issues the command; this dialog is not applied or closed by it.
  if (id == kColorsId) run_command(nullptr, cmd::kColorProperties);
  if (id == kHelpId) show_help_context(kHelpContext);
}

// ---- DisplayOptionsDialog ----

DisplayOptionsDialog::DisplayOptionsDialog(win::HWND owner, int32_t number)
    : StylePropertiesDialog("Display Options", owner, number, display_options_style_rows()) {
  DialogItem* right = findItem(kNameId);
  RadioGroupItem* format = new_radio_group(this, kFormatTypeId, "Format Type:", fontColumnTop(), right);
  addToggleEntry(kFormatTypeId, "Inline", 0);
  // The value 1 for Block is the same number as the record's kind and the FormatType value, so it
  // passes between them unchanged.
  addToggleEntry(kFormatTypeId, "Block", 1);
  ChoiceItem* fill = new_choice(this, kFillId, "Fill:", 16, format, right);
  int row = 0;
  // The row order has to match kFillModes, which readFormat indexes with the chosen row.
  for (const char* text : {"Fill", "No Fill", kAdoptCurrent}) addChoiceEntry(kFillId, text, row++);
  ChoiceItem* alignment = new_choice(this, kAlignmentId, "Alignment:", 16, fill, right);
  row = 0;
  // The first four rows are the justification values 0 to 3 as stored; row 4 is Adopt Current.
  for (const char* text : {"Left", "Right", "Center", "Both", kAdoptCurrent}) addChoiceEntry(kAlignmentId, text, row++);
  EditTextItem* above = new_edit_text(this, kSpaceAboveId, "Space Above:", 16, alignment, right);
  EditTextItem* below = new_edit_text(this, kSpaceBelowId, "Space Below:", 16, above, right);
  EditStackItem* height = new_edit_stack(this, kLineHeightId, "Line Height:", 13, below, right);
  int i = 0;
  for (const char* text : {"Single", "Double", "Triple", kAdoptCurrent}) addEditStackEntry(kLineHeightId, text, i++);
  EditTextItem* left = new_edit_text(this, kLeftIndentId, "Left indent:", 16, height, right);
  EditTextItem* rightIndent = new_edit_text(this, kRightIndentId, "Right indent:", 16, left, right);
  EditTextItem* first = new_edit_text(this, kFirstIndentId, "First indent:", 16, rightIndent, right);
  DialogItem* column[] = {format, fill, alignment, above, below, height, left, rightIndent, first};
  alignLabelledColumn(column, 9, fontColumnTop(), right);
  DialogItem* buttons[] = {add_apply_button(nullptr, this, cmd::kSetProperties), add_reset_button(nullptr, this),
                           add_cancel_button(nullptr, this), add_help_button(nullptr, this)};
  layoutButtons(buttons, 4, first, nullptr, false);
  setDefaultButton(kApplyId);
}

void DisplayOptionsDialog::update(int flag) {
  ShownStyleDialog::update(flag);
  setTitle(title_for("%s Display Options", "Display Options", active_document_window()).c_str());
}

void DisplayOptionsDialog::enableBlockFields(bool on) {
  for (int32_t id : kBlockFieldIds) setItemEnabled(on, id);
}

// An inline style has no block values to show, so its text fields are emptied as well as disabled.
// This keeps the values of a block style shown earlier from staying visible.
void DisplayOptionsDialog::fillFormat(const StyleRecord& record) {
  const bool block = record.kind() == 1;
  setItemValue(kFormatTypeId, block ? 1 : 0);
  enableBlockFields(block);
  if (!block) {
    for (int32_t id : {kLineHeightId, kLeftIndentId, kRightIndentId, kFirstIndentId, kSpaceAboveId, kSpaceBelowId})
      setItemText(id, "");
    return;
  }
  setItemText(kLineHeightId, line_height_text(record.paragraph().lineHeight()).c_str());
  const RulerRecord& ruler = shownOptions()->rulerOf(record);
  showValue(kLeftIndentId, ruler.indent(0));
  showValue(kRightIndentId, ruler.indent(1));
  showValue(kFirstIndentId, ruler.indent(2));
  showValue(kSpaceAboveId, record.topSeparation());
  showValue(kSpaceBelowId, record.bottomSeparation());
  const int fill = record.fillMode();
  // Reverses kFillModes: mode 2 is row 0 and mode 1 is row 1. Any other mode shows as Adopt
  // Current.
  setItemValue(kFillId, fill == 2 ? 0 : fill == 1 ? 1 : 2);
  const int justification = record.justification();
  setItemValue(kAlignmentId, justification >= 0 && justification <= 3 ? justification : 4);
}

void DisplayOptionsDialog::readFormat(PropertyList& list) {
  const bool block = blockChosen();
  list.append(StyleValue::withEnum(block ? 1 : 0, StyleProperty::FormatType));
  if (!block) return;  // an inline style has none of the block fields
  constexpr unsigned signs = StyleValue::kAllowPlus | StyleValue::kAllowMinus | StyleValue::kAllowAdoptCurrent;
  // A line height may be a percentage or carry a plus, but minus is not among the permissions. Its
  // failures are 3, 4 and, for the range, 5.
  if (const StyleValue* height =
          readLength(kLineHeightId, StyleProperty::LineHeight,
                     StyleValue::kAllowPlus | StyleValue::kAllowAdoptCurrent | StyleValue::kAllowPercent, 3, list);
      height && !line_height_in_range(*height))
    raise_display_options_failure(5);
  const int32_t fill = getItemValue(kFillId);
  // A choice without a valid row counts as row 2, Adopt Current, so the index never leaves the
  // table. The alignment below falls back to 4 in the same way.
  list.append(StyleValue::withEnum(kFillModes[fill >= 0 && fill <= 2 ? fill : 2], StyleProperty::FillMode));
  const int32_t alignment = getItemValue(kAlignmentId);
  list.append(StyleValue::withEnum(alignment >= 0 && alignment <= 4 ? alignment : 4, StyleProperty::Justification));
  const std::pair<int32_t, StyleProperty> indents[] = {{kLeftIndentId, StyleProperty::LeftIndent},
                                                       {kRightIndentId, StyleProperty::RightIndent},
                                                       {kFirstIndentId, StyleProperty::FirstIndent}};
  // Each indent takes three failure numbers: the left one 13 to 15, the right one 16 to 18 and the
  // first one 19 to 21. The order of the table above therefore decides which field a number refers
  // to.
  int badNumber = 13;
  for (auto [id, property] : indents) {
    const StyleValue* indent = readLength(id, property, signs, badNumber, list);
    if (indent && !indent_in_range(*indent)) raise_display_options_failure(badNumber + 2);
    badNumber += 3;
  }
  // The spaces accept percentages but no signs. They use two numbers each, 22 and 23 above, 24 and
  // 25 below.
  readLength(kSpaceAboveId, StyleProperty::TopSpace, StyleValue::kAllowPercent, 22, list);
  readLength(kSpaceBelowId, StyleProperty::BottomSpace, StyleValue::kAllowPercent, 24, list);
}

void DisplayOptionsDialog::itemChanged(int32_t id, int32_t value) {
  if (id == kFormatTypeId) {
    // Switching the format type only enables or disables the block fields. Their contents stay, so
    // changing back to Block does not lose what was typed.
    enableBlockFields(value == 1);
    return;
  }
  StylePropertiesDialog::itemChanged(id, value);
}

// ---- DefaultDisplayOptionsDialog ----

namespace {

// The line the right margin is measured from: 3999 points from the left
// edge (3999 pixels for a value in pixels), in the value's own unit.
double right_line_in(StyleKind kind) {
  if (kind == StyleKind::Pixels || kind == StyleKind::PositionCount) return 3999;
  // 3999 points are 63984 units, so a value in inches is measured from about 55.54.
  return from_internal_units(3999 * 16, kind, false);
}

}  // namespace

DefaultDisplayOptionsDialog::DefaultDisplayOptionsDialog(win::HWND owner)
    : StylePropertiesDialog("Display Options", owner, dlg::kDefaultDisplayOptions, default_display_options_style_rows()) {
  DialogItem* right = findItem(kNameId);
  EditTextItem* left = new_edit_text(this, kLeftMarginId, "Left margin:", 20, fontColumnTop(), right);
  EditTextItem* rightMargin = new_edit_text(this, kRightMarginId, "Right margin:", 20, left, right);
  EditTextItem* tabs = new_edit_text(this, kTabsId, "Tabs:", 40, rightMargin, right);
  DialogItem* column[] = {left, rightMargin, tabs};
  alignLabelledColumn(column, 3, fontColumnTop(), right);
  DialogItem* buttons[] = {add_apply_button(nullptr, this, cmd::kSetProperties), add_reset_button(nullptr, this),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 3, fontColumnBottom(), nullptr, false);
  setDefaultButton(kApplyId);
}

// This dialog always shows the .DEFAULT entry of the window's style options, or no style when the
// window has none.
uint16_t DefaultDisplayOptionsDialog::styleToShow(DocumentWindowLink& window) {
  DisplayOptions* options = window.styleOptions();
  return options ? options->styleId(".DEFAULT") : kNoStyle;
}

void DefaultDisplayOptionsDialog::fillFormat(const StyleRecord& record) {
  if (record.kind() != 1) {
    for (int32_t id : {kLeftMarginId, kRightMarginId, kTabsId}) setItemText(id, "");
    return;
  }
  const RulerRecord& ruler = shownOptions()->rulerOf(record);
  showValue(kLeftMarginId, ruler.indent(0));
  const StyleValue& indent = ruler.indent(1);
  // The record stores the right edge as an indent from the far line, but the user sees a margin
  // from the left edge. Only an absolute length can be subtracted; for other values the field is
  // left empty.
  if (is_length(indent.kind()) && !indent.isRelative()) {
    StyleValue margin = indent;
    // An indent of 3459 points shows as a margin of 3999 - 3459 = 540 points.
    margin.set(right_line_in(indent.kind()) - indent.number(), indent.kind());
    showValue(kRightMarginId, margin);
  } else {
    setItemText(kRightMarginId, "");
  }
  TabStopList* stops = shownOptions()->tabListOf(record);
  setItemText(kTabsId, stops ? stops->text().c_str() : "");
}

void DefaultDisplayOptionsDialog::readFormat(PropertyList& list) {
  // The default style is always written as a block, which is what lets it carry margins and tabs.
  list.append(StyleValue::withEnum(1, StyleProperty::FormatType));
  const StyleValue* left = readLength(kLeftMarginId, StyleProperty::LeftIndent, 0, 6, list);
  int32_t leftUnits = 0;
  if (left) {
    leftUnits = units_of(*left, false);
    // A left margin must not be negative and must stay short of the 3999 pixel line. leftUnits is
    // kept for the comparison with the right margin.
    if (leftUnits < 0 || to_device_pixels(left->number(), left->kind(), false) >= 3999)
      raise_display_options_failure(8);
  }
  // The right margin is parsed into a list of its own because the typed value is not what the
  // style stores. Only the indent computed from it below goes into the caller's list.
  PropertyList margins;
  if (const StyleValue* margin = readLength(kRightMarginId, StyleProperty::RightIndent, 0, 9, margins)) {
    const double line = right_line_in(margin->kind());
    if (margin->number() < 0 || margin->number() > line) raise_display_options_failure(11);
    // Both margins are measured from the left edge, so the right one must be the larger. They are
    // compared in internal units because they may be typed in different units: 1 inch against 72
    // points is 1152 on both sides and fails.
    if (left && units_of(*margin, false) <= leftUnits) raise_display_options_failure(12);
    StyleValue indent = *margin;
    // The reverse of the step in fillFormat: a margin of 540 points is stored as an indent of 3459
    // points.
    indent.set(line - margin->number(), margin->kind());
    list.append(std::move(indent));
  }
  if (findItem(kTabsId)) {
    const char* tabs = getItemText(kTabsId);
    // Tabs are appended even when the field is empty, whereas an empty length field is left out of
    // the list.
    list.append(StyleValue::withString(tabs ? tabs : "", StyleProperty::Tabs));
  }
}
