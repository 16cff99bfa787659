/*
 * Takes BODY from html_body_element, builds a location over its content and hands it to the
 * window; the failure leaves the old selection as it was.
 */
#include "commands/html/html_select_all_command.h"

#include "commands/html/html_window_hooks.h"
#include "document/tree/doc_location.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

void HtmlSelectAllCommand::doIt() {
  DocNode* body = html_body_element(window_);
  if (!body) return raise_failure(&cancel_failure());
  DocLocation all;
  all.selectContent(body);
  all.setActiveEnd(1);
  window_->setSelection(all);
}
