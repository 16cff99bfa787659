// The views layer's services: every table through which the views reach
// the layers above them, grouped by subject, each entry null (or the
// views' own fallback) until the program's installer
// (app/program/program_installer.h) fills it.  Each subject keeps its accessor
// beside its type (view_shell_hooks(), canvas_hooks(), ...), which answers
// its member here.
#pragma once

#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"
#include "views/window/canvas_hooks.h"
#include "views/window/table_border_hooks.h"
#include "views/window/view_shell_hooks.h"

struct ViewsServices {
  // The command and shell services every view window calls.
  ViewShellHooks shell;
  // The editing canvas's hit tests and drawing for the trackers.
  CanvasHooks canvas;
  // The table borders under the mouse, for the table resizers.
  TableBorderHooks tableBorders;
  // The document window's menus, dialogs and commands of the shell.
  DocViewShellHooks docViewShell;
  // The graphical-table editor's part in the document window.
  DocViewTableHooks docViewTables;
  // The HTML window's dialogs and choosers.
  HtmlViewHooks htmlView;
};

ViewsServices& views_services();
