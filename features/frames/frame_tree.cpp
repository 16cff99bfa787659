// The list, reading, history and writing back of the frame model.
#include "features/frames/frame_tree.h"

#include <algorithm>

namespace {

std::unique_ptr<FrameTree>& the_tree() {
  // A static inside the function is built on first use, whatever order the program's other statics
  // start in.
  static std::unique_ptr<FrameTree> tree;
  return tree;
}

}  // namespace

FrameTree& frameTree() {
  if (!the_tree()) the_tree() = std::make_unique<FrameTree>();
  return *the_tree();
}

// The nodes go with the tree, so node pointers held from before dangle; the next frameTree()
// starts a new model.
void clearFrameTree() { the_tree().reset(); }

bool frameTreeExists() { return the_tree() != nullptr; }

void frameEditorAddFrameset(const std::string& sizes, bool columns, int depth, const void* source) {
  frameTree().addFrameset(sizes, columns, depth, source);
}

void frameEditorAddFrame(const FrameProperties& props, int depth, const void* source) {
  frameTree().addFrame(props, depth, source);
}

void frameEditorWriteBack(const FrameTree::FrameCallback& frame, const FrameTree::FramesetCallback& frameset) {
  frameTree().writeBack(frame, frameset);
}

void normalizeFrameTree() { frameTree().normalize(); }

void layoutFrames(int width, int height) { frameTree().layout(width, height); }

// ---- the list ----

FrameNode* FrameTree::adopt(std::unique_ptr<FrameNode> node) {
  // The vector may move its unique_ptrs when it grows, but the nodes stay where they are, so the
  // plain pointers in list_ remain good.
  owned_.push_back(std::move(node));
  return owned_.back().get();
}

int FrameTree::indexOf(const FrameNode* node) const {
  auto it = std::find(list_.begin(), list_.end(), node);
  return node && it != list_.end() ? static_cast<int>(it - list_.begin()) : -1;
}

int FrameTree::parentOf(int index) const {
  if (index <= 0 || index >= static_cast<int>(list_.size())) return -1;
  const int depth = list_[index]->depth;
  for (int i = index - 1; i >= 0; --i)
    if (list_[i]->depth < depth) return i;
  return -1;
}

int FrameTree::endOf(int index) const {
  const int n = static_cast<int>(list_.size());
  if (index < 0 || index >= n) return index;
  // Ends one past the subtree. With depths 1, 2, 3, 2, endOf(1) is 3 and childrenOf(0) gives 1 and
  // 3.
  int end = index + 1;
  while (end < n && list_[end]->depth > list_[index]->depth) ++end;
  return end;
}

std::vector<int> FrameTree::childrenOf(int index) const {
  std::vector<int> children;
  if (index < 0 || index >= static_cast<int>(list_.size())) return children;
  const int depth = list_[index]->depth;
  for (int i = index + 1, end = endOf(index); i < end; ++i)
    if (list_[i]->depth == depth + 1) children.push_back(i);
  return children;
}

int FrameTree::nextSibling(int index) const {
  if (index <= 0) return -1;
  // A next sibling can start only where this subtree ends; a shallower node there means this was
  // the last child.
  const int next = endOf(index);
  return next < static_cast<int>(list_.size()) && list_[next]->depth == list_[index]->depth ? next : -1;
}

int FrameTree::previousSibling(int index) const {
  if (index <= 0) return -1;
  const int depth = list_[index]->depth;
  // Deeper nodes on the way back belong to an earlier sibling's subtree and are passed over; a
  // shallower one is the parent.
  for (int i = index - 1; i > 0; --i) {
    if (list_[i]->depth == depth) return i;
    if (list_[i]->depth < depth) return -1;
  }
  return -1;
}

void FrameTree::eraseRange(int from, int to) {
  // The nodes leave the list but stay alive in owned_.
  list_.erase(list_.begin() + from, list_.begin() + to);
}

void FrameTree::shiftDepth(int from, int to, int by) {
  for (int i = from; i < to; ++i) list_[i]->depth += by;
}

