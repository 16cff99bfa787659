// Element nodes: text nodes carrying a 16-bit element id.
//
// PlainElementNode has the id only.  ElementNode adds the specified
// attributes as (attribute number relative to the element's first
// attribute, value offset) pairs over one buffer of NUL-terminated values.
// Invariant: values follow one another in pair order without gaps, each
// pair's offset is where its value starts, and the buffer length is the
// sum of the values' lengths plus one NUL each (removals and changes of
// length compact the buffer).  An element without attributes has no
// attribute block at all (most elements of a page specify none, and a tree
// holds hundreds of thousands of them).  TablePartNode records its role in
// a graphical table; the role byte lives in ElementNode, where it fills
// what would be padding, so that a table part is exactly as large as an
// element: turning a page's tables into grids replaces elements by table
// parts, and the node heap hands each part the slot an element left.
// Names, types and defaults come from AttributeRules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/tree/text_node.h"

class AttributeRules;

class PlainElementNode : public TextNode {
 public:
  explicit PlainElementNode(int element_id = 0) : element_id_(static_cast<uint16_t>(element_id)) {}
  PlainElementNode(const PlainElementNode& other) = default;

  void setElementId(int id) { element_id_ = static_cast<uint16_t>(id); }

  ObjectBase* clone() override { return new PlainElementNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::PlainElement); }
  int elementId() const override { return element_id_; }

 private:
  uint16_t element_id_;
};

struct AttributePair {
  uint16_t number;  // relative to the element's first attribute
  uint32_t offset;  // of the value in the buffer (16 bits when stored)
};

class ElementNode : public PlainElementNode {
 public:
  // The most value bytes the stored form can hold.
  static constexpr uint32_t kBufferLimit = 0xFFFF;

  explicit ElementNode(int element_id = 0) : PlainElementNode(element_id) {}
  ElementNode(const ElementNode& other);

  ObjectBase* clone() override { return new ElementNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::Element); }

  uint32_t attributeCount() const {
    return attributes_ ? static_cast<uint32_t>(attributes_->pairs.size()) : 0;
  }
  const AttributePair& pairAt(uint32_t i) const { return attributes_->pairs[i]; }
  uint32_t bufferLength() const {
    return attributes_ ? static_cast<uint32_t>(attributes_->buffer.size()) : 0;
  }
  const char* valueAt(uint32_t i) const {
    return attributes_->buffer.data() + attributes_->pairs[i].offset;
  }

  void copyAttributesFrom(const ElementNode& other);
  void copyAttributesByName(const ElementNode& other, const AttributeRules& rules,
                            const AttributeRules* other_rules = nullptr);
  int attributeIndex(const char* name, const AttributeRules& rules) const;
  int attributeIndexAt(uint32_t i, const AttributeRules& rules) const;
  const char* specifiedValue(int attribute_index, const AttributeRules& rules) const;
  int findAttribute(const char* name, const AttributeRules& rules, const char** value) const;
  bool getAttribute(const char* name, const AttributeRules& rules, const char** value) const;
  bool getAttributeByIndex(int attribute_index, const AttributeRules& rules,
                           const char** value) const;
  bool setAttribute(const char* name, const AttributeRules& rules, const char* value);
  bool setAttributeByIndex(int attribute_index, const AttributeRules& rules, const char* value);
  void addAttribute(int attribute_index, const AttributeRules& rules, const char* value);
  void removeAttributeAt(uint32_t i);
  void replaceAttribute(int attribute_index, const AttributeRules& rules, const char* value);
  void clearAttributes();
  void swapAttributes(ElementNode& other);
  // name="value" pairs separated by blanks, in pair order.
  std::string attributesText(const AttributeRules& rules) const;

 private:
  struct AttributeBlock {
    std::vector<AttributePair> pairs;
    std::vector<char> buffer;
  };

  int pairWithNumber(int number) const;
  // Rebuilds the buffer with `value` in pair i's place (null drops pair i).
  void rebuildBuffer(uint32_t i, const char* value);
  // Takes the pairs and buffer as the node's attributes (null when both
  // are empty).
  void adoptAttributes(std::vector<AttributePair>& pairs, std::vector<char>& buffer);

 protected:
  // TablePartNode's role; 0 in every other element.
  uint8_t tablePartRole_ = 0;

 private:
  // The specified attributes; null when there are none.
  std::unique_ptr<AttributeBlock> attributes_;
};

class TablePartNode : public ElementNode {
 public:
  enum Role : uint8_t { None = 0, Body = 1, ColumnDefs = 2, ColumnDef = 3, Rows = 4, Row = 5, Cell = 6 };

  explicit TablePartNode(int element_id = 0, uint8_t role = None) : ElementNode(element_id) {
    tablePartRole_ = role;
  }
  TablePartNode(const TablePartNode& other) = default;

  ObjectBase* clone() override { return new TablePartNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::TablePart); }

  uint8_t role() const { return tablePartRole_; }
  void setRole(uint8_t role) { tablePartRole_ = role; }
  bool isCell() const { return tablePartRole_ == Cell; }
};
