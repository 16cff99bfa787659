/*
 * Adds the display side to the table walker: format records on the nodes it makes, and notices to
 * the view around each structural edit. New nodes go through withRecord, which attaches a record
 * and fills it from attributes or from a model node, before they are put in place. Edits run the
 * base class's version inside bracketed, which announces the change before and after. copyTable
 * builds a whole graphical copy with record filling switched off and then fills the records in one
 * pass over the result.
 */
#include "features/tables/graphical_table.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <vector>

#include "app/shell/app_state.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "styles/format_value.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_value.h"
#include "styles/table_row_value.h"
#include "views/docwindow/doc_view.h"

namespace {

template <class Record>
Record* record_of(const DocNode* node) {
  // Null stands for no node, no record or a record of another class alike, so callers need only
  // one test before they write to it.
  return node ? dynamic_cast<Record*>(node->formatValue()) : nullptr;
}

// The range covers just this node, from 2 to 3 for a node at index 2. The node must have a parent.
DocLocation one_node(DocNode* node) { return DocLocation(node->parent(), node->index(), node->index() + 1); }

}  // namespace

GraphicalTable::GraphicalTable(DocView* view, DocNode* node) : TableWalker(nullptr, nullptr) { bind(view, node); }

// Works on a document without binding to a view; copyTable lends such a walker its own view
// afterwards.
GraphicalTable::GraphicalTable(Document* document, DocNode* body) : TableWalker(body, document), formatsOn_(true) {}

GraphicalTable::~GraphicalTable() = default;

void GraphicalTable::bind(DocView* view, DocNode* node) {
  // Falls back to the active document when it is a view. If there is none, binding ends early and
  // the document and body stay as the base class has them.
  if (!view) view = dynamic_cast<DocView*>(active_document());
  view_ = view;
  formatsOn_ = true;
  if (!view) return;
  document_ = view->document();
  if (!node) node = view->selection().node();
  body_ = node ? view->findTableBody(node) : nullptr;
}

bool GraphicalTable::isGraphical() const { return body() && body()->nodeKind() == NodeKind::TablePart; }

const TableElementSet* GraphicalTable::elementSet() const {
  return view_ && body() ? view_->tableSetForNode(body()) : nullptr;
}

TableRole GraphicalTable::partRole(const DocNode* node) const {
  if (!node || !document() || !document()->rules()) return TableRole::None;
  return tablePartRole(node, *document()->rules(), elementSet());
}

// ---- records of new nodes ----

DocNode* GraphicalTable::withRecord(DocNode* node, DocNode* model) {
  // Without a view or its display options there is nothing to make a record with, and the node
  // goes back as it came.
  if (!node || !view_ || !view_->displayOptions()) return node;
  if (!node->formatValue()) {
    FormatValue* value = view_->createFormatValue(node);
    PersistentObject* old = node->setFormatValue(value);
    if (old && node->hasFlag(node_flag::kOwnsFormat)) delete old;
    node->setFlags(static_cast<uint16_t>(node->flags() | node_flag::kOwnsFormat));
  }
  // The record is attached even while formats are off, as during copyTable; only the filling is
  // put off.
  if (node->nodeKind() == NodeKind::TablePart && formatsOn_) updateFormat(node, model);
  return node;
}

DocNode* GraphicalTable::newElementLike(DocNode* model, int element) {
  return withRecord(TableWalker::newElementLike(model, element), model);
}

void GraphicalTable::deleteNode(DocNode* node) {
  // The notice goes out while the node still has its parent and index, since the range is built
  // from them. A node outside the tree is deleted without one.
  if (view_ && node->parent()) view_->notifyBeforeChange(one_node(node));
  TableWalker::deleteNode(node);
}

DocNode* GraphicalTable::newTablePart(int element, TableRole role, DocLocation* location, Document* document) {
  // The base class gets no location here. The node is placed below, once its record and, for a
  // cell, its position are filled in, so it enters the tree complete.
  DocNode* node = withRecord(TableWalker::newTablePart(element, role, nullptr, nullptr), nullptr);
  if (!node) return nullptr;
  if (role == TableRole::Cell) storePosition(node);
  place(node, location, document);
  return node;
}

