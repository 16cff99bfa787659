/*
 * Reads the attributes around the selection into a TableProperties record and supplies the text
 * helpers for showing and comparing them. read_table_properties finds the enclosing TABLE, then
 * read_table fills the table and caption values and read_cells walks the grid for the cell, row
 * and column values. Both go through Reader, which looks up specified attributes by the document's
 * rules. A value that cannot be read stays none and does not stop the rest.
 */
#include "features/tables/html_table_properties.h"

#include <strings.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "features/tables/table_tree.h"
#include "features/tables/table_walker.h"
#include "sgml/editable_rules.h"
#include "styles/style_kinds.h"
#include "styles/style_value.h"
#include "views/html/html_view.h"

// Code that walks the record relies on this order, so a new field has to be added here, in the
// struct and in kTablePropertyCount together. With too few entries the array would still compile
// and end in null member pointers.
const TablePropertyField kTablePropertyFields[kTablePropertyCount] = {
    &TableProperties::cellBgcolor,    &TableProperties::cellWidth,      &TableProperties::cellWidthUnit,
    &TableProperties::cellHeight,     &TableProperties::cellReserved,   &TableProperties::cellValign,
    &TableProperties::cellAlign,      &TableProperties::cellElement,    &TableProperties::columnBgcolor,
    &TableProperties::columnWidth,    &TableProperties::columnWidthUnit, &TableProperties::columnValign,
    &TableProperties::columnAlign,    &TableProperties::columnElement,  &TableProperties::rowBgcolor,
    &TableProperties::rowHeight,      &TableProperties::rowReserved,    &TableProperties::rowValign,
    &TableProperties::rowAlign,       &TableProperties::rowElement,     &TableProperties::tableBgcolor,
    &TableProperties::tableWidth,     &TableProperties::tableWidthUnit, &TableProperties::tableBorder,
    &TableProperties::captionValign,
};

namespace {

// One cell's values, as its column and row compare them.
struct CellValues {
  // A member left unset means that the cell has no such value, which is enough to stop shared()
  // from reporting one.
  TableText bgcolor, valign, align, width, widthUnit, height, element;
};

// Looks up attribute values for one view. The constructor dereferences the document and its
// element rules, so both must exist beforehand; read_table_properties checks them first. The view
// is held by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(HtmlView& view) : view_(view), rules_(*view.document()->elementRules()) {}

  // The specified value of the attribute (none when absent or undeclared).
  TableText attribute(const DocNode* node, const char* name) const {
    // The cast to ElementNode below is valid only for nodes that hold attributes, so this test has
    // to come first.
    if (!node || !holds_attributes(node)) return std::nullopt;
    int index = rules_.attributeIndexByName(node->elementId(), name);
    if (index < 0) return std::nullopt;
    const char* value = static_cast<const ElementNode*>(node)->specifiedValue(index, rules_);
    if (!value) return std::nullopt;
    return std::string(value);
  }

  // The cell's, else its row's.
  TableText inherited(const DocNode* cell, const char* name) const {
    // Only an absent value falls back to the row. A cell whose own value is an empty text keeps
    // that, because the test is for presence and not for content.
    TableText own = attribute(cell, name);
    return own ? own : attribute(cell->parent(), name);
  }

  CellValues valuesOf(const DocNode* cell) const {
    CellValues v;
    v.bgcolor = inherited(cell, "BGCOLOR");
    v.valign = inherited(cell, "VALIGN");
    v.align = inherited(cell, "ALIGN");
    // WIDTH and HEIGHT are read from the cell alone, without the row's value. A WIDTH of "50%" is
    // stored as "50" with unit "%", and "120" as "120" with no unit.
    TableText width = attribute(cell, "WIDTH");
    length_texts(width ? width->c_str() : nullptr, v.width, &v.widthUnit);
    TableText height = attribute(cell, "HEIGHT");
    length_texts(height ? height->c_str() : nullptr, v.height, nullptr);
    const char* name = view_.document()->elementRules()->elementName(cell->elementId());
    if (name) v.element = std::string(name);
    return v;
  }

 private:
  HtmlView& view_;
  BuilderAttributeRules rules_;
};

// The value every cell shares (non-empty, without regard to case).
TableText shared(const std::vector<CellValues>& cells, TableText CellValues::*field) {
  // The first cell sets the value and its spelling: "red" and "RED" give "red", while "red" beside
  // a cell with no value gives none. The member pointer lets one loop serve whichever field is
  // asked for.
  if (cells.empty()) return std::nullopt;
  const TableText& first = cells.front().*field;
  if (!first || first->empty()) return std::nullopt;
  for (const CellValues& cell : cells) {
    const TableText& value = cell.*field;
    if (!value || strcasecmp(value->c_str(), first->c_str()) != 0) return std::nullopt;
  }
  return first;
}

