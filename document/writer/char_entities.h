// Character entities the text writer writes in place of 8-bit characters,
// and the delimiters it writes them with.
//
// Two fixed tables give the ISOlat1 names (192-255 without 215 and 247)
// and the ISOnum names (29 entries, 173 is "horbar") of code page 1252
// characters.  Look-ups answer ERO name REFC, or the numeric reference
// CRO code REFC, built in one module-wide buffer: an answer stays valid
// until the next look-up.  The numeric form of 128-159 names the Unicode
// code point of the code page 1252 character ("&#8220;" for 147), since a
// reader takes character numbers as Unicode; the five codes code page 1252
// leaves undefined keep their own number.
//
// The delimiters are those of the SGML declaration made current by
// install_writer_delimiters (the reference syntax until then).  The entity
// mapper a new writer takes is module-wide: the application installs its
// own when it starts (null maps nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "libnvlocal/cp1252.h"
#include "sgml/sgml_delimiters.h"

class SgmlDeclaration;

// Makes the declaration's delimiters current (null: the reference syntax).
void install_writer_delimiters(const SgmlDeclaration* declaration);
const DelimiterSet& writer_delimiters();
const char* writer_delimiter(Delim role);

struct CharEntity {
  uint32_t code;
  const char* name;
};

// The tables, each ended by {0, nullptr}.
const CharEntity* iso_lat1_table();
const CharEntity* iso_num_table();

// ERO name REFC, or null when the code has no entry.
const char* iso_lat1_entity(unsigned code);
const char* iso_num_entity(unsigned code);
// CRO number REFC, the number as said in the header comment.
const char* numeric_char_ref(unsigned code);
// The code of a name (exact comparison); 0 when the table lacks it.
unsigned iso_lat1_code(const char* name);
unsigned iso_num_code(const char* name);

// The length of the text's leading run of ASCII characters.
size_t ascii_prefix(std::string_view text);

// A function from a character to the text to write instead, or null.
using EntityMapper = const char* (*)(unsigned char c);
// The mapper every new writer takes.
EntityMapper& application_entity_mapper();
