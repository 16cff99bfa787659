// The laid-out window of a structured layout as text, as the `layout` tool
// prints it and as tests compare a layout with a fresh one: per box
//   box <first index> top=<y> height=<h> margins=<top>,<bottom>
// and under it per line
//   line <start> x=<content x> width=<sum of run widths> height=<h> descent=<d> |<text>|
// and under a box of table rows per cell
//   cell <row>,<column> spans=<rows>,<columns> top=<content top> height=<rows' height>
// followed by the boxes and lines of the cell's own layout, indented by
// two blanks.
#pragma once

#include <ostream>

class StructuredLayout;

void dump_structured_layout(const StructuredLayout& layout, std::ostream& out);
