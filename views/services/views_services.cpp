/*
 * Holds the one ViewsServices object, built on the first call; the accessors return references
 * into it, so a hook filled through one is seen by every later caller.
 */
#include "views/services/views_services.h"

ViewsServices& views_services() {
  static ViewsServices services;
  return services;
}

ViewShellHooks& view_shell_hooks() { return views_services().shell; }
CanvasHooks& canvas_hooks() { return views_services().canvas; }
TableBorderHooks& table_border_hooks() { return views_services().tableBorders; }
DocViewShellHooks& doc_view_shell_hooks() { return views_services().docViewShell; }
DocViewTableHooks& doc_view_table_hooks() { return views_services().docViewTables; }
HtmlViewHooks& html_view_hooks() { return views_services().htmlView; }
