/*
 * Tests a proposed entity name byte by byte and breaks a long message into the lines of an alert.
 */
#include "commands/entities/entity_name_check.h"

#include "document/model/document.h"
#include "libnvlocal/app_services.h"
#include "sgml/char_classes.h"
#include "sgml/sgml_declaration.h"
#include "sgml/sgml_declaration_record.h"

int entity_name_length_limit(const Document& document) {
  return document.sgmlDeclaration().record().quantity(Quantity::NAMELEN);
}

NameCheck check_entity_name(const std::string& name) {
  static const CharClasses classes;
  NameCheck result;
  for (size_t i = 0; i < name.size(); ++i) {
    // The cast keeps bytes above 127 from reaching the class tests as negative numbers.
    const int c = static_cast<unsigned char>(name[i]);
    if (i == 0 ? classes.isNameStart(c) : classes.isNameChar(c)) continue;
    result.offset = static_cast<int>(i);
    result.message =
        "Name must start with an alphabetic character followed by alphabetic characters, digits, \"-\", or \".\"";
    break;
  }
  return result;
}

std::vector<std::string> wrap_message(const std::string& message, size_t columns, size_t maxLines) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < message.size() && lines.size() < maxLines) {
    while (at < message.size() && message[at] == ' ') ++at;
    if (at >= message.size()) break;
    size_t end = message.size();
    if (end - at > columns) {
      // The search may find the blank at at + columns itself, so a line can be exactly columns
      // long: with 60 columns and a blank at offset 60, the first line holds offsets 0 to 59.
      // Without a blank past at, the word is cut at the column limit.
      end = message.rfind(' ', at + columns);
      if (end == std::string::npos || end <= at) end = at + columns;
    }
    lines.push_back(message.substr(at, end - at));
    at = end;
  }
  return lines;
}

void show_wrapped_error(const std::string& message) {
  std::vector<std::string> lines = wrap_message(message, 60, 4);
  std::vector<const char*> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  texts.push_back(nullptr);
  show_error_alert(texts.data());
}
