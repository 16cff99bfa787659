// Accelerator tables: keys that stand for commands.  translate_accelerator
// is called by the program's message loop for each key message, in the
// order it chooses; a key that matches an entry becomes WM_COMMAND (id, 1)
// sent to the window and is not dispatched.
//
// Named tables are registered in code at start and loaded by name (names
// compare without regard to case).  A loaded table belongs to the layer:
// loading the same name again answers the same handle, and registering
// the name anew replaces the table.
#pragma once

#include <vector>

#include "platform/qt/win_types.h"

namespace win {

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// With FVIRTKEY, `key` is a virtual key and the modifiers must be exactly
// those named; without it, `key` is a code page 1252 character typed
// (FALT: with Alt).
struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};

HACCEL create_accelerator_table(const ACCEL* entries, int count);
bool destroy_accelerator_table(HACCEL table);

// Adds or replaces the named table.
void register_accelerators(const char* name, const ACCEL* entries, int count);
// The named table; none when no table has that name.
HACCEL load_accelerators(uintptr_t instance, const char* name);
// Answers whether the message matched an entry (and was sent as
// WM_COMMAND to `hwnd`).
bool translate_accelerator(HWND hwnd, HACCEL table, const MSG* msg);

}  // namespace win
