/*
 * Passes a script's name and title prefix to the application, then refreshes the pane titles and
 * the main frame's text.
 */
#include "scripting/app_strings.h"

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/shell/shell_services.h"
#include "app/windows/main_frame.h"
#include "document/editing/document_object.h"

void apply_app_strings(const char* displayName, const char* titlePrefix) {
  if (GeneralApplication* application = the_application()) application->setDisplayName(displayName);
  set_title_prefix(titlePrefix);
  update_context_pane_titles();
  if (MainFrame* frame = main_frame()) {
    DocumentObject* document = active_document();
    const char* title = document ? document->title() : nullptr;
    // With no active document, or one without a title, the frame gets an empty text, not null.
    frame->setText(title ? title : "");
  }
}
