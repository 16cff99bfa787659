/*
 * Holds the single hook table, built on first use.
 */
#include "document/editing/graphical_table_hooks.h"

GraphicalTableHooks& graphical_table_hooks() {
  static GraphicalTableHooks hooks;
  return hooks;
}
