/*
 * Stretches the window's selection to one end of BODY's content and scrolls that end into sight.
 * Both commands run the same doIt, where toStart_ picks the target offset and the end to reveal.
 * The new range is built in a copy and given to the window in one step.
 */
#include "commands/html/html_extend_to_start_command.h"

#include "commands/html/html_window_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/select_up_to_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

void HtmlExtendToStartCommand::doIt() {
  DocNode* body = html_body_element(window_);
  if (!body) return raise_failure(&cancel_failure());
  DocLocation content;
  content.selectContent(body);
  const DocLocation& selection = window_->selection();
  DocNode* node = selection.node();
  // A selection may sit directly in BODY, so BODY itself is accepted beside the nodes within its
  // content.
  if (!node || (node != body && !content.containsNode(node))) return raise_failure(&cancel_failure());
  uint32_t target = toStart_ ? content.start() : content.end();
  DocLocation moved(selection);
  moved.setActiveEnd(selection.activeEnd());
  select_up_to_node(moved, body, target);
  window_->setSelection(moved);
  auto* docView = dynamic_cast<DocView*>(window_);
  // A window that is no DocView, or has no main view, still gets the new selection; only the
  // scrolling is left out.
  if (ViewWindow* view = docView ? docView->mainView() : nullptr) {
    if (toStart_)
      view->revealSelectionStart();
    else
      view->revealSelectionEnd();
  }
}
