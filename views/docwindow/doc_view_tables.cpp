// DocView: the graphical-table element sets and the table re-layouts,
// through the table editor's hooks (doc_view_table_hooks.h).  Without the
// hooks no set is registered, a table wrapper is still recognised by its
// NVTABLE attribute, and the re-layouts do nothing.
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

#include <memory>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/xml_str.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/window/view_window.h"

namespace {

int role_of(const DocNode* node) {
  if (!node || node->nodeKind() != NodeKind::TablePart) return 0;
  return static_cast<const TablePartNode*>(node)->role();
}

void move_cell_contents(Document& document, DocNode* old, DocNode* copy, int depth);

// The copy of a table's skeleton (table parts and the comments and
// processing instructions between them, node for node) takes the old
// table's place: it goes in beside the old table, each cell's content
// moves into the copy of its cell, and the old skeleton, emptied, goes to
// the fragment the copy came from.
void graft_table(Document& document, DocNode* old, DocNode* copy, Document& fragment) {
  DocNode* parent = old->parent();
  DocLocation from(fragment.root(), copy->index(), copy->index() + 1);
  DocLocation beside(parent, old->index() + 1, old->index() + 1);
  fragment.moveRangeTo(from, beside, &document);
  if (failure_pending()) return;
  move_cell_contents(document, old, copy, 0);
  if (failure_pending()) return;
  DocLocation skeleton(parent, old->index(), old->index() + 1);
  DocLocation into(fragment.root(), 0, 0);
  document.moveRangeTo(skeleton, into, &fragment);
}

// Pairs the skeleton's nodes with the copy's (the window's own nodes are
// not in the copy) down to the cells, three levels below the body.
void move_cell_contents(Document& document, DocNode* old, DocNode* copy, int depth) {
  auto mine = [](DocNode* n) {
    while (n && (n->nodeKind() == NodeKind::Affix || n->nodeKind() == NodeKind::Generated)) n = n->next();
    return n;
  };
  DocNode* a = mine(old->firstChild());
  DocNode* b = mine(copy->firstChild());
  for (; a && b; a = mine(a->next()), b = mine(b->next())) {
    if (!a->isElement() || !b->isElement()) continue;
    if (depth < 2) {
      move_cell_contents(document, a, b, depth + 1);
    } else if (content_span(a) > 0) {
      DocLocation content(a, 0, content_span(a));
      DocLocation into(b, 0, 0);
      document.moveRangeTo(content, into, &document);
    }
    if (failure_pending()) return;
  }
}

}  // namespace

void DocView::registerTableSets() {
  auto& hooks = doc_view_table_hooks();
  if (!hooks.makeSets || !document() || !document()->rules()) return;
  for (TableElementSet* set : hooks.makeSets(*document())) tableSets_.push_back(set);
}

void DocView::clearTableSets() {
  auto& hooks = doc_view_table_hooks();
  for (TableElementSet* set : tableSets_)
    if (hooks.destroySet) hooks.destroySet(set);
  tableSets_.clear();
}

uint32_t DocView::storedTableSetCount() const {
  auto& hooks = doc_view_table_hooks();
  return hooks.writeSet && hooks.setSize ? static_cast<uint32_t>(tableSets_.size()) : 0;
}

void DocView::writeTableSets(ObjectStream& stream) const {
  if (!storedTableSetCount()) return;
  for (TableElementSet* set : tableSets_) doc_view_table_hooks().writeSet(stream, set);
}

uint32_t DocView::tableSetsSize(ObjectStream& stream) const {
  uint32_t size = 0;
  if (!storedTableSetCount()) return size;
  for (TableElementSet* set : tableSets_) size += doc_view_table_hooks().setSize(stream, set);
  return size;
}

TableElementSet* DocView::tableSetForNode(const DocNode* node) const {
  if (tableSets_.empty()) return nullptr;
  if (!node) return tableSets_.front();
  auto& hooks = doc_view_table_hooks();
  for (TableElementSet* set : tableSets_)
    if (hooks.bodyElement && hooks.bodyElement(set) == node->elementId()) return set;
  return nullptr;
}

