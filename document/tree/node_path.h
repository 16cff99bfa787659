// NodePath: a node's place in its tree as a list of child numbers, entry i
// being the child number on level i + 1 below the root.  In memory the
// numbers are 32-bit, since a page's BODY may hold more than 65,535
// children; the stream form keeps its 16-bit entries (a larger number is
// stored as 0xFFFF).
//
// Up to four entries are held inline (the mode word then carries 0x0008
// and the count in bits 0-2); longer paths live on the heap (mode 0).  An
// affix at the front of an element is not counted, so adding or removing
// opening affixes leaves stored paths valid.
// Stream form: the mode word (16-bit), the count (32-bit), the entries.
#pragma once

#include <cstdint>
#include <vector>

#include "libnvlocal/persistent_object.h"

class DocNode;

class NodePath : public PersistentObject {
 public:
  static constexpr uint32_t kInlineEntries = 4;
  static constexpr uint16_t kInlineFlag = 0x0008;

  explicit NodePath(uint32_t count = 0) : entries_(count, 0) {}
  NodePath(const NodePath& other) = default;
  NodePath& operator=(const NodePath& other) = default;

  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  uint32_t at(uint32_t i) const { return entries_[i]; }
  void set(uint32_t i, uint32_t entry) { entries_[i] = entry; }
  bool isInline() const { return count() <= kInlineEntries; }
  uint16_t modeWord() const;

  void resize(uint32_t count) { entries_.resize(count, 0); }
  void insertEntries(uint32_t count, uint32_t index);
  void removeEntries(uint32_t count, uint32_t index);
  void fromIndices(const uint16_t* entries, uint32_t count);
  void fromIndices(const uint32_t* entries, uint32_t count);
  void fromNode(const DocNode* node);
  DocNode* resolve(DocNode* root) const;

  bool operator==(const NodePath& other) const { return entries_ == other.entries_; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  std::vector<uint32_t> entries_;
};

class NodeAddress : public NodePath {
 public:
  NodeAddress() = default;
  explicit NodeAddress(const DocNode* node) { fromNode(node); }
  static NodeAddress empty() { return NodeAddress(); }
};
