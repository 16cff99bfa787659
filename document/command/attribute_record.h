// AttributeRecord: what the attribute dialogs hand to edit-attributes as
// its pointer argument: the element and parallel arrays of attribute
// names and values (an empty value removes the attribute).
#pragma once

#include <cstdint>

class ElementNode;

struct AttributeRecord {
  ElementNode* element = nullptr;
  int32_t count = 0;
  const char* const* names = nullptr;
  const char* const* values = nullptr;
};