std::string FrameTree::check() const {
  if (list_.empty()) return "";
  if (list_[0]->isFrame() || list_[0]->depth != 1) return "node 0 is not the outer frameset";
  for (size_t i = 1; i < list_.size(); ++i) {
    if (list_[i]->depth < 2) return "node " + std::to_string(i) + " at depth " + std::to_string(list_[i]->depth);
    if (list_[i]->depth > list_[i - 1]->depth + 1) return "node " + std::to_string(i) + " skips a level";
    if (list_[i]->depth > list_[i - 1]->depth && list_[i - 1]->isFrame())
      return "node " + std::to_string(i) + " is inside a frame";
  }
  if (selected_ && indexOf(selected_) < 0) return "the selection is not in the list";
  return "";
}

// ---- reading ----

// A node that would break the list's shape is placed at the nearest depth
// that keeps it: a reader that skips a level still gives a usable tree.
static int fitting_depth(const std::vector<FrameNode*>& list, int depth) {
  if (list.empty()) return 1;
  const FrameNode* last = list.back();
  // A frame can't have children, so the node after it goes no deeper than the frame. Depth 5 asked
  // for after a frame at depth 2 becomes 2; after a frameset at depth 2 it becomes 3.
  const int deepest = last->isFrame() ? last->depth : last->depth + 1;
  return std::clamp(depth, 2, deepest);
}

void FrameTree::addFrameset(const std::string& sizes, bool columns, int depth, const void* source) {
  auto node = std::make_unique<FramesetNode>();
  node->sizes = sizes;
  node->columns = columns ? 1 : 0;
  node->depth = fitting_depth(list_, depth);
  node->source = source;
  list_.push_back(adopt(std::move(node)));
}

void FrameTree::addFrame(const FrameProperties& props, int depth, const void* source) {
  // The outer frameset must come first: an empty list would put the frame at depth 1, and the next
  // fitting_depth() would then clamp to a range from 2 to 1, which is undefined.
  if (list_.empty()) addFrameset("100%", false, 1, nullptr);
  auto node = std::make_unique<FrameLeaf>();
  node->props = props;
  node->depth = fitting_depth(list_, depth);
  node->source = source;
  list_.push_back(adopt(std::move(node)));
}

