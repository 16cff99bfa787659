#include "views/layout/table_groups.h"

#include "document/tree/doc_node.h"
#include "document/tree/visible_positions.h"
#include "styles/table_body_value.h"
#include "styles/table_format_value.h"

namespace {

using Group = TableBodyValue::Group;

// The value of a body that is one row group of a table; null for any
// other node.
const TableBodyValue* group_value(const DocNode* node) {
  auto* value = static_cast<TableBodyValue*>(TableFormatValue::ofKind(node, 2));
  return value && value->group() != Group::None ? value : nullptr;
}

int8_t rank_of(Group group) {
  switch (group) {
    case Group::Head:
      return 1;
    case Group::None:
    case Group::Body:
      return 2;
    case Group::Foot:
      return 3;
  }
  return 2;
}

// A table's groups come right after its caption and column groups: a look
// at its first few children tells a table from any other element, however
// many children that one has.
constexpr int kChildrenLookedAt = 8;

// After the foot: a caption drawn below, right under the grid, then the
// end of the markup's last group and of the table.
constexpr int8_t kCaptionBelowRank = 4;
constexpr int8_t kEndRank = 5;

const TableBodyValue* first_group(const DocNode* table) {
  int looked = 0;
  for (DocNode* c = table->firstVisibleChild(); c && looked < kChildrenLookedAt; c = c->nextVisibleSibling(), ++looked)
    if (const TableBodyValue* value = group_value(c)) return value;
  return nullptr;
}

bool drawn_out_of_order(const DocNode* table) {
  const TableBodyValue* first = first_group(table);
  if (!first) return false;
  if (first->captionBelow()) return true;
  int8_t highest = 0;
  for (DocNode* c = table->firstVisibleChild(); c; c = c->nextVisibleSibling())
    if (const TableBodyValue* value = group_value(c)) {
      const int8_t rank = rank_of(value->group());
      if (rank < highest) return true;
      highest = rank;
    }
  return false;
}

// The table drawn out of order that is the node or holds it, below the
// root; `child` is the table's child on the way (null: the node is the
// table).
DocNode* table_holding(const DocNode* root, const DocNode* node, const DocNode*& child) {
  child = nullptr;
  for (const DocNode* n = node; n && n != root; child = n, n = n->parent()) {
    if (group_value(n)) {
      child = n;
      DocNode* table = n->parent();
      return table && drawn_out_of_order(table) ? table : nullptr;
    }
    if (first_group(n)) return drawn_out_of_order(n) ? const_cast<DocNode*>(n) : nullptr;
  }
  return nullptr;
}

// The rank of a child of a table: its group's, or for anything else the
// group's before it; before every group (a caption, column groups) the
// table's start, which goes below with a caption drawn there.
int8_t rank_in(const DocNode* table, const DocNode* child) {
  for (const DocNode* c = child; c; c = c->previousVisibleSibling())
    if (const TableBodyValue* value = group_value(c)) return rank_of(value->group());
  const TableBodyValue* first = first_group(table);
  return first && first->captionBelow() ? kCaptionBelowRank : 0;
}

// The node that starts exactly at the position (hidden nodes before it
// passed over); null when none does.
const DocNode* node_starting_at(const DocPosition& at) {
  DocNode* child = at.node ? at.node->childAtOrAfter(at.offset) : nullptr;
  uint32_t expected = at.offset;
  while (child && !child->isVisible() && child->index() == expected) {
    child = child->next();
    ++expected;
  }
  return child && child->index() == expected ? child : nullptr;
}

// The visible child of the node before an offset; null for none.
const DocNode* child_before(const DocNode* node, uint32_t offset) {
  const DocNode* c = node->childBefore(offset);
  while (c && !c->isVisible()) c = c->previous();
  return c;
}

int8_t group_rank(const DocNode* body) {
  const TableBodyValue* value = group_value(body);
  return value ? rank_of(value->group()) : 2;
}

// Whether the position lies after the rows of the body, the table's last
// group.
bool after_last_rows(const DocNode* body, const DocPosition& at) {
  for (const DocNode* c = body->nextVisibleSibling(); c; c = c->nextVisibleSibling())
    if (group_value(c)) return false;
  auto* value = static_cast<TableBodyValue*>(TableFormatValue::ofKind(body, 2));
  DocNode* rows = value ? value->rowsGroup(body) : nullptr;
  DocNode* last = rows ? rows->lastVisibleChild() : nullptr;
  return last && comparePositions(rows, last->index() + 1, at.node, at.offset) >= 0;
}

}  // namespace

bool first_drawn_group(const DocNode* body) {
  if (!group_value(body) || !body->parent()) return true;
  const int8_t rank = group_rank(body);
  for (DocNode* c = body->parent()->firstVisibleChild(); c; c = c->nextVisibleSibling()) {
    if (c == body) continue;
    // An earlier group of the same rank, or any of a lower one, comes first.
    if (group_value(c) && (group_rank(c) < rank || (group_rank(c) == rank && c->index() < body->index())))
      return false;
  }
  return true;
}

bool last_drawn_group(const DocNode* body) {
  if (!group_value(body) || !body->parent()) return true;
  const int8_t rank = group_rank(body);
  for (DocNode* c = body->parent()->firstVisibleChild(); c; c = c->nextVisibleSibling()) {
    if (c == body) continue;
    if (group_value(c) && (group_rank(c) > rank || (group_rank(c) == rank && c->index() > body->index())))
      return false;
  }
  return true;
}

DrawnPlace drawn_place(const DocNode* root, const DocPosition& at, const DocPosition& end, const DocNode* firstRow) {
  DrawnPlace place;
  const DocNode* child = nullptr;
  const DocNode* starting = firstRow ? firstRow : node_starting_at(at);
  DocNode* table = table_holding(root, starting ? starting : at.node, child);
  if (table && !child && starting != table) {
    // From a place inside the table after its children's start: the
    // group before it.
    child = child_before(table, at.offset);
  }
  if (table) {
    place.rank = rank_in(table, child);
    place.opens = starting == table;
    // What follows the rows of the markup's last group (its end, the
    // table's end) closes the grid, below the foot.
    if (!firstRow && child && group_value(child) && after_last_rows(child, at)) place.rank = kEndRank;
  } else if (end.node) {
    // A box that starts before a table drawn out of order and holds its
    // start (its caption above all) opens it.
    DocPosition last = end;
    move_position(last, -1);
    const DocNode* inner = nullptr;
    table = last.node ? table_holding(root, last.node, inner) : nullptr;
    if (!table || !table->parent() || comparePositions(at.node, at.offset, table->parent(), table->index()) < 0)
      return place;
    place.rank = rank_in(table, nullptr);
    place.opens = true;
  }
  if (!table) return place;
  place.table = table;
  DocNode* parent = table->parent();
  place.closes = end.node && parent && comparePositions(parent, table->index() + 1, end.node, end.offset) >= 0;
  return place;
}

DocNode* drawn_table_around(const DocNode* root, const DocPosition& at) {
  const DocNode* child = nullptr;
  return at.node ? table_holding(root, at.node, child) : nullptr;
}
