/*
 * Forwards attribute queries to a rules object held by reference, which must outlive this adapter.
 */
#include "document/build/document_builder_attributes.h"

#include "sgml/editable_rules.h"

int BuilderAttributeRules::attributeStart(int element_id) const {
  int first = rules_.firstAttribute(element_id);
  // A negative index becomes 0, so -1 gives 0 while 7 stays 7; callers never see a negative start.
  return first < 0 ? 0 : first;
}

int BuilderAttributeRules::attributeIndexByName(int element_id, const char* name) const {
  // Unlike the start index, a negative result here reaches the caller unchanged.
  return rules_.attributeIndexByName(element_id, name);
}

const char* BuilderAttributeRules::attributeName(int attribute_index) const {
  return rules_.attributeName(attribute_index);
}

int BuilderAttributeRules::attributeDeclaredValue(int attribute_index) const {
  return rules_.attributeDeclaredValue(attribute_index);
}

const char* BuilderAttributeRules::attributeDefault(int attribute_index) const {
  return rules_.attributeDefault(attribute_index);
}
