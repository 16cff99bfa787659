/*
 * Changes one style at a time: readArguments takes a named property list from a script or a
 * dialog, has its ranges checked and prepares a new record in change_. It must run before doIt,
 * because doIt, undo and redo only swap that record with the style's own through exchange. The
 * derived commands use the same path and replace just the virtual steps: reading the dialog's
 * fields, checking ranges and accepting the style. The read_ helpers prepend the value they read,
 * so the field read last stands first in the list and in the recorded macro.
 */
#include "commands/style/style_property_command.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "commands/style/style_command_failures.h"
#include "commands/style/style_dialog_request.h"
#include "commands/style/style_macro_text.h"
#include "commands/style/style_dialog_refresh.h"
#include "commands/style/shared_options_windows.h"
#include "commands/style/window_styles_context.h"
#include "document/command/command_request.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/style_dialogs/style_list_source.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "styles/display_options.h"
#include "styles/lengths.h"
#include "styles/style_fonts.h"
#include "styles/styleprims.h"
#include "views/docwindow/doc_view.h"

namespace {

// Lengths of the checks, in internal units (1/1152 inch).
constexpr int32_t kMaxFontSize = 127 * 16;          // 127 points
// A point is 1152 / 72 = 16 units, so this allows 960 units in either direction.
constexpr int32_t kMaxRelativeFontSize = 60 * 16;   // 60 points
// The product is formed before the division, so the integer result is exact: 8064 / 2 = 4032
// units.
constexpr int32_t kMaxLineHeight = 1152 * 7 / 2;    // 3.5 inches
// 9216 units.
constexpr int32_t kMaxSpace = 8 * 1152;             // 8 inches
constexpr double kMaxPercent = 500;

void cancel() { raise_failure(&cancel_failure()); }

// The pointer goes into the list itself, so clamping through it changes the list that is later
// applied and recorded. Null means that the list leaves the property alone.
StyleValue* find_value(PropertyList& list, StyleProperty property) {
  for (StyleValue& value : list)
    if (value.property() == property) return &value;
  return nullptr;
}

// The last argument selects the vertical resolution, as it does for to_device_pixels in the
// separation checks.
int32_t vertical_units(const StyleValue& value) { return to_internal_units(value.number(), value.kind(), true); }

// Tells which kinds can be converted and compared as a distance. A percentage or an enumeration
// has no such distance and must be tested before, or let through.
bool is_length(const StyleValue& value) {
  switch (value.kind()) {
    case StyleKind::Pixels: case StyleKind::Points: case StyleKind::Picas: case StyleKind::Millimetres:
    case StyleKind::Centimetres: case StyleKind::Inches: case StyleKind::MachineUnits:
    case StyleKind::PositionCount:
      return true;
    default:
      return false;
  }
}

// Both ends are inclusive. A value that adopts the current one has no number to judge and passes,
// as does any kind that is neither a percentage nor a length.
bool space_in_range(const StyleValue& value) {
  if (value.isAdoptCurrent()) return true;
  if (value.kind() == StyleKind::Percent) return value.number() >= 0 && value.number() <= kMaxPercent;
  if (!is_length(value)) return true;
  int32_t units = vertical_units(value);
  // For example, 9 inches is 10368 units and fails against 9216, while exactly 8 inches passes.
  return units >= 0 && units <= kMaxSpace;
}

// A script's space out of range: a percent within 0..500, a length within
// 0 and `limit` (given in the value's new form).
void clamp_space(StyleValue& value, const StyleValue& below, const StyleValue& above) {
  if (space_in_range(value)) return;
  if (value.kind() == StyleKind::Percent) {
    // So -5 percent becomes 0 and 620 percent becomes 500; the kind stays a percentage.
    value.set(value.number() < 0 ? 0 : kMaxPercent, StyleKind::Percent);
    return;
  }
  // Only lengths reach this point, and they are known to be out of range, so the sign alone tells
  // which end was passed.
  const StyleValue& limit = vertical_units(value) < 0 ? below : above;
  value.set(limit.number(), limit.kind());
  // The limit is an absolute distance. A plus or minus flag left from the script would turn it
  // into a relative one.
  value.setFlags(value.flags() & ~(StyleValue::kRelativePlus | StyleValue::kRelativeMinus));
}

// Parses a field into a new value put at the front of the list; a text
// that cannot be read raises the failure with the bad-number or bad-unit
// index.  Fields the dialog lacks are left out.
void read_length(DialogBase& dialog, int32_t id, StyleProperty property, unsigned permissions, PropertyList& list,
                 StyleFailureTable table, int badNumber) {
  if (!dialog.findItem(id)) return;
  StyleValue value = StyleValue::withProperty(property);
  const char* text = dialog.getItemText(id);
  // A null text is parsed as an empty one, so the parser decides about a blank field in both
  // cases.
  switch (value.parse(text ? text : "", permissions)) {
    case StyleValue::ParseResult::Accepted:
      list.prepend(std::move(value));
      return;
    case StyleValue::ParseResult::BadNumber:
      raise_style_failure(table, badNumber);
      return;
    case StyleValue::ParseResult::BadUnit:
      // The failure tables keep the bad-unit cause right after the bad-number one: a line height
      // read with badNumber 3 raises 3 or 4, and the range check raises 5.
      raise_style_failure(table, badNumber + 1);
      return;
  }
}

// The control's value is stored unchanged, so the dialog's item values have to match the
// property's enumeration values.
void read_enum(DialogBase& dialog, int32_t id, StyleProperty property, PropertyList& list) {
  if (!dialog.findItem(id)) return;
  list.prepend(StyleValue::withEnum(dialog.getItemValue(id), property));
}

// A blank field still adds the property, with an empty text; only a missing control leaves it out.
void read_string(DialogBase& dialog, int32_t id, StyleProperty property, PropertyList& list) {
  if (!dialog.findItem(id)) return;
  const char* text = dialog.getItemText(id);
  list.prepend(StyleValue::withString(text ? text : "", property));
}

// This helper sees no dialog, so the caller must first test that the control exists; otherwise a
// missing toggle would be stored as false.
void read_boolean(bool on, StyleProperty property, PropertyList& list) {
  StyleValue value = StyleValue::withProperty(property);
  value.setBoolean(on);
  list.prepend(std::move(value));
}

// The font-style rows of the Display Options dialog, in row order.
constexpr uint16_t kFontStyleRows[] = {font_style::kBold,        font_style::kItalic,    font_style::kUnderline,
                                       font_style::kStrikethrough, font_style::kSuperscript, font_style::kSubscript,
                                       font_style::kOverbar,     font_style::kToggle,    font_style::kAdoptCurrent};

// With no row selected the property is still added, with no bits set; that differs from a missing
// control, which adds nothing.
void read_font_style(DialogBase& dialog, int32_t id, PropertyList& list) {
  if (!dialog.findItem(id)) return;
  uint16_t bits = 0;
  int row = 0;
  // Row n of the control stands for entry n of kFontStyleRows, so both must keep the same order.
  // Selecting rows 0 and 1 gives kBold | kItalic.
  for (uint16_t bit : kFontStyleRows)
    if (dialog.isListRowSelected(id, row++)) bits |= bit;
  StyleValue value = StyleValue::withProperty(StyleProperty::FontStyle);
  value.setFontStyle(bits);
  list.prepend(std::move(value));
}

void read_font_family(DialogBase& dialog, int32_t id, PropertyList& list) {
  if (!dialog.findItem(id)) return;
  const char* name = dialog.getItemText(id);
  StyleValue value = StyleValue::withProperty(StyleProperty::FontFamily);
  uint16_t face = name && *name ? style_fonts().faceIndex(name) : StyleFonts::kNoFace;
  // A blank name and a lookup that yields kNoFace both end as -1, the stored form of "no face".
  value.setFaceIndex(face == StyleFonts::kNoFace ? -1 : static_cast<int16_t>(face));
  list.prepend(std::move(value));
}

// Starts a parser's result: the style's name with no properties yet. An empty name is not refused
// here; readArguments looks it up like any other.
std::unique_ptr<NamedPropertyList> named_list(DialogBase& dialog, int labelId) {
  return std::make_unique<NamedPropertyList>(dialog_style_name(dialog, labelId).c_str(), PropertyList());
}

}  // namespace

