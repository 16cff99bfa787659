// The recorded script texts of the style commands.
//
// A property is written as its text form "(keyword sign value unit)", but
// every quoted value (a prefix, a suffix, tabs, a colour or a face name)
// and the style name go through the macro-string escaping, so a double
// quote or a backslash in them reads back as the same text.
#pragma once

#include <string>

class PropertyList;
class StyleValue;

std::string macro_property_text(const StyleValue& value);
// "(set-properties \"NAME\" \n\t(P1\n\t P2...))", the properties in the
// list's order.
std::string set_properties_macro(const std::string& name, const PropertyList& list);
