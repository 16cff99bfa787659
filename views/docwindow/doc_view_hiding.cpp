// DocView: hiding and showing comments, ignored marked sections, element
// types and single nodes.
#include "views/docwindow/doc_view.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "libnvlocal/catch_frame.h"

namespace {

// A part of a graphical table other than a cell is never hidden by type.
bool table_part_not_cell(const DocNode* node) {
  return node->nodeKind() == NodeKind::TablePart &&
         static_cast<const TablePartNode*>(node)->role() != TablePartNode::Cell;
}

bool ignored_section(const DocNode* node) {
  return node->nodeKind() == NodeKind::MarkedSection &&
         ms_status_has(static_cast<const MarkedSectionNode*>(node)->effectiveStatus(), ms_status::kIgnore);
}

}  // namespace

// Both ways, so that turning a flag back on and applying the settings
// shows again what an earlier application hid.
void DocView::applyHideSettings() {
  setElementTypeHidden(nullptr, -2, !showComments_);
  setIgnoredSectionsHidden(!showIgnored_);
}

// Visits the matching nodes under the range's children (the whole document
// for none or a caret); a matched node's subtree is not searched.  Answers
// whether any node changed.
template <class Match>
static bool set_hidden_where(DocView& view, const DocLocation* range, bool hide, Match&& match) {
  Document* document = view.document();
  if (!document) return false;
  DocNode* top = document->root();
  uint32_t start = 0, end = top->length();
  if (range && range->node() && !range->isCaret()) {
    top = range->node();
    start = range->start();
    end = range->end();
  }
  bool changed = false;
  auto visit = [&](auto& self, DocNode* node) -> void {
    if (match(node) && !table_part_not_cell(node)) {
      if (node->isVisible() != !hide) {
        changed = true;
        if (hide) {
          view.notifyNodeHidden(node);
          DocLocation at(node, 0, 0);
          at.hideNodeAndLeave();
        } else {
          node->setVisible();
          view.notifyNodeShown(node);
        }
      }
      return;
    }
    for (DocNode* c = node->firstChild(); c; c = c->next()) self(self, c);
  };
  for (DocNode* c = top->firstChild(); c; c = c->next())
    if (c->index() >= start && c->index() < end) visit(visit, c);
  return changed;
}

void DocView::setElementTypeHidden(const DocLocation* range, int elementId, bool hide) {
  if (set_hidden_where(*this, range, hide, [&](DocNode* n) { return n->elementId() == elementId; })) reselect();
}

void DocView::setIgnoredSectionsHidden(bool hide) {
  if (set_hidden_where(*this, nullptr, hide, ignored_section)) reselect();
}

void DocView::setNodeVisible(DocNode* node, bool visible) {
  if (!node || node->isVisible() == visible) return;
  beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        if (visible) {
          node->setVisible();
          notifyNodeShown(node);
        } else {
          notifyNodeHidden(node);
          DocLocation at(node, 0, 0);
          at.hideNodeAndLeave();
        }
      },
      [&] { failed = detach_pending_failure(); });
  endUpdate(true);
  if (failed) {
    raise_failure(failed);
    return;
  }
  updateViews();
}

void DocView::hideNode(DocNode* node) {
  if (!node || !node->isVisible()) return;
  notifyNodeHidden(node);
  DocLocation at(node, 0, 0);
  at.hideNodeAndLeave();
  // The selection leaves the hidden node.
  DocLocation& selected = selection();
  for (DocNode* n = selected.node(); n; n = n->parent()) {
    if (n != node) continue;
    setSelection(at);
    break;
  }
  updateViews();
}
