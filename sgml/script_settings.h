// The three reader values a script may replace for the rest of the run
// (none is written back to the configuration):
// - the entity reference open character, "&" at start, which every parser
//   made afterwards and the program's parser take;
// - the default rules name, which default_rules_file_name answers in place
//   of the `rules_file` setting once set;
// - the rules-file key text, from which the enciphered header's key is made
//   in place of the `rules_header_key` setting once set.  It is never
//   written to a trace or a message.
#pragma once

#include <optional>
#include <string>

int entity_ref_open_char();
void set_entity_ref_open_char(int character);

void set_default_rules_name(const char* name);
// The name a script set, if any.
std::optional<std::string> script_default_rules_name();

void set_rules_key_text(const char* text);
std::optional<std::string> script_rules_key_text();
