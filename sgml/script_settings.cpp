#include "sgml/script_settings.h"

#include "sgml/sgml_parser.h"

namespace {

int g_entity_ref_open = '&';
std::optional<std::string> g_default_rules_name;
std::optional<std::string> g_rules_key_text;

}  // namespace

int entity_ref_open_char() { return g_entity_ref_open; }
// The program's parser may be made already; it takes the character for the
// next document it reads (each read applies its declaration anew).
void set_entity_ref_open_char(int character) {
  g_entity_ref_open = character;
  sgml_parser().entityRefOpenChar = character;
}

void set_default_rules_name(const char* name) { g_default_rules_name = std::string(name ? name : ""); }
std::optional<std::string> script_default_rules_name() { return g_default_rules_name; }

void set_rules_key_text(const char* text) { g_rules_key_text = std::string(text ? text : ""); }
std::optional<std::string> script_rules_key_text() { return g_rules_key_text; }
