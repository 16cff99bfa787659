/*
 * Assigns the applet, image and form dialog functions to the hooks and entries through which the
 * window, the commands and dropped markup reach them. The two local functions adapt a dispatch
 * call to the applet dialog by handing over its request and reporting the command as handled. They
 * differ in the dialog's second flag: false edits an existing applet, true starts a new one.
 */
#include "features/controls/install_property_dialogs.h"

#include "app/links/drop_markup.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_property_dialogs.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/controls/applet_properties_dialog.h"
#include "features/forms/form_dialogs.h"
#include "features/images/image_properties_dialog.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace {

// edit-applet-params without the dialog: the dialog over the APPLET.
EditCommand* applet_parameters(HtmlDispatchCall& call) {
  editAppletProperties(true, false, call.request);
  return handled_command();
}

// insert-java-applet with the class file's path: the dialog for a new
// applet from it.
EditCommand* insert_applet(HtmlDispatchCall& call) {
  // A new applet needs a class file, so a request without its path ends as cancelled before the
  // dialog opens.
  if (!call.request.stringArg()) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  editAppletProperties(true, true, call.request);
  return handled_command();
}

}  // namespace

void install_property_dialogs() {
  html_view_hooks().showFormControlDialog = show_form_property_dialog;
  html_property_dialog_hooks().editImageProperties = editImageProperties;
  HtmlCommandEntries& entries = html_command_entries();
  entries.appletParameters = applet_parameters;
  entries.insertApplet = insert_applet;
  drop_markup_services().appletTagForClassFile = appletTagForClassFile;
}
