// The records the HTML window's two table pages exchange with their
// commands, and the reading of the Table Properties record for a window.
//
// TableProperties holds 25 texts in a fixed order: the cell, column, row
// and table values at the selection.  No value means none, or that the
// cells it runs over differ.  A row value runs over the cells of the
// selection's row, a column value over every cell of the table that starts
// in the selection's column; either is kept only when every one of those
// cells has the same non-empty value (compared without case).  BGCOLOR,
// ALIGN and VALIGN of a cell fall back to its row's.  Widths and heights
// are shown as whole numbers, a width's unit as "%" for a percentage.
//
// The Insert Table record gives the new table's size, its BGCOLOR, WIDTH
// (number and unit), BORDER and where its caption goes (none: no caption).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class DocNode;
class DocView;
class HtmlView;

using TableText = std::optional<std::string>;

struct TableProperties {
  TableText cellBgcolor;
  TableText cellWidth;
  TableText cellWidthUnit;
  TableText cellHeight;
  TableText cellReserved;
  TableText cellValign;
  TableText cellAlign;
  TableText cellElement;
  TableText columnBgcolor;
  TableText columnWidth;
  TableText columnWidthUnit;
  TableText columnValign;
  TableText columnAlign;
  TableText columnElement;
  TableText rowBgcolor;
  TableText rowHeight;
  TableText rowReserved;
  TableText rowValign;
  TableText rowAlign;
  TableText rowElement;
  TableText tableBgcolor;
  TableText tableWidth;
  TableText tableWidthUnit;
  TableText tableBorder;
  TableText captionValign;
};

// The fields in the record's order, for whoever walks them (the page).
constexpr size_t kTablePropertyCount = 25;
using TablePropertyField = TableText TableProperties::*;
extern const TablePropertyField kTablePropertyFields[kTablePropertyCount];

struct InsertTableRecord {
  int32_t rows = 1;
  int32_t columns = 1;
  TableText bgcolor;
  TableText width;
  TableText widthUnit;
  TableText border;
  TableText captionPosition;
};

// The pointer argument of set-table-width: a node whose parent is the
// table (its body), the new width and the width a percentage refers to
// (pixels; 0 when not known).
struct TableWidthChange {
  DocNode* body = nullptr;
  int32_t width = 0;
  int32_t reference = 0;
};

// The record for the window's selection; none without compiled rules or
// outside a TABLE.
std::optional<TableProperties> read_table_properties(HtmlView& view);

// A length attribute as the record shows it: the whole number and "%"
// for a percentage; both none for a text that is no length.
void length_texts(const char* value, TableText& number, TableText* unit);

// Whether a field was changed: exactly one of the two is empty (or none),
// or both have text and differ without regard to case.
bool table_text_changed(const TableText& now, const TableText& before);
