// The character entities of the XML helper classes: one name per byte value
// (HTML 3.2 Latin-1 names, "horbar" for 173, numeric names "#n" for control
// bytes and a few accents), used to decode references when markup is read
// and to encode bytes when text is printed.
#pragma once

#include <string>

// The entity name of a byte ("amp", "#150"), or null when the byte is
// written as itself.
const char* xml_entity_name(unsigned char byte);

// The text between begin and end with each "&" reference replaced by one
// byte: "&#" and digits give the number modulo 256; "&" and a name the first
// entity (in byte order) whose name starts with it; a following ";" is
// consumed; a reference giving 0 becomes a blank.
std::string xml_decode_entities(const char* begin, const char* end);

// Appends the text with every byte that has an entity name written as "&",
// the name and ";".
void xml_encode_entities(const char* text, std::string& out);
