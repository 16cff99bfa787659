/*
 * Connects the rules layer to the display options through callbacks that install_styles_services
 * puts into that layer's table. One gives the options path for a set of rules; the other two open
 * the options, add styles and save the binary file. The opened options belong to the callback and
 * are destroyed when it returns, so added styles last only through that save.
 */
#include "styles/styles_services.h"

#include <memory>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/user_extensions.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/format_value.h"

namespace {

std::string options_path(const CompiledRules& rules) { return installed_display_options_path(rules.identifier()); }

void element_declared(CompiledRules& rules, int element, bool block) {
  std::unique_ptr<DisplayOptions> options = open_display_options(rules);
  if (!options) return;
  const char* name = rules.elementRules().elementName(element);
  if (!name) return;
  // The style kind follows the declaration: 1 for a block element, 0 otherwise.
  options->addStyle(name, block ? 1 : 0, nullptr);
  options->saveBinaryFile();
}

// Declining to make the missing file leaves rules that cannot be shown:
// the loading fails with that cause, not a silent cancel that reads as
// rules never found.
std::unique_ptr<DisplayOptions> options_for_loaded_rules(CompiledRules& rules) {
  std::unique_ptr<DisplayOptions> options;
  AppFail* failed = nullptr;
  // The failure is detached in the handler and raised again after the frame has ended, so a cancel
  // can be exchanged for another cause while other failures go on unchanged.
  catch_frame([&] { options = open_display_options(rules); }, [&] { failed = detach_pending_failure(); });
  if (failed == &cancel_failure()) failed = &missing_display_options_failure();
  if (failed) raise_failure(failed);
  return options;
}

void rules_loaded(CompiledRules& rules) {
  std::unique_ptr<DisplayOptions> options = options_for_loaded_rules(rules);
  if (!options) return;
  const EditableRules& elements = rules.elementRules();
  bool added = false;
  for (int i = 0; i < elements.elementCount(); ++i) {
    const char* name = styled_element_name(elements, i);
    // Elements with a valid style keep it; the others get kind 1, the same kind element_declared
    // gives a block element.
    if (!name || options->isValidStyleId(options->styleId(name))) continue;
    options->addStyle(name, 1, nullptr);
    added = true;
  }
  if (added) options->saveBinaryFile();
}

}  // namespace

StylesServices& styles_services() {
  static StylesServices services;
  return services;
}

SystemColorHooks& system_color_hooks() { return styles_services().systemColors; }

void install_styles_services() {
  UserExtensionServices& services = user_extension_services();
  services.displayOptionsPath = options_path;
  services.elementDeclared = element_declared;
  services.rulesLoaded = rules_loaded;
  install_content_shown_test();
}
