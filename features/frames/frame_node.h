// The nodes of the frame model: a FRAMESET (FramesetNode) or a FRAME
// (FrameLeaf), each with its nesting depth, its place among its siblings,
// its size and the rectangle the last layout gave it.
//
// The tree is a flat list in document order: a node's children are the
// nodes after it one level deeper, up to the next node not deeper than it.
// The outer FRAMESET has depth 1.  `source` is the caller's opaque
// reference to what the node was read from; nodes made in the editor have
// none, and copying a node keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "features/frames/frame_size.h"

struct FrameRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const FrameRect&) const = default;
};

// How a node is placed inside its parent.
enum class FramePlacement : int32_t { kRows = 1, kColumns = 2, kAlone = 3 };

class FrameNode {
 public:
  virtual ~FrameNode() = default;
  // 1 for a frame, 0 for a frameset.
  virtual int kind() const = 0;
  virtual std::unique_ptr<FrameNode> clone() const = 0;
  bool isFrame() const { return kind() == 1; }

  int32_t depth = 1;
  FrameRect rect;
  FramePlacement placement = FramePlacement::kAlone;
  FrameSize size;
  const void* source = nullptr;
};

// The fields of a frame the user edits.
struct FrameProperties {
  std::string src;
  std::string name;
  int32_t marginWidth = 3;  // -1: not given
  int32_t marginHeight = 3;
  int32_t scrolling = 1;  // 0 not given, 1 YES, 2 NO, 3 AUTO
  int32_t resizable = 1;
  bool operator==(const FrameProperties&) const = default;
};

class FrameLeaf : public FrameNode {
 public:
  int kind() const override { return 1; }
  std::unique_ptr<FrameNode> clone() const override { return std::make_unique<FrameLeaf>(*this); }
  FrameProperties props;
};

class FramesetNode : public FrameNode {
 public:
  int kind() const override { return 0; }
  std::unique_ptr<FrameNode> clone() const override { return std::make_unique<FramesetNode>(*this); }
  std::string sizes;  // the ROWS or COLS text as read
  int32_t columns = 0;
};
