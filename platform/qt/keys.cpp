/*
 * Turns a Qt key code into a virtual key, and a virtual key into the character it types, by range
 * checks and small tables. virtual_key_of takes the first match in a fixed order: key pad,
 * letters, digits, function keys, kKeys, then US punctuation. character_typed works from the text
 * passed in. us_layout_character has no text, so it reads the punctuation tables the other way
 * round and leaves the rest to character_typed with an empty string. No state is kept: modifiers
 * arrive as arguments.
 */
#include "platform/qt/keys.h"

#include "libnvlocal/cp1252.h"
#include "platform/qt/messages.h"

namespace win::detail {
namespace {

// Two Qt keys may share a virtual key: Key_Return and Key_Enter are both VK_RETURN and differ only
// in the extended flag.
struct KeyRecord {
  int qt_key;
  int vk;
  bool extended;
};

// Keys with a code of their own.
constexpr KeyRecord kKeys[] = {
    {Qt::Key_Backspace, VK_BACK, false},  {Qt::Key_Tab, VK_TAB, false},
    {Qt::Key_Backtab, VK_TAB, false},     {Qt::Key_Return, VK_RETURN, false},
    {Qt::Key_Enter, VK_RETURN, true},     {Qt::Key_Escape, VK_ESCAPE, false},
    {Qt::Key_Space, VK_SPACE, false},     {Qt::Key_PageUp, VK_PRIOR, true},
    {Qt::Key_PageDown, VK_NEXT, true},    {Qt::Key_End, VK_END, true},
    {Qt::Key_Home, VK_HOME, true},        {Qt::Key_Left, VK_LEFT, true},
    {Qt::Key_Up, VK_UP, true},            {Qt::Key_Right, VK_RIGHT, true},
    {Qt::Key_Down, VK_DOWN, true},        {Qt::Key_Insert, VK_INSERT, true},
    {Qt::Key_Delete, VK_DELETE, true},    {Qt::Key_Shift, VK_SHIFT, false},
    {Qt::Key_Control, VK_CONTROL, false}, {Qt::Key_Alt, VK_MENU, false},
    {Qt::Key_AltGr, VK_MENU, true},       {Qt::Key_Meta, VK_LWIN, true},
    {Qt::Key_Menu, VK_APPS, true},        {Qt::Key_CapsLock, VK_CAPITAL, false},
    {Qt::Key_NumLock, VK_NUMLOCK, true},  {Qt::Key_ScrollLock, VK_SCROLL, false},
    {Qt::Key_Pause, VK_PAUSE, false},     {Qt::Key_Print, VK_SNAPSHOT, true},
    {Qt::Key_Help, VK_HELP, false},       {Qt::Key_Clear, VK_CLEAR, false},
    {Qt::Key_Cancel, VK_CANCEL, false},   {Qt::Key_Select, VK_SELECT, false},
};

// Punctuation of a US layout: the unshifted and the shifted character of
// each key.
struct Punctuation {
  char plain;
  char shifted;
  int vk;
};
constexpr Punctuation kPunctuation[] = {
    {';', ':', VK_OEM_1}, {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2}, {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5}, {']', '}', VK_OEM_6},     {'\'', '"', VK_OEM_7},
};
// The shifted characters of the digit keys, '0' to '9'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The 0 for no match sends virtual_key_of on to its other tables, which is how the key pad's Enter
// gets its record in kKeys. Qt::Key_5 gives VK_NUMPAD0 + 5.
int keypad_key(int qt_key) {
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return VK_NUMPAD0 + (qt_key - Qt::Key_0);
  switch (qt_key) {
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Slash:
      return VK_DIVIDE;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return VK_DECIMAL;
    default:
      return 0;
  }
}

}  // namespace

VirtualKey virtual_key_of(int qt_key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (int vk = keypad_key(qt_key)) return {vk, vk == VK_DIVIDE};
  }
  // Qt's codes for letters and digits are their upper-case ASCII codes, as the virtual keys are,
  // so the number passes through unchanged.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return {qt_key, false};
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return {qt_key, false};
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return {VK_F1 + (qt_key - Qt::Key_F1), false};
  for (const KeyRecord& k : kKeys)
    if (k.qt_key == qt_key) return {k.vk, k.extended};
  // Below 0x80 a Qt key code is the ASCII character itself, so it can be compared with the chars
  // of the tables.
  if (qt_key > 0 && qt_key < 0x80) {
    for (const Punctuation& p : kPunctuation)
      if (qt_key == p.plain || qt_key == p.shifted) return {p.vk, false};
    // The index is the digit: '%' stands at 5 and comes back as the key '5'.
    for (int d = 0; d < 10; ++d)
      if (qt_key == kShiftedDigits[d]) return {'0' + d, false};
  }
  return {VK_PACKET, false};
}

int character_typed(int vk, const QString& text, bool shift, bool ctrl, bool alt) {
  // Windows reports AltGr as Ctrl with Alt, so that pair must go on to the text below. With Ctrl
  // alone, 'C' gives 67 - 65 + 1 = 3.
  if (ctrl && !alt) {
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    switch (vk) {
      case VK_OEM_4:
        return 27;
      case VK_OEM_5:
        return 28;
      case VK_OEM_6:
        return 29;
      case VK_BACK:
        return 127;
      case VK_RETURN:
        return 10;
      case VK_ESCAPE:
        return 27;
      case VK_SPACE:
        return ' ';
      case '6':
        return shift ? 30 : -1;
      case VK_OEM_MINUS:
        return shift ? 31 : -1;
      default:
        return -1;
    }
  }
  switch (vk) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    default:
      break;
  }
  // Whole code points, so that a character outside the basic plane is one value and not half a
  // surrogate pair; only the first one counts.
  QList<uint> code_points = text.toUcs4();
  if (code_points.isEmpty()) return -1;
  uint c = code_points.front();
  if (c < 0x20 || c == 0x7F) return -1;
  return unicode_to_cp1252(c);
}

int us_layout_character(int vk, bool shift, bool caps_lock, bool ctrl, bool alt) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl && !alt) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other: one alone gives 'A', both or neither 'a'.
    return (shift != caps_lock) ? vk : vk - 'A' + 'a';
  }
  // The empty text does no harm here: with Ctrl and no Alt, character_typed returns before it
  // reads it.
  if (ctrl && !alt) return character_typed(vk, QString(), shift, ctrl, alt);
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  for (const Punctuation& p : kPunctuation)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_MULTIPLY:
      return '*';
    case VK_DIVIDE:
      return '/';
    case VK_DECIMAL:
      return '.';
    default:
      // Backspace, Tab, Enter and Escape get their characters there; for other keys the empty text
      // gives -1.
      return character_typed(vk, QString(), shift, ctrl, alt);
  }
}

}  // namespace win::detail
