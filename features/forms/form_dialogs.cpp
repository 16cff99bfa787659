/*
 * Hands out one property dialog per kind, with slots mapping a kind to its place in the dialog
 * registry. Showing goes through form_property_dialog(), which makes a missing dialog; hiding just
 * looks it up with made(), so it creates nothing.
 */
#include "features/forms/form_dialogs.h"

#include "features/forms/form_properties_dialog.h"
#include "features/forms/input_dialog.h"
#include "features/forms/list_dialog.h"
#include "features/forms/text_area_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/shell_link.h"

namespace {

// The registry's slot of each kind's dialog (-1 before it is made).
int slots[form_dialog::kKindCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The slot number alone is not enough: the dialog found there must be a form dialog of the same
// kind. Otherwise it counts as not made, and form_property_dialog() builds and registers a new
// one.
FormPropertiesDialog* made(int kind) {
  int slot = slots[kind];
  auto* dialog = slot < 0 ? nullptr : dynamic_cast<FormPropertiesDialog*>(dialog_registry().dialogAt(slot));
  return dialog && dialog->kind() == kind ? dialog : nullptr;
}

// Whatever is not a text area or a list becomes an InputDialog, so the kind must have been checked
// beforehand.
FormPropertiesDialog* make(int kind) {
  if (kind == form_dialog::kTextAreaKind) return new TextAreaDialog(main_window());
  if (kind == form_dialog::kSelectKind) return new ListDialog(main_window());
  return new InputDialog(kind, main_window());
}

}  // namespace

FormPropertiesDialog* form_property_dialog(int kind) {
  if (!form_dialog::kind_record(kind)) return nullptr;
  if (FormPropertiesDialog* dialog = made(kind)) return dialog;
  FormPropertiesDialog* dialog = make(kind);
  slots[kind] = dialog_registry().addDialog(dialog);
  return dialog;
}

void show_form_property_dialog(bool show, int kind) {
  if (!form_dialog::kind_record(kind)) return;
  if (!show) {
    if (FormPropertiesDialog* dialog = made(kind)) dialog->show(false);
    return;
  }
  FormPropertiesDialog* dialog = form_property_dialog(kind);
  // The fields are filled before the modal show, which would otherwise open with the contents of
  // the last use.
  dialog->refresh();
  dialog->show(true);
}
