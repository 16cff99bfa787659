/*
 * Supplies two defaults built on other virtuals: the rules come from whatever document() answers,
 * and the display name is looked up in those rules.
 */
#include "gui/toolkit/document_window_link.h"

#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "sgml/compiled_rules.h"

DocumentWindowLink::~DocumentWindowLink() = default;

const CompiledRules* DocumentWindowLink::compiledRules() const {
  Document* doc = document();
  return doc ? doc->rules() : nullptr;
}

std::string DocumentWindowLink::elementDisplayName(const DocNode* node) const {
  const CompiledRules* rules = compiledRules();
  const char* name = node && rules ? rules->elementRules().elementName(node->elementId()) : nullptr;
  // A null name becomes an empty text, since a std::string cannot be built from null.
  return name ? name : "";
}
