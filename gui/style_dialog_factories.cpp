#include "gui/style_dialog_factories.h"

#include "gui/colors_dialog.h"
#include "gui/dialog_registry.h"
#include "gui/display_options_dialog.h"
#include "gui/style_part_dialogs.h"

namespace {

DialogBase* make_display_options(int number, win::HWND parent) { return new DisplayOptionsDialog(parent, number); }
DialogBase* make_default_display_options(int, win::HWND parent) { return new DefaultDisplayOptionsDialog(parent); }
DialogBase* make_separation(int number, win::HWND parent) { return new SeparationDialog(parent, number); }
DialogBase* make_ruler(int number, win::HWND parent) { return new RulerDialog(parent, number); }
DialogBase* make_global(int, win::HWND parent) { return new GlobalMarginsDialog(parent); }
DialogBase* make_colors(int number, win::HWND parent) { return new ColorsDialog(parent, number); }

}  // namespace

void register_style_dialog_factories() {
  register_dialog_factory(8, make_display_options);
  register_dialog_factory(13, make_separation);
  register_dialog_factory(15, make_ruler);
  register_dialog_factory(21, make_global);
  register_dialog_factory(49, make_colors);
  register_dialog_factory(67, make_default_display_options);
}
