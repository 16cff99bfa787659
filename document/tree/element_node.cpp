/*
 * Stores, edits and streams the attributes specified on an element. A name is turned into an index
 * by AttributeRules, and the index minus the element's first one gives the number kept in a pair.
 * New values are appended to the buffer, while removals and changes of length rebuild it and hand
 * the result to adoptAttributes, as reading does. Each class streams its base's part first and
 * then its own, so write, read and streamSize must stay in agreement on order and widths.
 */
#include "document/tree/element_node.h"

#include <cstring>

#include "document/tree/attribute_rules.h"
#include "document/tree/node_stream_checks.h"
#include "libnvlocal/object_stream.h"

// Turning a table into a grid replaces its elements by table parts; equal
// sizes let each part take the node heap slot an element gave back.
static_assert(sizeof(TablePartNode) == sizeof(ElementNode), "a table part must fit an element's slot");

namespace {
uint32_t text_length(const char* value) { return static_cast<uint32_t>(std::strlen(value)); }
}  // namespace

ObjectStream& PlainElementNode::write(ObjectStream& stream) {
  TextNode::write(stream);
  return stream.put(element_id_);
}

ObjectStream& PlainElementNode::read(ObjectStream& stream) {
  TextNode::read(stream);
  element_id_ = read_u16(stream);
  return stream;
}

uint32_t PlainElementNode::streamSize(ObjectStream& stream) { return TextNode::streamSize(stream) + 2; }

// The block is copied in depth, so a copy and its source can be changed independently.
ElementNode::ElementNode(const ElementNode& other)
    : PlainElementNode(other),
      tablePartRole_(other.tablePartRole_),
      attributes_(other.attributes_ ? std::make_unique<AttributeBlock>(*other.attributes_) : nullptr) {}

void ElementNode::adoptAttributes(std::vector<AttributePair>& pairs, std::vector<char>& buffer) {
  if (pairs.empty() && buffer.empty()) {
    attributes_.reset();
    return;
  }
  // The block is allocated before the swaps, so a failure here leaves both the node and the
  // caller's vectors as they were. Afterwards the caller's vectors hold the former content.
  if (!attributes_) attributes_ = std::make_unique<AttributeBlock>();
  attributes_->pairs.swap(pairs);
  attributes_->buffer.swap(buffer);
}

// The attribute record: buffer length, count, buffer bytes, pairs.  The
// tree writer refuses elements whose values exceed 64 KiB before anything
// is written, so the 16-bit length is never truncated here.
ObjectStream& ElementNode::write(ObjectStream& stream) {
  PlainElementNode::write(stream);
  stream.put(static_cast<uint16_t>(bufferLength()));
  stream.put(static_cast<uint16_t>(attributeCount()));
  // Without a block both counts were written as 0, and that is the whole record.
  if (!attributes_) return stream;
  stream.putArray(attributes_->buffer.data(), bufferLength());
  for (const AttributePair& p : attributes_->pairs) {
    stream.put(p.number);
    stream.put(static_cast<uint16_t>(p.offset));
  }
  return stream;
}

// Damaged data is refused: every offset must start a value inside the
// buffer, the buffer must end in a NUL, and the bytes must be there.
ObjectStream& ElementNode::read(ObjectStream& stream) {
  PlainElementNode::read(stream);
  uint16_t length = read_u16(stream);
  uint16_t count = read_u16(stream);
  std::vector<char> buffer;
  std::vector<AttributePair> pairs;
  // Each pair takes 4 bytes, a 16-bit number and a 16-bit offset: the values "ab" and "" need 4
  // bytes of buffer plus 8 for two pairs. Checking first keeps a damaged count from causing a
  // large allocation.
  if (!node_stream_has(stream, length + 4u * count)) return stream;
  buffer.resize(length);
  if (length) stream.getArray(buffer.data(), length);
  pairs.resize(count);
  for (AttributePair& p : pairs) {
    uint16_t offset = 0;
    stream.get(&p.number);
    stream.get(&offset);
    p.offset = offset;
  }
  // The closing NUL together with offsets below length guarantees that valueAt yields a terminated
  // string inside the buffer. With length 4, offset 3 passes and 4 is refused.
  bool sound = count == 0 || (length > 0 && buffer[length - 1] == '\0');
  for (const AttributePair& p : pairs) sound = sound && p.offset < length;
  // Pairs and buffer are still local here, so refused data leaves the element's former attributes
  // in place.
  if (!sound) {
    raise_damaged_node_stream(stream);
    return stream;
  }
  adoptAttributes(pairs, buffer);
  return stream;
}

