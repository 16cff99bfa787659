// The two modes of the layout tool: a page laid out by the structured
// layout on a pane of its own, and any file through the source layout.
// Both print to the standard output and answer the exit status.
#pragma once

#include <cstdint>

// Imports the page (HTML, or SGML of another document type) with its
// rules and their display options (found beside the program unless the
// configuration file `config`, which may be null, sets `extid_map`,
// `rules_path` or `styles_path`), lays out the first `height` pixels at a
// window `width` pixels wide and prints the laid-out window in the form of
// dump_structured_layout (views/layout/structured_layout_dump.h): its boxes, their
// lines, and the cells of table boxes with their own boxes and lines.
int print_page_layout(const char* path, const char* config, int32_t width, int32_t height);

// Shows the file's bytes through the source layout and prints each line's
// runs as `#RRGGBB "text"`.
int print_source_layout(const char* path);
