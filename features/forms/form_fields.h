// How the property dialogs move attribute values between an element and
// their fields: a field shows the specified value (empty when there is
// none); an empty field removes the attribute; a check box writes the
// attribute's own name as its value when set and removes it when clear.
#pragma once

#include <string>

class DocNode;
class EditableRules;
class ElementNode;

std::string specified_text(const ElementNode& element, const EditableRules& rules, const char* name);
bool has_specified(const ElementNode& element, const EditableRules& rules, const char* name);
void write_field(ElementNode& element, const EditableRules& rules, const char* name, const std::string& text);
// Also an empty value.
void set_attribute(ElementNode& element, const EditableRules& rules, const char* name, const std::string& text);
void write_flag(ElementNode& element, const EditableRules& rules, const char* name, bool on);
void remove_attribute(ElementNode& element, const EditableRules& rules, const char* name);

// A new element of the same type with the same attributes and no content.
ElementNode* copy_with_attributes(const ElementNode& element);
// The element's own characters (the places of child nodes left out).
std::string own_text(const DocNode* node);
// The node as an element (INPUT, SELECT, ... are plain elements here);
// null for text and other kinds.
ElementNode* as_element_node(DocNode* node);
