// The grid of a table read straight from its markup, apart from the
// walker: each cell's row is the row holding it, its columns come from
// "ColStart" (else where the cell before ends) and "ColSpan", its rows
// from "RowSpan".  A picture shows the grid: one line per row, each
// position the cell's label (the first character of its text, '+' for an
// empty cell), '.' where no cell is, '#' where cells overlap.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"

namespace tabletest {

struct GridCell {
  DocNode* node;
  int row, column, rowSpan, columnSpan;
};

inline DocNode* element_child(const DocNode* node, int nth = 0) {
  for (DocNode* c = node ? node->firstChild() : nullptr; c; c = c->next())
    if (c->isElement() && nth-- == 0) return c;
  return nullptr;
}

inline std::vector<DocNode*> element_children(const DocNode* node) {
  std::vector<DocNode*> found;
  for (DocNode* c = node ? node->firstChild() : nullptr; c; c = c->next())
    if (c->isElement()) found.push_back(c);
  return found;
}

inline int number_attribute(const Document& document, DocNode* node, const char* name, int fallback) {
  if (node->nodeKind() != NodeKind::Element && node->nodeKind() != NodeKind::TablePart) return fallback;
  const char* value = nullptr;
  static_cast<ElementNode*>(node)->getAttribute(name, BuilderAttributeRules(document.rules()->elementRules()), &value);
  return value ? std::atoi(value) : fallback;
}

inline std::vector<GridCell> grid_cells(const Document& document, DocNode* body) {
  std::vector<GridCell> cells;
  std::vector<DocNode*> rows = element_children(element_child(body, 1));
  for (size_t r = 0; r < rows.size(); ++r) {
    int next = 0;
    for (DocNode* cell : element_children(rows[r])) {
      int column = number_attribute(document, cell, "ColStart", next + 1) - 1;
      int span = number_attribute(document, cell, "ColSpan", 1);
      cells.push_back({cell, static_cast<int>(r), column, number_attribute(document, cell, "RowSpan", 1), span});
      next = column + span;
    }
  }
  return cells;
}

inline char label_of(const DocNode* cell) {
  for (const DocNode* n = cell->firstChild(); n; n = n->nextInTreeWithin(cell)) {
    if (!n->hasText()) continue;
    const CountedString& text = static_cast<const TextNode*>(n)->text();
    for (uint32_t i = 0; i < text.length(); ++i)
      if (text.data()[i]) return text.data()[i];
  }
  return '+';
}

// The covering cell of each position (null: none or overlapped).
struct Grid {
  int rows = 0, columns = 0;
  std::vector<std::vector<const GridCell*>> at;
  std::string picture;
  bool valid = true;
};

inline Grid grid_of(const std::vector<GridCell>& cells, int rows, int columns) {
  Grid grid;
  grid.rows = rows;
  grid.columns = columns;
  grid.at.assign(static_cast<size_t>(rows), std::vector<const GridCell*>(static_cast<size_t>(columns), nullptr));
  std::vector<std::string> lines(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '.'));
  for (const GridCell& cell : cells)
    for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
      for (int c = cell.column; c < cell.column + cell.columnSpan; ++c) {
        if (r < 0 || r >= rows || c < 0 || c >= columns) {
          grid.valid = false;
          continue;
        }
        char& mark = lines[static_cast<size_t>(r)][static_cast<size_t>(c)];
        mark = mark == '.' ? label_of(cell.node) : '#';
        grid.at[static_cast<size_t>(r)][static_cast<size_t>(c)] = mark == '#' ? nullptr : &cell;
      }
  for (size_t r = 0; r < lines.size(); ++r) {
    if (lines[r].find_first_of(".#") != std::string::npos) grid.valid = false;
    grid.picture += (r ? "/" : "") + lines[r];
  }
  return grid;
}

inline Grid grid_of(DocNode* body, const std::vector<GridCell>& cells) {
  return grid_of(cells, static_cast<int>(element_children(element_child(body, 1)).size()),
                 static_cast<int>(element_children(element_child(body, 0)).size()));
}

// The document written as markup, without a prolog.
inline std::string markup_of(const Document& document) {
  DocWriter writer(WriterDocument::of(document));
  writer.setPrologFlags(0);
  MemoryStream stream(256);
  writer.writeTo(stream);
  return std::string(stream.data(), stream.length());
}

}  // namespace tabletest
