// The class `dialog` (module "SLDlog"): scripts build a dialog of the
// toolkit's items, named by symbols, and react to its events through hook
// methods (pre-command-hook, post-command-hook, dismiss, update), which a
// script subclass overrides.  Each instance owns a ScriptDialogWindow;
// the window goes when the collector frees the instance.
//
// Items are created by the "new-" methods (a new symbol gets the next
// control id); every other method needs an existing item and, where it
// works on one kind, an item of that kind (list, stack, edit stack, text
// field, popup button), else the script error INVARGS.
#pragma once

#include "libpsi/module.h"

// At most this many identifiers in layout-buttons and align-items and
// column widths in new-list are used; more are ignored.
constexpr int kDialogListLimit = 64;

extern const ModuleDescriptor dialog_module;
