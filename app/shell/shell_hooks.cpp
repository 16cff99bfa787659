/*
 * Holds the program's one hook table, built on first use.
 */
#include "app/shell/shell_hooks.h"

ShellHooks& shell_hooks() {
  static ShellHooks hooks;
  return hooks;
}
