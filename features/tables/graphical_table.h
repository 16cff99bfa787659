// GraphicalTable: a TableWalker bound to a document window.
//
// On top of the walker it keeps the table's layout records (each table
// node's format value) in step with the markup: every node it creates
// gets a record from the window, filled from the node's attributes (or
// from its model's), and the start and span setters store the same
// values in the cell's record.  Every structural edit is bracketed by the
// window's change notices: "will change" on the body's one-node range
// before, the change notice after, in every case, and only then does a
// failure of the edit travel on.  It validates a plain table before it is
// made graphical, makes the graphical copy, and computes column widths
// for tables sized to their parent.
//
// While formats are off (during a whole-table copy) new nodes get their
// records but the records are filled afterwards, in one pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/tables/table_walker.h"

class DocView;
class FormatValue;
class StyleValue;

class GraphicalTable : public TableWalker {
 public:
  // Bound to the window (null: the active document window) on the table
  // around the node (null: the window's selection).
  explicit GraphicalTable(DocView* view = nullptr, DocNode* node = nullptr);
  // The table of the body in a document no window shows (a fragment):
  // no records, no notices, no selection.
  GraphicalTable(Document* document, DocNode* body);
  ~GraphicalTable() override;

  void bind(DocView* view, DocNode* node);
  DocView* view() const { return view_; }
  // Whether a body is bound and it is a table-part node.
  bool isGraphical() const;
  bool formatsOn() const { return formatsOn_; }

  // ---- node creation: the base's node with its layout record ----
  DocNode* newElementLike(DocNode* model, int element) override;
  void deleteNode(DocNode* node) override;
  DocNode* newTablePart(int element, TableRole role, DocLocation* location, Document* document) override;
  DocNode* newTablePartLike(DocNode* model, TableRole role, DocLocation* location, Document* document) override;
  DocNode* newElement(DocNode* model, DocLocation* location, Document* document) override;
  DocNode* copyProcessingInstruction(DocNode* model, DocLocation* location, Document* document,
                                     bool visible) override;
  DocNode* copyComment(DocNode* model, DocLocation* location, Document* document, bool visible) override;

  // ---- structural edits, inside the change notices ----
  void insertColumn(int32_t index, int element, bool before) override;
  Document* deleteColumn(int32_t index, DocNode* stopRow, bool inPlace) override;
  void restoreColumn(Document* fragment, int32_t index) override;
  void insertRow(int32_t index, bool above) override;
  Document* deleteRow(int32_t index) override;
  void restoreRow(Document* fragment, int32_t index) override;
  std::unique_ptr<AbsorbedCells> extendRight(DocNode* cell) override;
  std::unique_ptr<AbsorbedCells> extendLeft(DocNode* cell) override;
  std::unique_ptr<AbsorbedCells> extendDown(DocNode* cell) override;
  std::unique_ptr<AbsorbedCells> extendUp(DocNode* cell) override;
  void contractFromRight(DocNode* cell) override;
  void contractFromLeft(DocNode* cell) override;
  void contractFromBottom(DocNode* cell) override;
  void contractFromTop(DocNode* cell) override;
  void restoreAbsorbedCells(AbsorbedCells& record) override;

  // ---- starts and spans, kept in the cell's record too ----
  void setColStart(DocNode* cell, int32_t column) override;
  void setColSpan(DocNode* cell, int16_t span) override;
  void setRowStart(DocNode* cell, int32_t row) override;
  // Also marks the body's record for recomputation.
  void setRowSpan(DocNode* cell, int16_t span) override;
  // The window's cell element (HTML windows: TD), else the base's.
  int cellElementId() override;

  // ---- records ----
  // Marks the body's record for recomputation and has the window lay the
  // table out and repaint it.
  void redisplay();
  // Fills the node's record by its role from the model (a table part's
  // record is copied; a plain model's attributes are read), or from the
  // node's own attributes without a model.  Nothing while formats are off.
  void updateFormat(DocNode* node, DocNode* model = nullptr);
  void updateAllFormats(DocNode* body);
  // With positions, the grid place comes from a table-part model's record,
  // else from the walker's current cell.
  void updateCellFormat(DocNode* cell, DocNode* model, bool withPositions);

  // ---- validation and the graphical copy ----
  // Whether the bound table is a valid table; with `raise` the selection
  // goes to the fault and TableStructureError is raised.
  bool validate(bool raise);
  // The table as table-part nodes with filled records, in a fragment the
  // caller owns.
  Document* copyTable();

  // ---- a new table ----
  // A graphical table of the set's elements in a fragment the caller owns
  // (graphical_table_create.cpp): the columns and rows (at least 1 each),
  // the width shared out over the columns and the height over the rows
  // when either is more than 0; the walker's body becomes the new one.
  Document* create(int32_t columns, int32_t rows, const StyleValue& width, const StyleValue& height,
                   const TableElementSet& set);

  // ---- column widths ----
  // With "size_table_to_parent" on and a graphical body: the column
  // widths for the table's width in its window; answers their sum.
  std::optional<int32_t> layoutColumns(DocNode* node = nullptr);
  // Sets each column definition's layout width for the available width
  // (pixels); answers the sum.  A table whose width is its content's
  // (`toContent`: an HTML table without WIDTH) gives each column no
  // declared width its content's width on one line when all of them fit,
  // as a browser does, and is then narrower than the available width.
  int32_t computeColumnWidths(int32_t available, bool toContent = false);
  // The widest thing inside the cell (pixels); -1 for a node that is no
  // cell, 0 for an empty cell.
  int32_t cellContentWidth(DocNode* cell);

  // The minimum width (pixels) the layout gives a node inside a cell, 0
  // when it takes no part; replaceable (tests, later layouts).
  using MinimumWidth = std::function<int32_t(DocView* view, DocNode* node)>;
  static MinimumWidth& minimumWidth();
  // The width (pixels) a cell's content needs to stand without wrapping,
  // 0 when it shows nothing; replaceable like the minimum width.
  static MinimumWidth& naturalWidth();

 private:
  // Stores the widths in the column definitions' records; their sum.
  int32_t storeWidths(const std::vector<int32_t>& widths);
  template <class Edit>
  auto bracketed(Edit&& edit);
  DocNode* withRecord(DocNode* node, DocNode* model);
  void storePosition(DocNode* cell);
  void fillPart(DocNode* node, DocNode* model, TableRole role);
  bool fault(bool raise, DocNode* at, uint32_t offset, int code, int32_t first = 0, int32_t second = 0);
  bool validateCells(bool raise, int32_t columns, int32_t rows);
  const TableElementSet* elementSet() const;
  TableRole partRole(const DocNode* node) const;

  DocView* view_ = nullptr;
  bool formatsOn_ = false;
};
