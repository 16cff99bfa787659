// A selection's command machinery: commands run on a script's selection
// as if it were its window's, without disturbing what the person using
// the window has selected.
#pragma once

#include "libpsi/cell.h"

class CommandRequest;
class DocView;
class ScriptSelection;

namespace selection_methods {

// The selection's window while it is open; null otherwise (a window can
// close while its document lives on).
DocView* open_window_of(const ScriptSelection& selection);

// Runs the request for the selection: the direct commands on the window's
// own selection, "close-file" on the application, every other command
// (typing included) on the window's selection borrowed for the while.  #t
// when a context handled it, #f when none did or the selection has no
// open window, the error value after a failure (reported, never unwound
// through the caller); the window's selection, busy state and update
// bracket are as before, and the script's selection ends where the command
// left the window's.
Cell* run_selection_command(ScriptSelection& selection, CommandRequest& request);

// The same, after which the selection is put back where it was (following
// the command's edits).
Cell* run_selection_command_in_place(ScriptSelection& selection, CommandRequest& request);

}  // namespace selection_methods
