/*
 * Keeps one shared instance of each hook table, created with empty entries on first use, so that
 * installer and callers see the same object.
 */
#include "commands/html/html_property_dialogs.h"

HtmlPropertyDialogHooks& html_property_dialog_hooks() {
  static HtmlPropertyDialogHooks hooks;
  return hooks;
}

bool edit_image_properties(HtmlView& window, ElementNode& element, bool validate) {
  auto run = html_property_dialog_hooks().editImageProperties;
  return run && run(window, element, validate);
}

HtmlControlServices& html_control_services() {
  static HtmlControlServices services;
  return services;
}
