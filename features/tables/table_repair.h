// Repair of the tables of HTML pages: tables as pages write them become
// tables of the graphical model.  Rows standing directly in a table get a
// body and a rows container, a missing column-definitions container is
// added with one definition per grid column, overlapping spans are cut to
// the room they have, spans reaching past the last row end there, gaps
// are filled with new empty TD cells, and every cell gets its COLSTART.
//
// A table is left as it is when a row holds anything but cells, when it
// has no rows, and when its spans are absurd: a COLSPAN over 1000 (the
// most HTML's table processing allows) or a grid of more than a million
// positions.  Spans read saturating, so no digit string overflows.
#pragma once

class DocNode;
class DocView;
class Document;

// The whole window: every table of the document, in document order.
// Answers whether spans overlapped and were cut (the flag is cleared
// first).
bool repairDocumentTables(DocView& window);
// A run of TR elements standing outside a rows container, with the
// comments and processing instructions between them, wrapped in a new
// NVTBODY: answers the new body, else the node itself.  Only where NVTBODY
// is the body of one of the window's table sets.
DocNode* wrapStrayRows(DocView& window, DocNode* node);
// One table body of a known set.
void repairTable(DocView& window, DocNode* node);
// repairTable, then the window's conversion of the table into a
// graphical one.
DocNode* repairAndFormatTable(DocView& window, DocNode* node, Document** out, bool raise);

// The tables-changed flag: set when a repair cut an overlapping span.
bool tables_changed_by_repair();
void clear_tables_changed_by_repair();
