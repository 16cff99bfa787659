// ImportBuilder: the document builder of the general import.  It adds two
// conversions to the builder's own handling, each switched by a setting:
//  - `import_convert_char_ref`: a character reference to a code of 128 or
//    more whose output character exists becomes that character in the
//    text instead of a character-reference node;
//  - `import_convert_ISOlat1`, `import_convert_ISOnum`: a reference to an
//    entity the document does not define whose name is an ISO Latin-1
//    (else ISO numeric) entity name becomes its character, read by the
//    parser as data; the reference makes no node.
// Defined entities and other names keep the builder's handling.  The
// builder lives on the stack for one parse.
#pragma once

#include <cstdint>

#include "document/build/document_builder.h"

// The output character of a character code of the document character set
// (code page 1252): the code itself below 256, the code page's character
// for a Unicode code point it has, else 0.
int output_char_map(std::uint32_t code);

class ImportBuilder : public DocumentBuilder {
 public:
  const char* className() override { return "ImportBuilder"; }
  void characterReference(int character, int isFunctionName, const char* text, int referenceEnd) override;
  EntityDescription* entityReference(EntityDescription* entity, int referenceEnd) override;

 private:
  // The character as text the builder reads (its UTF-8 form while the
  // input is decoded from UTF-8).
  std::string characterText(int character) const;
};