// The dialog's own answer wins over the label, even when a label id is given. With neither, the
// name is empty.
std::string dialog_style_name(DialogBase& dialog, int labelId) {
  if (auto* shown = dynamic_cast<ShownStyle*>(&dialog)) return shown->shownStyleName();
  if (labelId < 0 || !dialog.findItem(labelId)) return std::string();
  const char* text = dialog.getItemText(labelId);
  return text ? text : "";
}

// ---- PropertyCommandBase ----

PropertyCommandBase::PropertyCommandBase(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view), options_(view ? view->displayOptions() : nullptr) {
  setCausesChange(true);
  // The loading flag is sampled once, at construction, so a command created inside a
  // StylesFileLoading scope stays not undoable afterwards.
  setUndoable(!styles_file_loading());
}

PropertyCommandBase::~PropertyCommandBase() {
  // Affixes only the held record refers to go with it.
  DisplayOptions* options = options_;
  // No record is held when the arguments were never read or were refused, and then there is
  // nothing to release.
  if (!options || !change_.record) return;
  uint16_t affixes = change_.record->affixId();
  const StyleRecord* current = options->styleById(change_.style_id);
  // The held record and the style's current one may carry the same affix id; removing it then
  // would leave the style in use pointing at a removed entry. A style that no longer has a record
  // cannot need it.
  if (options->affixes().isLive(affixes) && (!current || current->affixId() != affixes))
    options->affixes().remove(affixes);
}

