/*
 * Moves attribute values between elements and the plain strings of dialog fields, looking names up
 * through the caller's rules. write_flag() passes through write_field(), which turns to
 * remove_attribute() for empty text, while set_attribute() writes an empty value as it is.
 */
#include "features/forms/form_fields.h"

#include "document/build/document_builder_attributes.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"

// A missing attribute and an empty one both give an empty string; has_specified() tells them
// apart.
std::string specified_text(const ElementNode& element, const EditableRules& rules, const char* name) {
  BuilderAttributeRules attributes(rules);
  const char* value = element.specifiedValue(element.attributeIndex(name, attributes), attributes);
  return value ? value : "";
}

bool has_specified(const ElementNode& element, const EditableRules& rules, const char* name) {
  BuilderAttributeRules attributes(rules);
  return element.specifiedValue(element.attributeIndex(name, attributes), attributes) != nullptr;
}

void remove_attribute(ElementNode& element, const EditableRules& rules, const char* name) {
  BuilderAttributeRules attributes(rules);
  int index = element.attributeIndex(name, attributes);
  if (index < 0) return;
  // Goes from the last position to the first, because a removal shifts the ones after it. The loop
  // does not stop at the first match, so repeated attributes of that name go too.
  for (uint32_t i = element.attributeCount(); i-- > 0;)
    if (element.attributeIndexAt(i, attributes) == index) element.removeAttributeAt(i);
}

void write_field(ElementNode& element, const EditableRules& rules, const char* name, const std::string& text) {
  if (text.empty()) return remove_attribute(element, rules, name);
  BuilderAttributeRules attributes(rules);
  element.setAttribute(name, attributes, text.c_str());
}

void set_attribute(ElementNode& element, const EditableRules& rules, const char* name, const std::string& text) {
  BuilderAttributeRules attributes(rules);
  element.setAttribute(name, attributes, text.c_str());
}

void write_flag(ElementNode& element, const EditableRules& rules, const char* name, bool on) {
  write_field(element, rules, name, on ? name : "");
}

// The new element is in no tree yet; the caller takes it over.
ElementNode* copy_with_attributes(const ElementNode& element) {
  auto* copy = new ElementNode(element.elementId());
  copy->copyAttributesFrom(element);
  return copy;
}

std::string own_text(const DocNode* node) {
  if (!node || !node->hasText()) return std::string();
  const CountedString& chars = static_cast<const TextNode*>(node)->text();
  std::string text;
  // The place of a child node is a zero character: "a", 0, "b" gives "ab".
  for (uint32_t i = 0; i < chars.length(); ++i)
    if (char c = chars.data()[i]) text += c;
  return text;
}

// The cast is made only after the node's kind has been tested. Null passes through, so the result
// of a search that found nothing can be handed in directly.
ElementNode* as_element_node(DocNode* node) {
  if (!node) return nullptr;
  NodeKind kind = node->nodeKind();
  return kind == NodeKind::Element || kind == NodeKind::TablePart ? static_cast<ElementNode*>(node) : nullptr;
}