void FrameTree::parseSizes(int index) {
  auto* frameset = dynamic_cast<FramesetNode*>(list_[index]);
  if (!frameset) return;
  const std::vector<int> children = childrenOf(index);
  const FramePlacement placement = frameset->columns ? FramePlacement::kColumns : FramePlacement::kRows;
  size_t at = 0;
  const std::string& text = frameset->sizes;
  for (int child : children) {
    list_[child]->placement = placement;
    // Children beyond the last item keep the size they had. For "20%,*" the position goes 0, 4,
    // then 6, past the length of 5, so a third child is not parsed.
    if (at <= text.size()) {
      list_[child]->size = FrameSize::parse(text.c_str() + at);
      size_t comma = text.find(',', at);
      at = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    parseSizes(child);
  }
  // An only child fills the frameset whatever the list said. This follows the loop because the
  // loop sets both fields.
  if (children.size() == 1) {
    list_[children[0]]->size = FrameSize::percent(1.0);
    list_[children[0]]->placement = FramePlacement::kAlone;
  }
}

void FrameTree::normalize() {
  if (list_.empty() || list_[0]->isFrame()) {
    auto outer = std::make_unique<FramesetNode>();
    outer->sizes = "100%";
    // The depths move before the insertion, so the new outer node is not shifted with the rest.
    shiftDepth(0, static_cast<int>(list_.size()), 1);
    insertAt(0, adopt(std::move(outer)));
  }
  list_[0]->depth = 1;
  // A frameset the reader left empty gets one frame, so every frameset
  // shows something to select and the layout never divides nothing.
  for (int i = static_cast<int>(list_.size()) - 1; i >= 0; --i) {
    // Going backwards, an insertion at i + 1 moves just the nodes already visited.
    if (list_[i]->isFrame() || !childrenOf(i).empty()) continue;
    auto frame = std::make_unique<FrameLeaf>();
    frame->depth = list_[i]->depth + 1;
    insertAt(i + 1, adopt(std::move(frame)));
  }
  list_[0]->size = FrameSize::percent(1.0);
  list_[0]->placement = FramePlacement::kAlone;
  parseSizes(0);
  layout(width_, height_);
  selected_ = nullptr;
  for (FrameNode* node : list_)
    if (node->isFrame() && !selected_) selected_ = node;
  history_.clear();
  // From -1, commitSnapshot() stores the normalized tree as entry 0, where there is nothing to
  // undo.
  position_ = -1;
  rememberedSelection_ = -2;
  commitSnapshot();
}

// ---- history ----

void FrameTree::commitSnapshot() {
  changed_ = false;
  if (!recording_) return;
  // Drops the undone states: with four snapshots and position 1, two are kept and the new one gets
  // index 2.
  history_.resize(static_cast<size_t>(position_ + 1));
  Snapshot snapshot;
  for (const FrameNode* node : list_) snapshot.nodes.push_back(node->clone());
  // Stored as an index, because restore() fills the list with fresh clones at other addresses.
  snapshot.selected = indexOf(selected_);
  history_.push_back(std::move(snapshot));
  position_ = static_cast<int>(history_.size()) - 1;
  rememberedSelection_ = -2;
}

void FrameTree::beginEdit() {
  // Selecting a node takes no snapshot, so the stored selection may be out of date until it is set
  // here.
  if (position_ >= 0 && position_ < static_cast<int>(history_.size()))
    history_[position_].selected = indexOf(selected_);
}

void FrameTree::finishEdit(bool relayout) {
  changed_ = true;
  // The layout runs first so that the snapshot holds the new rectangles and totals.
  if (relayout) layout(width_, height_);
  commitSnapshot();
}

void FrameTree::restore(const Snapshot& snapshot) {
  list_.clear();
  // Cloning leaves the snapshot intact for another undo or redo.
  for (const auto& node : snapshot.nodes) list_.push_back(adopt(node->clone()));
  // A stored -1 becomes a huge size_t, for which nodeAt() gives null.
  selected_ = nodeAt(static_cast<size_t>(snapshot.selected));
  layout(width_, height_);
}

bool FrameTree::undoFrames() {
  if (!canUndo()) return false;
  // On leaving the newest state its selection is kept for redoFrames() to put back. -2 means none
  // is kept, while -1 means nothing was selected.
  if (!canRedo() && rememberedSelection_ == -2) rememberedSelection_ = indexOf(selected_);
  --position_;
  restore(history_[position_]);
  return true;
}

bool FrameTree::redoFrames() {
  if (!canRedo()) return false;
  ++position_;
  restore(history_[position_]);
  if (!canRedo() && rememberedSelection_ != -2) selected_ = nodeAt(static_cast<size_t>(rememberedSelection_));
  return true;
}

// ---- writing back ----

void FrameTree::writeBack(const FrameCallback& frame, const FramesetCallback& frameset) const {
  for (int i = 0; i < static_cast<int>(list_.size()); ++i) {
    const FrameNode* node = list_[i];
    if (node->isFrame()) {
      frame(static_cast<const FrameLeaf*>(node)->props, node->depth, node->source);
      continue;
    }
    const std::vector<int> children = childrenOf(i);
    std::string sizes;
    // A child's size is written in its parent's list, not passed to the frame callback. 20% and *
    // give "20%,*,", and the last comma is then removed.
    for (int child : children) sizes += list_[child]->size.text() + ",";
    if (!sizes.empty()) sizes.pop_back();
    if (sizes.empty()) sizes = "100%";
    // An only child is kAlone after parseSizes(), so its frameset is written as rows.
    const bool columns = !children.empty() && list_[children[0]]->placement == FramePlacement::kColumns;
    frameset(columns, sizes, node->depth, node->depth + 1, node->source);
  }
}
