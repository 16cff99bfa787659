// The undo record of one cell extension and the lists of cells the span
// checks hand out.
//
// AbsorbedCells holds the range the extension absorbed (columns and rows
// counted from 0, both ends included) and one entry per cell it took out
// of the table, newest first.  Each entry owns a fragment holding the
// removed cell with all its content, with the place the cell had and its
// child position in its row; deleting the record deletes the entries and
// their fragments.  Putting the entries back in list order (newest first)
// at their child positions gives each row its old order again.
#pragma once

#include <cstdint>
#include <memory>

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "features/tables/cell_position.h"

struct AbsorbedCell {
  CellPosition position;
  std::unique_ptr<Document> fragment;
  uint32_t childIndex = 0;
  std::unique_ptr<AbsorbedCell> next;
};

struct AbsorbedCells {
  AbsorbedCells(int32_t c0, int32_t c1, int32_t r0, int32_t r1)
      : firstColumn(c0), lastColumn(c1), firstRow(r0), lastRow(r1) {}
  // Unlinked one by one: a long list never recurses deeply.
  ~AbsorbedCells() {
    while (cells) cells = std::move(cells->next);
  }
  AbsorbedCells(const AbsorbedCells&) = delete;
  AbsorbedCells& operator=(const AbsorbedCells&) = delete;

  void push(std::unique_ptr<AbsorbedCell> entry) {
    entry->next = std::move(cells);
    cells = std::move(entry);
  }
  size_t count() const {
    size_t n = 0;
    for (const AbsorbedCell* e = cells.get(); e; e = e->next.get()) ++n;
    return n;
  }

  int32_t firstColumn, lastColumn, firstRow, lastRow;
  std::unique_ptr<AbsorbedCell> cells;
};

// A list of cells in the order they were met (rows from the top, cells
// from the left), freed whole.
struct CellListDeleter {
  void operator()(NodeListEntry* head) const {
    while (head) {
      NodeListEntry* next = head->next;
      delete head;
      head = next;
    }
  }
};
using CellList = std::unique_ptr<NodeListEntry, CellListDeleter>;
