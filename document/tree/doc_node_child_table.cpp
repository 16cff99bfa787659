// DocNode's child table (child_table.h): made on the first long walk in a
// parent, kept in step by the link functions, read by the look-ups of a
// child's number, the n-th child and the child at a position.
#include "document/tree/doc_node.h"

#include <algorithm>

#include "document/tree/child_table.h"

ChildTable* DocNode::childTable() const { return childTable_ ? &child_table(childTable_) : nullptr; }

ChildTable* DocNode::makeChildTable() const {
  if (childTable_) return &child_table(childTable_);
  uint16_t number = new_child_table(this);
  if (!number) return nullptr;
  const_cast<DocNode*>(this)->childTable_ = number;
  return &child_table(number);
}

void DocNode::releaseChildTable() {
  if (!childTable_) return;
  release_child_table(childTable_);
  childTable_ = 0;
}

namespace {

// Takes the next child of the chain into the table; false at the end.
bool take_next(ChildTable& table, DocNode* first) {
  DocNode* next = table.valid ? table.children[table.valid - 1]->next() : first;
  if (!next) return false;
  if (table.children.size() > table.valid) {
    table.children[table.valid] = next;
  } else {
    table.children.push_back(next);
  }
  ++table.valid;
  return true;
}

}  // namespace

bool DocNode::tableSlotOf(ChildTable& table, const DocNode* child, uint32_t* slot) const {
  // Walk on until the table holds a child whose index reaches the child's.
  while (table.valid == 0 || table.children[table.valid - 1]->index_ < child->index_) {
    if (!take_next(table, first_)) break;
    if (table.children[table.valid - 1] == child) {
      *slot = table.valid - 1;
      return true;
    }
  }
  auto begin = table.children.begin();
  auto end = begin + table.valid;
  auto at = std::lower_bound(begin, end, child->index_,
                             [](const DocNode* c, uint32_t index) { return c->index_ < index; });
  // Indexes may repeat for a moment inside an edit: look at each equal one.
  for (; at != end && (*at)->index_ == child->index_; ++at) {
    if (*at != child) continue;
    *slot = static_cast<uint32_t>(at - begin);
    return true;
  }
  return false;
}

DocNode* DocNode::tableChildAt(ChildTable& table, uint32_t n) const {
  while (table.valid <= n)
    if (!take_next(table, first_)) return nullptr;
  return table.children[n];
}

DocNode* DocNode::tableLastChild(ChildTable& table) const {
  while (take_next(table, first_)) {
  }
  return table.valid ? table.children[table.valid - 1] : nullptr;
}

DocNode* DocNode::tableChildAtOrAfter(ChildTable& table, uint32_t position) const {
  while (table.valid == 0 || table.children[table.valid - 1]->index_ < position)
    if (!take_next(table, first_)) return nullptr;
  auto begin = table.children.begin();
  auto at = std::lower_bound(begin, begin + table.valid, position,
                             [](const DocNode* c, uint32_t index) { return c->index_ < index; });
  return *at;
}

void DocNode::tableLinked(DocNode* after, DocNode* child) {
  ChildTable* table = childTable();
  if (!table || table->valid == 0) return;
  if (!after) return table->cutTo(0);
  if (table->children[table->valid - 1] == after) {
    // Right after the last entry (appending, the common case): the table
    // stays whole up to the new child.
    if (table->children.size() > table->valid) {
      table->children[table->valid] = child;
    } else {
      table->children.push_back(child);
    }
    ++table->valid;
    return;
  }
  uint32_t slot = 0;
  if (after->index_ <= table->children[table->valid - 1]->index_ && tableSlotOf(*table, after, &slot))
    return table->cutTo(slot + 1);
  // `after` lies past the entries (they stay right) or the indexes are
  // out of order; only in the second case may the entries be wrong.
  if (after->index_ <= table->children[table->valid - 1]->index_) table->cutTo(0);
}

void DocNode::tableUnlinked(DocNode* child) {
  ChildTable* table = childTable();
  if (!table || table->valid == 0) return;
  uint32_t slot = 0;
  if (child->index_ > table->children[table->valid - 1]->index_) return;
  table->cutTo(tableSlotOf(*table, child, &slot) ? slot : 0);
}

void DocNode::tableReplaced(DocNode* from, DocNode* to) {
  ChildTable* table = childTable();
  if (!table || table->valid == 0) return;
  uint32_t slot = 0;
  if (from->index_ > table->children[table->valid - 1]->index_) return;
  if (tableSlotOf(*table, from, &slot)) {
    table->children[slot] = to;
    return;
  }
  table->cutTo(0);
}

bool DocNode::childTableAgrees() const {
  ChildTable* table = childTable();
  if (!table) return true;
  if (table->parent != this) return false;
  const DocNode* c = first_;
  for (uint32_t i = 0; i < table->valid; ++i, c = c->next_)
    if (!c || c != table->children[i]) return false;
  return true;
}
