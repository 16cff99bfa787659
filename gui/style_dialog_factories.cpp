/*
 * Binds registry numbers to small functions that build the style dialogs. The functions share one
 * signature, so they can be registered alike whatever dialog class they build, and those whose
 * constructor takes no number ignore theirs. Display Options, Separation and Ruler are registered
 * under two numbers each, and the number handed to the constructor is what tells the two uses
 * apart. Registering only stores the bindings here; a dialog is built when its factory is called,
 * with the window passed in as its parent.
 */
#include "gui/style_dialog_factories.h"

#include "gui/attribute_condition_dialogs.h"
#include "gui/colors_dialog.h"
#include "gui/dialog_registry.h"
#include "gui/display_options_dialog.h"
#include "gui/edit_styles_dialog.h"
#include "gui/element_name_dialogs.h"
#include "gui/style_part_dialogs.h"

namespace {

DialogBase* make_display_options(int number, win::HWND parent) { return new DisplayOptionsDialog(parent, number); }
// The number can be dropped because this dialog has a single number, which its constructor passes
// to the base class itself as dlg::kDefaultDisplayOptions.
DialogBase* make_default_display_options(int, win::HWND parent) { return new DefaultDisplayOptionsDialog(parent); }
DialogBase* make_separation(int number, win::HWND parent) { return new SeparationDialog(parent, number); }
DialogBase* make_ruler(int number, win::HWND parent) { return new RulerDialog(parent, number); }
DialogBase* make_global(int, win::HWND parent) { return new GlobalMarginsDialog(parent); }
DialogBase* make_colors(int number, win::HWND parent) { return new ColorsDialog(parent, number); }
DialogBase* make_affixes(int number, win::HWND parent) { return new AffixesDialog(parent, number); }
DialogBase* make_edit_styles(int, win::HWND parent) { return new EditStylesDialog(parent); }
DialogBase* make_select_element(int, win::HWND parent) { return new SelectElementDialog(parent); }
DialogBase* make_edit_parents(int, win::HWND parent) { return new EditParentsDialog(parent); }
DialogBase* make_specify_attributes(int, win::HWND parent) { return new SpecifyAttributesDialog(parent); }
DialogBase* make_assign_value(int, win::HWND parent) { return new AssignAttributeValueDialog(parent); }

}  // namespace

void register_style_dialog_factories() {
  register_dialog_factory(8, make_display_options);
  register_dialog_factory(13, make_separation);
  register_dialog_factory(15, make_ruler);
  register_dialog_factory(21, make_global);
  register_dialog_factory(49, make_colors);
  register_dialog_factory(62, make_edit_styles);
  register_dialog_factory(63, make_select_element);
  register_dialog_factory(64, make_edit_parents);
  register_dialog_factory(65, make_specify_attributes);
  register_dialog_factory(66, make_assign_value);
  register_dialog_factory(67, make_default_display_options);
  // The per-element variants show the style named in Edit Styles.
  register_dialog_factory(76, make_display_options);
  register_dialog_factory(77, make_separation);
  register_dialog_factory(78, make_ruler);
  register_dialog_factory(79, make_affixes);
}
