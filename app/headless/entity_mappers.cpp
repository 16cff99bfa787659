/*
 * Chooses the replacement text for one character and installs either chooser in the slot shared by
 * all writers, where the later installation wins.
 */
#include "app/headless/entity_mappers.h"

#include "document/writer/char_entities.h"
#include "document/writer/doc_writer_settings.h"

const char* general_entity_mapper(unsigned char c) {
  if (c < 128) return nullptr;
  const ExportSettings& settings = export_settings();
  const char* text = nullptr;
  // Each look-up runs only while no text is found, so the order sets the preference. With all
  // three settings off the answer stays null.
  if (settings.convert_to_isolat1) text = iso_lat1_entity(c);
  if (!text && settings.convert_to_isonum) text = iso_num_entity(c);
  if (!text && settings.convert_remainder_to_char_ref) text = numeric_char_ref(c);
  return text;
}

const char* product_entity_mapper(unsigned char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
  }
  // Other characters below 128 are written as they are.
  if (c < 128) return nullptr;
  if (const char* text = iso_lat1_entity(c)) return text;
  if (c == 169) return "&copy;";
  if (c == 174) return "&reg;";
  return numeric_char_ref(c);
}

void install_general_entity_mapper() { application_entity_mapper() = general_entity_mapper; }
void install_product_entity_mapper() { application_entity_mapper() = product_entity_mapper; }