bool DocView::isTableWrapper(const DocNode* node) const {
  if (!node || node->elementId() < 0 || !document() || !document()->rules()) return false;
  const EditableRules& rules = document()->rules()->elementRules();
  BuilderAttributeRules attributes(rules);
  int index = attributes.attributeIndexByName(node->elementId(), "NVTABLE");
  if (index < 0) return false;
  const char* value = nullptr;
  NodeKind kind = node->nodeKind();
  if (kind == NodeKind::Element || kind == NodeKind::TablePart)
    static_cast<const ElementNode*>(node)->getAttributeByIndex(index, attributes, &value);
  else
    value = attributes.attributeDefault(index);
  return value && ansi_equal_nocase(value, "TBLBODY");
}

DocNode* DocView::enclosingTableElement(DocNode* node) const {
  for (DocNode* n = node; n; n = n->parent())
    if (isTableWrapper(n) || role_of(n) == TablePartNode::Body) return n;
  return nullptr;
}

bool DocView::isTableElement(const DocNode* node) const {
  if (!node) return false;
  auto& hooks = doc_view_table_hooks();
  for (TableElementSet* set : tableSets_)
    if (hooks.bodyElement && hooks.bodyElement(set) == node->elementId()) return true;
  return isTableWrapper(node);
}

DocNode* DocView::findTableBody(DocNode* node) const {
  auto& hooks = doc_view_table_hooks();
  DocNode* best = nullptr;
  int bestDepth = -1;
  for (TableElementSet* set : tableSets_) {
    if (!hooks.bodyElement) break;
    int body = hooks.bodyElement(set);
    int depth = 0;
    for (DocNode* n = node; n; n = n->parent()) ++depth;
    for (DocNode* n = node; n; n = n->parent(), --depth) {
      if (n->elementId() != body) continue;
      if (depth >= bestDepth) {
        best = n;
        bestDepth = depth;
      }
      break;
    }
  }
  return best ? best : enclosingTableElement(node);
}

DocNode* DocView::tablePartAncestorWithRole(DocNode* node, int role) const {
  for (DocNode* n = node; n; n = n->parent())
    if (role_of(n) == role) return n;
  return nullptr;
}

bool DocView::selectionInGraphicalTable() {
  auto& hooks = doc_view_table_hooks();
  DocNode* table = findTableBody(selection().node());
  return table && hooks.isGraphicalTable && hooks.isGraphicalTable(*this, table);
}

bool DocView::selectionInTablePart() {
  DocNode* node = selection().node();
  DocNode* table = findTableBody(node);
  if (!table) return false;
  for (DocNode* n = node; n && n != table->parent(); n = n->parent())
    if (role_of(n) != 0) return true;
  return false;
}

void DocView::relayoutTablePart(DocNode* node) {
  auto& hooks = doc_view_table_hooks();
  int role = role_of(node);
  if (hooks.relayoutPart && role != 0) hooks.relayoutPart(*this, node, role);
}

void DocView::reformatTableParts() {
  if (!document()) return;
  std::vector<DocNode*> tables;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (isTableElement(n)) tables.push_back(n);
  if (tables.empty()) return;
  beginBusy();
  beginUpdate();
  holdRedraw();
  // The conversions belong to opening the page: marked as the window's
  // own, they leave nothing to undo, and a macro being recorded does not
  // take them (played back, it would switch the tables back).
  suspend_macro_recording();
  // Each table is sized when the page is sized as a whole, for the width
  // it is shown at (the window is usually widened once more as it is
  // shown): sizing each one as it converts would be work thrown away.
  tableWidthsPending_ = true;
  size_t converted = 0;
  for (DocNode* table : tables) {
    setSelection(DocLocation(table, 0, 0));
    CommandRequest request(cmd::kConvertTableFormat);
    request.setBoolArg(true);
    if (!dispatch_command(this, request)) break;
    ++converted;
  }
  // A refusal stops the conversion: the tables from the refused one on
  // stay as they are and take the formats their repair put off.
  if (tableFormatsOwed_) {
    for (size_t i = converted; i < tables.size(); ++i) refreshTableFormats(tables[i]);
    tableFormatsOwed_ = false;
  }
  resume_macro_recording();
  reselect();
  releaseRedraw(true);
  endUpdate(true);
  endBusy();
}

