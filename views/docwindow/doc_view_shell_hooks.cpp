/*
 * Holds the one hook table, created empty on first use.
 */
#include "views/docwindow/doc_view_shell_hooks.h"

DocViewShellHooks& doc_view_shell_hooks() {
  static DocViewShellHooks hooks;
  return hooks;
}
