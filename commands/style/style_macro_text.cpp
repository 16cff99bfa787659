/*
 * Writes style properties as the script text of a set-properties call. set_properties_macro joins
 * the parts that macro_property_text makes for each value.
 */
#include "commands/style/style_macro_text.h"

#include "document/command/macro_text.h"
#include "styles/property_list.h"
#include "styles/style_fonts.h"
#include "styles/style_value.h"

namespace {

std::string quoted(const std::string& text) { return macro_string_literal(text.c_str()); }

std::string macro_value_text(const StyleValue& value) {
  switch (value.kind()) {
    case StyleKind::String:
      return quoted(value.text());
    case StyleKind::FaceIndex:
      // A face is written by its quoted name. Index -1 has no name to look up and falls through to
      // the unquoted valueText.
      if (value.faceIndex() != -1) {
        const char* face = style_fonts().faceName(value.faceIndex());
        return quoted(face ? face : "");
      }
      break;
    default:
      break;
  }
  return value.valueText();
}

}  // namespace

std::string macro_property_text(const StyleValue& value) {
  std::string text(1, '(');  // appended: GCC 12 -O3 warns falsely on "(" + string
  // The sign follows the property name without a space, and the unit follows the value directly.
  text += value.propertyName() + value.signText() + " " + macro_value_text(value) + value.unitText() + ")";
  return text;
}

std::string set_properties_macro(const std::string& name, const PropertyList& list) {
  std::string argument = quoted(name) + " \n\t(";
  bool first = true;
  for (const StyleValue& value : list) {
    // The separator goes before each property but the first, so an empty list gives a bare pair of
    // parentheses.
    if (!first) argument += "\n\t ";
    argument += macro_property_text(value);
    first = false;
  }
  argument += ")";
  return "(set-properties " + argument + ")";
}
