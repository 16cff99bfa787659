/*
 * Measures, copies and draws a box that stands in for an element's content. The outer size is the
 * display object's size plus the space on both sides, and draw shifts the picture inward by the
 * same spaces. The ownership flag decides whether copying duplicates the picture and whether the
 * box deletes it.
 */
#include "styles/replaced_box.h"

#include <cctype>

#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "sgml/editable_rules.h"
#include "styles/image_entry.h"

namespace {

// One drawer serves all boxes; until it is installed, the base draw does nothing.
ReplacedBox::ImageDrawer image_drawer = nullptr;

}  // namespace

ReplacedBox::ReplacedBox(const ReplacedBox& other)
    : BlockFormatValue(other),
      kind_(other.kind_),
      object_(other.object_),
      owns_(other.owns_),
      vspace_(other.vspace_),
      hspace_(other.hspace_),
      block_(other.block_),
      float_(other.float_) {
  // The initializer copied the pointer. Without a picture of its own, the copy and the original
  // would both delete the same one.
  if (owns_ && object_) object_ = new ImageEntry(*object_);
}

ReplacedBox::~ReplacedBox() {
  if (owns_) delete object_;
}

void ReplacedBox::setDisplayObject(ImageEntry* object, bool owned) {
  // Passing the object already held does not delete it, so a call can change just its ownership. A
  // null object is never marked owned.
  if (owns_ && object_ != object) delete object_;
  object_ = object;
  owns_ = object && owned;
}

void ReplacedBox::readAttributes(DocNode* node, const EditableRules& rules) {
  setHspace(sizeNumber(attribute(node, rules, "HSPACE"), 0));
  setVspace(sizeNumber(attribute(node, rules, "VSPACE"), 0));
}

void ReplacedBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  if (!object_ || !image_drawer) return;
  image_drawer(view, position.x + hspace_, position.y + vspace_, objectWidth(), objectHeight(), *object_);
}

// The sum is made in 64 bits and then clamped: an object 100 wide with a space of 5 gives 110.
int32_t ReplacedBox::width() { return clampSize(int64_t{objectWidth()} + 2 * int64_t{hspace_}); }
int32_t ReplacedBox::height() { return clampSize(int64_t{objectHeight()} + 2 * int64_t{vspace_}); }
int32_t ReplacedBox::objectWidth() { return object_ ? clampSize(object_->width()) : 0; }
int32_t ReplacedBox::objectHeight() { return object_ ? clampSize(object_->height()) : 0; }

// "12%" gives 12 and "+7" gives 7, while "-3" and "0" give the fallback and "99999" gives 32767.
int32_t ReplacedBox::sizeNumber(const char* text, int32_t fallback) {
  if (!text) return fallback;
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  if (*text == '+') ++text;
  if (!std::isdigit(static_cast<unsigned char>(*text))) return fallback;
  int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > kMaxSize) value = kMaxSize + 1;  // stays bounded however long
  }
  if (value == 0) return fallback;
  return clampSize(value);
}

const char* ReplacedBox::attribute(DocNode* node, const EditableRules& rules, const char* name) {
  // The cast gives null for a null node as well as for one that is no ElementNode.
  auto* element = dynamic_cast<ElementNode*>(node);
  if (!element) return nullptr;
  BuilderAttributeRules attributes(rules);
  const char* value = nullptr;
  if (!element->getAttribute(name, attributes, &value)) return nullptr;
  return value;
}

const char* ReplacedBox::elementName(const DocNode* node, const EditableRules& rules) {
  return node && node->elementId() >= 0 ? rules.elementName(node->elementId()) : nullptr;
}

void ReplacedBox::setImageDrawer(ImageDrawer drawer) { image_drawer = drawer; }