DocNode* GraphicalTable::newTablePartLike(DocNode* model, TableRole role, DocLocation* location, Document* document) {
  DocNode* node = withRecord(TableWalker::newTablePartLike(model, role, nullptr, nullptr), model);
  if (!node) return nullptr;
  if (role == TableRole::Cell) storePosition(node);
  place(node, location, document);
  return node;
}

// The walker's current cell place into a new cell's record, formats on
// or off.
void GraphicalTable::storePosition(DocNode* cell) {
  // The walker must be standing on the place the cell is made for. Storing this even with formats
  // off matters to copyTable, whose later pass over the cells leaves positions alone.
  auto* record = record_of<TableCellFormatValue>(cell);
  if (!record) return;
  record->setStartColumn(columnStart());
  record->setStartRow(rowIndex());
  record->setColumnSpan(columnSpan());
  // The record holds the last row covered, not the number of rows. The walker's value can be wider
  // than 32 bits, so it is capped at INT32_MAX instead of wrapping.
  record->setRowSpanToRow(static_cast<int32_t>(std::min<int64_t>(position().lastRow(), INT32_MAX)));
}

DocNode* GraphicalTable::newElement(DocNode* model, DocLocation* location, Document* document) {
  DocNode* node = withRecord(TableWalker::newElement(model, nullptr, nullptr), model);
  if (node) place(node, location, document);
  return node;
}

DocNode* GraphicalTable::copyProcessingInstruction(DocNode* model, DocLocation* location, Document* document,
                                                   bool visible) {
  DocNode* node = withRecord(TableWalker::copyProcessingInstruction(model, nullptr, nullptr, visible), model);
  if (node) place(node, location, document);
  return node;
}

DocNode* GraphicalTable::copyComment(DocNode* model, DocLocation* location, Document* document, bool visible) {
  DocNode* node = withRecord(TableWalker::copyComment(model, nullptr, nullptr, visible), model);
  if (node) place(node, location, document);
  return node;
}

// ---- structural edits ----

template <class Edit>
auto GraphicalTable::bracketed(Edit&& edit) {
  using Result = decltype(edit());
  // A table with no view, or one that hangs in no parent, has no range to announce, so the edit
  // runs bare.
  if (!view_ || !body() || !body()->parent()) return edit();
  DocLocation place = one_node(body());
  view_->notifyBeforeChange(place);
  // A failure is held back so that notifyChanged answers notifyBeforeChange in every case; it is
  // raised again only after that. Raising it at once would leave the view with a change begun and
  // not ended.
  AppFail* failed = nullptr;
  if constexpr (std::is_void_v<Result>) {
    catch_frame([&] { edit(); }, [&] { failed = detach_pending_failure(); });
    view_->notifyChanged(place, true);
    if (failed) raise_failure(failed);
  } else {
    // The result starts out empty and is then assigned, which also suits results that can be moved
    // but not copied, such as the unique_ptr of the extend methods. A void edit needs the branch
    // above because it has no value to hold.
    Result result{};
    catch_frame([&] { result = edit(); }, [&] { failed = detach_pending_failure(); });
    view_->notifyChanged(place, true);
    if (failed) raise_failure(failed);
    return result;
  }
}

