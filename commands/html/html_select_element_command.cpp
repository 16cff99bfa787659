/*
 * Lets the inherited doIt run only after the ancestor check: a P in BODY passes with BODY, HTML
 * and the root above it, while BODY itself lacks the third.
 */
#include "commands/html/html_select_element_command.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

void HtmlSelectElementCommand::doIt() {
  const DocNode* node = window()->selection().node();
  if (!node || !node->parent() || !node->parent()->parent() || !node->parent()->parent()->parent())
    return raise_failure(&cancel_failure());
  SelectElementCommand::doIt();
}
