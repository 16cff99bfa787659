// The element stepping of caret_move_command.h: next_styled_element and
// previous_styled_element.
#include "commands/caret/caret_move_command.h"

#include <memory>

#include "commands/caret/table_walk.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "views/docwindow/doc_view.h"

namespace {

bool is_table_structure(int role) {
  return role == TablePartNode::Body || role == TablePartNode::Rows || role == TablePartNode::Row;
}

bool is_column_definition(int role) { return role == TablePartNode::ColumnDefs || role == TablePartNode::ColumnDef; }

// Whether the walk may look inside the node: it is shown, with its
// content, and is no column definition.
bool enterable(const DocNode* node, const DocView* window) {
  return node->isVisible() && window->caretStopsInText(node) && !is_column_definition(table_part_role(node));
}

// An element that can hold the caret: a visible element or table cell
// whose text the view shows.
bool holds_caret(const DocNode* node, const DocView* window) {
  NodeKind kind = node->nodeKind();
  if (kind != NodeKind::Element && kind != NodeKind::PlainElement && kind != NodeKind::TablePart) return false;
  const int role = table_part_role(node);
  if (role != 0 && role != TablePartNode::Cell) return false;
  return node->holdsCaret() && enterable(node, window);
}

// Whether every ancestor of the node lets the walk look inside it.
bool reachable(const DocNode* node, const DocView* window) {
  for (const DocNode* n = node->parent(); n; n = n->parent())
    if (!enterable(n, window)) return false;
  return true;
}

// The first (last) cell a table's body, rows group or row leads to through
// the table walk: of the row, or of the table's first (last) row.
DocNode* cell_of_structure(DocNode* part, DocView* window, bool last) {
  DocNode* body = window->tablePartAncestorWithRole(part, TablePartNode::Body);
  if (!body) return nullptr;
  std::unique_ptr<TableWalk> walk = make_table_walk(*window, body);
  const int role = table_part_role(part);
  if (role == TablePartNode::Row) {
    if (!walk->gotoRow(part)) return nullptr;
  } else {
    DocNode* row = last ? walk->lastRow() : walk->firstRow();
    // A rows group leads to its own rows only.
    if (row && role == TablePartNode::Rows && !row->isDescendantOf(part)) return nullptr;
    if (!row) return nullptr;
  }
  return last ? walk->lastCell() : walk->firstCell();
}

// Going back: the last node inside the node that the walk reaches before
// the node itself (children come before their parent).
DocNode* last_inside(DocNode* node, DocView* window) {
  while (enterable(node, window)) {
    DocNode* inner = nullptr;
    if (is_table_structure(table_part_role(node))) inner = cell_of_structure(node, window, true);
    if (!inner) inner = node->lastChild();
    if (!inner) break;
    node = inner;
  }
  return node;
}

// The node before this one going back: the last one inside its previous
// sibling, else its parent.
DocNode* previous_of(DocNode* node, DocView* window) {
  if (DocNode* sibling = node->previous()) return last_inside(sibling, window);
  return node->parent();
}

}  // namespace

DocNode* next_styled_element(DocNode* node, uint32_t position, DocView* window) {
  if (!node || !window) return nullptr;
  DocNode* c = node->childAtOrAfter(position);
  if (!c) c = node->nextAfterSubtree();
  while (c) {
    if (!enterable(c, window)) {
      c = c->nextAfterSubtree();
      continue;
    }
    if (reachable(c, window)) {
      if (is_table_structure(table_part_role(c)))
        if (DocNode* cell = cell_of_structure(c, window, false); cell && holds_caret(cell, window)) return cell;
      if (holds_caret(c, window)) return c;
    }
    c = c->nextInTree();
  }
  return nullptr;
}

DocNode* previous_styled_element(DocNode* node, uint32_t position, DocView* window) {
  if (!node || !window) return nullptr;
  DocNode* c = node->childBefore(position);
  c = c ? last_inside(c, window) : previous_of(node, window);
  for (; c; c = previous_of(c, window)) {
    // The node and its ancestors hold the place: their ends lie after it.
    if (c == node || node->isDescendantOf(c)) continue;
    if (holds_caret(c, window) && reachable(c, window)) return c;
  }
  return nullptr;
}
