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

class MenuBarSpec;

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
// Builds the main frame's menu bar from a window's own description (a
// script window shows its bar while it is active); the application's bar
// then counts as not shown.
void install_frame_menu_bar(const MenuBarSpec& spec);
// The application's bar again when a window's own bar is on the frame.
void restore_application_menu_bar();
// The description the frame's bar was last built from; null before.
const MenuBarSpec* frame_menu_bar_spec();
