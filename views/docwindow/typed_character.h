// Which characters typing may put into a document.
#pragma once

// A key's character that typing may put into a document: tab, the line
// ends and backspace are the only controls; any other (a key combination
// no accelerator takes, a stray NUL) would be a non-SGML character in the
// page.
inline bool is_typed_character(char character) {
  auto c = static_cast<unsigned char>(character);
  return (c >= 32 && c != 127) || c == '\t' || c == '\n' || c == '\r' || c == '\b';
}
