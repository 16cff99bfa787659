#include "sgml/html_rules.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "libnvlocal/rc_entries.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_identifier.h"
#include "sgml/rules_registry.h"

namespace {

bool starts_with_nocase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// The last part of a path, either separator.
std::string base_name(const char* path) {
  std::string name = path ? path : "";
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool is_html_public_id(const char* publicId) {
  if (!publicId) return false;
  // Owner, then "//", the text class DTD and the description:
  // "-//W3C//DTD HTML 4.01//EN" (the owner may hold "//" itself).
  const char* text = std::strstr(publicId, "//DTD ");
  if (!text) return false;
  text += 6;
  return starts_with_nocase(text, "HTML") || starts_with_nocase(text, "W3 HTML") || starts_with_nocase(text, "XHTML");
}

bool rules_are_html(const CompiledRules* rules) {
  if (!rules) return true;
  const RulesIdentifier& id = rules->identifier();
  if (!id.hasBlock()) return true;
  if (const char* name = id.docTypeName(); name && strcasecmp(name, "HTML") == 0) return true;
  if (is_html_public_id(id.publicId())) return true;
  // The product's rules file, as the settings name it (once read).
  if (!rc_initialised()) return false;
  const std::string file = base_name(id.fileName());
  return !file.empty() && strcasecmp(file.c_str(), base_name(default_rules_file_name().c_str()).c_str()) == 0;
}
