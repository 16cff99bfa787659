// StyleRule: the condition of a conditional style entry: the element it
// applies to, attribute values the element must have, its position among
// like siblings and the ancestors it must lie in.
//
// Ancestors are element ids from the nearest ancestor outward; kAnyAncestors
// stands for any number of ancestors (none included).
//
// Stored form (little-endian): 32-bit name length, the name and its NUL
// (no name is the empty text); 32-bit element id; 32-bit reserved (0);
// 32-bit position; the condition array as a 32-bit byte count (8 per
// condition) and per condition its 32-bit attribute index and a 32-bit
// kind (0 a value to equal, 1 an attribute without a value);
// then per condition its 32-bit attribute index, 32-bit value length and
// the value with its NUL; the ancestor array as a 32-bit byte count (4 per
// ancestor) and the 32-bit element ids.  Reading checks every count against
// the bytes left and raises the damaged-data failure for a broken form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "styles/stored_rule.h"

class EditableRules;

// Holds when the element's value of the attribute (given, else the
// declared default) equals `value` ignoring case, or, when `absent`, when
// the element has no value for it (an A without HREF is no link).
struct AttributeCondition {
  int32_t attribute = -1;  // index of the attribute definition in the rules
  std::string value;
  bool absent = false;
  bool operator==(const AttributeCondition&) const = default;
};

class StyleRule : public StoredRule {
 public:
  static constexpr int32_t kAnyAncestors = -9;
  static constexpr uint32_t kMaxItems = 0xFFFF;  // the arrays' 16-bit counts

  StyleRule() = default;
  StyleRule(const StyleRule&) = default;
  StyleRule& operator=(const StyleRule&) = default;
  ~StyleRule() override;

  static std::unique_ptr<StoredRule> make();
  std::unique_ptr<StyleRule> clone() const;

  int32_t elementId() const override { return element_; }
  std::unique_ptr<StoredRule> cloneRule() const override;
  void write(ObjectStream& stream) const override;
  void read(ObjectStream& stream) override;
  uint32_t streamSize() const override;

  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  void setElementId(int32_t id) { element_ = id; }
  int32_t position() const { return position_; }
  void setPosition(int32_t position) { position_ = position; }
  const std::vector<AttributeCondition>& conditions() const { return conditions_; }
  std::vector<AttributeCondition>& conditions() { return conditions_; }
  const std::vector<int32_t>& ancestors() const { return ancestors_; }
  std::vector<int32_t>& ancestors() { return ancestors_; }

  // Equal fields (the name included).
  bool operator==(const StyleRule& other) const;

  // Text forms, empty when there is nothing to show.  The attribute text
  // is `NAME="value" ` per condition (`!NAME ` for an absent one); the ancestor text lists the names
  // nearest first, joined by ",", "*" for any ancestors, so that parsing it
  // back gives the same list; the position text is "#N".
  std::string elementText(const EditableRules& rules) const;
  std::string attributeText(const EditableRules& rules) const;
  std::string ancestorText(const EditableRules& rules) const;
  std::string positionText() const;

 private:
  std::string name_;
  int32_t element_ = -1;
  int32_t reserved_ = 0;
  int32_t position_ = 0;
  std::vector<AttributeCondition> conditions_;
  std::vector<int32_t> ancestors_;
};
