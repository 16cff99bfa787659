/*
 * Tells whether a remembered document window is still open, by address and then by serial.
 */
#include "scripting/watched_window.h"

#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "views/docwindow/doc_view.h"

bool document_window_open(const DocView* window) {
  if (!window) return false;
  // The active document counts as open without consulting the application's list.
  if (window == active_document()) return true;
  GeneralApplication* application = the_application();
  return application && application->documents().indexOf(window) != DocumentList::kNotFound;
}

void WatchedWindow::keep(DocView* window) {
  window_ = window;
  serial_ = window ? window->serial() : 0;
}

DocView* WatchedWindow::live() const {
  // The open check must come first, because serial() follows the pointer.
  return document_window_open(window_) && window_->serial() == serial_ ? window_ : nullptr;
}
