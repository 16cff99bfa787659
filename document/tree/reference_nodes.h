// Entity and character references: leaf nodes without text.
//
// A reference stands for its replacement as one unit: of the structural
// operations it keeps only the ones that place it among siblings
// (appendChild, insertSiblingAfter/Before, wrapSelf, swapWith) and the
// ones that copy or destroy it; every other one does nothing on it.  Its
// parent removes it through its own range operations.
#pragma once

#include <memory>
#include <string>

#include "document/tree/doc_node.h"

class ReferenceNode : public DocNode {
 public:
  ReferenceNode() = default;
  ReferenceNode(const ReferenceNode& other) = default;

  void wrapRange(DocNode*, uint32_t, uint32_t) override {}
  void copyRangeFrom(DocNode*, uint32_t, uint32_t) override {}
  void moveRangeFrom(DocNode*, uint32_t, uint32_t) override {}
  void insertChild(DocNode*, uint32_t) override {}
  void insertContentsOf(DocNode*, uint32_t) override {}
  void joinWithPrevious() override {}
  void unwrap() override {}
  void deleteRange(uint32_t, uint32_t) override {}
  void replaceRangeWith(uint32_t, uint32_t, DocNode*) override {}
  void splitAt(uint32_t, DocNode*) override {}
  void replaceWith(DocNode*) override {}
  void unlink() override {}
};

// Finds the replacement text of an internal general entity for the tree
// whose top is `top` (the document root); null when the entity is not
// internal.  Installed by the document layer; null answers nothing.
// The code page 1252 character shown for character number `code`; -1 for
// a control character or a character the code page lacks.
int shown_character(uint32_t code);

using EntityTextLookup = const char* (*)(const DocNode* top, uint16_t entity_id);
EntityTextLookup& entity_text_lookup();

class EntityRefNode : public ReferenceNode {
 public:
  explicit EntityRefNode(uint16_t entity_id = 0) : entity_id_(entity_id) {}
  EntityRefNode(const EntityRefNode& other) = default;

  ObjectBase* clone() override { return new EntityRefNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::EntityRef); }
  int elementId() const override { return -5; }
  uint32_t length() const override;

  uint16_t entityId() const { return entity_id_; }
  void setEntityId(uint16_t id) { entity_id_ = id; }
  const char* replacementText() const;
  // The character the entity stands for, when its replacement is one
  // character or one character reference; -1 otherwise.
  int character() const;

 private:
  uint16_t entity_id_;
};

class CharRefNode : public ReferenceNode {
 public:
  CharRefNode() = default;
  CharRefNode(const CharRefNode& other);
  static CharRefNode* fromName(const char* name);

  ObjectBase* clone() override { return new CharRefNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::CharRef); }
  int elementId() const override { return -6; }
  uint32_t length() const override { return 0; }

  uint32_t code() const { return code_; }
  void setCode(uint32_t code) { code_ = code; }
  bool isNamed() const { return named_; }
  const char* name() const { return name_ ? name_->c_str() : nullptr; }
  // Names the reference: RS, RE, SPACE, TAB or a decimal number.
  void setName(const char* name);
  // "#name" when named, else "#code".
  std::string displayText() const;
  // The character a numeric reference stands for; -1 for a function
  // character (RE, RS, SPACE, TAB) and for what no character shows.
  int character() const;

 private:
  uint32_t code_ = 0;
  bool named_ = false;
  std::unique_ptr<std::string> name_;
};
