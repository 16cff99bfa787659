// DocLocation: a caret or a range in one node of a document tree.
//
// (node, start, end) counts in the node's own position space; the active
// end says which end moves (0 the start, nonzero the end).  A location in
// its root's watch list is live: every edit made through a location first
// tells the root, which adjusts every watcher so that it keeps pointing at
// the same content, and only then changes the tree.  A location outside
// any list is left alone by edits made elsewhere.  A listed location must
// leave its list (removeWatcher, or attachToRoot(nullptr)) before it is
// destroyed elsewhere; the root deletes the ones still listed when it goes.
//
// Editing operations (insertNode ... transplantNode) are the only way the
// document model changes a tree that others may watch.  The tree walks
// (scanText, findElementInList) move the location itself as they advance;
// tools that read a document in order override the call-backs.
//
// Flags: 0xc000 at creation; 0x4000 (kTravels) makes a watcher travel with
// content moved out of its tree (it follows the content instead of
// collapsing at the gap).
//
// Stream form: node address, start (32-bit), end (32-bit), flags (16-bit).
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"

class CountedString;
class DocNode;
class DocRootNode;
class ObjectStream;

namespace location_flag {
constexpr uint16_t kTravels = 0x4000;
constexpr uint16_t kInitial = 0xc000;
}  // namespace location_flag

// Answers of DocLocation::onEnterNode.
namespace walk_answer {
constexpr int kStop = 0;
constexpr int kDescend = 1;
constexpr int kPass = 2;
}  // namespace walk_answer

// Answers of DocLocation::filterNode.
namespace filter_answer {
constexpr int kMatch = 0;
constexpr int kLookInside = 1;
constexpr int kSkip = 2;
}  // namespace filter_answer

class DocLocation : public PersistentObject {
 public:
  explicit DocLocation(DocNode* node = nullptr, uint32_t start = 0, uint32_t end = 0);
  // Copies everything but the watch link.
  DocLocation(const DocLocation& other);
  DocLocation& operator=(const DocLocation&) = delete;
  ~DocLocation() override = default;

  // Fields.
  DocNode* node() const { return node_; }
  uint32_t start() const { return start_; }
  uint32_t end() const { return end_; }
  int32_t activeEnd() const { return active_end_; }
  uint32_t activePosition() const { return active_end_ ? end_ : start_; }
  uint16_t flags() const { return flags_; }
  DocRootNode* root() const { return root_; }
  DocLocation* nextWatcher() const { return next_watcher_; }
  bool isCaret() const { return start_ == end_; }

  // Copies and watch-list links.
  void assignFields(const DocLocation& other);
  void assign(const DocLocation& other);
  ObjectBase* clone() override;
  DocLocation* cloneIntoRoot(DocRootNode* root);
  // Moves the location into the root's watch list (out of its old one);
  // a move from one root to another then tells the location.
  void attachToRoot(DocRootNode* root);
  DocLocation* cloneChain() const;
  void deleteChain();
  void setNextWatcher(DocLocation* next) { next_watcher_ = next; }
  void clearNextWatcher() { next_watcher_ = nullptr; }
  void linkAfter(DocLocation* previous);
  // The root (kind 12) at the top of node's tree, or null.
  static DocRootNode* rootOf(const DocNode* node);

  // Setting.
  virtual void setNode(DocNode* node);
  void set(uint32_t start, uint32_t end, DocNode* node = nullptr, bool normalize = false);
  virtual void selectNode(bool normalize = false);
  void selectContent(DocNode* node, bool normalize = false);
  void selectContentOf();
  void setAtStartOfContent(DocNode* node, bool caret, bool normalize = false);
  void setAtEndOfContent(DocNode* node, bool caret, bool normalize = false);
  virtual void setAfterNode(bool normalize = false);
  virtual void collapse(bool toward_end);
  void shift(int64_t n);
  int32_t setActiveEnd(int32_t value);
  void setMarkFlag(bool on);
  bool hasMarkFlag() const { return (flags_ & location_flag::kTravels) != 0; }
  void setFlags(uint16_t flags) { flags_ = flags; }
  bool hideNodeAndLeave();
  virtual void normalize();
  // Moves the ends off the node's generated children (its affixes belong
  // to the window, never to an edit); true when the location moved.
  bool keepOffGenerated();

  // Selection shortcuts: false (and no change) when the named node does
  // not exist, else its whole content [0, length), not normalized.
  bool selectWholeNode(DocNode* node);
  bool selectParent();
  bool selectNextSibling();
  bool selectPreviousSibling();
  bool selectFirstChild();
  bool selectLastChild();
  bool selectFirstSibling();
  bool selectLastSibling();
  bool selectNextInTree();
  bool selectPreviousInTree();
  bool selectRoot();
  bool selectDeepestLastDescendant();
  bool selectPreviousBeforeSubtree();
  bool selectNextAfterSubtree();

  // Queries.
  bool isValid() const;
  bool equals(const DocLocation& other) const;
  bool sameStart(const DocLocation& other) const;
  bool sameEnd(const DocLocation& other) const;
  bool containsNode(const DocNode* node) const;
  bool containsOffset(const DocNode* node, uint32_t offset, bool inclusive) const;
  bool isInside(const DocLocation& other) const;
  bool overlaps(const DocLocation& other) const;
  bool startsBefore(const DocLocation& other) const;
  bool startsAfter(const DocLocation& other) const;
  bool containsOnlyReferences() const;
  DocNode* childAtEnd() const;
  DocNode* childBeforeStart() const;
  DocNode* visibleChildBeforeStart() const;
  DocNode* firstChildInRange() const;
  DocNode* firstVisibleChildInRange() const;
  DocNode* lastChildInRange() const;
  DocNode* lastVisibleChildInRange() const;

