/*
 * Builds the form in the constructor, placing each group of items below the last item of the group
 * before it, so the order of the calls is the order on screen. A press on either file button comes
 * back through afterCommand, which gives choose the matching chooser number, label and kept path.
 * The two paths are members because their labels hold only a shortened form, while the other
 * answers are read from the items when asked for. The registry makes the dialog through a factory,
 * so register_build_rules_dialog has to run before dialog 61 is requested.
 */
#include "gui/dialogs/build_rules_dialog.h"

#include <string>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/toolkit/item_factory.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/path_utils.h"

namespace {

// The null entry ends the list, so reportLevelNames can hand out the bare pointer without a count.
constexpr const char* kReportLevels[] = {"Nothing", "Unreachable elements", "Everything", nullptr};

DialogBase* make_build_rules_dialog(int, win::HWND parent) { return new BuildRulesDialog(parent); }

}  // namespace

BuildRulesDialog::BuildRulesDialog(win::HWND owner)
    : DialogBase("Build Rules", owner, nullptr, nullptr, dlg::kBuildRules, true) {
  DialogItem* fields[] = {new_edit_text(this, kDoctypeNameId, "Doctype Name:", 48, nullptr, nullptr),
                          new_edit_text(this, kPublicId, "Public ID:", 48, nullptr, nullptr),
                          new_edit_text(this, kSystemId, "System ID:", 48, nullptr, nullptr)};
  alignLabelledColumn(fields, 3, nullptr, nullptr);
  auto* declaration = new ButtonItem("SGML Declaration...", nullptr, nullptr, kDeclarationButtonId, this, false, 0);
  auto* descriptions =
      new ButtonItem("Element Descriptions...", nullptr, nullptr, kDescriptionsButtonId, this, false, 0);
  DialogItem* column[] = {declaration, descriptions};
  alignColumn(column, 2, fields[2], nullptr);
  // The labels are made as wide as the longest path they show.
  const std::string room(kLabelWidth, ' ');
  new_label(this, kDeclarationLabelId, room.c_str(), fields[2], declaration);
  new_label(this, kDescriptionsLabelId, room.c_str(), declaration, descriptions);
  // Emptied only after both labels have been made from the blank text, so they start out showing
  // nothing.
  setItemText(kDeclarationLabelId, "");
  setItemText(kDescriptionsLabelId, "");
  DialogItem* options[] = {new_check_box(this, kSaveDescriptionsId, "Save element descriptions", nullptr, nullptr),
                           new_check_box(this, kReportAmbiguousId, "Report ambiguous content models", nullptr, nullptr),
                           new_check_box(this, kReportUnusedId, "Report elements declared but not used", nullptr,
                                         nullptr)};
  alignColumn(options, 3, descriptions, nullptr);
  // The only option given a starting value here.
  setItemValue(kReportUnusedId, 1);
  DialogItem* buttons[] = {create_button(this, kBuildId, "Build Rules", cmd::kNoCommand),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, options[2], nullptr, false);
  setDefaultButton(kBuildId);
}

const char* const* BuildRulesDialog::reportLevelNames() { return kReportLevels; }

// Turns a null item text into an empty string, since a std::string must not be built from a null
// pointer.
std::string BuildRulesDialog::itemText(int32_t id) {
  const char* value = getItemText(id);
  return value ? value : "";
}

void BuildRulesDialog::choose(int chooser, int32_t label, std::optional<std::string>& kept) {
  auto* dialog = dynamic_cast<FileChooserDialog*>(dialog_registry().createDialog(chooser));
  // Dropped before the chooser runs, so a cancelled run, or a registry answer that is no file
  // chooser, cannot leave the path of an earlier choice behind.
  kept.reset();
  if (dialog && dialog->showAndWait(true)) kept = dialog->fullPath();
  // The label takes the shortened copy; the path in kept stays whole for whoever opens the file.
  setItemText(label, kept ? abbreviate_path(*kept, kLabelWidth).c_str() : "");
}

void BuildRulesDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kDeclarationButtonId) choose(dlg::kSgmlDeclaration, kDeclarationLabelId, declaration_);
  if (id == kDescriptionsButtonId) choose(dlg::kLoadDescriptions, kDescriptionsLabelId, descriptions_);
}

void register_build_rules_dialog() { register_dialog_factory(dlg::kBuildRules, make_build_rules_dialog); }
