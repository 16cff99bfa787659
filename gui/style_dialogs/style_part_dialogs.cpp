/*
 * Builds the Separation, Ruler, Affixes and Global dialogs and fills their fields from the display
 * options. The first three inherit ShownStyleDialog, which chooses the style and then calls their
 * fill; Global has no style and does its own tracking of the window's options in update. Values go
 * one way here, from the records into the fields as display text. The way back is the command
 * number given to each Apply button.
 */
#include "gui/style_dialogs/style_part_dialogs.h"

#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "styles/affix_record.h"
#include "styles/display_options.h"
#include "styles/global_style_record.h"
#include "styles/ruler_record.h"
#include "styles/style_record.h"
#include "styles/tab_stop_list.h"

namespace {

// The command is what differs between the four dialogs' button rows. The last field is passed as
// the item the row is laid out against, so this has to be called after the fields are made.
void add_style_buttons(DialogBase* dialog, int16_t command, WindowBase* below) {
  DialogItem* buttons[] = {add_apply_button(nullptr, dialog, command), add_reset_button(nullptr, dialog),
                           add_cancel_button(nullptr, dialog)};
  dialog->layoutButtons(buttons, 3, below, nullptr, false);
  dialog->setDefaultButton(1);
}

}  // namespace

// ---- SeparationDialog ----

SeparationDialog::SeparationDialog(win::HWND owner, int32_t number) : ShownStyleDialog("Separation", owner, number) {
  // Made with empty text; fill puts the style's name in once a style is shown. Each later item
  // receives the one before it, so the creation order cannot be shuffled freely.
  LabelItem* name = new_label(this, kNameLabelId, "");
  EditTextItem* top = new_edit_text(this, kTopSpaceId, "Top space:", 20, name, nullptr);
  EditTextItem* bottom = new_edit_text(this, kBottomSpaceId, "Bottom space:", 20, top, nullptr);
  DialogItem* column[] = {top, bottom};
  alignLabelledColumn(column, 2, name, nullptr);
  ToggleItem* special = new_toggle(this, kSpecialId, "Special:", bottom, nullptr);
  special->setLabelAbove(true);
  // The entries of the four-place table up to its first empty place.
  const char* const entries[] = {"Tabbed", "", "Absolute", "Relative"};
  for (int i = 0; i < 4 && *entries[i]; ++i) addToggleEntry(kSpecialId, entries[i], i);
  add_style_buttons(this, cmd::kSeparationProperties, special);
}

void SeparationDialog::fill() {
  const StyleRecord* record = shownRecord();
  // Without a record the fields stay as they were.
  if (!record) return;
  setItemText(kNameLabelId, shownStyleName().c_str());
  setItemValue(kSpecialId, record->hasBoolean(StyleRecord::kTabbed) ? 1 : 0);
  // Kind 1 is the block case. It enables the two spaces and disables Special; another kind does
  // the reverse, so the two groups are never enabled together.
  const bool block = record->kind() == 1;
  setItemEnabled(block, kTopSpaceId);
  setItemEnabled(block, kBottomSpaceId);
  setItemEnabled(!block, kSpecialId);
  // A style that is not a block gets blank spaces, so values of a block style shown earlier do not
  // linger in the disabled fields.
  setItemText(kTopSpaceId, block ? record->topSeparation().displayText().c_str() : "");
  setItemText(kBottomSpaceId, block ? record->bottomSeparation().displayText().c_str() : "");
}

// ---- RulerDialog ----

RulerDialog::RulerDialog(win::HWND owner, int32_t number) : ShownStyleDialog("Ruler", owner, number) {
  LabelItem* name = new_label(this, kNameLabelId, "");
  EditTextItem* left = new_edit_text(this, kLeftIndentId, "Left indent:", 20, name, nullptr);
  EditTextItem* right = new_edit_text(this, kRightIndentId, "Right indent:", 20, left, nullptr);
  EditTextItem* first = new_edit_text(this, kFirstIndentId, "First indent:", 20, right, nullptr);
  EditTextItem* tabs = new_edit_text(this, kTabsId, "Tabs:", 40, first, nullptr);
  DialogItem* column[] = {left, right, first, tabs};
  alignLabelledColumn(column, 4, name, nullptr);
  add_style_buttons(this, cmd::kRulerProperties, tabs);
}

