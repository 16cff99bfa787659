// TableWalker: the cursor through which code reads and changes one table.
//
// A table is a body whose first element child is the column-definitions
// container and whose next element child is the rows container; the
// containers hold the column definitions and the rows, the rows hold the
// cells.  Between these parts only comments and processing instructions
// (interstitial nodes) may stand.  The walker finds parts by that shape
// alone; what makes a node a part of a role is table_roles.h's business.
//
// State: the body, the current column definition, row and cell, the
// current row's index (0 for the first row) and the current cell's column
// start and spans.  Steps answer the new current node, null at the end;
// the cell steps keep the column start as the markup gives it: "ColStart"
// when present, else where the cell before ends (0 for a row's first).
//
// Attribute conventions: "ColStart" and "RowStart" are 1-based in the
// markup and 0-based here, -1 for a value that is not a positive number
// or an attribute the element does not declare; spans default to 1 and a
// span that is not a number reads as 0.  Numbers too large for the field
// saturate (starts at the 32-bit maximum, spans at 32767), so an absurd
// value stays one that validation reports.  A span of 1 is written only
// over a span already present, "RowStart" only where present, "ColStart"
// always.
//
// Changes go through the document's counted editing, so that live
// locations follow them.  An operation that changes the tree either
// completes or, failing, puts back what it made and passes the failure
// on, as each says.  Fragments are documents with the table's rules; the
// caller owns them, and a restore deletes the fragment it is given.
//
// The virtual operations stand in one block, in slot order, for the
// graphical table and the cell-span operations that build on the walker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "features/tables/absorbed_cells.h"
#include "features/tables/cell_position.h"
#include "features/tables/table_roles.h"
#include "libnvlocal/script_obj.h"

class DocLocation;
class DocNode;
class Document;
class TableElementSet;

// A cell with its place, as the walker found it.
struct PlacedCell {
  DocNode* node;
  CellPosition at;
};

class TableWalker : public ScriptObj {
 public:
  // A walker on the table of the body (null: attach sets it later).
  TableWalker(DocNode* body, Document* document);
  ~TableWalker() override;

