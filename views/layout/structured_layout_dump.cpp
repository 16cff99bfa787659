/*
 * Prints a finished layout as indented text by walking boxes, then the lines or cells inside them.
 * print_window carries a running position and y down the box list and sends a table box to
 * print_cells and any other to print_line, line by line. print_cells calls back into print_window
 * for a cell that holds a structured layout, so tables inside cells recurse with a deeper indent.
 */
#include "views/layout/structured_layout_dump.h"

#include <string>

#include "document/tree/doc_node.h"
#include "styles/table_cell_format_value.h"
#include "views/layout/element_range_box.h"
#include "views/layout/layout_box.h"
#include "views/layout/layout_line.h"
#include "views/layout/line_array.h"
#include "views/layout/structured_layout.h"
#include "views/layout/text_run.h"

namespace {

// Sums the widths stored in the runs rather than measuring text again, so it shows what the last
// measuring left there.
void print_line(const LayoutLine& line, Justification justification, const std::string& indent, std::ostream& out) {
  int32_t width = 0;
  std::string text;
  for (TextRun* r = line.firstRun; r; r = r->next) {
    width += r->width;
    text.append(r->text.begin(), r->text.end());
  }
  out << indent << "line " << line.start << " x=" << line.contentX(justification) << " width=" << width
      << " height=" << line.height << " descent=" << line.descent << " |" << text << "|\n";
}

// Declared ahead because print_cells and print_window call each other.
void print_window(const StructuredLayout& layout, const std::string& indent, std::ostream& out);

void print_cells(const ElementRangeBox& box, const std::string& indent, std::ostream& out) {
  for (DocNode* row = box.firstRow(); row; row = row->nextVisibleSibling()) {
    for (DocNode* cell = row->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) {
      auto* value = static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(cell, 7));
      if (!value) continue;
      out << indent << "cell " << value->startRow() << "," << value->startColumn() << " spans=" << value->rowSpan()
          << "," << value->columnSpan() << " top=" << box.contentTop(cell) << " height=" << value->computedHeight()
          << "\n";
      // The cast gives null for a missing layout or another kind of engine; the cell's own line
      // then stands alone.
      if (auto* nested = dynamic_cast<StructuredLayout*>(ElementRangeBox::cellLayout(cell)))
        print_window(*nested, indent + "  ", out);
    }
    // Tested after the row is printed, since the last row belongs to the box.
    if (row == box.lastRow()) break;
  }
}

void print_window(const StructuredLayout& layout, const std::string& indent, std::ostream& out) {
  int32_t index = layout.startIndex();
  int32_t top = 0;
  for (const BoxEntry& entry : layout.boxes()) {
    const LayoutBox& box = *entry.box;
    out << indent << "box " << index << " top=" << top << " height=" << box.totalHeight()
        << " margins=" << box.topMargin << "," << box.bottomMargin << "\n";
    // This flag alone picks the downcast, which nothing checks at run time.
    if (entry.table) {
      print_cells(static_cast<const ElementRangeBox&>(box), indent + "  ", out);
    } else {
      const auto& lines = static_cast<const LineListBox&>(box);
      for (int32_t i = 0; i < lines.lines()->count(); ++i)
        print_line(*lines.lines()->get(i), lines.justification(), indent, out);
    }
    // From start index 10, a first box of length 5 and height 40 makes the next print as box 15
    // top=40.
    index += entry.length;
    top += box.totalHeight();
  }
}

}  // namespace

void dump_structured_layout(const StructuredLayout& layout, std::ostream& out) { print_window(layout, "", out); }
