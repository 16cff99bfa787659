// The shell's named resources: the class menu "NVMenu" of the main frame
// (File: Open, Import, Exit; shown until the script's menu bar is
// installed) and the accelerator table "NVAccel" (the shortcuts that menu
// labels show and no key map binds).
#pragma once

#include "platform/qt/win_types.h"

// Registers "NVAccel" with the platform (once).
void register_shell_resources();
// A new menu bar holding "NVMenu".
win::HMENU make_class_menu();
// "NVAccel" (registered on first use).
win::HACCEL shell_accelerators();