void RulerDialog::fill() {
  const StyleRecord* record = shownRecord();
  if (!record) return;
  setItemText(kNameLabelId, shownStyleName().c_str());
  const bool block = record->kind() == 1;
  for (int32_t id : {kLeftIndentId, kRightIndentId, kFirstIndentId, kTabsId}) setItemEnabled(block, id);
  // For an inline style the four fields are disabled and their text is not touched; the ruler and
  // tab list are looked up for block styles only.
  if (!block) return;
  const RulerRecord& ruler = shownOptions()->rulerOf(*record);
  // Indents are addressed by index: 0 is left, 1 right and 2 first.
  setItemText(kLeftIndentId, ruler.indent(0).displayText().c_str());
  setItemText(kRightIndentId, ruler.indent(1).displayText().c_str());
  setItemText(kFirstIndentId, ruler.indent(2).displayText().c_str());
  TabStopList* stops = shownOptions()->tabListOf(*record);
  // The tab list can be null, which shows as an empty field.
  setItemText(kTabsId, stops ? stops->text().c_str() : "");
}

// ---- AffixesDialog ----

AffixesDialog::AffixesDialog(win::HWND owner, int32_t number) : ShownStyleDialog("Affixes", owner, number) {
  EditTextItem* prefix = new_edit_text(this, kPrefixId, "Prefix string:", 40, nullptr, nullptr);
  EditTextItem* suffix = new_edit_text(this, kSuffixId, "Suffix string:", 40, prefix, nullptr);
  DialogItem* column[] = {prefix, suffix};
  alignLabelledColumn(column, 2, nullptr, nullptr);
  add_style_buttons(this, cmd::kAffixProperties, suffix);
}

void AffixesDialog::update(int flag) {
  // The base goes first because it may switch to another style, and the per-element title is made
  // from the style then held. The title is set on each update, even when the base kept the fields
  // unchanged.
  ShownStyleDialog::update(flag);
  setTitle(title_for("%s Affixes", "Affixes", active_document_window()).c_str());
}

void AffixesDialog::fill() {
  const StyleRecord* record = shownRecord();
  // shownRecord answers a record only when there are options, so testing the record also covers
  // the call through shownOptions.
  const AffixRecord* affixes = record ? shownOptions()->affixesOf(*record) : nullptr;
  const char* prefix = affixes ? affixes->prefix() : nullptr;
  const char* suffix = affixes ? affixes->suffix() : nullptr;
  // A missing record, a missing affix entry and a null string all end as an empty field, so
  // nothing of the previous style stays.
  setItemText(kPrefixId, prefix ? prefix : "");
  setItemText(kSuffixId, suffix ? suffix : "");
}

// ---- GlobalMarginsDialog ----

GlobalMarginsDialog::GlobalMarginsDialog(win::HWND owner)
    : DialogBase("Global", owner, nullptr, nullptr, dlg::kGlobalMargins, false) {
  EditTextItem* left = new_edit_text(this, kLeftMarginId, "Left margin at:", 20, nullptr, nullptr);
  EditTextItem* right = new_edit_text(this, kRightMarginId, "Right margin at:", 20, left, nullptr);
  DialogItem* column[] = {left, right};
  alignLabelledColumn(column, 2, nullptr, nullptr);
  add_style_buttons(this, cmd::kGlobalProperties, right);
}

void GlobalMarginsDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  DisplayOptions* options = window ? window->styleOptions() : nullptr;
  // An unforced refresh with the same options returns here, which keeps margins being edited. The
  // first update with options gets through because options_ starts out null.
  if (!options || (!flag && options == options_)) return;
  options_ = options;
  setItemText(kLeftMarginId, options->global().leftMargin().displayText().c_str());
  setItemText(kRightMarginId, options->global().rightMargin().displayText().c_str());
}

void GlobalMarginsDialog::afterCommand(int32_t id, int32_t, int32_t) {
  // Id 3 is the Reset button, the same value as ShownStyleDialog::kResetId. The forced update
  // reads the active window again, so Reset follows that window if it has changed.
  if (id == 3) update(1);
}

void GlobalMarginsDialog::windowDocumentGoing(DocumentWindowLink* window) {
  // Forgetting the pointer also matters for the comparison in update: new options allocated at the
  // old address would otherwise pass for the same ones, and the refill would be skipped.
  if (window && window->styleOptions() == options_) options_ = nullptr;
}
