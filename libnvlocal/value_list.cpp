/*
 * Walks chains of cells through links, a link being the address of the pointer that leads to a
 * cell: the head itself or a cell's next field. Changing a list means writing through such a link,
 * so the first cell needs no special case. Reads go over the cells directly. Indexes count from 0,
 * and each operation walks from the head.
 */
#include "libnvlocal/value_list.h"

#include <new>

namespace {

// The link that points at cell `index`, or null when the list is shorter.
VList* link_to(VList* head, int index) {
  // An index equal to the count gives the final link, which holds null; callers therefore test
  // both the link and what it points at.
  if (index < 0) return nullptr;
  VList* link = head;
  for (int i = 0; i < index; ++i) {
    if (!*link) return nullptr;
    link = &(*link)->next;
  }
  return link;
}

const VListCell* cell_at(const VList* head, int index) {
  if (index < 0) return nullptr;
  const VListCell* cell = *head;
  for (int i = 0; cell && i < index; ++i) cell = cell->next;
  return cell;
}

}  // namespace

// Must come before any other call on a new head. It frees nothing, so on a filled list the cells
// would be lost.
void vlist_init(VList* head) { *head = nullptr; }

int vlist_append(VList* head, intptr_t value) {
  int index = 0;
  VList* link = head;
  while (*link) {
    link = &(*link)->next;
    ++index;
  }
  auto cell = new (std::nothrow) VListCell{nullptr, value};
  if (!cell) return -1;
  *link = cell;
  return index;
}

void vlist_insert_at(VList* head, int index, intptr_t value) {
  VList* link = head;
  // A negative index skips the loop and inserts at the front.
  for (int i = 0; *link && i < index; ++i) link = &(*link)->next;
  // The new cell takes over the rest of the list before the link is pointed at it; the other order
  // would lose the tail.
  auto cell = new (std::nothrow) VListCell{*link, value};
  if (cell) *link = cell;
}

bool vlist_get(const VList* head, int index, intptr_t* value) {
  const VListCell* cell = cell_at(head, index);
  // On failure the caller's value is left untouched.
  if (!cell) return false;
  *value = cell->value;
  return true;
}

bool vlist_set(VList* head, int index, intptr_t value) {
  auto cell = const_cast<VListCell*>(cell_at(head, index));
  if (!cell) return false;
  cell->value = value;
  return true;
}

bool vlist_last(const VList* head, intptr_t* value) {
  const VListCell* cell = *head;
  if (!cell) return false;
  while (cell->next) cell = cell->next;
  *value = cell->value;
  return true;
}

bool vlist_remove_at(VList* head, int index) {
  VList* link = link_to(head, index);
  if (!link || !*link) return false;
  VListCell* cell = *link;
  *link = cell->next;
  delete cell;
  return true;
}

bool vlist_remove_last(VList* head) {
  int count = vlist_count(head);
  return count > 0 && vlist_remove_at(head, count - 1);
}

bool vlist_truncate(VList* head, int index) {
  VList* link = link_to(head, index);
  if (!link || !*link) return false;
  VListCell* cell = *link;
  *link = nullptr;
  while (cell) {
    // The next pointer is read before the delete, since the cell is gone afterwards.
    VListCell* next = cell->next;
    delete cell;
    cell = next;
  }
  return true;
}

int vlist_count(const VList* head) {
  int count = 0;
  for (const VListCell* cell = *head; cell; cell = cell->next) ++count;
  return count;
}

// The head is null afterwards, so the list can be filled again or freed twice without harm.
void vlist_free(VList* head) { vlist_truncate(head, 0); }

void vlist_clear(VList* head) { vlist_truncate(head, 0); }
