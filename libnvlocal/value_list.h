// Value lists: singly linked lists of machine-word values.
//
// A list is a head pointer (null when empty); each cell holds the next
// cell and one value.  Values are pointer-sized so that a list can carry
// either numbers or addresses of records; the list frees its cells, never
// what the values point at.  A cell that cannot be allocated is simply not
// added.
#pragma once

#include <cstdint>

struct VListCell {
  VListCell* next;
  intptr_t value;
};
using VList = VListCell*;

void vlist_init(VList* head);
// Answers the index of the new cell (the number of cells before it), or -1
// when no cell could be allocated.
int vlist_append(VList* head, intptr_t value);
// Before the cell at `index`, or at the end when index is not below the count.
void vlist_insert_at(VList* head, int index, intptr_t value);
bool vlist_get(const VList* head, int index, intptr_t* value);
bool vlist_set(VList* head, int index, intptr_t value);
bool vlist_last(const VList* head, intptr_t* value);
bool vlist_remove_at(VList* head, int index);
bool vlist_remove_last(VList* head);
// Frees the cells from `index` on; true when any was freed.
bool vlist_truncate(VList* head, int index);
int vlist_count(const VList* head);
void vlist_free(VList* head);
void vlist_clear(VList* head);
