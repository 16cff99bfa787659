/*
 * Moves a stored document onto the current rule set in one pass over its tree, changing the nodes
 * in place. Entity names are merged first; then each element is looked up by name through the
 * stored rules and given its number in the current ones. A failure left pending after a node ends
 * the pass, so a refused conversion leaves earlier elements renumbered and later ones not.
 */
#include "document/rules_converter.h"

#include <string>

#include "document/doc_node.h"
#include "document/doc_root_node.h"
#include "document/document.h"
#include "document/document_builder_attributes.h"
#include "document/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

void RulesConverter::run() {
  // Nothing to convert from: the document was read with its current rules.
  if (!document_.storedRules() || !document_.elementRules()) return;
  if (EntityTable* stored = document_.storedEntityTable()) {
    EntityTable& current = document_.entities();
    for (uint16_t i = stored->first(); stored->isValidIndex(i); i = stored->next(i)) {
      const char* name = stored->nameAt(i);
      if (name && *name && current.indexOf(name) == EntityTable::kNone) current.declare(name);
    }
  }
  DocRootNode* root = document_.root();
  for (DocNode* node = root ? root->nextInTreeWithin(root) : nullptr; node; node = node->nextInTreeWithin(root)) {
    convertNode(node);
    if (failure_pending()) return;
  }
}

// Both rule sets are dereferenced without a check here, so a direct caller must first make sure of
// them, as run() does.
void RulesConverter::convertNode(DocNode* node) {
  if (!node || !node->isElement()) return;
  const EditableRules& stored = *document_.storedRules();
  const EditableRules& current = *document_.elementRules();
  const char* name = stored.elementName(node->elementId());
  // Numbers mean nothing outside their own rules, so the name is the bridge: 12 in the stored
  // rules may become 15 here.
  int id = name ? current.elementIndexByName(name) : -1;
  if (id < 0) {
    std::string second = "The element type ";
    second.append(name ? name : "").append(" is present in the document, ");
    const char* lines[] = {"This document cannot be converted to the new rules.", second.c_str(),
                           "but not in the new rules.", nullptr};
    show_error_alert(lines);
    raise_failure(&cancel_failure());
    return;
  }
  auto* element = dynamic_cast<ElementNode*>(node);
  if (!element) {
    if (auto* plain = dynamic_cast<PlainElementNode*>(node)) plain->setElementId(id);
    return;
  }
  BuilderAttributeRules from(stored);
  BuilderAttributeRules to(current);
  // Out of memory while the attributes are copied ends here; the node
  // keeps what it got and the conversion goes on.
  catch_frame(
      [&] {
        // The copy is filled while the element still has its old number and attributes, so a
        // failure in these first steps leaves it unchanged.
        ElementNode copy;
        copy.setElementId(id);
        copy.copyAttributesByName(*element, to, &from);
        element->clearAttributes();
        element->setElementId(id);
        element->copyAttributesFrom(copy);
      },
      [] { set_pending_failure(nullptr); });
}