uint32_t ElementNode::streamSize(ObjectStream& stream) {
  // The first 4 bytes are the buffer length and the count. A 4-byte buffer with two pairs adds 4 +
  // 4 + 8 = 16 bytes to the base's size.
  return PlainElementNode::streamSize(stream) + 4 + bufferLength() + 4 * attributeCount();
}

void ElementNode::copyAttributesFrom(const ElementNode& other) {
  if (&other == this) return;
  attributes_ = other.attributes_ ? std::make_unique<AttributeBlock>(*other.attributes_) : nullptr;
}

void ElementNode::copyAttributesByName(const ElementNode& other, const AttributeRules& rules,
                                       const AttributeRules* other_rules) {
  const AttributeRules& from = other_rules ? *other_rules : rules;
  ElementNode source;
  // The copy also keeps the values stable while setAttributeByIndex below rebuilds this node's
  // buffer. It does not take over the element id, so the start index is asked for with other's id.
  source.copyAttributesFrom(other);  // other may be this node
  int other_start = from.attributeStart(other.elementId());
  for (uint32_t i = 0; i < source.attributeCount(); ++i) {
    // If other's first attribute has index 120, pair number 3 is index 123 in its rules. The name
    // found there is then looked up for this element, whose index may differ.
    int other_index = other_start + source.pairAt(i).number;
    int mine = rules.attributeIndexByName(elementId(), from.attributeName(other_index));
    if (mine < 0) continue;
    // Attributes declared differently in the two rule sets are not carried over. Those this node
    // already has are overwritten when the name matches and kept otherwise.
    if (rules.attributeDeclaredValue(mine) != from.attributeDeclaredValue(other_index)) continue;
    setAttributeByIndex(mine, rules, source.valueAt(i));
  }
}

int ElementNode::attributeIndex(const char* name, const AttributeRules& rules) const {
  if (!name) return -1;
  return rules.attributeIndexByName(elementId(), name);
}

int ElementNode::attributeIndexAt(uint32_t i, const AttributeRules& rules) const {
  return rules.attributeStart(elementId()) + pairAt(i).number;
}

int ElementNode::pairWithNumber(int number) const {
  for (uint32_t i = 0; i < attributeCount(); ++i)
    if (pairAt(i).number == number) return static_cast<int>(i);
  return -1;
}

const char* ElementNode::specifiedValue(int attribute_index, const AttributeRules& rules) const {
  if (attribute_index < 0) return nullptr;
  // With the element's first attribute at 120, index 123 gives number 3. An index below 120 gives
  // a negative number, which matches no pair. The pointer returned leads into the buffer and must
  // not be kept across a change of the attributes.
  int i = pairWithNumber(attribute_index - rules.attributeStart(elementId()));
  return i < 0 ? nullptr : valueAt(static_cast<uint32_t>(i));
}

int ElementNode::findAttribute(const char* name, const AttributeRules& rules,
                               const char** value) const {
  // Unlike getAttribute, this does not fall back to the default: a valid index with a null value
  // means the attribute is known but not specified.
  int index = attributeIndex(name, rules);
  *value = specifiedValue(index, rules);
  return index;
}

bool ElementNode::getAttribute(const char* name, const AttributeRules& rules,
                               const char** value) const {
  return getAttributeByIndex(attributeIndex(name, rules), rules, value);
}

bool ElementNode::getAttributeByIndex(int attribute_index, const AttributeRules& rules,
                                      const char** value) const {
  *value = nullptr;
  if (attribute_index < 0) return false;
  *value = specifiedValue(attribute_index, rules);
  // True tells that the index was valid, not that there is a value: without a specified one, the
  // result is whatever the rules give as default.
  if (!*value) *value = rules.attributeDefault(attribute_index);
  return true;
}

bool ElementNode::setAttribute(const char* name, const AttributeRules& rules, const char* value) {
  int index = attributeIndex(name, rules);
  if (index < 0) return false;
  return setAttributeByIndex(index, rules, value);
}

bool ElementNode::setAttributeByIndex(int attribute_index, const AttributeRules& rules,
                                      const char* value) {
  // A null value removes a specified attribute and does nothing to an unspecified one. The index
  // must belong to this element; callers sort out negative ones beforehand.
  if (specifiedValue(attribute_index, rules))
    replaceAttribute(attribute_index, rules, value);
  else if (value)
    addAttribute(attribute_index, rules, value);
  return true;
}

