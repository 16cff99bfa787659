// The desktop shell: joins the main frame, its menus and its key maps to
// the program's spine (shell_hooks), the toolkit's frame services
// (shell_link), the command layer's shell entries and the views' key
// maps.  Called once, before the application object is made.
//
// Start-up (the main-window step) registers the window classes (a class
// that cannot be registered ends the program with exit code 1) and makes
// the main frame with the application's display and short names.  In
// batch mode the frame exists but is never shown.  Before the event loop
// the script's menu bar, when one is set, replaces the class menu
// "NVMenu"; the loop gives keys to the modeless dialogs, the key maps and
// "NVAccel".
#pragma once

#include <string>

void install_desktop_shell();
// Its parts for the views: the shell's key maps with the input events'
// key-command resolver, and the three-button question.
void connect_view_key_maps();
void connect_view_questions();
// The toolkit's nested disabling of the floating palettes for a modal run
// (ToolbarWindow::enableToolbars of the main frame); the tips stop while
// they are dead.
void enable_toolbars_nested(bool enable);

// The application's ini file: its ini name in the user configuration
// folder's "qvapp4" folder; empty without a configuration folder.
std::string application_ini_path();

// Builds the main frame's menu bar from the application's menu-bar
// description (nothing without a frame or a description); its Window menu
// then lists the open documents.
void install_script_menu_bar();