  // ---- virtual operations, in slot order ----
  // The nearest ancestor-or-self that is a table-part node.
  virtual DocNode* tablePartOf(DocNode* node);
  // The body becomes that of the table part around the node (the node
  // itself when it is in none); answers whether a body is set.
  virtual bool attach(DocNode* node);
  // The table part around the node when it is a cell, else null.
  virtual DocNode* cellOf(DocNode* node);
  // A new table-part node with the model's role, of the element (-1: the
  // model's), with the model's attributes that the element declares alike;
  // not inserted.
  virtual DocNode* newElementLike(DocNode* model, int element);
  virtual void deleteNode(DocNode* node);
  virtual DocNode* insertLikeBefore(DocNode* model, int element);
  virtual DocNode* insertLikeAfter(DocNode* model, int element);
  // A new table-part node (a cell gets the current column start and row
  // index); with a location and a document it is inserted there and the
  // location moves into it, at its start.
  virtual DocNode* newTablePart(int element, TableRole role, DocLocation* location, Document* document);
  virtual DocNode* newTablePartLike(DocNode* model, TableRole role, DocLocation* location, Document* document);
  // A plain element of the model's type with a copy of its attributes,
  // placed as newTablePart places its node.
  virtual DocNode* newElement(DocNode* model, DocLocation* location, Document* document);
  // A new table of table-part nodes in a fragment; the body becomes the
  // walker's.
  virtual Document* buildTable(int32_t columns, int32_t rows, const TableElementSet& set);
  // The table's skeleton (parts and interstitial nodes, no cell content)
  // as plain elements in a fragment; TableConversionError for anything
  // else between the parts.
  virtual Document* copyToFragment();
  // Rows and columns (table_restructure.cpp).  deleteColumn in place
  // answers null; otherwise it answers the column definition followed by
  // the removed cells.  A stop row ends the walk over the rows before it.
  virtual void insertColumn(int32_t index, int element, bool before);
  virtual Document* deleteColumn(int32_t index, DocNode* stopRow, bool inPlace);
  virtual void restoreColumn(Document* fragment, int32_t index);
  virtual void insertRow(int32_t index, bool above);
  virtual Document* deleteRow(int32_t index);
  virtual void restoreRow(Document* fragment, int32_t index);
  // Cell spans (table_spans.cpp).  An extension answers the record of the
  // cells it absorbed (null when the cell is none of this table's); a
  // contraction gives the freed column or row back as a new empty cell.
  virtual std::unique_ptr<AbsorbedCells> extendRight(DocNode* cell);
  virtual std::unique_ptr<AbsorbedCells> extendLeft(DocNode* cell);
  virtual std::unique_ptr<AbsorbedCells> extendDown(DocNode* cell);
  virtual std::unique_ptr<AbsorbedCells> extendUp(DocNode* cell);
  virtual void contractFromRight(DocNode* cell);
  virtual void contractFromLeft(DocNode* cell);
  virtual void contractFromBottom(DocNode* cell);
  virtual void contractFromTop(DocNode* cell);
  // Shrinks the cell over the record's range back and puts the absorbed
  // cells back; the record stays its owner's.
  virtual void restoreAbsorbedCells(AbsorbedCells& record);
  // Whether the matching extension may go ahead (empty cells only when
  // asked); the cells it would absorb, null when it may not.  With
  // `raise` a refusal raises CellCommandError (the silent cancel failure
  // for a cell that is none of this table's).
  virtual CellList checkExtendRight(DocNode* cell, bool requireEmpty, bool raise);
  virtual CellList checkExtendLeft(DocNode* cell, bool requireEmpty, bool raise);
  virtual CellList checkExtendUp(DocNode* cell, bool requireEmpty, bool raise);
  virtual CellList checkExtendDown(DocNode* cell, bool requireEmpty, bool raise);
  // Whether the cells over the range lie wholly inside it (and are empty
  // when asked); the cells go to `out` (when given) on success.
  virtual bool checkAbsorbRange(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                                bool requireEmpty, bool raise, const char* action, CellList* out);
  virtual std::unique_ptr<AbsorbedCells> absorbColumn(int32_t column, bool flag, int32_t firstRow, int32_t lastRow);
  virtual std::unique_ptr<AbsorbedCells> absorbRow(int32_t row, bool flag, int32_t firstColumn, int32_t lastColumn);
  // Takes every cell lying wholly inside the range out of the table into
  // the record (afterAbsorb follows when `flag` is set).
  virtual std::unique_ptr<AbsorbedCells> absorbRange(int32_t firstColumn, int32_t lastColumn, int32_t firstRow,
                                                     int32_t lastRow, bool flag);
  virtual void detachRowCells(int32_t firstColumn, int32_t lastColumn, DocNode* row, AbsorbedCells& record);
  virtual void detachCell(DocNode* cell, AbsorbedCells& record, const CellPosition& position);
  virtual void afterAbsorb(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow);
  virtual void setColStart(DocNode* cell, int32_t column);
  virtual void setColSpan(DocNode* cell, int16_t span);
  virtual void setRowStart(DocNode* cell, int32_t row);
  virtual void setRowSpan(DocNode* cell, int16_t span);
  // The element of new cells: that of the first row's first cell (-1).
  virtual int cellElementId();
  // Property setters by the node's role; no text removes the attribute.
  virtual void setRowSep(DocNode* node, const char* text);
  virtual void setVAlign(DocNode* node, const char* text);
  virtual void setColSep(DocNode* node, const char* text);
  virtual void setAlign(DocNode* node, const char* text);
  // One character; 0 removes the attribute.
  virtual void setAlignChr(DocNode* node, char character);
  virtual void setCharPos(DocNode* node, const char* text);
  virtual void setTopSep(DocNode* node, const char* text);
  virtual void setHeight(DocNode* node, const char* number, const char* unit);
  virtual void setWidth(DocNode* node, const char* number, const char* unit);
  virtual void setUnits(DocNode* node, const char* text);
  // Copies of an interstitial node, visible or hidden, placed as
  // newTablePart places its node.
  virtual DocNode* copyProcessingInstruction(DocNode* model, DocLocation* location, Document* document,
                                             bool visible);
  virtual DocNode* copyComment(DocNode* model, DocLocation* location, Document* document, bool visible);

