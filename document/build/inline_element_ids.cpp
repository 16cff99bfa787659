/*
 * Looks up a fixed set of tag names in the rules and hands back their ids as a list that carries
 * its own end mark, so the membership test needs no length.
 */
#include "document/build/inline_element_ids.h"

#include "document/model/document.h"
#include "sgml/compiled_rules.h"

namespace {
const char* const kInlineNames[] = {"A",   "IMG", "BR",    "NOBR", "WBR", "EM", "STRONG", "CODE", "SAMP", "KBD", "VAR",
                                    "CITE", "DFN", "BLINK", "TT",  "B",   "I",  "U",      "FONT", "SUB",  "SUP"};
}  // namespace

std::vector<int> inline_element_ids(const CompiledRules* rules) {
  std::vector<int> ids;
  if (rules) {
    const EditableRules& er = rules->elementRules();
    // Names the rules lack are skipped, so positions here need not match kInlineNames.
    for (const char* name : kInlineNames)
      if (int e = er.elementIndexByName(name); e >= 0) ids.push_back(e);
  }
  // Added even for null rules, because the scan in id_list_contains stops only at -1.
  ids.push_back(-1);
  return ids;
}

std::vector<int> inline_element_ids(const Document& document) { return inline_element_ids(document.rules()); }

bool id_list_contains(const int* list, int id) {
  if (!list || id == -1) return false;
  for (; *list != -1; ++list)
    if (*list == id) return true;
  return false;
}
