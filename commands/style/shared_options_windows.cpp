/*
 * Compares display options by pointer, so a window whose options merely have equal contents is not
 * called.
 */
#include "commands/style/shared_options_windows.h"

#include <vector>

#include "commands/core/application_hooks.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_shell_hooks.h"

void show_in_windows_sharing_options(const DocView& window, const std::function<void(DocView&)>& show) {
  if (!window.displayOptions()) return;
  // The windows are gathered first, so the list of open documents is not being walked while the
  // callback runs.
  std::vector<DocView*> sharing;
  for (RulesCheckedView* listed : app_open_documents()) {
    auto* other = dynamic_cast<DocView*>(listed);
    if (other && other != &window && other->displayOptions() == window.displayOptions()) sharing.push_back(other);
  }
  if (sharing.empty()) return;
  RulesCheckedView* active = app_active_document();
  for (DocView* other : sharing) show(*other);
  if (active) view_set_active_document(active);
}
