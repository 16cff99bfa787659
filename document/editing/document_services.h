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

// The break points the linguistic engine finds in a word (NUL-ended,
// code page 1252): their number (0 when it knows none), or -1 when the
// engine failed in a way that must end the walk.
using SyllableBreaks = int (*)(const char* word);

// What the proofing layer lends the document walkers.
struct ProofingServices {
  // The readability walk's syllables (null: one per four letters).
  SyllableBreaks syllableBreaks = nullptr;
};

struct DocumentServices {
  // The document windows' frames and their registration with the shell.
  DocumentShellHooks shell;
  // The command core's application context, macro recorder, status text
  // and dialogs.
  CommandShellHooks commandShell;
  // Whether a node's format shows its content (the styles' answer; null:
  // every content is shown).
  ContentShownTest contentShown = nullptr;
  ProofingServices proofing;
};

DocumentServices& document_services();
