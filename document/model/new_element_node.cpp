/*
 * Chooses the node class for a new element; without rules, or without attribute definitions for
 * the element, it gives a PlainElementNode.
 */
#include "document/model/new_element_node.h"

#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "sgml/editable_rules.h"

DocNode* new_element_node(const Document& document, int element) {
  const EditableRules* rules = document.elementRules();
  if (rules && rules->firstAttribute(element) != -1 && rules->attributeCount(element) > 0)
    return new ElementNode(element);
  return new PlainElementNode(element);
}
