// The document layer's services: every table through which the document
// model and the command core reach the layers above them, grouped by
// subject, each entry null until the program's installer
// (app/program/program_installer.h) fills it.  Each subject keeps its accessor
// beside its type (document_shell_hooks(), command_shell_hooks(),
// content_shown_test()).
#pragma once

#include "document/command/command_shell_hooks.h"
#include "document/editing/document_object.h"
#include "document/tree/visible_positions.h"

struct DocumentServices {
  // The document windows' frames and their registration with the shell.
  DocumentShellHooks shell;
  // The command core's application context, macro recorder, status text
  // and dialogs.
  CommandShellHooks commandShell;
  // Whether a node's format shows its content (the styles' answer; null:
  // every content is shown).
  ContentShownTest contentShown = nullptr;
};

DocumentServices& document_services();