// Nothing in the display options is changed here: a refusal at any step leaves the style as it
// was, and success only fills list_ and change_.
void PropertyCommandBase::readArguments(CommandRequest& request) {
  DisplayOptions* options = view_->displayOptions();
  bool fromDialog = false;
  if (ArgCursor* cursor = request.argCursor()) {
    list_ = std::make_unique<NamedPropertyList>(parse_style_list(*cursor));
    cursor->finish();
  } else if (DialogBase* dialog = request_dialog(request)) {
    list_ = parseDialog(*dialog);
    fromDialog = true;
  }
  // The list is null when the request has neither an argument list nor a dialog, or when
  // parseDialog gave none.
  if (!list_ || !options) return cancel();
  // Must come before prepare_style_change: clamping edits the list in place, and both the new
  // record and the recorded macro are made from the edited list.
  checkRanges(*list_, fromDialog);
  uint16_t id = options->styleId(list_->name().c_str());
  // The id is validated first, so acceptsStyle is asked only about a style that the options know.
  if (!options->isValidStyleId(id) || !acceptsStyle(id)) return cancel();
  change_ = prepare_style_change(*options, *list_);
}

// A dialog that is no StyleListSource yields null, which readArguments turns into the silent
// cancel.
std::unique_ptr<NamedPropertyList> PropertyCommandBase::parseDialog(DialogBase& dialog) {
  auto* source = dynamic_cast<StyleListSource*>(&dialog);
  return source ? source->propertyList() : nullptr;
}

void PropertyCommandBase::checkRanges(NamedPropertyList& list, bool fromDialog) {
  static const StyleValue zero = StyleValue::withMeasure(0, StyleKind::MachineUnits, StyleProperty::None);
  static const StyleValue eight = StyleValue::withMeasure(kMaxSpace, StyleKind::MachineUnits, StyleProperty::None);
  // The numbers are the causes in the SetProperties table for a dialog's value out of range.
  const std::pair<StyleProperty, int> spaces[] = {{StyleProperty::TopSpace, 0}, {StyleProperty::BottomSpace, 1}};
  for (auto [property, index] : spaces) {
    StyleValue* value = find_value(list.list(), property);
    if (!value || space_in_range(*value)) continue;
    // The first bad value ends the check, so with both spaces wrong the top space is the one
    // reported.
    if (fromDialog) return raise_style_failure(StyleFailureTable::SetProperties, index);
    clamp_space(*value, zero, eight);
  }
}

bool PropertyCommandBase::acceptsStyle(uint16_t) { return true; }

// Works as its own inverse: the record taken out of the style lands in change_, and the next call
// puts it back. That is why doIt, undo and redo can share it.
void PropertyCommandBase::exchange() {
  DisplayOptions* options = view_->displayOptions();
  if (!options) return;
  // The callback hands ownership of the incoming record to the window, which does the replacement.
  exchange_style_change(*options, change_, [this](uint16_t id, std::unique_ptr<StyleRecord> record) {
    return view_->styleChanged(id, std::move(record));
  });
  // A changed conditional rule can change which style any node takes.
  if (change_.has_rule && !view_->displaySuspended()) view_->suspendAndRebuildFormats();
  // These windows use the same options, so the record is already in place for them and only their
  // display has to follow. A window with suspended display is passed over.
  show_in_windows_sharing_options(*view_, [this](DocView& other) {
    if (other.displaySuspended()) return;
    if (change_.has_rule)
      other.suspendAndRebuildFormats();
    else
      other.showStyleChange(change_.style_id);
  });
}

