// The "Script" primitive module: scripts drive the application as a
// whole through it: any command (do-command), typed text, the default
// menu bar, the alert procedures, the progress messages, the modeless
// dialogs' keys, and the macro primitives that keep the macro dialogs and
// the macro key table in step with the script library (macro_primitives.h).
//
// The alert primitives are the initial values of `error-alert`,
// `info-alert` and `want-to-cancel`, which every alert of the program
// offers its lines to first: unless a script redefines them, the alerts
// end in the native boxes.  The two hook primitives do nothing; they are
// the initial values of `*application-loaded-hook*` and
// `*event-loop-startup-hook*`, which scripts redefine to hook in.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor application_script_module;

// The program-wide assertion level, 0 at start: while it is not 0 the
// glue checks script answers more strictly.
int assertion_level();
void set_assertion_level(int level);
