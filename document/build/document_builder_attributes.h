// BuilderAttributeRules: the attribute questions of element nodes answered
// from the element rules of compiled rules (the indexes element nodes and
// the parser share).
#pragma once

#include "document/tree/attribute_rules.h"

class EditableRules;

class BuilderAttributeRules : public AttributeRules {
 public:
  explicit BuilderAttributeRules(const EditableRules& rules) : rules_(rules) {}
  int attributeStart(int element_id) const override;
  int attributeIndexByName(int element_id, const char* name) const override;
  const char* attributeName(int attribute_index) const override;
  int attributeDeclaredValue(int attribute_index) const override;
  const char* attributeDefault(int attribute_index) const override;

 private:
  const EditableRules& rules_;
};
