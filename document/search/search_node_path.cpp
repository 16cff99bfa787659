/*
 * Climbs from the node to the root, putting each level's step before the path built so far, so
 * that the root, like a null node, gives an empty string.
 */
#include "document/search/search_node_path.h"

#include <string>
#include <utility>

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "sgml/editable_rules.h"

namespace {

const char* kind_step(int kind) {
  switch (kind) {
    case 4: return "#entity";
    case 5: return "#char";
    case 7: return "#comment";
    case 8: return "#pi";
    case 11: return "#section";
    default: return "#node";
  }
}

}  // namespace

std::string search_node_path(const DocNode* node, const Document& document) {
  const EditableRules* rules = document.elementRules();
  std::string path;
  for (const DocNode* n = node; n && n->parent(); n = n->parent()) {
    const char* name = rules && n->isElement() ? rules->elementName(n->elementId()) : nullptr;
    std::string step = name ? name : kind_step(n->kind());
    // Counts the node and its earlier siblings of the same kind and element id. For the third LI
    // of a UL it ends at 3, giving "LI[3]" and, one level up, "UL/LI[3]".
    int same = 1;
    for (const DocNode* s = n->parent()->firstChild(); s && s != n; s = s->next())
      if (s->kind() == n->kind() && s->elementId() == n->elementId()) ++same;
    // Appended piece by piece: GCC 12's Release build misreads chained
    // operator+ on strings as overlapping copies.
    if (same > 1) {
      step.push_back('[');
      step.append(std::to_string(same));
      step.push_back(']');
    }
    if (!path.empty()) {
      step.push_back('/');
      step.append(path);
    }
    path = std::move(step);
  }
  return path;
}
