// The graphical-table editor's part in the program's wiring: it adds the
// product's HTML table definitions (NVTBODY, TBODY, THEAD and TFOOT over
// COLDEFS, COLDEF, ROWS, TR and TD) to the program-wide table and fills
// the document window's table entries (doc_view_table_hooks.h) that the
// layers below leave empty, and gives the HTML window its table attribute
// commands and its Insert Table and Table Properties pages
// (html_table_commands.h).  Called by main beside install_proofing(), by the
// editcmd tool and by tests; a second call changes nothing.
#pragma once

void install_table_editor();

// The conversion of the pages' tables into graphical tables: the copy of
// a table as table parts, the wrapping of stray rows, and the repair of an
// HTML window's tables as a page opens and before a table is converted.
// Installs the table editor first.
void install_table_conversion();

// The table commands of the document windows (the dispatcher's table
// slot), which also make a window turn its tables into grids as a page
// opens.  Installs the conversion first.
void install_table_commands();
