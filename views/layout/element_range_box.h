// ElementRangeBox: a run of graphical-table rows laid out as one box.
// Each cell of the rows keeps its own nested layout in its format value's
// display object; the box places the cells by the column widths of the
// table's column definitions and the computed heights of the rows, and
// passes every question about a position, a point or a typed character
// to the layout of the cell concerned.
//
// Cell geometry: a cell's content starts `content offset` (its value's
// layout integer 0) below the top of its row; its computed height is the
// height of the rows it spans.  The inset between a cell's content and
// its frame is the fixed cell inset; borders are at least 3 pixels wide.
// When the box starts at the table's first row its content starts below
// the top inset kept as the computed height of the rows group's value.
#pragma once

#include <cstdint>

#include "views/layout/layout_box.h"

class TableCellFormatValue;

class ElementRangeBox : public LayoutBox {
 public:
  static constexpr int32_t kMinimumBorder = 3;

  // The rows from first to last (siblings in one rows group).
  ElementRangeBox(LayoutContext* context, DocNode* firstRow, DocNode* lastRow);

  int32_t contentHeight() const override;
  void hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart, LayoutHit& hit) override;
  void caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& bottom, int32_t& height) override;
  void lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) override;
  void lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) override;
  bool isTextBox() const override { return false; }
  void afterCharInserted(DocNode* node, int32_t offset, int32_t index, int32_t boxY) override;
  void afterCharDeleted(DocNode* node, int32_t offset, int32_t index, int32_t boxY) override;
  void paintContent(int32_t x, int32_t y, const win::RECT& update) override;
  void shiftInserted(DocNode* node, int32_t offset, int32_t count) override;
  void shiftDeleted(DocNode* node, int32_t offset, int32_t count) override;
  void resetLines() override {}

  // The cell under a point of the box (y from the box top); its row's top
  // in `rowTop`.  Null when the point meets no cell.
  DocNode* cellAt(int32_t x, int32_t y, int32_t& rowTop) const;
  // The cell of the box's rows that holds the node; null for none.
  DocNode* cellHolding(const DocNode* node) const;
  // The nested layout of a cell (none while the cell has none).
  static LayoutEngine* cellLayout(const DocNode* cell);
  // The top of a row from the box top.
  int32_t rowTop(const DocNode* row) const;
  // The nested layout of the cell holding the node (the cell in `cell`);
  // none when no cell holds it or the cell has no layout.
  LayoutEngine* layoutHolding(const DocNode* n, DocNode*& cell) const;
  // Where a cell's content starts, from the box top.
  int32_t contentTop(const DocNode* cell) const;
  // A place no cell layout answers: the table's left edge, at the box top
  // before the table's position, else at its bottom.
  void placeOutsideCells(DocNode* n, int32_t at, int32_t& x, int32_t& y) const;

  // Paints one cell whose row starts at y, the table's x origin at x:
  // background, content, frame and the bands around it.
  void paintCell(DocNode* cell, int32_t x, int32_t y, const win::RECT& update);

  // How far the frame lines painted with the box's rows stand outside the
  // box: a row's top line is the pixel row above it, the table's outer
  // frame as many more as it is wide.
  int32_t frameReach() const;

  DocNode* firstRow() const { return firstRow_; }
  DocNode* lastRow() const { return lastRow_; }
  int32_t tableLeft() const { return tableLeft_; }
  int32_t tableLineHeight() const { return lineHeight_; }

 private:
  int32_t contentTop() const;
  static int32_t rowHeight(const DocNode* row);
  int32_t cellLeft(const DocNode* cell) const;
  int32_t cellRight(const DocNode* cell) const;
  // Whether the position lies before the box's rows.
  bool before(const DocNode* node, int32_t offset) const;
  // A character typed or deleted in a cell: its layout takes it; when the
  // cell's height changed, the rows are measured again and the box from
  // the row's top down repainted.
  void typedInCell(DocNode* node, int32_t offset, int32_t index, int32_t boxY, bool inserted);

  DocNode* firstRow_;
  DocNode* lastRow_;
  bool startsAtFirstRow_ = false;
  // The rows' group is drawn first (last) of its table's groups.
  bool firstGroup_ = true;
  bool lastGroup_ = true;
  int32_t tableLeft_ = 0;
  int32_t lineHeight_ = 0;
};
