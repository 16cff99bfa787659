// The checks of a new entity's name: NAMELEN of the document's SGML
// declaration, and the name syntax the parser holds names to (a name
// start character, then name characters, as the reference concrete
// syntax classes them), with the parser's message for a bad character.
#pragma once

#include <string>
#include <vector>

class Document;

struct NameCheck {
  int offset = -1;  // the first bad character; -1: the name is sound
  std::string message;
};

int entity_name_length_limit(const Document& document);
NameCheck check_entity_name(const std::string& name);
// The message as an error alert, wrapped at blanks to 60 columns, at most
// four lines.
void show_wrapped_error(const std::string& message);
// The lines of that wrap.
std::vector<std::string> wrap_message(const std::string& message, size_t columns, size_t maxLines);
