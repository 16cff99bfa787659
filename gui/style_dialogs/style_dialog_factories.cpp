/*
 * Ties dialog numbers to the functions that build the dialogs. Each factory takes the requested
 * number and the parent window and answers a new dialog, and register_style_dialog_factories
 * enters them in the dialog registry. Where one class serves two numbers, the factory hands the
 * number on to the constructor; the other factories ignore it.
 */
#include "gui/style_dialogs/style_dialog_factories.h"

#include "gui/style_dialogs/attribute_condition_dialogs.h"
#include "gui/style_dialogs/colors_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/style_dialogs/display_options_dialog.h"
#include "gui/style_dialogs/edit_styles_dialog.h"
#include "gui/element_dialogs/element_name_dialogs.h"
#include "gui/style_dialogs/style_part_dialogs.h"
#include "h/dialog_numbers.h"

namespace {

// Serves both the selection's and the per-element number. The number has to reach the dialog,
// since ShownStyleDialog::perElement decides from it whether the style comes from the selection or
// from Edit Styles.
DialogBase* make_display_options(int number, win::HWND parent) { return new DisplayOptionsDialog(parent, number); }
DialogBase* make_default_display_options(int, win::HWND parent) { return new DefaultDisplayOptionsDialog(parent); }
DialogBase* make_separation(int number, win::HWND parent) { return new SeparationDialog(parent, number); }
DialogBase* make_ruler(int number, win::HWND parent) { return new RulerDialog(parent, number); }
// The number is dropped because GlobalMarginsDialog passes dlg::kGlobalMargins to its base itself.
DialogBase* make_global(int, win::HWND parent) { return new GlobalMarginsDialog(parent); }
DialogBase* make_colors(int number, win::HWND parent) { return new ColorsDialog(parent, number); }
DialogBase* make_affixes(int number, win::HWND parent) { return new AffixesDialog(parent, number); }
DialogBase* make_edit_styles(int, win::HWND parent) { return new EditStylesDialog(parent); }
DialogBase* make_select_element(int, win::HWND parent) { return new SelectElementDialog(parent); }
DialogBase* make_edit_parents(int, win::HWND parent) { return new EditParentsDialog(parent); }
DialogBase* make_specify_attributes(int, win::HWND parent) { return new SpecifyAttributesDialog(parent); }
DialogBase* make_assign_value(int, win::HWND parent) { return new AssignAttributeValueDialog(parent); }

}  // namespace

// Has to run before a dialog with one of these numbers can be made through the factories
// registered here.
void register_style_dialog_factories() {
  register_dialog_factory(dlg::kDisplayOptions, make_display_options);
  register_dialog_factory(dlg::kSeparation, make_separation);
  register_dialog_factory(dlg::kRuler, make_ruler);
  register_dialog_factory(dlg::kGlobalMargins, make_global);
  register_dialog_factory(dlg::kColors, make_colors);
  register_dialog_factory(dlg::kEditStyles, make_edit_styles);
  register_dialog_factory(dlg::kSelectElement, make_select_element);
  register_dialog_factory(dlg::kEditParents, make_edit_parents);
  register_dialog_factory(dlg::kSpecifyAttributes, make_specify_attributes);
  register_dialog_factory(dlg::kAssignAttributeValue, make_assign_value);
  register_dialog_factory(dlg::kDefaultDisplayOptions, make_default_display_options);
  // The per-element variants show the style named in Edit Styles.
  register_dialog_factory(dlg::kElementDisplayOptions, make_display_options);
  // The same factory as for kSeparation; only the number passed in differs, and it falls in the
  // range perElement tests.
  register_dialog_factory(dlg::kElementSeparation, make_separation);
  register_dialog_factory(dlg::kElementRuler, make_ruler);
  // Affixes is registered under its per-element number alone, so here it gets its style from Edit
  // Styles.
  register_dialog_factory(dlg::kElementAffixes, make_affixes);
}
