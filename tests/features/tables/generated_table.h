// Random tables for the property tests: a tiling of a small grid by cells
// with random spans, built as table-part nodes at the end of a document's
// DOC element through the walker's own part creation.  Seeds are fixed;
// QV_TABLE_SEED=random adds one seed from the clock (printed), any other
// number replaces them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_walker.h"
#include "tests/features/tables/table_grid.h"

namespace tabletest {

inline std::vector<uint32_t> property_seeds() {
  std::vector<uint32_t> seeds;
  for (uint32_t s = 1; s <= 24; ++s) seeds.push_back(s);
  const char* wanted = std::getenv("QV_TABLE_SEED");
  if (!wanted) return seeds;
  if (std::string(wanted) == "random") {
    auto seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("QV_TABLE_SEED=%u\n", seed);
    seeds.push_back(seed);
    return seeds;
  }
  return {static_cast<uint32_t>(std::strtoul(wanted, nullptr, 10))};
}

struct Tile {
  int row, column, rowSpan, columnSpan;
};

// Row by row, each free position starts a cell of up to three columns and
// rows that are all still free.
inline std::vector<Tile> random_tiling(std::mt19937& random, int rows, int columns) {
  std::vector<std::vector<bool>> used(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(columns)));
  auto free_at = [&](int r, int c) { return r < rows && c < columns && !used[size_t(r)][size_t(c)]; };
  std::vector<Tile> tiles;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (!free_at(r, c)) continue;
      int width = 1;
      while (width < 3 && free_at(r, c + width)) ++width;
      Tile tile{r, c, 1 + static_cast<int>(random() % 3), 1 + static_cast<int>(random() % unsigned(width))};
      auto fits = [&] {
        for (int y = r; y < r + tile.rowSpan; ++y)
          for (int x = c; x < c + tile.columnSpan; ++x)
            if (!free_at(y, x)) return false;
        return true;
      };
      while (!fits()) --tile.rowSpan;
      for (int y = r; y < r + tile.rowSpan; ++y)
        for (int x = c; x < c + tile.columnSpan; ++x) used[size_t(y)][size_t(x)] = true;
      tiles.push_back(tile);
    }
  return tiles;
}

// The table at the end of `into`; answers its body.  Each cell holds a P
// with one letter.
inline DocNode* build_tiled_table(Document& document, DocNode* into, const TableElementSet& set,
                                  const std::vector<Tile>& tiles, int rows, int columns) {
  TableWalker walker(nullptr, &document);
  DocLocation at(into, content_span(into), content_span(into));
  DocNode* body = walker.newTablePart(set.id(TableRole::Body), TableRole::Body, &at, &document);
  walker.newTablePart(set.id(TableRole::ColumnDefs), TableRole::ColumnDefs, &at, &document);
  for (int c = 0; c < columns; ++c) {
    walker.newTablePart(set.id(TableRole::ColumnDef), TableRole::ColumnDef, &at, &document);
    TableWalker::stepOut(at);
  }
  TableWalker::stepOut(at);
  walker.newTablePart(set.id(TableRole::Rows), TableRole::Rows, &at, &document);
  int paragraph = document.rules()->elementRules().elementIndexByName("P");
  char letter = 'a';
  for (int r = 0; r < rows; ++r) {
    walker.newTablePart(set.id(TableRole::Row), TableRole::Row, &at, &document);
    for (const Tile& tile : tiles) {
      if (tile.row != r) continue;
      DocNode* cell = walker.newTablePart(set.id(TableRole::Cell), TableRole::Cell, &at, &document);
      walker.setColStart(cell, tile.column);
      walker.setColSpan(cell, static_cast<int16_t>(tile.columnSpan));
      walker.setRowSpan(cell, static_cast<int16_t>(tile.rowSpan));
      document.insertNodeAt(at, new_element_node(document, paragraph));
      DocLocation text(at.firstChildInRange(), 0, 0);
      const char label[] = {letter, '\0'};
      document.insertTextAt(text, label);
      letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
      TableWalker::stepOut(at);
    }
    TableWalker::stepOut(at);
  }
  return body;
}

// A random table of `smallest` to `smallest` + 3 rows and columns at the
// end of `into`; answers its body.
inline DocNode* add_random_table(std::mt19937& random, int smallest, Document& document, DocNode* into,
                                 const TableElementSet& set) {
  int rows = smallest + static_cast<int>(random() % 4);
  int columns = smallest + static_cast<int>(random() % 4);
  return build_tiled_table(document, into, set, random_tiling(random, rows, columns), rows, columns);
}

// The walker's answers against the grid read from the markup: every
// cell's place, the cell over every position, the search along a row and
// the place a new cell would go.
inline void expect_walker_agrees(TableWalker& walker, const Document& document, const std::string& where) {
  DocNode* body = walker.body();
  std::vector<GridCell> cells = grid_cells(document, body);
  Grid grid = grid_of(body, cells);
  ASSERT_TRUE(grid.valid) << where << " " << grid.picture;
  ASSERT_EQ(walker.rowCount(), grid.rows) << where;
  ASSERT_EQ(walker.columnCount(), grid.columns) << where;
  for (const GridCell& cell : cells) {
    CellPosition place;
    ASSERT_TRUE(walker.cellPosition(cell.node, place)) << where;
    CellPosition expected{cell.column, static_cast<int16_t>(cell.columnSpan), cell.row, static_cast<int16_t>(cell.rowSpan)};
    EXPECT_EQ(place, expected) << where << " cell at " << cell.row << "," << cell.column;
  }
  std::vector<DocNode*> rows = element_children(element_child(body, 1));
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.columns; ++c) {
      const GridCell* over = grid.at[size_t(r)][size_t(c)];
      std::string at = where + " at " + std::to_string(r) + "," + std::to_string(c) + " in " + grid.picture;
      EXPECT_TRUE(walker.walkToCell({c, 1, r, 1})) << at;
      EXPECT_EQ(walker.currentCell(), over->node) << at;
      bool own = over->row == r;
      EXPECT_EQ(walker.findCellAtColumn(c, rows[size_t(r)]), own) << at;
      if (own) {
        EXPECT_EQ(walker.currentCell(), over->node) << at;
      }
      uint32_t expected = 0;
      for (const GridCell& cell : cells)
        if (cell.row == r && cell.column + cell.columnSpan - 1 < c) expected = cell.node->index() + 1;
      EXPECT_EQ(walker.insertIndexForColumn(c, rows[size_t(r)]), expected) << at;
    }
}

}  // namespace tabletest
