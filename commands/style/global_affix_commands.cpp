/*
 * Reads new page margins and line counts, or a style's prefix and suffix, from a script's argument
 * list or a dialog, checks them and swaps them with what the display options hold. readArguments
 * must run first, since it fills the side that exchange puts in. doIt, undo and redo then run the
 * same exchange and differ in how they count the modification. As the swap leaves the former state
 * in the command, the macro texts are built from the options, which hold the new state after doIt.
 */
#include "commands/style/global_affix_commands.h"

#include <memory>
#include <string>

#include "commands/style/style_command_failures.h"
#include "commands/style/style_dialog_refresh.h"
#include "commands/style/style_dialog_request.h"
#include "commands/style/window_styles_context.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/style_dialogs/style_list_source.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "styles/display_options.h"
#include "styles/lengths.h"
#include "styles/styleprims.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

constexpr uint16_t kNone = DisplayOptions::kNone;

void cancel() { raise_failure(&cancel_failure()); }

StyleValue count_value(uint16_t count, StyleProperty property, StyleKind kind) {
  return StyleValue::withMeasure(count, kind, property);
}

// A margin field: a length without sign, percent or adopt-current.
void read_margin(DialogBase& dialog, int32_t id, StyleValue& value, int badNumber) {
  // The property is kept across the parse and put back, because it is all that tells
  // setGlobalProperty which margin the value is.
  StyleProperty property = value.property();
  const char* text = dialog.getItemText(id);
  switch (value.parse(text ? text : "", 0)) {
    case StyleValue::ParseResult::Accepted:
      break;
    case StyleValue::ParseResult::BadNumber:
      raise_style_failure(StyleFailureTable::Global, badNumber);
      break;
    case StyleValue::ParseResult::BadUnit:
      // The Global table has the units message right after the value message, so the right
      // margin's 2 becomes 3 here.
      raise_style_failure(StyleFailureTable::Global, badNumber + 1);
      break;
  }
  value.setProperty(property);
}

bool margin_in_range(const StyleValue& margin, int32_t units) {
  // Converted once, to the internal units the margins are compared in. A margin of exactly the
  // limit passes; 0 and negative lengths do not.
  static const int32_t kMax = to_internal_units(4000, StyleKind::Pixels, false);
  return !margin.isAdoptCurrent() && units > 0 && units <= kMax;
}

int32_t horizontal_units(const StyleValue& value) { return to_internal_units(value.number(), value.kind(), false); }

}  // namespace

// ---- SetGlobalPropertiesCommand ----

SetGlobalPropertiesCommand::SetGlobalPropertiesCommand(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(!styles_file_loading());
}

void SetGlobalPropertiesCommand::readArguments(CommandRequest& request) {
  DisplayOptions* options = view_->displayOptions();
  if (!options) return cancel();
  const GlobalStyleRecord& global = options->global();
  // The options' present values are the starting point, so whatever the request leaves out is put
  // back unchanged by exchange. The order is fixed at 0 left, 1 right, 2 widow, 3 orphan: the
  // dialog branch and the range checks go by these positions.
  values_.clear();
  values_.append(global.leftMargin()).setProperty(StyleProperty::LeftMargin);
  values_.append(global.rightMargin()).setProperty(StyleProperty::RightMargin);
  values_.append(count_value(global.widowLines(), StyleProperty::WidowLines, StyleKind::MachineUnits));
  values_.append(count_value(global.orphanLines(), StyleProperty::OrphanLines, StyleKind::MachineUnits));
  if (ArgCursor* cursor = request.argCursor()) {
    PropertyList list = parse_global_style_list(*cursor);
    cursor->finish();
    // Matching is by property: an entry for some other property changes nothing here, and of two
    // entries for the same property the later one stands.
    for (const StyleValue& given : list)
      for (StyleValue& value : values_)
        if (value.property() == given.property()) value.copyFrom(given);
  } else if (DialogBase* dialog = request_dialog(request)) {
    // The right field is read first, so its message is the one raised when both fields are wrong.
    read_margin(*dialog, 102, values_[1], 2);
    read_margin(*dialog, 101, values_[0], 0);
  } else {
    return cancel();
  }
  // Comparing in internal units lets a left margin in inches be set against a right one in points.
  // Equal margins are refused as well.
  int32_t leftUnits = horizontal_units(values_[0]);
  int32_t rightUnits = horizontal_units(values_[1]);
  if (!margin_in_range(values_[0], leftUnits)) return raise_style_failure(StyleFailureTable::Global, 4);
  if (!margin_in_range(values_[1], rightUnits)) return raise_style_failure(StyleFailureTable::Global, 5);
  if (rightUnits <= leftUnits) return raise_style_failure(StyleFailureTable::Global, 6);
}

void SetGlobalPropertiesCommand::exchange() {
  DisplayOptions* options = view_->displayOptions();
  if (!options) return;
  // Undo runs this same loop, so it depends on setGlobalProperty leaving the former value in the
  // reference it is given.
  for (StyleValue& value : values_) options->setGlobalProperty(value);
  // While the display is suspended only the options change. Otherwise the document is formatted
  // again before the views are invalidated and the selection is redone, so that both work from the
  // new margins.
  if (!view_->displaySuspended()) {
    view_->resetFormatting();
    view_->reformatAll();
    for (ViewWindow* view : view_->views()) view->invalidateDocRect(nullptr);
    view_->reselect();
  }
  if (!styles_file_loading()) update_shown_style_dialogs({dlg::kGlobalMargins});
}

void SetGlobalPropertiesCommand::doIt() {
  exchange();
  view_->displayOptions()->addModifications(1);
  EditCommand::doIt();
}

