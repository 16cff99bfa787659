// Nodes the editor inserts itself: generated nodes, affixes (text the
// display options put before or after an element's content) and typing
// nodes (a pair brackets the run of text being typed).
//
// Generated nodes and affixes hold no caret: a location that comes to
// stand on one is moved off it through adjustLocation.  A typing node is
// transient: it is never saved (saving ends typing first, and the tree
// writer refuses one).
#pragma once

#include <memory>
#include <string>

#include "document/tree/doc_node.h"

class GeneratedNode : public DocNode {
 public:
  GeneratedNode() { setFlags(flags() | node_flag::kGenerated); }
  GeneratedNode(const GeneratedNode& other) = default;

  ObjectBase* clone() override { return new GeneratedNode(*this); }
  int kind() const override { return static_cast<int>(NodeKind::Generated); }
  bool adjustsLocations() const override { return true; }
  bool holdsCaret() const override { return false; }

  // Moves a location's offsets (start, end, in this node's parent) off the
  // node; answers true when nothing changed.
  virtual bool adjustLocation(uint32_t& start, uint32_t& end) const;
  virtual int secondLocationHook() const { return -1; }
};

class AffixNode : public GeneratedNode {
 public:
  explicit AffixNode(bool prefix = true, const char* text = nullptr);
  AffixNode(const AffixNode& other);

  ObjectBase* clone() override { return new AffixNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::Affix); }
  uint32_t length() const override { return static_cast<uint32_t>(text_.size()); }
  bool adjustLocation(uint32_t& start, uint32_t& end) const override;

  bool isPrefix() const { return prefix_; }
  const char* text() const { return hasText_ ? text_.c_str() : nullptr; }
  void setText(const char* text);

 private:
  bool prefix_;
  // No text (null) differs from an empty one; a list bullet's empty text
  // costs no allocation.
  bool hasText_ = false;
  std::string text_;
};

class TypingNode : public DocNode {
 public:
  TypingNode() { clearVisible(); }
  TypingNode(const TypingNode& other) = default;

  ObjectBase* clone() override { return new TypingNode(*this); }
  int kind() const override { return static_cast<int>(NodeKind::Typing); }
};

// Whether the node's first child is a prefix affix.
bool node_has_opening_affix(const DocNode* node);