DocNode* caption_of(HtmlView& view, DocNode* table) {
  // The id is negative when the rules have no CAPTION, and then no child matches. Only direct
  // children of the table are looked at, and the first match wins.
  const int caption = view.htmlElementId("CAPTION");
  for (DocNode* n = first_element_child(table); n; n = next_element_sibling(n))
    if (caption >= 0 && n->elementId() == caption) return n;
  return nullptr;
}

void read_table(const Reader& reader, HtmlView& view, DocNode* table, TableProperties& record) {
  record.tableBgcolor = reader.attribute(table, "BGCOLOR");
  record.tableBorder = reader.attribute(table, "BORDER");
  TableText width = reader.attribute(table, "WIDTH");
  length_texts(width ? width->c_str() : nullptr, record.tableWidth, &record.tableWidthUnit);
  if (DocNode* caption = caption_of(view, table)) record.captionValign = reader.attribute(caption, "VALIGN");
}

void read_cells(const Reader& reader, HtmlView& view, TableProperties& record) {
  // Each early return below leaves the cell, row and column fields none, while the table fields
  // already read stay in the record. This is the outcome when the selection is in the TABLE but in
  // none of its cells.
  DocNode* node = view.selection().node();
  DocNode* body = node ? view.findTableBody(node) : nullptr;
  if (!body) return;
  TableWalker walker(body, view.document());
  DocNode* cell = walker.cellOf(node);
  if (!cell || !holds_attributes(cell) || !walker.gotoCell(cell)) return;
  // Taken before the loops, which move the walker away from the selected cell.
  const int32_t column = walker.columnStart();
  DocNode* row = walker.currentRow();

  const CellValues own = reader.valuesOf(cell);
  record.cellElement = own.element;
  record.cellBgcolor = own.bgcolor;
  record.cellAlign = own.align;
  record.cellValign = own.valign;
  record.cellWidth = own.width;
  record.cellWidthUnit = own.widthUnit;
  record.cellHeight = own.height;

  std::vector<CellValues> rowCells, columnCells;
  // One pass collects both groups. The selected cell belongs to both, and columnStart() speaks of
  // the cell the walker has just reached, so it must be read inside the inner loop.
  for (DocNode* r = walker.firstRow(); r; r = walker.nextRow())
    for (DocNode* c = walker.firstCell(r); c; c = walker.nextCell()) {
      if (!holds_attributes(c)) continue;
      if (r == row) rowCells.push_back(reader.valuesOf(c));
      if (walker.columnStart() == column) columnCells.push_back(reader.valuesOf(c));
    }
  record.rowBgcolor = shared(rowCells, &CellValues::bgcolor);
  record.rowAlign = shared(rowCells, &CellValues::align);
  record.rowValign = shared(rowCells, &CellValues::valign);
  record.rowHeight = shared(rowCells, &CellValues::height);
  record.rowElement = shared(rowCells, &CellValues::element);
  record.columnBgcolor = shared(columnCells, &CellValues::bgcolor);
  record.columnAlign = shared(columnCells, &CellValues::align);
  record.columnValign = shared(columnCells, &CellValues::valign);
  record.columnWidth = shared(columnCells, &CellValues::width);
  // The unit goes with the width: "%" only when every width is one.
  if (record.columnWidth) record.columnWidthUnit = shared(columnCells, &CellValues::widthUnit);
  record.columnElement = shared(columnCells, &CellValues::element);
}

}  // namespace

void length_texts(const char* value, TableText& number, TableText* unit) {
  // Cleared first, so that the early returns leave both results none instead of values from an
  // earlier call.
  number.reset();
  if (unit) unit->reset();
  if (!value || !*value) return;
  StyleValue length;
  if (length.parse(value, StyleValue::kAllowPercent) != StyleValue::ParseResult::Accepted) return;
  // A number past what a long holds is no width anyone means.
  if (!(std::fabs(length.number()) < 9.0e18)) return;
  char text[32];
  // The conversion drops the fraction: 12.7 is shown as "12".
  std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(length.number()));
  number = std::string(text);
  if (unit && length.kind() == StyleKind::Percent) *unit = std::string("%");
}

bool table_text_changed(const TableText& now, const TableText& before) {
  // None and an empty text count as the same, so going from none to "" is no change. From "" to
  // "5" is one, and from "Red" to "red" is not.
  const bool nowEmpty = !now || now->empty();
  const bool beforeEmpty = !before || before->empty();
  if (nowEmpty != beforeEmpty) return true;
  return !nowEmpty && strcasecmp(now->c_str(), before->c_str()) != 0;
}

std::optional<TableProperties> read_table_properties(HtmlView& view) {
  Document* document = view.document();
  // These checks make the dereferences in Reader's constructor valid.
  if (!document || !view.hasRules() || !document->elementRules()) return std::nullopt;
  DocNode* node = view.selection().node();
  DocNode* table = view.findAncestorElement(node, view.htmlElementId("TABLE"));
  if (!table) return std::nullopt;
  TableProperties record;
  Reader reader(view);
  // Table values come first and do not depend on a cell being found.
  read_table(reader, view, table, record);
  read_cells(reader, view, record);
  return record;
}
