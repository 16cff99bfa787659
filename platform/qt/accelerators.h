// Accelerator tables: keys that stand for commands.  translate_accelerator
// is called by the program's message loop for each key message, in the
// order it chooses; a key that matches an entry becomes WM_COMMAND (id, 1)
// sent to the window and is not dispatched.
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
// Answers whether the message matched an entry (and was sent as
// WM_COMMAND to `hwnd`).
bool translate_accelerator(HWND hwnd, HACCEL table, const MSG* msg);

}  // namespace win
