// The print commands of the document windows: `print` without an
// argument shows the Printing dialog, with the Printing dialog as its
// argument prints the window's pages; `print-setup` runs print setup.
#pragma once

struct DispatchCall;
class EditCommand;

EditCommand* print_request(DispatchCall& call);
EditCommand* print_setup_request(DispatchCall& call);

// Puts both in the document windows' dispatcher and registers the
// Printing dialog.
void install_printing();
