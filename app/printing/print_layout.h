// Printing a document with rules as its window draws it: the document is
// laid out anew at the printable width on the printer's context, with its
// pictures, form controls and tables and without tag markers, and broken
// into pages at the tops of lines (a line taller than a page is cut).  Only
// the page's BODY is printed, as a browser prints it: no HEAD content.  A
// page wider than the paper at its narrowest (a table of many columns) is
// scaled down to the paper's width, never cut at its edge.
// Each page is drawn with its header and footer.
//
// The window's main pane is the surface: while the layout is made and
// while a page is drawn, the pane draws on the printer's context, prints
// (no backgrounds) and its formats take the printable width; in between,
// when the job lets messages through, the pane is the window's again.
// The window is laid out anew afterwards.
#pragma once

class DocView;
struct PrintJobFields;

enum class LaidOutPrint {
  NotLaidOut,  // no rules or no pane: the caller prints the text
  Printed,
  Ended,  // aborted or refused by the printer
};

LaidOutPrint print_laid_out(DocView& view, const PrintJobFields& job);