void DocView::beginDeferredTableFormats() {
  tableFormatsDeferred_ = true;
  tableFormatsOwed_ = true;
}

void DocView::refreshOwedTableFormats() {
  if (!tableFormatsOwed_ || !document()) return;
  tableFormatsOwed_ = false;
  std::vector<DocNode*> tables;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (isTableElement(n)) tables.push_back(n);
  for (DocNode* table : tables) refreshTableFormats(table);
}

void DocView::refreshTableFormats(DocNode* table) {
  if (!table->parent() || DocLocation::rootOf(table) != document()->root()) return;
  refreshRangeRecursively(DocLocation(table->parent(), table->index(), table->index() + 1));
}

DocNode* DocView::formatTableAtSelection(DocNode* node, Document** out, bool validate) {
  auto& hooks = doc_view_table_hooks();
  if (out) *out = nullptr;
  if (!node || !node->parent() || !hooks.copyTable) return nullptr;
  Document* fragment = nullptr;
  catch_frame([&] { fragment = hooks.copyTable(*this, node, validate); });
  if (!fragment) return nullptr;
  std::unique_ptr<Document> owned(fragment);
  DocNode* copy = exchangeTableSkeleton(node, *fragment);
  if (!copy) return nullptr;
  if (out) *out = owned.release();
  return copy->firstChild();
}

DocNode* DocView::exchangeTableSkeleton(DocNode* node, Document& fragment) {
  DocNode* copy = fragment.root()->firstChild();
  while (copy && !copy->isElement()) copy = copy->next();
  if (!copy || !node || !node->parent()) return nullptr;
  DocNode* parent = node->parent();
  const uint32_t at = node->index();
  DocLocation place(parent, at, at + 1);
  notifyBeforeChange(place);
  AppFail* failed = nullptr;
  catch_frame([&] { graft_table(*document(), node, copy, fragment); },
              [&] { failed = detach_pending_failure(); });
  DocLocation changed(parent, at, at + 1);
  notifyChanged(changed, true);
  // The range's formats are refreshed by rangeChanged, once.
  rangeChanged(changed, false);
  if (failed) {
    raise_failure(failed);
    return nullptr;
  }
  return copy;
}

// The outermost column-definitions container above the node, else the
// node: where a walk over the tables to size starts.
namespace {
DocNode* table_sizing_top(DocNode* node) {
  DocNode* top = node;
  for (DocNode* n = node; n; n = n->parent())
    if (role_of(n) == TablePartNode::ColumnDefs) top = n;
  return top;
}
}  // namespace

bool DocView::reformatRange(const DocLocation& location) {
  if (tableWidthsPending_) return false;
  DocNode* top = table_sizing_top(location.node());
  if (!top || !doc_view_table_hooks().sizeToParent || !getrc_bool("size_table_to_parent", true)) return false;
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top))
    if (role_of(n) == TablePartNode::ColumnDefs) {
      resetFormatting();
      sizeTablesToParent(top);
      return true;
    }
  return false;
}

void DocView::sizeTablesToParent(DocNode* top) {
  auto& hooks = doc_view_table_hooks();
  if (top && document() && top == document()->root()) tableWidthsPending_ = false;
  if (!top || !hooks.sizeToParent || !getrc_bool("size_table_to_parent", true)) return;
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top))
    if (role_of(n) == TablePartNode::ColumnDefs) hooks.sizeToParent(*this, n);
}

void DocView::sizePendingTables() {
  if (!tableWidthsPending_ || !document()) return;
  // As a new width sizes them, without moving the window's place.
  resetFormatStacks();
  sizeTablesToParent(document()->root());
  tableWidthsPending_ = false;
  if (ViewWindow* main = mainView()) main->refillLayout();
}
