// Menu label markup: the editor's menu labels carry key hints, parts for
// one platform only and escapes; menu_label_markup turns one into the
// text a menu entry shows, at most 127 characters:
//
//   "/"        a tab and "Ctrl+": "Save/S" shows "Save\tCtrl+S"
//   "@W"       dropped; the text after it is for this platform
//   "@x...@"   "@" with any other letter drops everything up to the next
//              "@", which starts the next marker; "@" at the end ends it
//   "\c"       the character c as it stands; a final backslash is dropped
#pragma once

#include <string>

constexpr size_t kMenuLabelLimit = 127;

std::string menu_label_markup(const char* label);