void SetGlobalPropertiesCommand::undo() {
  exchange();
  view_->displayOptions()->subtractModifications(1);
  EditCommand::undo();
}

void SetGlobalPropertiesCommand::redo() {
  exchange();
  view_->displayOptions()->addModifications(1);
  EditCommand::redo();
}

std::string SetGlobalPropertiesCommand::makeMacroString() {
  DisplayOptions* options = view_->displayOptions();
  if (!options) return EditCommand::makeMacroString();
  // Read from the options and not from values_, which holds the former values once the command is
  // done. The margins are copied, so setting their property here leaves the options alone.
  const GlobalStyleRecord& global = options->global();
  StyleValue left = global.leftMargin();
  StyleValue right = global.rightMargin();
  left.setProperty(StyleProperty::LeftMargin);
  right.setProperty(StyleProperty::RightMargin);
  // The line counts as plain numbers.
  std::string text = " \n\t(";  // appended: GCC 12 -O3 warns falsely on a literal + string
  text += left.toText() + "\n\t " + right.toText() + "\n\t " +
                     count_value(global.widowLines(), StyleProperty::WidowLines, StyleKind::Pixels).toText() +
                     "\n\t " +
                     count_value(global.orphanLines(), StyleProperty::OrphanLines, StyleKind::Pixels).toText() + ")";
  return format_command_call(commandName(), text.c_str(), false);
}

// ---- SetAffixesCommand ----

SetAffixesCommand::SetAffixesCommand(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view), options_(view ? view->displayOptions() : nullptr) {
  setCausesChange(true);
  setUndoable(true);
}

void SetAffixesCommand::readArguments(CommandRequest& request) {
  DisplayOptions* options = view_->displayOptions();
  if (!options) return cancel();
  std::string prefix, suffix;
  if (ArgCursor* cursor = request.argCursor()) {
    const char* name = cursor->getString();
    const char* before = cursor->getString();
    const char* after = cursor->getString();
    cursor->finish();
    // The list is read to its end before the name is looked up. A name without a valid style is
    // reported in an alert, and the cancel that follows ends the request.
    styleId_ = options->styleId(name ? name : "");
    if (!options->isValidStyleId(styleId_)) {
      const char* lines[] = {"Can not get style sheet for", name ? name : "", nullptr};
      show_error_alert(lines);
      return cancel();
    }
    prefix = before ? before : "";
    suffix = after ? after : "";
  } else if (DialogBase* dialog = request_dialog(request)) {
    auto* shown = dynamic_cast<ShownStyle*>(dialog);
    // A dialog that is no ShownStyle gives kNone in place of an id, and the validity check below
    // decides whether the request goes on.
    styleId_ = shown ? shown->shownStyleId() : kNone;
    if (!options->isValidStyleId(styleId_)) return cancel();
    const char* before = dialog->getItemText(101);
    const char* after = dialog->getItemText(102);
    prefix = before ? before : "";
    suffix = after ? after : "";
  } else {
    return cancel();
  }
  // Two empty texts leave kNone here, and exchange then takes the style's affixes away. If just
  // one text is given, a record is still made, with the other text empty.
  affixId_ = kNone;
  if (prefix.empty() && suffix.empty()) return;
  auto record = std::make_unique<AffixRecord>(options->styleId(".AFFIX"));
  record->setPrefix(prefix.c_str());
  record->setSuffix(suffix.c_str());
  // The command keeps only the id. The record is reached through the options' affixes, where
  // release later removes whichever id is then held.
  affixId_ = options->affixes().add(record);
}

void SetAffixesCommand::exchange() {
  DisplayOptions* options = view_->displayOptions();
  StyleRecord* record = options ? options->styleById(styleId_) : nullptr;
  if (!record) return;
  // With the style at record 7 and the command at 12, doing leaves the style at 12 and the command
  // at 7. Undo runs the same steps and puts 7 back.
  uint16_t held = record->affixId();
  record->setAffixId(affixId_);
  affixId_ = held;
  view_->stylesChangedForElement(styleId_, true);
  view_->reselect();
}

void SetAffixesCommand::doIt() {
  exchange();
  view_->displayOptions()->addModifications(1);
  update_shown_style_dialogs({dlg::kAffixes});
  EditCommand::doIt();
}

void SetAffixesCommand::undo() {
  exchange();
  view_->displayOptions()->subtractModifications(1);
  EditCommand::undo();
}

void SetAffixesCommand::redo() {
  exchange();
  view_->displayOptions()->addModifications(1);
  EditCommand::redo();
}

void SetAffixesCommand::release() {
  DisplayOptions* options = options_;
  // After an undo the held id is that of the new affixes, so those are the ones that go. With
  // kNone there is nothing to remove, and an id that is no longer live is passed over so that it
  // is not removed twice.
  if (options && affixId_ != kNone && options->affixes().isLive(affixId_)) options->affixes().remove(affixId_);
  EditCommand::release();
}

std::string SetAffixesCommand::makeMacroString() {
  DisplayOptions* options = view_->displayOptions();
  // Looked up through the style, since affixId_ holds the former record after doIt. A missing
  // record or text is written as an empty string, which readArguments takes as none when the macro
  // is run.
  AffixRecord* affixes = options ? options->affixesOfStyle(styleId_) : nullptr;
  const char* name = options ? options->styleName(styleId_) : "";
  std::string prefix = affixes && affixes->prefix() ? affixes->prefix() : "";
  std::string suffix = affixes && affixes->suffix() ? affixes->suffix() : "";
  return "(set-properties \"" + escape_macro_string(name) + "\"\n\t((prefix \"" + escape_macro_string(prefix.c_str()) +
         "\")\n\t (suffix \"" + escape_macro_string(suffix.c_str()) + "\")))";
}
