/*
 * Stores, restores, compares and prints the condition under which a conditional style applies.
 * Writing, reading and size counting follow the same field order, so a change to one needs the
 * same change in the other two. The text functions turn stored ids into names through the rules
 * they are given, and an id without a name adds empty text.
 */
#include "styles/style_rule.h"

#include "libnvlocal/object_stream.h"
#include "sgml/editable_rules.h"
#include "styles/stored_form.h"

StyleRule::~StyleRule() = default;

std::unique_ptr<StoredRule> StyleRule::make() { return std::make_unique<StyleRule>(); }

std::unique_ptr<StyleRule> StyleRule::clone() const { return std::make_unique<StyleRule>(*this); }

std::unique_ptr<StoredRule> StyleRule::cloneRule() const { return clone(); }

// The vectors compare item by item, so the same conditions in a different order make two rules
// unequal.
bool StyleRule::operator==(const StyleRule& other) const {
  return name_ == other.name_ && element_ == other.element_ && reserved_ == other.reserved_ &&
         position_ == other.position_ && conditions_ == other.conditions_ && ancestors_ == other.ancestors_;
}

namespace {

// The length leaves out the closing NUL: "ab" is stored as a length of 2 and takes 4 + 2 + 1 = 7
// bytes.
void put_text(ObjectStream& stream, const std::string& text) {
  stream.put(static_cast<uint32_t>(text.size()));
  if (!text.empty()) stream.putArray(text.data(), static_cast<uint32_t>(text.size()));
  stream.put('\0');
}

// A byte count of an array of `item`-byte items: a whole number of them,
// at most kMaxItems, and all still in the stream.
uint32_t read_item_count(ObjectStream& stream, uint32_t item) {
  uint32_t bytes = 0;
  stored_bytes_left(stream, 4);
  stream.get(&bytes);
  // With 8-byte items, 24 bytes mean 3 items, while 20 bytes are damaged data. The limit is tested
  // here, before the caller resizes its array to the count.
  if (bytes % item != 0 || bytes / item > StyleRule::kMaxItems) raise_damaged_data(stream);
  stored_bytes_left(stream, bytes);
  return bytes / item;
}

}  // namespace

void StyleRule::write(ObjectStream& stream) const {
  put_text(stream, name_);
  stream.put(element_).put(reserved_).put(position_);
  stream.put(static_cast<uint32_t>(conditions_.size() * 8));
  // The fixed-size entries of all conditions come first and their values follow in a second pass,
  // which repeats each attribute index.
  for (const AttributeCondition& c : conditions_) stream.put(c.attribute).put(static_cast<uint32_t>(c.absent ? 1 : 0));
  for (const AttributeCondition& c : conditions_) {
    stream.put(c.attribute);
    put_text(stream, c.value);
  }
  stream.put(static_cast<uint32_t>(ancestors_.size() * 4));
  for (int32_t id : ancestors_) stream.put(id);
}

void StyleRule::read(ObjectStream& stream) {
  // Everything is read into a separate rule and moved over this one at the end, so a failure
  // raised part way leaves this rule unchanged.
  StyleRule rule;
  uint32_t length = 0;
  stored_bytes_left(stream, 4);
  stream.get(&length);
  rule.name_ = read_stored_text(stream, length);
  stored_bytes_left(stream, 12);
  stream.get(&rule.element_).get(&rule.reserved_).get(&rule.position_);
  uint32_t count = read_item_count(stream, 8);
  rule.conditions_.resize(count);
  for (AttributeCondition& c : rule.conditions_) {
    uint32_t kind = 0;
    stream.get(&c.attribute).get(&kind);
    // Only kind 1 means absent; any other number is taken as a value condition.
    c.absent = kind == 1;
  }
  for (AttributeCondition& c : rule.conditions_) {
    int32_t attribute = 0;
    stored_bytes_left(stream, 8);
    stream.get(&attribute).get(&length);
    // The index repeated in the second pass must agree with the first, or values would attach to
    // the wrong attributes.
    if (attribute != c.attribute) raise_damaged_data(stream);
    c.value = read_stored_text(stream, length);
  }
  rule.ancestors_.resize(read_item_count(stream, 4));
  for (int32_t& id : rule.ancestors_) stream.get(&id);
  *this = std::move(rule);
}

uint32_t StyleRule::streamSize() const {
  // Name length, name, NUL, three 32-bit fields and the condition byte count; with the ancestor
  // byte count added below, an empty rule takes 21 + 4 = 25 bytes.
  uint32_t size = 4 + static_cast<uint32_t>(name_.size()) + 1 + 12 + 4;
  // The first 8 are the entry of the first pass, the next 8 the repeated index and value length: a
  // value of "yes" makes 8 + 8 + 3 + 1 = 20.
  for (const AttributeCondition& c : conditions_) size += 8 + 8 + static_cast<uint32_t>(c.value.size()) + 1;
  return size + 4 + 4 * static_cast<uint32_t>(ancestors_.size());
}

std::string StyleRule::elementText(const EditableRules& rules) const {
  const char* name = element_name(rules, element_);
  return name ? name : "";
}

std::string StyleRule::attributeText(const EditableRules& rules) const {
  std::string text;
  for (const AttributeCondition& c : conditions_) {
    const char* name = rules.attributeName(c.attribute);
    // An absent condition shows no value, as in !HREF. Both forms end in a space, which also stays
    // after the last condition.
    if (c.absent) {
      text.append("!").append(name ? name : "").append(" ");
      continue;
    }
    text.append(name ? name : "").append("=\"").append(c.value).append("\" ");
  }
  return text;
}

std::string StyleRule::ancestorText(const EditableRules& rules) const {
  std::string text;
  for (int32_t id : ancestors_) {
    if (!text.empty()) text += ',';
    if (id == kAnyAncestors) {
      text += '*';
    } else {
      const char* name = element_name(rules, id);
      text += name ? name : "";
    }
  }
  return text;
}

std::string StyleRule::positionText() const {
  // Zero means no position and gives empty text; 3 gives "#3".
  if (position_ == 0) return std::string();
  std::string text(1, '#');
  return text.append(std::to_string(position_));
}