void ElementNode::addAttribute(int attribute_index, const AttributeRules& rules, const char* value) {
  // The value must not be null or lie in this node's own buffer, which may move as it grows. No
  // search for an existing pair is made, so the caller must know that the attribute is
  // unspecified.
  uint32_t n = text_length(value) + 1;
  // An empty block stands for none until the pair is in; vectors give the
  // strong guarantee: a failed growth changes nothing.
  if (!attributes_) attributes_ = std::make_unique<AttributeBlock>();
  std::vector<AttributePair>& pairs = attributes_->pairs;
  std::vector<char>& buffer = attributes_->buffer;
  // Both vectors get their room first, so the two insertions below cannot fail halfway and leave a
  // pair without its value.
  pairs.reserve(pairs.size() + 1);
  buffer.reserve(buffer.size() + n);
  int number = attribute_index - rules.attributeStart(elementId());
  // The old buffer size is the new value's offset: after "ab" with its NUL, a new value starts at
  // 3.
  pairs.push_back({static_cast<uint16_t>(number), static_cast<uint32_t>(buffer.size())});
  buffer.insert(buffer.end(), value, value + n);
}

void ElementNode::rebuildBuffer(uint32_t skip, const char* value) {
  std::vector<char> rebuilt;
  std::vector<AttributePair> pairs;
  rebuilt.reserve(bufferLength() + (value ? text_length(value) + 1 : 0));
  for (uint32_t i = 0; i < attributeCount(); ++i) {
    // Values "a", "bcd", "e" start at 0, 2, 6; putting "xy" in place of the second moves the third
    // to 5, and dropping the second moves it to 2. The old buffer stays intact during the loop.
    const char* v = i == skip ? value : valueAt(i);
    if (!v) continue;
    pairs.push_back({pairAt(i).number, static_cast<uint32_t>(rebuilt.size())});
    rebuilt.insert(rebuilt.end(), v, v + text_length(v) + 1);
  }
  // When the last pair was dropped both vectors are empty, and the block goes away as well.
  adoptAttributes(pairs, rebuilt);
}

void ElementNode::removeAttributeAt(uint32_t i) {
  if (i < attributeCount()) rebuildBuffer(i, nullptr);
}

void ElementNode::replaceAttribute(int attribute_index, const AttributeRules& rules,
                                   const char* value) {
  int i = pairWithNumber(attribute_index - rules.attributeStart(elementId()));
  if (i < 0) return;
  auto at = static_cast<uint32_t>(i);
  if (!value) {
    removeAttributeAt(at);
    return;
  }
  // Equal lengths, as with "left" and "tops", allow overwriting in place: the NUL and all offsets
  // stay right.
  if (text_length(value) == text_length(valueAt(at))) {
    std::memcpy(attributes_->buffer.data() + pairAt(at).offset, value, text_length(value));
    return;
  }
  rebuildBuffer(at, value);
}

void ElementNode::clearAttributes() { attributes_.reset(); }

// Only the block pointers change hands. Pair numbers go along unchanged and are then read against
// the new owner's element id.
void ElementNode::swapAttributes(ElementNode& other) { attributes_.swap(other.attributes_); }

std::string ElementNode::attributesText(const AttributeRules& rules) const {
  std::string text;
  for (uint32_t i = 0; i < attributeCount(); ++i) {
    const char* value = valueAt(i);
    // A value that contains a double quote is put between single quotes; its text is not altered.
    char quote = std::strchr(value, '"') ? '\'' : '"';
    if (i) text += ' ';
    text += rules.attributeName(attributeIndexAt(i, rules));
    text += '=';
    text += quote;
    text += value;
    text += quote;
  }
  return text;
}

ObjectStream& TablePartNode::write(ObjectStream& stream) {
  ElementNode::write(stream);
  // The role follows the attribute record as one byte, which streamSize adds.
  return stream.put(tablePartRole_);
}

ObjectStream& TablePartNode::read(ObjectStream& stream) {
  ElementNode::read(stream);
  tablePartRole_ = read_u8(stream);
  return stream;
}

uint32_t TablePartNode::streamSize(ObjectStream& stream) { return ElementNode::streamSize(stream) + 1; }
