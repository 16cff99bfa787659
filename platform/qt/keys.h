// Keys: Qt's key codes as Windows virtual keys, and the character a key
// press types.
//
// Letters and digits are their upper-case codes; F1 to F24, the arrows,
// Home, End, Prior, Next, Insert, Delete, Back, Tab, Return, Escape,
// Space, Shift, Control, Menu (Alt) and the numeric pad have their own
// codes; punctuation is named by the key of a US layout that carries it
// (period and ">" are VK_OEM_PERIOD).  A character from a key the US
// layout lacks comes as VK_PACKET.
//
// The character typed: Ctrl with a letter gives the control characters 1
// to 26; Backspace 8, Tab 9, Enter 13, Escape 27; otherwise the text Qt
// reports, as a code page 1252 byte; a character the code page lacks
// types nothing.
#pragma once

#include <Qt>
#include <QList>
#include <QString>

namespace win::detail {

struct VirtualKey {
  int vk = 0;
  bool extended = false;  // bit 24 of the key message's long parameter
};

VirtualKey virtual_key_of(int qt_key, Qt::KeyboardModifiers modifiers);
// The code page 1252 character a key press types, -1 for none.
int character_typed(int vk, const QString& text, bool shift, bool ctrl, bool alt);
// The character of a key on a US layout (for key presses that did not
// come from Qt), -1 for none.
int us_layout_character(int vk, bool shift, bool caps_lock, bool ctrl, bool alt);

}  // namespace win::detail
