#include "commands/html/html_property_dialogs.h"

#include "libnvlocal/app_services.h"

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

void install_control_services_without_container() {
  HtmlControlServices& services = html_control_services();
  services.getObjectClassId = [](HtmlView&, DocNode*, std::string*) { return false; };
  services.reportControlInstanceFailed = [](HtmlView&) {
    const char* lines[] = {"The ActiveX control could not be created.",
                           "No ActiveX controls can be shown on this system.", nullptr};
    show_error_alert(lines);
  };
}
