// The application's share of the menus: the set-up run before a menu
// shows, the items each application layer enables, and the Window menu's
// entries of the open windows.
//
// Set-up (GeneralApplication::setupMenu): nothing when neither the
// application, the dispatcher context nor the active window asks for it;
// otherwise every command item is grayed, then the active window enables
// its commands, then the application layers enable theirs, then the items
// whose command the chain would refuse from a menu (a part of the program
// not built yet) are grayed again, then the script handlers of the
// dispatcher context enable theirs.  The window goes first
// because its command states cover every command, so its set-up would
// gray the application's own items, which no window decides.
//
// Window menu: the items 3000, 3001 ... after `next-file` (295), past a
// separator right after it, name the listed windows in list order, with a
// check mark on the active one.  The Open Documents dialog, when made,
// is refilled with each update.
//
// The menu is the main frame's; tests give their own through
// set_application_menu_access.
#pragma once

#include "platform/qt/win_types.h"

class DocumentObject;
class EditorApplication;
class GeneralApplication;
class KwApplication;

inline constexpr int kFirstWindowEntry = 3000;
inline constexpr int kLastWindowEntry = 3999;

struct ApplicationMenuAccess {
  win::HMENU (*menuHandle)() = nullptr;
};
void set_application_menu_access(const ApplicationMenuAccess& access);
// The menu the application sets up (none: no menu).
win::HMENU application_menu();

void setup_application_menu(GeneralApplication& application);
// Whether the chain makes anything of a menu request for the command: the
// active document window (none: no window) first, then the application.
// A menu item or toolbar button whose command it would refuse (a part of
// the program not built) is grayed.
bool command_is_served(int command, DocumentObject* window);
// Whether the application layers' menu set-up enables the command whatever
// window is active (New, Open, Help ...); the toolbar buttons of the
// application's own commands follow this, as their menu items do.
bool application_always_enables(int command);
void general_menu_items(GeneralApplication& application, win::HMENU menu);
void editor_menu_items(KwApplication& application, win::HMENU menu);
void product_menu_items(EditorApplication& application, win::HMENU menu);
void update_window_menu();
