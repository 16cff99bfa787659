// Text at the boundaries with Qt and the desktop: the system's code page
// 1252 bytes against QString and UTF-8.
//
// Towards code page 1252 every character the code page lacks becomes "?",
// and so does every byte of input that is not part of well-formed UTF-8
// (overlong forms, surrogates, code points above U+10FFFF, stray or
// missing continuation bytes): one "?" per byte that cannot start a
// character, so the output never holds more bytes than the input.  From
// code page 1252 every byte converts, the five undefined bytes to the
// control code points of their own number, so a round trip keeps them.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "libnvlocal/cp1252.h"

namespace win {

QString cp1252_to_qstring(std::string_view text);
std::string qstring_to_cp1252(const QString& text);
using ::cp1252_to_utf8;
std::string utf8_to_cp1252(std::string_view text);

}  // namespace win
