// The graphical-table editor's part in the program's wiring: it adds the
// product's HTML table definitions (NVTBODY, TBODY, THEAD and TFOOT over
// COLDEFS, COLDEF, ROWS, TR and TD) to the program-wide table and fills
// the document window's table entries (doc_view_table_hooks.h) that the
// layers below leave empty.  Called by main beside install_proofing(), by the
// editcmd tool and by tests; a second call changes nothing.
#pragma once

void install_table_editor();
