/*
 * Supplies what the form-control dialogs have in common, driven by a table row per kind that gives
 * the title, OK's command and the help topic. A derived dialog makes its own items first and then
 * calls addButtons() to close the layout. Reset comes back through canClose() to the derived
 * refresh(), which finds its element through activeWindow() and selectedNode().
 */
#include "features/forms/form_properties_dialog.h"

#include <iterator>

#include "app/shell/app_state.h"
#include "commands/html/html_attribute_command.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/pointer_button_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"

namespace form_dialog {
namespace {

// The kind is the index, so the order of rows matters: row 10 is the list and row 11 the text
// area.
constexpr KindRecord kKinds[kKindCount] = {
    {"Text Box Properties", cmd::kEditInputAttrs, 29},
    {"Password Entry Properties", cmd::kEditInputAttrs, 38},
    {"Check Box Properties", cmd::kEditInputAttrs, 31},
    {"Option Button Properties", cmd::kEditInputAttrs, 32},
    {"Submit Button Properties", cmd::kEditInputAttrs, 35},
    {"Reset Button Properties", cmd::kEditInputAttrs, 36},
    {"Push Button Properties", cmd::kEditInputAttrs, 37},
    {"Image Button Properties", cmd::kEditInputAttrs, 35},
    {"Hidden Input Properties", cmd::kEditInputAttrs, 39},
    {"File Upload Properties", cmd::kEditInputAttrs, 34},
    {"List Properties", cmd::kEditSelectAttrs, 33},
    {"Text Area Properties", cmd::kEditTextareaAttrs, 30},
};

}  // namespace

const KindRecord* kind_record(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return nullptr;
  return &kKinds[kind];
}

}  // namespace form_dialog

using namespace form_dialog;

// The record is used without a null test, so the kind must lie in 0 to 11; form_property_dialog()
// checks this before making a dialog.
FormPropertiesDialog::FormPropertiesDialog(int kind, win::HWND owner)
    : DialogBase(kind_record(kind)->title, owner, nullptr, nullptr, -1, true), kind_(kind) {}

// The cast gives null when the active document is not an HTML view.
HtmlView* FormPropertiesDialog::activeWindow() { return dynamic_cast<HtmlView*>(active_document()); }

DocNode* FormPropertiesDialog::selectedNode() {
  HtmlView* window = activeWindow();
  return window ? html_selected_node(window->selection()) : nullptr;
}

// The argument travels as an untyped pointer. Callers must therefore cast to the interface the
// command expects first, since a base class may lie at another address than the dialog itself.
void FormPropertiesDialog::addButtons(WindowBase* below, void* argument) {
  DialogItem* buttons[] = {new PointerButtonItem(" OK ", kOkId, this, kind_record(kind_)->command, argument),
                           add_reset_button(nullptr, this), add_cancel_button(nullptr, this),
                           add_help_button(nullptr, this)};
  layoutButtons(buttons, 4, below, nullptr, false);
  setDefaultButton(kOkId);
}

// An override must pass its ids on to this one, or Reset and Help do nothing.
bool FormPropertiesDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kResetId) refresh();
  if (id == kHelpId) show_help_context(kind_record(kind_)->helpContext);
  return true;
}

std::string FormPropertiesDialog::fieldText(int32_t id) {
  const char* text = getItemText(id);
  return text ? text : "";
}
