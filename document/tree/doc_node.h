// DocNode: the base of every node of a document tree.
//
// Links: first child, parent, next and previous sibling.  A parent owns its
// children.  Every child has an index, its position in the parent; indexes
// strictly increase along the sibling chain.  In a text-bearing node
// (hasText) positions are character offsets and each child stands on one
// NUL placeholder at its index (see TextNode); in other nodes positions are
// just ordered numbers and `length` is the index of the last child.
//
// Flags (16 bits, a new node starts with visible | changed | owns-format):
// every structural operation marks what it touches changed; write and read
// clear it.  Attachments are a list with at most one entry per name.
//
// Structural operations are virtual: the text-bearing override keeps the
// text in step with the children around the base operation.  They do not
// adjust locations: the caller notifies the live locations first (the
// document root keeps them).  The one notice a structural operation gives
// is node_destroy_hook(), called for every node destroyed, so that anything
// holding node pointers can forget them.
//
// A parent whose children are many keeps them in a child table as well
// (child_table.h), so that a child's number, the n-th child and the child
// at a position cost a look-up rather than a walk along the chain; the
// links stay the tree.  Every link and unlink passes through the few
// functions that keep the table in step (linkChildAfter, detachFromChain,
// transplantPlace, transplantLinks).
//
// check_tree (tree_check.h) verifies all of this for a whole tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/tree/node_heap.h"
#include "document/tree/node_kinds.h"
#include "libnvlocal/persistent_object.h"

struct Cell;
struct ChildTable;
class NodeAttachment;
class ObjectStream;
class ObjectStreamCodec;

namespace node_flag {
constexpr uint16_t kReadOnly = 0x8000;
constexpr uint16_t kVisible = 0x4000;
constexpr uint16_t kChanged = 0x2000;
constexpr uint16_t kOwnsFormat = 0x1000;
constexpr uint16_t kMarked = 0x0800;
constexpr uint16_t kContentRef = 0x0400;
constexpr uint16_t kGenerated = 0x0080;
constexpr uint16_t kScriptData = 0x0040;
constexpr uint16_t kIgnoreContent = 0x0020;
// The views' own marks: the node is shown as a replaced box, so its tags
// are not shown; the node is expanded in the structure pane.
constexpr uint16_t kShownReplaced = 0x0010;
constexpr uint16_t kExpanded = 0x0200;
constexpr uint16_t kInitial = kVisible | kChanged | kOwnsFormat;
}  // namespace node_flag

// Steps taken along the links between siblings and from a parent to its
// first child, by the accessors and by the walks of DocNode itself.  The
// tests read it to show that an operation's cost grows with the page, not
// with its square; one thread owns the trees, so a plain count suffices.
inline uint64_t tree_steps = 0;

class DocNode;
// Called with every node a structural operation destroys, before it is
// deleted.  Null by default.
using NodeDestroyHook = void (*)(DocNode* node);
NodeDestroyHook& node_destroy_hook();

// The result of DocNode::childRangeBetween.
struct ChildRange {
  DocNode* first = nullptr;   // first child inside, or the child before the range
  DocNode* last = nullptr;    // last child inside, or the child after the range
  bool any = false;           // whether some child lies inside
  uint32_t before = 0;        // children before the range
  uint32_t after = 0;         // children after it
};

class DocNode : public PersistentObject {
 public:
  DocNode();
  DocNode(const DocNode& other);
  DocNode& operator=(const DocNode&) = delete;
  ~DocNode() override;

  // Every node lives in the node heap (node_heap.h).
  static void* operator new(std::size_t size) { return node_heap_allocate(size); }
  static void operator delete(void* block, std::size_t size) { node_heap_release(block, size); }

  // Links and fields.
  DocNode* firstChild() const {
    ++tree_steps;
    return first_;
  }
  DocNode* parent() const { return parent_; }
  DocNode* next() const {
    ++tree_steps;
    return next_;
  }
  DocNode* previous() const {
    ++tree_steps;
    return prev_;
  }
  uint32_t index() const { return index_; }
  void setIndex(uint32_t index) { index_ = index; }
  uint16_t flags() const { return flags_; }
  void setFlags(uint16_t flags) { flags_ = flags; }
  bool hasFlag(uint16_t bit) const { return (flags_ & bit) != 0; }
  void markChanged() { flags_ |= node_flag::kChanged; }
  bool isVisible() const { return hasFlag(node_flag::kVisible); }

  // Format value (a styles object); owned when kOwnsFormat is set.
  PersistentObject* formatValue() const { return format_; }
  PersistentObject* setFormatValue(PersistentObject* value);

