// FormatStack: the resolved formats of a node's ancestor chain, from the
// root record (built from the display options) down to the node.
//
// Record 0 is the root; position is the index of the next record to fill,
// so an empty stack has position 1.  A record is reused as long as it was
// computed for the same node with the same style; a push that must
// recompute a record clears every record above it, since they were
// computed from it.  Records above the position stay valid until then, so
// walking a document in order recomputes only what changes between
// neighbouring nodes.  A record knows its node by address and its style by
// record, so whoever deletes nodes or replaces style records resets the
// stack before resolving again.
//
// Records are kept by value in one block that grows as needed; a record
// answered by push or rebuild stays valid until the next push that grows
// the block.  Rebuilding walks up from the node first and then pushes
// downwards in a loop, so any depth of nesting is safe.
//
// The root record has 12 tab stops 36 pixels apart, from construction and
// again after every reset, so that nodes without tabs of their own keep
// the same stops across a change of styles.
#pragma once

#include <cstdint>
#include <vector>

#include "libnvlocal/script_obj.h"
#include "styles/format_state.h"

class DisplayOptions;
class DocNode;

class FormatStack : public ScriptObj {
 public:
  static constexpr uint32_t kInitialCapacity = 10;
  static constexpr int kRootStops = 12;
  static constexpr int kRootStopSpacing = 36;

  explicit FormatStack(DisplayOptions& options);
  FormatStack(const FormatStack&) = delete;
  FormatStack& operator=(const FormatStack&) = delete;
  ~FormatStack() override;

  FormatState* push(const DocNode* node);
  // The record of the node, its ancestors' records pushed first; null (and
  // an empty stack) for no node.
  FormatState* rebuild(const DocNode* node);
  FormatState* current() { return &records_[position_ - 1]; }
  uint32_t depth() const { return position_ - 1; }
  // Steps back one record (never below the root) and answers the current.
  FormatState* pop();
  FormatState* record(uint32_t i) { return i < records_.size() ? &records_[i] : nullptr; }
  // Clears every record above the root and sets the root up again.
  void reset();

  void setRootLeft(int32_t x) { records_[0].setColumnStart(x); }
  int32_t rootLeft() const { return records_[0].columnStart(); }
  void setRootRight(int32_t x) { records_[0].setColumnEnd(x); }
  int32_t rootRight() const { return records_[0].columnEnd(); }
  void setRootForeground(uint16_t id) { records_[0].setForegroundColor(id); }
  void setRootBackground(uint16_t id) { records_[0].setBackgroundColor(id); }
  uint16_t rootForeground() const { return records_[0].foregroundColor(); }
  uint16_t rootBackground() const { return records_[0].backgroundColor(); }

  uint32_t capacity() const { return static_cast<uint32_t>(records_.size()); }
  // How many records computeFor has filled since the stack was made.
  uint64_t computeCount() const { return computed_; }
  DisplayOptions& options() { return options_; }

 private:
  void initRootRecord();
  void grow();

  DisplayOptions& options_;
  std::vector<FormatState> records_;
  uint32_t position_ = 1;
  // Records at and above this index hold no node, so clearing stops here.
  uint32_t filled_ = 1;
  uint64_t computed_ = 0;
  std::vector<const DocNode*> chain_;
};
