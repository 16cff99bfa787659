// AttributeRules: what element nodes ask the compiled rules about
// attributes.  Attribute names, declared values and defaults live only in
// the rules; a node stores attribute numbers relative to its element's
// first attribute.  The rules classes implement this (or adapt to it).
#pragma once

#include <cstdint>

class AttributeRules {
 public:
  virtual ~AttributeRules() = default;
  // Index of the element's first attribute.
  virtual int attributeStart(int element_id) const = 0;
  // Index of the element's attribute of that name, -1 when undeclared.
  virtual int attributeIndexByName(int element_id, const char* name) const = 0;
  virtual const char* attributeName(int attribute_index) const = 0;
  // Declared value type code (compared between rules, never interpreted).
  virtual int attributeDeclaredValue(int attribute_index) const = 0;
  // Declared default value, or null.
  virtual const char* attributeDefault(int attribute_index) const = 0;
};
