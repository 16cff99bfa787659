/*
 * Keeps one process-wide table of services, built on first use, and hands out references to parts
 * of it.
 */
#include "document/editing/document_services.h"

DocumentServices& document_services() {
  static DocumentServices services;
  return services;
}

DocumentShellHooks& document_shell_hooks() { return document_services().shell; }
CommandShellHooks& command_shell_hooks() { return document_services().commandShell; }
ContentShownTest& content_shown_test() { return document_services().contentShown; }
