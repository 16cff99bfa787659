// The frame model of the Frame Editor: the framesets and frames of one
// page as a flat list in document order (frame_node.h), laid out in the
// editor's drawing area, with the editing operations, hit tests and an
// undo history of whole snapshots.
//
// Invariants: node 0 is the outer frameset at depth 1 and no other node
// is at depth 1; each node after it is at most one level deeper than the
// node before.  Every node ever made stays owned by the tree until the
// tree is destroyed, so a node pointer held across an edit or an undo
// stays valid (it may just no longer be in the list).  Each edit that
// changes anything takes a snapshot; the history's current snapshot is
// always what the list holds.
//
// There is one model at a time: frameTree() makes it (drawing area 100 x
// 100 until the first layout), clearFrameTree() destroys it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/frames/frame_node.h"

struct FramePoint {
  int x = 0, y = 0;
};

class FrameTree {
 public:
  // Which edge of a node a point lies on.
  enum class Edge { kNone, kLeft, kRight, kTop, kBottom };

  FrameTree() = default;
  FrameTree(const FrameTree&) = delete;
  FrameTree& operator=(const FrameTree&) = delete;

  // ---- reading a page ----
  void addFrameset(const std::string& sizes, bool columns, int depth, const void* source);
  void addFrame(const FrameProperties& props, int depth, const void* source);
  // Before the editor shows the tree: sizes parsed, laid out, the first
  // frame selected, the history started.  A tree without an outer
  // frameset or without any child gets them.
  void normalize();

  // ---- layout and hit tests ----
  void layout(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  FrameNode* frameAt(int x, int y) const;
  // The 4-pixel strip of the border at the point (empty for none).
  FrameRect borderAt(int x, int y) const;
  FrameNode* borderOwner(int x, int y) const;
  FrameRect dragRange(int x, int y) const;
  // Where a point lies on a node: its border band's edge, kNone inside or
  // outside (see inside()).
  static Edge edgeOf(const FrameNode& node, int x, int y);
  // 0 outside, 1 on the border band, 2 inside.
  static int inside(const FrameNode& node, int x, int y);
  FrameRect innerRect(const FrameNode& node) const;

  // ---- edits (true when the tree changed) ----
  bool splitFrame(FramePlacement placement);
  // `nextTakes`: the next sibling rather than the previous one takes the
  // size (a border dropped onto the node's near edge).
  bool deleteFrame(FrameNode* node, bool nextTakes = false);
  bool setFrameSizeText(const std::string& text);
  bool setFrameProperties(const FrameProperties& props);
  bool copyFrameProperties(FrameNode* from, FrameNode* to);
  bool moveFrameProperties(FrameNode* from, FrameNode* to);
  bool swapFrameProperties(FrameNode* a, FrameNode* b);
  std::string dragBorderPreview(FramePoint start, FramePoint end) const;
  bool dropBorder(FramePoint start, FramePoint end);

  // ---- selection and navigation ----
  FrameNode* nextFrame(bool forward) const;
  void selectNode(FrameNode* node) { selected_ = node; }
  FrameNode* selectedNode() const { return selected_; }
  FrameNode* nodeAt(size_t index) const { return index < list_.size() ? list_[index] : nullptr; }
  size_t count() const { return list_.size(); }
  int indexOf(const FrameNode* node) const;
  // The index of the parent, -1 for node 0; the index after the node's
  // last descendant; the children's indices.
  int parentOf(int index) const;
  int endOf(int index) const;
  std::vector<int> childrenOf(int index) const;
  bool changed() const { return changed_; }

  // ---- history ----
  bool undoFrames();
  bool redoFrames();
  bool canUndo() const { return position_ > 0; }
  bool canRedo() const { return position_ + 1 < static_cast<int>(history_.size()); }
  void commitSnapshot();

  // ---- writing back ----
  using FrameCallback = std::function<void(const FrameProperties&, int depth, const void* source)>;
  // (first child in columns, size list, depth, children's depth, source)
  using FramesetCallback =
      std::function<void(bool columns, const std::string& sizes, int depth, int childDepth, const void* source)>;
  void writeBack(const FrameCallback& frame, const FramesetCallback& frameset) const;

  // Empty when the list keeps its invariants, else what is wrong.
  std::string check() const;

 private:
  struct Snapshot {
    std::vector<std::unique_ptr<FrameNode>> nodes;
    int selected = -1;
  };

  FrameNode* adopt(std::unique_ptr<FrameNode> node);
  void insertAt(int index, FrameNode* node) { list_.insert(list_.begin() + index, node); }
  void eraseRange(int from, int to);
  void shiftDepth(int from, int to, int by);
  int nextSibling(int index) const;
  int previousSibling(int index) const;
  void parseSizes(int index);
  void layoutNode(int index, FrameRect rect);
  int borderNode(int x, int y, int from) const;
  // The parent's extent along the node's placement, less its borders.
  int parentExtent(int index) const;
  // Before an edit: the current snapshot keeps the selection it began with.
  void beginEdit();
  void finishEdit(bool relayout);
  bool dropAlong(int owner, Edge edge, int pos);
  bool dropAcross(int owner, Edge edge, int pos);
  void restore(const Snapshot& snapshot);

  std::vector<FrameNode*> list_;
  std::vector<std::unique_ptr<FrameNode>> owned_;
  FrameNode* selected_ = nullptr;
  int width_ = 100;
  int height_ = 100;
  bool changed_ = false;
  bool recording_ = true;
  std::vector<Snapshot> history_;
  int position_ = -1;
  int rememberedSelection_ = -2;  // -2: none remembered
};

// The one model.
FrameTree& frameTree();
void clearFrameTree();
// Whether a model exists (frameTree() would not make one).
bool frameTreeExists();

// The interface of the page's reader and writer, over the one model.
void frameEditorAddFrameset(const std::string& sizes, bool columns, int depth, const void* source);
void frameEditorAddFrame(const FrameProperties& props, int depth, const void* source);
void frameEditorWriteBack(const FrameTree::FrameCallback& frame, const FrameTree::FramesetCallback& frameset);
void normalizeFrameTree();
void layoutFrames(int width, int height);
