/*
 * Registers the factories for the element dialogs and the attribute inspector. Each factory serves
 * a single dialog number and so ignores the number it is passed.
 */
#include "gui/element_dialogs/element_dialog_factories.h"

#include "gui/builder/attribute_inspector.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/element_dialogs/insert_element_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"

namespace {

// Insert Element and Change share one builder and differ only in the title and command given to
// it.
DialogBase* make_insert_element(int, win::HWND parent) {
  return new_insert_element_dialog(parent, "Insert Element", cmd::kInsertElement);
}

DialogBase* make_change(int, win::HWND parent) {
  return new_insert_element_dialog(parent, "Change", cmd::kChange);
}

DialogBase* make_inspector(int, win::HWND parent) { return new AttributeInspector(parent); }

}  // namespace

void register_element_dialog_factories() {
  register_dialog_factory(dlg::kInsertElement, make_insert_element);
  register_dialog_factory(dlg::kChange, make_change);
  register_dialog_factory(dlg::kElementAttributes, make_inspector);
}
