// Property lists: the sequences of StyleValues that dialogs, commands,
// script primitives and the text styles file exchange settings in.
//
// A list owns its values and keeps them in the order they were put in
// (records list their properties in a fixed order that macro texts and the
// styles file show).  Lists may be built from the back (prepend) or from
// the front (append).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "styles/style_value.h"

class PropertyList {
 public:
  using Values = std::vector<StyleValue>;

  PropertyList() = default;

  StyleValue& append(StyleValue value);
  StyleValue& prepend(StyleValue value);
  void clear() { values_.clear(); }

  size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  StyleValue& operator[](size_t i) { return values_[i]; }
  const StyleValue& operator[](size_t i) const { return values_[i]; }
  Values::iterator begin() { return values_.begin(); }
  Values::iterator end() { return values_.end(); }
  Values::const_iterator begin() const { return values_.begin(); }
  Values::const_iterator end() const { return values_.end(); }

  // The first value of a property, null when none.
  const StyleValue* find(StyleProperty property) const;
  bool has(StyleProperty property) const { return find(property) != nullptr; }

 private:
  Values values_;
};

// Puts the value after the list's last value.
StyleValue& append_style_value(PropertyList& list, StyleValue value);
// The format-type value, null when the list has none.
const StyleValue* find_format_type(const PropertyList& list);
// The format-type's value when present (1 is block); otherwise whether any
// block property (top- and bottom-space, page-break, keep, line-height,
// justification, fill-mode, the indents) is present.
bool is_block_property_list(const PropertyList& list);
bool has_ruler_properties(const PropertyList& list);  // an indent or tabs
bool has_affix_properties(const PropertyList& list);  // prefix or suffix
bool has_element_context(const PropertyList& list);

// A style name with its property list, handed between the script
// primitives and the display options.
class NamedPropertyList {
 public:
  NamedPropertyList(const char* name, PropertyList list);

  const std::string& name() const { return name_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  PropertyList& list() { return list_; }
  const PropertyList& list() const { return list_; }
  bool hasFormatType() const { return find_format_type(list_) != nullptr; }

 private:
  std::string name_;
  PropertyList list_;
};