void GraphicalTable::insertColumn(int32_t index, int element, bool before) {
  // The class name in front of the call is needed: without it the method would call itself without
  // end. The same goes for the other edits below.
  bracketed([&] { TableWalker::insertColumn(index, element, before); });
}
Document* GraphicalTable::deleteColumn(int32_t index, DocNode* stopRow, bool inPlace) {
  // The fragment passes through as a raw pointer; nothing here keeps or frees it.
  return bracketed([&] { return TableWalker::deleteColumn(index, stopRow, inPlace); });
}
void GraphicalTable::restoreColumn(Document* fragment, int32_t index) {
  bracketed([&] { TableWalker::restoreColumn(fragment, index); });
}
void GraphicalTable::insertRow(int32_t index, bool above) {
  bracketed([&] { TableWalker::insertRow(index, above); });
}
Document* GraphicalTable::deleteRow(int32_t index) {
  return bracketed([&] { return TableWalker::deleteRow(index); });
}
void GraphicalTable::restoreRow(Document* fragment, int32_t index) {
  bracketed([&] { TableWalker::restoreRow(fragment, index); });
}
std::unique_ptr<AbsorbedCells> GraphicalTable::extendRight(DocNode* cell) {
  // Ownership of the absorbed cells goes to the caller, who needs the record to give them back
  // through restoreAbsorbedCells.
  return bracketed([&] { return TableWalker::extendRight(cell); });
}
std::unique_ptr<AbsorbedCells> GraphicalTable::extendLeft(DocNode* cell) {
  return bracketed([&] { return TableWalker::extendLeft(cell); });
}
std::unique_ptr<AbsorbedCells> GraphicalTable::extendDown(DocNode* cell) {
  return bracketed([&] { return TableWalker::extendDown(cell); });
}
std::unique_ptr<AbsorbedCells> GraphicalTable::extendUp(DocNode* cell) {
  return bracketed([&] { return TableWalker::extendUp(cell); });
}
void GraphicalTable::contractFromRight(DocNode* cell) {
  bracketed([&] { TableWalker::contractFromRight(cell); });
}
void GraphicalTable::contractFromLeft(DocNode* cell) {
  bracketed([&] { TableWalker::contractFromLeft(cell); });
}
void GraphicalTable::contractFromBottom(DocNode* cell) {
  bracketed([&] { TableWalker::contractFromBottom(cell); });
}
void GraphicalTable::contractFromTop(DocNode* cell) {
  bracketed([&] { TableWalker::contractFromTop(cell); });
}
void GraphicalTable::restoreAbsorbedCells(AbsorbedCells& record) {
  // The record is only borrowed and stays the caller's after the cells are restored.
  bracketed([&] { TableWalker::restoreAbsorbedCells(record); });
}

// ---- starts and spans ----

void GraphicalTable::setColStart(DocNode* cell, int32_t column) {
  TableWalker::setColStart(cell, column);
  // The record repeats what the base class has just set, so the two must change together. A cell
  // without a record gets the base class's change alone.
  if (auto* record = record_of<TableCellFormatValue>(cell)) record->setStartColumn(column);
}

void GraphicalTable::setColSpan(DocNode* cell, int16_t span) {
  TableWalker::setColSpan(cell, span);
  if (auto* record = record_of<TableCellFormatValue>(cell)) record->setColumnSpan(span);
}

void GraphicalTable::setRowStart(DocNode* cell, int32_t row) {
  TableWalker::setRowStart(cell, row);
  if (auto* record = record_of<TableCellFormatValue>(cell)) record->setStartRow(row);
}

void GraphicalTable::setRowSpan(DocNode* cell, int16_t span) {
  TableWalker::setRowSpan(cell, span);
  // The end is counted from the start row in the record: start 2 and span 3 give last row 4. When
  // both change, setRowStart must therefore come first. The sum is made in 64 bits, so a large
  // start cannot overflow before the cap applies.
  if (auto* record = record_of<TableCellFormatValue>(cell))
    record->setRowSpanToRow(static_cast<int32_t>(std::min<int64_t>(int64_t{record->startRow()} + span - 1, INT32_MAX)));
  if (auto* table = record_of<TableBodyValue>(body())) table->setMark(-1);
}

int GraphicalTable::cellElementId() {
  int id = view_ ? view_->cellElementId() : -1;
  // Zero counts as a valid id; only a negative one, or having no view, falls back to the base
  // class.
  return id >= 0 ? id : TableWalker::cellElementId();
}

// ---- records ----

void GraphicalTable::redisplay() {
  // Only a table that stands in a tree has a range to refresh.
  if (!view_ || !body() || !body()->parent()) return;
  if (auto* table = record_of<TableBodyValue>(body())) table->setMark(-1);
  DocLocation place = one_node(body());
  view_->resetFormatting();
  view_->refreshRangeRecursively(place);
  view_->rangeChanged(place, false);
}

