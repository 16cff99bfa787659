// The two modes of the layout tool: a page laid out by the structured
// layout on a pane of its own, and any file through the source layout.
// Both print to the standard output and answer the exit status.
#pragma once

#include <cstdint>

// Imports the page (HTML, or SGML of another document type) with its
// rules and their display options (found beside the program unless the
// configuration file `config`, which may be null, sets `extid_map`,
// `rules_path` or `styles_path`), lays out the first `height` pixels at a
// window `width` pixels wide and prints the laid-out window: per box
//   box <first index> top=<y> height=<h> margins=<top>,<bottom>
// and under it per line
//   line <start> x=<content x> width=<sum of run widths> height=<h> descent=<d> |<text>|
// and under a box of table rows per cell
//   cell <row>,<column> spans=<rows>,<columns> top=<content top> height=<rows' height>
// followed by the boxes and lines of the cell's own layout, indented.
int print_page_layout(const char* path, const char* config, int32_t width, int32_t height);

// Shows the file's bytes through the source layout and prints each line's
// runs as `#RRGGBB "text"`.
int print_source_layout(const char* path);
