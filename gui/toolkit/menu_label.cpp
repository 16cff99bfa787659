/*
 * Converts label markup in one left-to-right pass, each marker consuming its own characters.
 */
#include "gui/toolkit/menu_label.h"

std::string menu_label_markup(const char* label) {
  std::string out;
  const char* p = label ? label : "";
  while (*p && out.size() < kMenuLabelLimit) {
    char c = *p++;
    if (c == '/') {
      out += "\tCtrl+";
    } else if (c == '\\') {
      if (*p) out += *p++;
    } else if (c == '@') {
      if (!*p) break;
      if (*p == 'W') {
        ++p;
        continue;
      }
      // Another platform's part: skip to the next marker.
      while (*p && *p != '@') ++p;
    } else {
      out += c;
    }
  }
  // A slash adds six characters at once, so 126 can grow to 132 before this cut.
  if (out.size() > kMenuLabelLimit) out.resize(kMenuLabelLimit);
  return out;
}
