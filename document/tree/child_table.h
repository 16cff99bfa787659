// ChildTable: the children of one parent in chain order, in an array, for
// parents whose children are many (a page's BODY holds tens of thousands).
//
// Invariant: children[0, valid) are the parent's first `valid` children in
// chain order; entries from `valid` on mean nothing.  Linking a child cuts
// `valid` back to the place of the change, except that a child linked
// right after the last entry is added to it; unlinking cuts it back to the
// unlinked child's place.  A look-up walks on from the last entry only as
// far as it needs, so no look-up walks further than the plain walk from
// the first child would, and a repeated one walks not at all.
//
// Tables are numbered from 1 (a node's number 0 is none) and live in one
// registry until their parent is destroyed; a parent that hands its
// children to another node hands its table along.  Cost: 8 bytes per
// child of a parent with a table (the array grows by doubling), for
// parents where a walk was long; at most 65,535 tables, after which other
// parents are walked as before.  One thread.
#pragma once

#include <cstdint>
#include <vector>

class DocNode;

struct ChildTable {
  const DocNode* parent = nullptr;
  std::vector<DocNode*> children;
  uint32_t valid = 0;

  // Forgets the entries from `slot` on.
  void cutTo(uint32_t slot) {
    if (slot < valid) valid = slot;
  }
};

// The table of the number (1 and up), and a new table's number (0 when the
// registry is full); a released number is used again.
ChildTable& child_table(uint16_t number);
uint16_t new_child_table(const DocNode* parent);
void release_child_table(uint16_t number);
// How many tables exist (tests).
uint32_t child_table_count();