  // Tree walks (tree_walk.cpp).  The location moves as the walk advances,
  // so at every call-back it marks the current place.
  virtual void scanText(bool bounded, bool backward, bool visit_hidden, bool skip_generated);
  virtual bool onScanStart() { return true; }
  // A run of characters, NUL-terminated for the call; true passes it.
  virtual bool onTextRun(const char* text, uint32_t length);
  virtual bool onNonTextRun(DocNode* node, uint32_t from, uint32_t to);
  virtual int onEnterNode(DocNode* node);
  virtual bool onLeaveNode(DocNode* node);
  virtual void onScanEnd(bool completed);
  virtual int filterNode(DocNode* node);
  bool textRunCallback(uint32_t to, uint32_t stop, bool backward);
  bool findElementInList(const uint16_t* ids, uint32_t count, bool backward);

  // Editing (doc_location_editing.cpp).
  void surroundWith(DocNode* wrapper);
  void copyInto(DocNode* target);
  void extractInto(DocNode* target);
  void insertNode(DocNode* node);
  void insertText(const CountedString& text);
  void insertText(const char* bytes, uint32_t length);
  void insertFragment(DocNode* fragment);
  // Answers the previous sibling that took the content (null: none, or the
  // node is a reference, and nothing changed); this location's node is
  // left detached, empty, for the caller to destroy or reuse.
  DocNode* joinNodeWithPrevious();
  // Moves the range to the target's place; both then select the moved
  // content.  Nothing happens when the target lies inside the range; a
  // failure puts the range, this location and the target back.
  void moveRangeTo(DocLocation& target);
  // Answers the unwrapped node, now detached and empty (the caller owns it);
  // null, and nothing changed, for a reference or a node without parent.
  DocNode* unwrapNode();
  void deleteRange();
  // Moves the range out into a new owner-less root and answers it (the
  // caller may count what it holds, then destroys it).  Watchers inside
  // the range stay in this tree, collapsed at the gap.  Null when the
  // extraction failed (nothing changed; the failure is pending).
  DocRootNode* cutRange();
  void splitNode(DocNode* new_node);
  // Each answers the old node, now detached (the caller owns it).
  // replaceNode refuses a reference: null, and nothing changed.
  DocNode* replaceNode(DocNode* other);
  DocNode* swapNode(DocNode* other);
  DocNode* transplantNode(DocNode* other);

  // Watcher updates (doc_location_watch.cpp); `editing` is the location
  // that edits.
  virtual void onRangeExtracted(const DocLocation& editing, DocNode* wrapper);
  virtual void onRangeMoved(const DocLocation& editing, DocNode* target);
  virtual void onJoin(const DocLocation& editing, DocNode* previous);
  virtual void onInsert(const DocLocation& editing, uint32_t n);
  virtual void onUnwrap(DocNode* unwrapped);
  virtual void onDelete(uint32_t first, uint32_t n);
  virtual void onSplit(const DocLocation& editing, DocNode* new_node);
  virtual void onReplace(const DocLocation& editing, DocNode* other);
  virtual void onSwap(const DocLocation& editing, DocNode* other);
  // After the location moved from one root's watch list to another's (cut
  // text taking it into a fragment, undo or paste bringing it back);
  // `from` is the root it left.
  virtual void onRootChanged(DocRootNode* /*from*/) {}

  // Stream form.
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 protected:
  void setRoot(DocRootNode* root) { root_ = root; }
  void setRange(uint32_t start, uint32_t end) {
    start_ = start;
    end_ = end;
  }
  // The tree an insertion here changes (and whose watchers it tells): the
  // root of the node's tree, a walk up from the node.  A location that
  // keeps its root in step answers without the walk.
  virtual DocRootNode* editedTree() const { return tree(); }
  // Moves onto a node that is (or is about to be) in the same tree,
  // keeping the root.
  void relocate(DocNode* node, uint32_t start, uint32_t end) {
    node_ = node;
    setRange(start, end);
  }

 private:
  bool selectIfAny(DocNode* node);
  bool inWatchList() const;
  static void keepWatchers(DocRootNode* holder, DocRootNode* root, DocNode* node, uint32_t gap);
  // The root of the tree the location's node is in now: the one an edit
  // notifies, even when the location was placed before the node joined it.
  DocRootNode* tree() const { return rootOf(node_); }
  bool watches(const DocRootNode* root) const;

  DocNode* node_ = nullptr;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  int32_t active_end_ = 0;
  uint16_t flags_ = location_flag::kInitial;
  DocRootNode* root_ = nullptr;
  DocLocation* next_watcher_ = nullptr;
};

// The filter findElementInList uses by default: 0 when the node's element
// id is in the list being searched for, else 1.
int skip_element_filter(DocNode* node);

// Whether two locations touch: their ranges overlap (a caret strictly
// inside the other range counts; meeting at a boundary does not), one
// lies inside a node the other's range covers, or, with `sharedEnds`, both
// are in the same node with the same start or the same end.
bool locations_touch(const DocLocation& a, const DocLocation& b, bool sharedEnds);

// Where a node's own content starts and ends in its position space: inside
// the affixes (the generated opening and closing texts the display options
// put at its two ends).  A node without affixes runs from 0 to its length.
uint32_t content_start(const DocNode* node);
uint32_t content_end(const DocNode* node);