  // Attachments.
  NodeAttachment* attachNamed(NodeAttachment* attachment);
  NodeAttachment* detachNamed(const char* name);
  NodeAttachment* attachment(const char* name) const;
  void pushAttachment(NodeAttachment* attachment);
  Cell* scriptData() const;
  Cell* setScriptData(Cell* value);

  // Kind and capabilities.
  static const char* kindName(int kind, const char* fallback);
  bool isElement() const;
  bool isReference() const;
  bool isMarkupNode() const;
  bool hasAttributeList() const;
  NodeKind nodeKind() const { return static_cast<NodeKind>(kind()); }

  ObjectBase* clone() override;
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  virtual int kind() const { return static_cast<int>(NodeKind::Container); }
  virtual uint32_t length() const;
  virtual int elementId() const { return -1; }
  virtual bool hasText() const { return false; }
  virtual bool adjustsLocations() const { return false; }
  virtual bool holdsCaret() const { return false; }

  // Structural operations (see doc_node_structure.cpp for each contract).
  virtual void wrapRange(DocNode* parent, uint32_t first, uint32_t last);
  virtual void copyRangeFrom(DocNode* source, uint32_t first, uint32_t last);
  virtual void moveRangeFrom(DocNode* source, uint32_t first, uint32_t last);
  virtual void insertChild(DocNode* child, uint32_t position);
  virtual void appendChild(DocNode* child, uint32_t position);
  virtual void insertSiblingAfter(DocNode* node, uint32_t gap);
  virtual void insertSiblingBefore(DocNode* node, uint32_t gap);
  virtual void wrapSelf(DocNode* wrapper, uint32_t position);
  virtual void insertContentsOf(DocNode* source, uint32_t position);
  virtual void joinWithPrevious();
  virtual void setVisible();
  virtual void clearVisible();
  virtual void setReadOnly();
  virtual void clearReadOnly();
  virtual void setFlag0800();
  virtual void clearFlag0800();
  virtual void unwrap();
  virtual void deleteRange(uint32_t first, uint32_t last);
  virtual void destroyTree();
  virtual void replaceRangeWith(uint32_t first, uint32_t last, DocNode* node);
  virtual DocNode* deepCopy();
  virtual void splitAt(uint32_t position, DocNode* new_node);
  virtual void replaceWith(DocNode* other);
  virtual void swapWith(DocNode* other);
  virtual void unlink();

  // Navigation.
  DocNode* childAt(uint32_t n) const;
  uint32_t childCount() const;
  uint32_t depth() const;
  uint32_t siblingIndex() const;
  uint32_t followingSiblingCount() const;
  uint32_t precedingSiblingsFrom(uint32_t position) const;
  DocNode* lastChild() const;
  DocNode* lastSibling() const;
  DocNode* firstSibling() const;
  DocNode* root() const;
  DocNode* topAncestor() const { return root(); }
  DocNode* firstVisibleChild() const;
  DocNode* lastVisibleChild() const;
  DocNode* nextVisibleSibling() const;
  DocNode* previousVisibleSibling() const;
  DocNode* deepestLastDescendant() const;
  DocNode* nextAfterSubtree() const;
  DocNode* nextVisibleAfterSubtree() const;
  DocNode* previousBeforeSubtree() const;
  DocNode* nextInTree() const;
  DocNode* nextVisibleInTree() const;
  DocNode* nextInTreeWithin(const DocNode* top) const;
  DocNode* previousInTree() const;
  DocNode* childOnPathTo(const DocNode* descendant) const;
  DocNode* childBefore(uint32_t position) const;
  DocNode* visibleChildBefore(uint32_t position) const;
  DocNode* childAtOrAfter(uint32_t position) const;
  // The child standing at the position; none when text or nothing is there.
  DocNode* childExactlyAt(uint32_t position) const;
  // The character of the node's own text at the offset; NUL for a node
  // without text and past its end.
  char characterAt(uint32_t offset) const;
  DocNode* visibleChildAtOrAfter(uint32_t position) const;
  ChildRange childRangeBetween(uint32_t first, uint32_t last) const;
  DocNode* firstElementFrom();
  DocNode* correspondingNode(DocNode* other_root) const;
  uint32_t preorderPosition(const DocNode* node) const;
  bool isDescendantOf(const DocNode* ancestor) const;
  bool hasSameParent(const DocNode* other) const { return parent_ == other->parent_; }
  bool isFollowingSibling(const DocNode* other) const;
  bool isPrecedingSibling(const DocNode* other) const;
  bool isRoot() const { return parent_ == nullptr; }
  bool isDetached() const { return !parent_ && !next_ && !prev_; }
  bool isDetachedLeaf() const { return isDetached() && !first_; }
  bool hasOnlyText() const;
  bool hasNoMarkupChildren() const;
  bool hasContent() const;
  bool containsEntityRefs() const;
  bool hasOpeningAffix() const;
  uint32_t lengthWithoutClosingAffix() const;
  // The positions the node's content covers: its text length, or one past
  // the last child's index.  What unwrapping and joining shift by.
  uint32_t positionSpan() const;
  bool isIncludeSection() const;
  bool isIgnoredSection() const;
  bool isRcdataSection() const;
  bool isCdataSection() const;
  void shiftFollowingUp(uint32_t n);
  void shiftFollowingDown(uint32_t n);
  // Whether the node's child table, when it has one, agrees with its
  // chain of children (check_tree asks).
  bool childTableAgrees() const;