void PropertyCommandBase::doIt() {
  exchange();
  // The count follows the exchanges: do gives +1, undo takes it back to 0 and redo gives +1 again.
  if (DisplayOptions* options = view_->displayOptions()) options->addModifications(1);
  // During a load these commands run once for entry after entry, so the open dialogs are left
  // alone.
  if (!styles_file_loading()) update_shown_style_dialogs(
        {dlg::kDisplayOptions, dlg::kSeparation, dlg::kRuler, dlg::kAffixes, dlg::kColors});
  EditCommand::doIt();
}

void PropertyCommandBase::undo() {
  exchange();
  if (DisplayOptions* options = view_->displayOptions()) options->subtractModifications(1);
  EditCommand::undo();
}

void PropertyCommandBase::redo() {
  exchange();
  if (DisplayOptions* options = view_->displayOptions()) options->addModifications(1);
  EditCommand::redo();
}

// The derived commands inherit this, so a character or ruler change is recorded as a
// set-properties call too. The list is the one left by the range checks, so clamped values are
// recorded.
std::string PropertyCommandBase::makeMacroString() {
  if (!list_) return EditCommand::makeMacroString();
  return set_properties_macro(list_->name(), list_->list());
}

// ---- SetCharacterPropertiesCommand ----

std::unique_ptr<NamedPropertyList> SetCharacterPropertiesCommand::parseDialog(DialogBase& dialog) {
  constexpr auto table = StyleFailureTable::Character;
  // With -1 there is no label to fall back on; the name can come only from a dialog that is a
  // ShownStyle.
  auto list = named_list(dialog, -1);
  PropertyList& values = list->list();
  // The fields are read from last to first, so that the finished list begins with the font family
  // and ends with the format type.
  read_enum(dialog, 130, StyleProperty::FormatType, values);
  read_enum(dialog, 132, StyleProperty::FillMode, values);
  read_enum(dialog, 131, StyleProperty::Justification, values);
  // A line height may be a percentage but not take a minus sign; the font size below takes either
  // sign but no percentage.
  read_length(dialog, 110, StyleProperty::LineHeight,
              StyleValue::kAllowPlus | StyleValue::kAllowAdoptCurrent | StyleValue::kAllowPercent, values, table, 3);
  read_font_style(dialog, 103, values);
  read_length(dialog, 102, StyleProperty::FontSize,
              StyleValue::kAllowPlus | StyleValue::kAllowMinus | StyleValue::kAllowAdoptCurrent, values, table, 0);
  read_font_family(dialog, 101, values);
  return list;
}

void SetCharacterPropertiesCommand::checkRanges(NamedPropertyList& list, bool fromDialog) {
  constexpr auto table = StyleFailureTable::Character;
  if (StyleValue* size = find_value(list.list(), StyleProperty::FontSize); size && !size->isAdoptCurrent()) {
    int32_t units = vertical_units(*size);
    bool relative = size->isRelative();
    // A relative size is a difference and may be negative, so its range lies around 0; an absolute
    // one starts at 0.
    int32_t low = relative ? -kMaxRelativeFontSize : 0;
    int32_t high = relative ? kMaxRelativeFontSize : kMaxFontSize;
    if (units < low || units > high) {
      if (fromDialog) return raise_style_failure(table, 2);
      // A script's size is clamped: 0 or 127 points, -60 or +60 points
      // relative (the sign flag kept).
      double points = relative ? (units < 0 ? -60 : 60) : (units < 0 ? 0 : 127);
      // For example, an absolute 200 points is 3200 units, above 2032, and becomes 127 points; a
      // relative -70 points is -1120 units, below -960, and becomes -60.
      size->set(points, StyleKind::Points);
    }
  }
  StyleValue* height = find_value(list.list(), StyleProperty::LineHeight);
  if (!height || height->isAdoptCurrent() || !fromDialog) return;  // a script's line height stays as given
  // Stays true for a kind that none of the branches below handles.
  bool inRange = true;
  if (height->kind() == StyleKind::Percent) {
    // Rounding comes first, so 500.4 percent passes as 500 and 500.6 fails as 501.
    double percent = std::round(height->number());
    inRange = percent >= 0 && percent <= kMaxPercent;
  } else if (height->kind() == StyleKind::Enumeration) {
    inRange = height->enumValue() >= 0 && height->enumValue() <= 2;
  } else if (is_length(*height)) {
    int32_t units = vertical_units(*height);
    inRange = units >= 0 && units <= kMaxLineHeight;
  }
  // The cause that names the range: "the line height value is out of
  // range".
  if (!inRange) raise_style_failure(table, 5);
}

