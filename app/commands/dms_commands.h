// The document-management commands over the link, installed once the link
// has signed on (and taken away again at exit):
//
//   dms-import (54), dms-open (56)  the person selects a document of the
//       system; it is opened and the command runs on its local copy.  A
//       document already shown by a window is brought forward instead of
//       being opened twice (dms-open).
//   dms-save (57)    a window's own document saved again through its local
//       copy; a window without one goes to dms-saveas.
//   dms-saveas (58)  the system chooses the target (another document for a
//       window holding one, a new document otherwise); the window saves
//       into its local copy and keeps it.
//   dms-export (53)  the document selected is written and saved through
//       the system, then closed.
//   dms-activate (51) the system comes forward.
//
// A command that keeps the document takes it out of its request; one still
// in the request after dispatching is closed through the system and
// deleted here.
//
// Menus: with the link signed on, the frame's menu bar gets the link's
// items: "Open &from <DMS>..." after Import and "Save &To <DMS> As..."
// after Save As when `own_menu_items_for_dms` is on, else those two
// commands take the places of Import and Save As under their texts; then
// a separator and "Acti&vate <DMS>".
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

// Start-up: with `access_dms_files` on, the link signs on, and the
// commands are installed when a system answered; off, nothing is loaded.
void start_dms_link();
// Sets the application's, the windows' and the menus' hooks of the link.
void install_dms_commands();
// Takes them away again.
void remove_dms_commands();
// Selects, opens and dispatches the command with the document; 0 done,
// else the link's code (6 when no system is signed on).
int run_dms_link_command(int16_t command);
// The link's items on a menu bar just built; nothing without the link or
// when the bar has them already.
void add_dms_menu_items(win::HMENU bar);
