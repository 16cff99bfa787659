/*
 * Overrides how an import treats character and entity references, replacing them with the
 * characters they stand for where the settings ask for it. Both overrides pass the code through
 * output_char_map(), where zero means that it cannot be converted, and leave such cases to
 * DocumentBuilder. They differ in delivery: a character reference is appended as text at once,
 * while an entity's replacement goes back to the parser as input.
 */
#include "app/files/import_builder.h"

#include <cstdlib>
#include <string>

#include "app/settings/app_settings.h"
#include "document/writer/char_entities.h"
#include "libnvlocal/cp1252.h"
#include "sgml/entity_table.h"
#include "sgml/sgml_parser.h"

// Codes below 256 pass unchanged; higher ones need a Windows-1252 equivalent. 8364, the euro sign,
// gives 128, while a character outside that set gives 0.
int output_char_map(std::uint32_t code) {
  if (code == 0) return 0;
  if (code < 256) return static_cast<int>(code);
  int mapped = unicode_to_cp1252(code);
  return mapped > 0 ? mapped : 0;
}

// One input character can become several bytes: 233 is a single byte as it stands, but two bytes
// in UTF-8.
std::string ImportBuilder::characterText(int character) const {
  if (!utf8Decoding()) return std::string(1, static_cast<char>(character));
  std::string out;
  append_cp1252_as_utf8(out, static_cast<unsigned char>(character));
  return out;
}

void ImportBuilder::characterReference(int character, int isFunctionName, const char* text, int referenceEnd) {
  if (!isFunctionName && app_settings().import_convert_char_ref) {
    // The code is read from the reference's own digits when there are any, and the character
    // argument serves only without them.
    long code = text ? std::strtol(text, nullptr, 10) : character;
    // ASCII references such as 38 or 60 stay references; as plain text they would be "&" and "<".
    if (code >= 128) {
      if (int mapped = output_char_map(static_cast<std::uint32_t>(code))) {
        std::string one = characterText(mapped);
        appendText(one.data(), static_cast<std::int32_t>(one.size()));
        return;
      }
    }
  }
  DocumentBuilder::characterReference(character, isFunctionName, text, referenceEnd);
}

EntityDescription* ImportBuilder::entityReference(EntityDescription* entity, int referenceEnd) {
  const AppSettings& settings = app_settings();
  bool converting = settings.import_convert_ISOlat1 || settings.import_convert_ISOnum;
  // Nothing is converted for parameter entities, or when the name is set in the general entity
  // table; these keep the base handling.
  if (!converting || !entity || entity->parameter || !entity->name || !generalEntities() ||
      EntityTable::refIsSet(generalEntities()->refByName(entity->name)))
    return DocumentBuilder::entityReference(entity, referenceEnd);
  // The Latin-1 names are tried first, and the numeric and special set only if they gave no code.
  // Each set has its own setting.
  unsigned code = settings.import_convert_ISOlat1 ? iso_lat1_code(entity->name) : 0;
  if (!code && settings.import_convert_ISOnum) code = iso_num_code(entity->name);
  int mapped = code ? output_char_map(code) : 0;
  if (!mapped) return DocumentBuilder::entityReference(entity, referenceEnd);
  // Pushed back as input marked as an entity's end, so that it is read as
  // data and never as markup.
  sgml_parser().pushOwnedInputSource(characterText(mapped), true, false);
  // The replacement text is already waiting as input, so no entity is handed back.
  return nullptr;
}
