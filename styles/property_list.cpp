/*
 * Stores style values in a vector and answers what sort of settings a list holds. The group tests
 * compare property ids with fixed numeric ranges, so they depend on the numbering of
 * StyleProperty.
 */
#include "styles/property_list.h"

#include <utility>

namespace {

bool has_property_in(const PropertyList& list, int first, int last) {
  for (const StyleValue& value : list) {
    int id = static_cast<int>(value.property());
    if (id >= first && id <= last) return true;
  }
  return false;
}

}  // namespace

// The returned reference points into the vector, so a later append or prepend may invalidate it.
StyleValue& PropertyList::append(StyleValue value) {
  values_.push_back(std::move(value));
  return values_.back();
}

StyleValue& PropertyList::prepend(StyleValue value) {
  return *values_.insert(values_.begin(), std::move(value));
}

// With duplicates the earliest value in the list is the one found.
const StyleValue* PropertyList::find(StyleProperty property) const {
  for (const StyleValue& value : values_)
    if (value.property() == property) return &value;
  return nullptr;
}

StyleValue& append_style_value(PropertyList& list, StyleValue value) {
  return list.append(std::move(value));
}

const StyleValue* find_format_type(const PropertyList& list) {
  return list.find(StyleProperty::FormatType);
}

bool is_block_property_list(const PropertyList& list) {
  // A format type settles the answer alone: a list whose format type is not block is no block list
  // even when it holds a line height.
  if (const StyleValue* format = find_format_type(list))
    return format->enumValue() == format_type_code::kBlock;
  return has_property_in(list, 5, 8) || has_property_in(list, 12, 14) || has_property_in(list, 19, 23);
}

bool has_ruler_properties(const PropertyList& list) { return has_property_in(list, 19, 23); }

bool has_affix_properties(const PropertyList& list) { return has_property_in(list, 24, 25); }

bool has_element_context(const PropertyList& list) { return list.has(StyleProperty::ElementContext); }

// A null name becomes an empty string, because std::string cannot be built from null.
NamedPropertyList::NamedPropertyList(const char* name, PropertyList list)
    : name_(name ? name : ""), list_(std::move(list)) {}