void GraphicalTable::updateFormat(DocNode* node, DocNode* model) {
  // The test of the node kind also guards the cast to TablePartNode on the next line.
  if (!formatsOn_ || !node || node->nodeKind() != NodeKind::TablePart) return;
  auto role = static_cast<TableRole>(static_cast<TablePartNode*>(node)->role());
  // Cells take a path of their own, because their record holds a position besides the values read
  // from attributes.
  if (role == TableRole::Cell) return updateCellFormat(node, model, true);
  if (role == TableRole::None) return;
  auto* mine = FormatValue::of(node);
  auto* theirs = model && model->nodeKind() == NodeKind::TablePart ? FormatValue::of(model) : nullptr;
  // A model with a record of the same kind is cloned whole, which spares reading its attributes
  // again. Otherwise the record is filled from the model's attributes or, without a model, from
  // the node's own.
  if (mine && theirs && theirs->kind() == mine->kind()) {
    PersistentObject* old = node->setFormatValue(static_cast<FormatValue*>(theirs->clone()));
    // The ownership flag is tested before it is set below. In the other order a record the node
    // did not own would be deleted too.
    if (old && node->hasFlag(node_flag::kOwnsFormat)) delete old;
    node->setFlags(static_cast<uint16_t>(node->flags() | node_flag::kOwnsFormat));
    return;
  }
  fillPart(node, model ? model : node, role);
}

// The record of a part of roles 1 to 5 from the attributes of `from`.
void GraphicalTable::fillPart(DocNode* node, DocNode* from, TableRole role) {
  // A missing property comes back as an empty text, so each setter is called in any case and no
  // old value stays in the record.
  auto text = [&](TableProperty p) { return property(p, from, ""); };
  const char* units = property(TableProperty::Units, from, "");
  switch (role) {
    case TableRole::Body:
      if (auto* record = record_of<TableBodyValue>(node)) {
        record->setWidthText(text(TableProperty::Width), units);
        record->setHeightText(text(TableProperty::Height), units);
      }
      break;
    case TableRole::ColumnDefs:
    case TableRole::ColumnDef:
      if (auto* record = record_of<TableColumnValue>(node)) {
        record->setColumnWidthText(text(TableProperty::Width), units);
        record->setColumnSeparator(text(TableProperty::ColumnSeparator));
        record->setTopSeparator(text(TableProperty::TopSeparator));
        record->setRowSeparator(text(TableProperty::RowSeparator));
        record->setAlignment(text(TableProperty::Align));
        record->setAlignmentChar(static_cast<uint8_t>(alignCharacter(from)));
        record->setCharPositionText(text(TableProperty::CharacterPosition), units);
      }
      break;
    case TableRole::Rows:
    case TableRole::Row:
      // The left separator is fed from the ColumnSeparator property, as a row has no property of
      // its own name for it.
      if (auto* record = record_of<TableRowValue>(node)) {
        record->setRowSeparator(text(TableProperty::RowSeparator));
        record->setVerticalAlign(text(TableProperty::VerticalAlign));
        record->setLeftSeparator(text(TableProperty::ColumnSeparator));
        record->setRowHeightText(text(TableProperty::Height), units);
      }
      break;
    case TableRole::None:
    case TableRole::Cell:
      break;
  }
}

void GraphicalTable::updateAllFormats(DocNode* body) {
  if (!body) return;
  updateFormat(body);
  // Relies on the fixed shape of a graphical table: the body's first element child holds the
  // column definitions, and its next sibling holds the rows, which in turn hold the cells.
  // updateFormat passes over a null node.
  DocNode* defs = first_element_child(body);
  updateFormat(defs);
  for (DocNode* def = first_element_child(defs); def; def = next_element_sibling(def)) updateFormat(def);
  DocNode* rows = next_element_sibling(defs);
  updateFormat(rows);
  for (DocNode* row = first_element_child(rows); row; row = next_element_sibling(row)) {
    updateFormat(row);
    // Positions are left out because this loop follows siblings and does not move the walker,
    // whose current column and row would be wrong for these cells.
    for (DocNode* cell = first_element_child(row); cell; cell = next_element_sibling(cell))
      updateCellFormat(cell, nullptr, false);
  }
}

