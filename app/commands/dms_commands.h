// The document-management commands over the link: `dms-import` (54),
// `dms-open` (56) and `dms-export` (53) let the person select a document
// of the system, open it and run the command on its local copy;
// `dms-activate` brings the system forward.  Installed once the link has
// signed on.
#pragma once

#include <cstdint>

// Sets the application's document-management hooks.
void install_dms_commands();
// Selects, opens and dispatches the command with the document; 0 done,
// else the link's code (6 when no system is signed on).
int run_dms_link_command(int16_t command);