  // Caret-position tests.
  bool caretAllowedAt(uint32_t offset) const;
  bool canMoveForwardFrom(uint32_t offset) const;
  static bool caretAllowedUpTo(const DocNode* top, const DocNode* node, uint32_t offset);
  static bool canMoveForwardUpTo(const DocNode* top, const DocNode* node, uint32_t offset);

  // Document order.
  static int compareOrder(const DocNode* a, const DocNode* b, uint32_t offset);
  static int64_t comparePositions(const DocNode* a, uint32_t offset_a, const DocNode* b,
                                  uint32_t offset_b);

  // Trees in a stream (node_tree_stream.cpp).
  static int64_t writeTree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec);
  static void readTree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec);
  static uint32_t treeStreamSize(DocNode* top, ObjectStream& stream);

  // `to` takes the place (parent, sibling links, index) and the children of
  // `from`; `from` is left without links, children and index, changed.
  static void transplantLinks(DocNode* from, DocNode* to);

 protected:
  // Adds delta to the index of `from` and every later sibling.
  static void shiftChain(DocNode* from, int64_t delta);
  // Links child into this node's chain after `after` (at the front for null).
  void linkChildAfter(DocNode* after, DocNode* child);
  DocNode* adoptChildren(DocNode* c, uint32_t first, uint32_t last);
  // Takes this node out of its parent's chain, clearing its links.
  void detachFromChain();
  // Destroys the children in [first, last), relinking the rest; answers the
  // child that now follows the gap.
  DocNode* destroyChildrenIn(uint32_t first, uint32_t last);
  // transplantLinks without the children.
  static void transplantPlace(DocNode* from, DocNode* to);
  // Inserts a placeholder into a text-bearing node (no-op otherwise).
  static void placeholderInto(DocNode* node, uint32_t position);

  // The child table (doc_node_child_table.cpp).  Each look-up first makes
  // the table hold the children it needs, by walking on from its last
  // entry; the table is made on the first look-up whose walk is long.
  ChildTable* childTable() const;
  ChildTable* makeChildTable() const;
  // The number of the child among its siblings through the table; false
  // when the indexes are not in order (during an edit).
  bool tableSlotOf(ChildTable& table, const DocNode* child, uint32_t* slot) const;
  DocNode* tableChildAt(ChildTable& table, uint32_t n) const;
  // The first child whose index is not below the position (through the
  // table; the whole chain is taken in).
  DocNode* tableChildAtOrAfter(ChildTable& table, uint32_t position) const;
  DocNode* tableLastChild(ChildTable& table) const;
  // What linking and unlinking tell the table of the parent.
  void tableLinked(DocNode* after, DocNode* child);
  void tableUnlinked(DocNode* child);
  void tableReplaced(DocNode* from, DocNode* to);
  void releaseChildTable();

 private:
  PersistentObject* format_ = nullptr;
  NodeAttachment* attachments_ = nullptr;
  uint32_t index_ = 0;
  uint16_t flags_ = node_flag::kInitial;
  // The number of the child table (0: none), in what would be padding.
  uint16_t childTable_ = 0;
  DocNode* first_ = nullptr;
  DocNode* parent_ = nullptr;
  DocNode* next_ = nullptr;
  DocNode* prev_ = nullptr;

  friend class NodeTreeReader;
};

// The offset just past a node's content, as locations count it: its text's
// length, or one past its last child's index (0 when it holds nothing).
uint32_t content_span(const DocNode* node);

// Small list records for callers that collect nodes.
struct NodeListEntry {
  DocNode* node = nullptr;
  NodeListEntry* next = nullptr;
  // Appends an entry for node at the tail; answers the (new) head.
  static NodeListEntry* append(NodeListEntry* head, DocNode* node);
};

struct NodePairListEntry {
  DocNode* node = nullptr;
  void* object = nullptr;
  NodePairListEntry* next = nullptr;
  static NodePairListEntry* append(NodePairListEntry* head, DocNode* node, void* object);
};
