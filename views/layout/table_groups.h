// Table groups: the row groups of one table (an HTML table's head, bodies
// and foot) drawn as one grid, and its caption above or below them.
//
// The document keeps the groups in the markup's order, and the layout
// counts positions and builds boxes in that order.  A table drawn in
// another order (a foot written before the bodies, a caption below the
// rows) is moved only where it is drawn: each box of such a table knows
// its rank in the drawing, and the layout stacks the boxes of the table by
// rank, keeping the space the table takes as a whole.  The boxes of such a
// table are therefore laid out all together or not at all.
//
// In the grid the first group drawn keeps the table's top inset and the
// top of its outer frame, the last one its bottom; between them the rows
// of one group follow the rows of the other as rows of one group do.
#pragma once

#include <cstdint>

class DocNode;
struct DocPosition;

// Whether the body is the first (the last) of its table's groups as drawn;
// a body that is a table of its own is both.
bool first_drawn_group(const DocNode* body);
bool last_drawn_group(const DocNode* body);

// Where a box stands in the drawing of a table drawn in another order than
// its markup's: the element holding the table's groups (null: the box is
// drawn where it stands), the box's rank (0: the table's start and a
// caption above the rows, 1: the head, 2: the bodies, 3: the foot, 4: a
// caption below, 5: what follows the rows of the markup's last group;
// kDrawnRanks in all), whether the box holds the table's first position and
// whether it holds its last.
constexpr int8_t kDrawnRanks = 6;

struct DrawnPlace {
  DocNode* table = nullptr;
  int8_t rank = 0;
  bool opens = false;
  bool closes = false;
};

// The place of the box from `at` to `end` (a box of table rows: from its
// first row), below the layout's root.
DrawnPlace drawn_place(const DocNode* root, const DocPosition& at, const DocPosition& end, const DocNode* firstRow);

// The table drawn out of order that holds the position after its start
// (null: none), below the layout's root.
DocNode* drawn_table_around(const DocNode* root, const DocPosition& at);
