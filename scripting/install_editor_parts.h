// Everything the editor wires after its windows, in one order for every
// program that starts the editor: qvapp4's main, kwscript and the tests'
// application starter.  The windows themselves (install_desktop_shell)
// stay with the caller, since some tests start the application without
// them.
#pragma once

void install_editor_parts();