// ---- SetColorPropertiesCommand ----

std::unique_ptr<NamedPropertyList> SetColorPropertiesCommand::parseDialog(DialogBase& dialog) {
  auto list = named_list(dialog, -1);
  // Both texts are stored as typed, and this class's checkRanges is empty, so no colour name is
  // judged in this command.
  read_string(dialog, 101, StyleProperty::ForegroundColor, list->list());
  read_string(dialog, 102, StyleProperty::BackgroundColor, list->list());
  return list;
}

// ---- SetSeparationPropertiesCommand ----

std::unique_ptr<NamedPropertyList> SetSeparationPropertiesCommand::parseDialog(DialogBase& dialog) {
  constexpr auto table = StyleFailureTable::Separation;
  auto list = named_list(dialog, 106);
  PropertyList& values = list->list();
  // The Special toggle offers only "Tabbed" (bit 0); spaced, page-break,
  // keep and revision-bars keep the style's values.
  if (dialog.findItem(103)) read_boolean((dialog.getItemValue(103) & 1) != 0, StyleProperty::Tabbed, values);
  // No sign is permitted in either space. The causes 3 and 4 here, and 0 and 1 below, leave 5 and
  // 2 for checkRanges.
  read_length(dialog, 102, StyleProperty::BottomSpace, StyleValue::kAllowPercent, values, table, 3);
  read_length(dialog, 101, StyleProperty::TopSpace, StyleValue::kAllowPercent, values, table, 0);
  return list;
}

void SetSeparationPropertiesCommand::checkRanges(NamedPropertyList& list, bool fromDialog) {
  // The test itself still works in internal units, as in the base class; only the value a script's
  // space is clamped to differs, being given in pixels.
  static const StyleValue zero = StyleValue::withMeasure(0, StyleKind::Pixels, StyleProperty::None);
  // 8 inches in pixels at the vertical resolution.
  const StyleValue eight = StyleValue::withMeasure(to_device_pixels(8, StyleKind::Inches, true), StyleKind::Pixels,
                                                   StyleProperty::None);
  const std::pair<StyleProperty, int> spaces[] = {{StyleProperty::TopSpace, 2}, {StyleProperty::BottomSpace, 5}};
  for (auto [property, index] : spaces) {
    StyleValue* value = find_value(list.list(), property);
    if (!value || space_in_range(*value)) continue;
    if (fromDialog) return raise_style_failure(StyleFailureTable::Separation, index);
    clamp_space(*value, zero, eight);
  }
}

// ---- SetRulerPropertiesCommand ----

std::unique_ptr<NamedPropertyList> SetRulerPropertiesCommand::parseDialog(DialogBase& dialog) {
  constexpr auto table = StyleFailureTable::Ruler;
  constexpr unsigned signs = StyleValue::kAllowPlus | StyleValue::kAllowMinus | StyleValue::kAllowAdoptCurrent;
  auto list = named_list(dialog, 111);
  PropertyList& values = list->list();
  read_string(dialog, 105, StyleProperty::Tabs, values);
  // No control stands behind the last indent: a dialog's list sets it to 0 each time. The text is
  // fixed, so the parse result needs no check.
  StyleValue last = StyleValue::withProperty(StyleProperty::LastIndent);
  last.parse("0", signs);
  values.prepend(std::move(last));
  // The causes step by three for each indent, as in the other tables, though this class raises
  // only the first two of each group.
  read_length(dialog, 103, StyleProperty::FirstIndent, signs, values, table, 6);
  read_length(dialog, 102, StyleProperty::RightIndent, signs, values, table, 3);
  read_length(dialog, 101, StyleProperty::LeftIndent, signs, values, table, 0);
  return list;
}

// Only a style of kind 1 is taken. False makes readArguments cancel before a record is prepared.
bool SetRulerPropertiesCommand::acceptsStyle(uint16_t styleId) {
  DisplayOptions* options = view()->displayOptions();
  return options && options->styleKind(styleId) == 1;
}
