// The character-entity mappers of the application layers: what the text
// writer writes in place of a character, or null to write it as it is.
//
// The structured-editor layer maps only 128-255, each as the export
// settings ask: its ISOlat1 entity, else its ISOnum entity, else its
// numeric reference.  The product maps every character 128-255 (ISOlat1,
// else &copy; and &reg;, else the numeric reference) and the four markup
// characters ", &, < and >, whatever the settings say.  Answers live in
// the look-ups' buffer (char_entities.h) until the next look-up.
#pragma once

const char* general_entity_mapper(unsigned char c);
const char* product_entity_mapper(unsigned char c);

// Make the layer's mapper the one every new writer takes; the product's
// start-up installs the general one first, then its own.
void install_general_entity_mapper();
void install_product_entity_mapper();