  // Whether a contraction may go ahead: codes 1 (from the right) and 2
  // (from the left) need a column span above 1, codes 3 (from the top)
  // and 4 (from the bottom) a row span above 1.  With `raise` a refusal
  // raises CellContractError (the silent cancel failure for a cell that
  // is none of this table's).
  bool checkContract(DocNode* cell, bool raise, int code);
  bool checkContractFromRight(DocNode* cell, bool raise) { return checkContract(cell, raise, 1); }
  bool checkContractFromLeft(DocNode* cell, bool raise) { return checkContract(cell, raise, 2); }
  bool checkContractFromTop(DocNode* cell, bool raise) { return checkContract(cell, raise, 3); }
  bool checkContractFromBottom(DocNode* cell, bool raise) { return checkContract(cell, raise, 4); }

  // ---- state ----
  DocNode* body() const { return body_; }
  Document* document() const { return document_; }
  DocNode* currentRow() const { return row_; }
  DocNode* currentCell() const { return cell_; }
  DocNode* currentColumnDef() const { return columnDef_; }
  int32_t rowIndex() const { return rowIndex_; }
  int32_t columnStart() const { return columnStart_; }
  int16_t columnSpan() const { return columnSpan_; }
  int16_t rowSpan() const { return rowSpan_; }
  // The current cell's place in the grid.
  CellPosition position() const { return {columnStart_, columnSpan_, rowIndex_, rowSpan_}; }

  // ---- navigation (table_walker.cpp) ----
  DocNode* columnDefsElement() const;
  DocNode* rowsElement() const;
  DocNode* firstColumnDef();
  DocNode* nextColumnDef();
  DocNode* nthColumnDef(int32_t index);
  DocNode* firstRow();
  DocNode* nextRow();
  DocNode* lastRow();
  // The row's first cell (null: the current row's); the row becomes the
  // current one, its index is left as it was.
  DocNode* firstCell(DocNode* row = nullptr);
  DocNode* nextCell();
  DocNode* lastCell();
  bool gotoRowIndex(int32_t index);
  bool gotoRow(DocNode* row);
  bool gotoCell(DocNode* cell);
  // gotoCell for a walk over the table's cells in order: a cell in the
  // current row or a later one is reached from the current place, any
  // other from the first row.  The current place must come from gotoCell
  // or this, with the table's parts unchanged since.
  bool gotoCellOnward(DocNode* cell);
  // The cell of the row (null: the current row) whose columns hold the
  // column; false once a cell starts after it.
  bool findCellAtColumn(int32_t column, DocNode* row = nullptr);
  // The cell over the position's columns in its row, or, failing that, in
  // the nearest row above (a cell spanning down into the position).
  bool walkToCell(const CellPosition& position);
  // The place of the cell around the node; false when it is no cell of
  // this table.
  bool cellPosition(DocNode* node, CellPosition& position);
  int32_t cellRow(DocNode* node);
  int32_t cellColumn(DocNode* node);
  int16_t cellRowSpan(DocNode* node);
  int16_t cellColSpan(DocNode* node);
  int32_t cellLastRow(DocNode* node);
  int32_t cellLastColumn(DocNode* node);
  int32_t columnCount();
  int32_t rowCount();
  // The position in the row (as a location counts) for a cell starting at
  // the column: just after the last cell that ends before it, 0 when the
  // first cell covers or follows the column.
  uint32_t insertIndexForColumn(int32_t column, DocNode* row);