void GraphicalTable::updateCellFormat(DocNode* cell, DocNode* model, bool withPositions) {
  if (!formatsOn_) return;
  auto* record = record_of<TableCellFormatValue>(cell);
  if (!record) return;
  // With a model the position is copied from its record; otherwise it is the walker's current
  // place.
  if (withPositions) {
    auto* theirs = model && model->nodeKind() == NodeKind::TablePart ? record_of<TableCellFormatValue>(model) : nullptr;
    if (theirs) {
      record->setStartColumn(theirs->startColumn());
      record->setStartRow(theirs->startRow());
      record->setColumnSpan(theirs->columnSpan());
      // Turns a count back into a last row: start 1 and span 2 give row 2.
      record->setRowSpanToRow(theirs->startRow() + theirs->rowSpan() - 1);
    } else {
      record->setStartColumn(columnStart());
      record->setStartRow(rowIndex());
      record->setColumnSpan(columnSpan());
      record->setRowSpanToRow(static_cast<int32_t>(std::min<int64_t>(position().lastRow(), INT32_MAX)));
    }
  }
  DocNode* from = model ? model : cell;
  // Rules and separators go by different names here: the horizontal rule comes from RowSeparator
  // and the vertical one from ColumnSeparator.
  record->setHorizontalRule(property(TableProperty::RowSeparator, from, ""));
  record->setVerticalAlign(property(TableProperty::VerticalAlign, from, ""));
  record->setVerticalRule(property(TableProperty::ColumnSeparator, from, ""));
  record->setJustification(property(TableProperty::Align, from, ""));
  // Unlike the column records, a cell passes no unit with its character position.
  record->setCharPositionText(property(TableProperty::CharacterPosition, from, ""), "");
  record->setAlignmentChar(static_cast<uint8_t>(alignCharacter(from)));
}

// ---- the graphical copy ----

Document* GraphicalTable::copyTable() {
  Document* fragment = newFragment();
  if (!fragment) return nullptr;
  // While this is off, new parts get records but their attributes are not read. They are filled
  // together at the end, by a walker bound to the fragment. Both flags must be back to normal on
  // every way out, or later edits with this walker would leave records unfilled.
  formatsOn_ = false;
  graphicalCopy_ = true;
  bool copied = catch_frame(
      [&] {
        DocLocation at(fragment->root(), 0, 0);
        copySkeleton(at, *fragment);
      },
      [&] {
        // After a failure the walker is usable again and the half-built fragment is freed, so the
        // caller gets null and has nothing to clean up.
        formatsOn_ = true;
        graphicalCopy_ = false;
        delete fragment;
      });
  if (!copied) return nullptr;
  formatsOn_ = true;
  graphicalCopy_ = false;
  if (DocNode* body = element_from(fragment->root()->firstChild())) {
    // The second walker has the fragment's document and body, so this one keeps its own place in
    // the source table. It borrows the view because elementSet() finds nothing without one.
    GraphicalTable copy(fragment, body);
    copy.view_ = view_;
    copy.updateAllFormats(body);
  }
  // The caller owns the fragment.
  return fragment;
}

GraphicalTable::MinimumWidth& GraphicalTable::minimumWidth() {
  // One function shared by all tables; since a reference is returned, assigning to it replaces the
  // function everywhere. Until then it answers 0 for any node.
  static MinimumWidth width = [](DocView*, DocNode*) { return 0; };
  return width;
}

GraphicalTable::MinimumWidth& GraphicalTable::naturalWidth() {
  // A separate hook of the same type, so setting minimumWidth does not change this one.
  static MinimumWidth width = [](DocView*, DocNode*) { return 0; };
  return width;
}
