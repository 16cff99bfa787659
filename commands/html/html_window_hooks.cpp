/*
 * Gives the HTML commands one function per question, each trying the installed hook first. Without
 * a hook the answer comes from the document and its rules for BODY and SCRIPT, and from DocView
 * for the tags flag; refreshing the applet boxes and applying the view mode then do nothing.
 */
#include "commands/html/html_window_hooks.h"

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

// Minus one covers a missing window, document or rule set, so callers test the number alone.
int element_named(RulesCheckedView* window, const char* name) {
  Document* document = window ? window->document() : nullptr;
  EditableRules* rules = document ? document->elementRules() : nullptr;
  return rules ? element_index_by_name(*rules, name) : -1;
}

DocNode* child_with_id(const DocNode* parent, int id) {
  for (DocNode* c = parent->firstChild(); c; c = c->next())
    if (c->isElement() && c->elementId() == id) return c;
  return nullptr;
}

}  // namespace

DocNode* html_body_element(RulesCheckedView* window) {
  if (auto f = html_window_hooks().bodyElement) return f(window);
  int body = element_named(window, "BODY");
  if (body < 0) return nullptr;
  DocNode* root = window->document()->root();
  // BODY is looked for directly under the root before the HTML child is tried; deeper elements are
  // not searched.
  if (DocNode* found = child_with_id(root, body)) return found;
  DocNode* html = child_with_id(root, element_named(window, "HTML"));
  return html ? child_with_id(html, body) : nullptr;
}

bool html_tags_view(RulesCheckedView* window) {
  if (auto f = html_window_hooks().tagsView) return f(window);
  auto* docView = dynamic_cast<DocView*>(window);
  return docView && docView->showTags();
}

void html_set_tags_view(RulesCheckedView* window, bool on) {
  if (auto f = html_window_hooks().setTagsView) return f(window, on);
  if (auto* docView = dynamic_cast<DocView*>(window)) docView->setShowTags(on);
}

void html_hide_scripts(RulesCheckedView* window, bool hide) {
  if (auto f = html_window_hooks().hideScripts) return f(window, hide);
  int script = element_named(window, "SCRIPT");
  // A valid number also proves that window and document exist, which the loop relies on.
  if (script < 0) return;
  auto* docView = dynamic_cast<DocView*>(window);
  for (DocNode* n = window->document()->root(); n; n = n->nextInTree()) {
    if (!n->isElement() || n->elementId() != script) continue;
    // A DocView changes visibility through its own call; for another window the node's flag is set
    // directly.
    if (docView)
      docView->setNodeVisible(n, !hide);
    else if (hide)
      n->clearVisible();
    else
      n->setVisible();
  }
}

void html_refresh_applet_boxes(RulesCheckedView* window, bool asIcons) {
  if (auto f = html_window_hooks().refreshAppletBoxes) f(window, asIcons);
}

void html_apply_view_mode(RulesCheckedView* window) {
  if (auto f = html_window_hooks().applyViewMode) f(window);
}