  // ---- attributes (table_walker_attributes.cpp) ----
  // The specified or declared-default value, else the default.
  const char* getAttribute(const char* name, const DocNode* node, const char* fallback) const;
  // Sets (no text: removes) when forced or already specified.
  void setAttribute(DocNode* node, const char* name, const char* text, bool force);
  // Starts and spans by the conventions above; the current cell for null.
  int32_t intAttribute(const char* name, const DocNode* node, int32_t fallback) const;
  int16_t spanAttribute(const char* name, const DocNode* node) const;
  int32_t colStartOf(int32_t fallback, const DocNode* node = nullptr) const;
  int32_t rowStartOf(int32_t fallback, const DocNode* node = nullptr) const;
  int16_t colSpanOf(const DocNode* node = nullptr) const;
  int16_t rowSpanOf(const DocNode* node = nullptr) const;
  // A property's text by the node's role, else the default.
  const char* property(TableProperty property, const DocNode* node, const char* fallback) const;
  // The alignment character, 0 for none.
  char alignCharacter(const DocNode* node) const;
  // A size as "%g" with its unit's name.
  void setWidth(DocNode* node, double value, int unit);
  void setHeight(DocNode* node, double value, int unit);

  // ---- parts (table_walker_parts.cpp) ----
  // The location goes just after its node, in the node's parent.
  static void stepOut(DocLocation& location);
  // Clears the visible flag of the comments and processing instructions
  // between the parts (cells are not entered).
  void hideInterstitialNodes();
  // Over the whole body: processing instructions become visible, comments
  // too when asked (else hidden).
  void showInterstitialNodes(bool comments);

 protected:
  // Where every node and fragment the walker makes comes from: raises the
  // out-of-memory failure when the test switch says so (false: raised
  // with no catch frame armed).
  static bool countCreation();
  Document* newFragment();
  TableRole roleOf(const DocNode* node) const;
  BuilderAttributeRules attributeRules() const;
  void setProperty(TableProperty property, DocNode* node, const char* text);
  // Inserts the node at the location (into `document`) and moves the
  // location into it; the node is deleted when that fails.
  void place(DocNode* node, DocLocation* location, Document* document);
  void setCell(DocNode* cell, int32_t start);

  // The skeleton copy into the fragment at the location: plain elements
  // with visible interstitial nodes, or, while graphicalCopy_ is set,
  // table parts (newTablePartLike) with hidden ones.
  void copySkeleton(DocLocation& location, Document& fragment);
  bool graphicalCopy_ = false;
  // The graphical table binds these to its window's table.
  Document* document_;
  DocNode* body_;

 private:
  DocNode* copyInterstitial(DocNode* from, DocLocation& location, Document& fragment);
  DocNode* copyPart(DocNode* part, TableRole role, DocLocation& location, Document& fragment);
  DocNode* copyElement(DocNode* part, TableRole role, DocLocation& location, Document& fragment);
  void copyRows(DocNode* rows, DocLocation& location, Document& fragment);
  std::vector<PlacedCell> rowTemplates(const std::vector<DocNode*>& rows, int32_t index);
  void newColumnCells(const std::vector<DocNode*>& rows, int32_t index, int element, bool before, DocNode*& stop);
  DocNode* newColumnCell(const std::vector<DocNode*>& rows, size_t r, const std::vector<PlacedCell>& cells,
                         size_t right, DocNode* last, int32_t index, int element, bool before);
  void restoreColumnCells(Document& fragment, const std::vector<DocNode*>& rows, int32_t index, DocNode*& current);
  void moveCellToRow(DocNode* cell, int32_t row, int32_t column);
  int rangeRefusal(int32_t c0, int32_t c1, int32_t r0, int32_t r1, bool requireEmpty, CellList& list, int32_t& row,
                   int32_t& column);
  void putBack(AbsorbedCells& record);
  void contract(DocNode* cell, int code);
  CellList checkExtend(DocNode* cell, int direction, bool requireEmpty, bool raise);

  DocNode* cell_ = nullptr;
  DocNode* row_ = nullptr;
  DocNode* columnDef_ = nullptr;
  int32_t rowIndex_ = 0;
  int32_t columnStart_ = 0;
  int16_t rowSpan_ = 1;
  int16_t columnSpan_ = 1;
};

// The test switch: the nth node or fragment creation of any walker from
// now (1 = the next) and every one after it raises the out-of-memory
// failure, until reset with 0.  Answers whether it fired since the last
// call.
void set_table_walker_creation_failure(long nth);
bool table_walker_creation_failure_fired();
