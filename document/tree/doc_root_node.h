// DocRootNode: the root of a document tree.  A text node that also keeps
// the watch list of live locations and the document that owns it (may be
// null: fragments and temporary roots have no owner).
//
// Every edit made through a DocLocation calls one notify* operation here
// before the tree changes; each offers the change to every watcher, taking
// the next link before each call so that a watcher may leave the list
// while it is notified.  The list owns what is left in it: the root's
// destructor deletes every location still listed, then the whole tree.
// A copy of a root (clone) starts empty, without owner, holding clones of
// the whole watch chain.  Roots are never stored as nodes (kind 12).
#pragma once

#include <cstdint>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/text_node.h"

class DocLocation;
class Document;

class DocRootNode : public TextNode {
 public:
  explicit DocRootNode(Document* owner = nullptr) : owner_(owner) {}
  DocRootNode(const DocRootNode&) = delete;
  ~DocRootNode() override;

  ObjectBase* clone() override;
  int kind() const override { return static_cast<int>(NodeKind::Root); }
  int elementId() const override { return -1; }

  Document* owner() const { return owner_; }
  void setOwner(Document* owner) { owner_ = owner; }

  // The watch list.
  DocLocation* firstWatcher() const { return watchers_; }
  bool hasWatcher(const DocLocation* location) const;
  void addWatcher(DocLocation* location);
  void removeWatcher(DocLocation* location);
  // Every location watching `fragment` (when it is a root other than
  // editing's) joins editing's root; those on the fragment itself move
  // onto editing's node, shifted by the insertion point.
  static void adjustWatcher(DocNode* fragment, const DocLocation& editing);

  // Notifications, made before the tree changes.
  void notifyExtract(const DocLocation& editing, DocNode* wrapper);
  void notifyMove(const DocLocation& editing, DocNode* target);
  void notifyInsert(const DocLocation& editing, uint32_t n);
  void notifySplit(const DocLocation& editing, DocNode* new_node);
  void notifyJoin(const DocLocation& editing, DocNode* previous);
  void notifyUnwrap(DocNode* unwrapped);
  void notifyReplace(const DocLocation& editing, DocNode* other);
  void notifySwap(const DocLocation& editing, DocNode* other);

  // True unless the location's node or an ancestor is read-only.
  static bool isWritableAt(const DocLocation& location);

  // Exchanges this tree's content with `other`'s, which must have the same
  // shape, by swapping corresponding nodes; the other tree's watchers on a
  // swapped node move onto its counterpart.  False (nothing changed) when
  // the shapes differ.
  bool replaceChildren(DocRootNode* other);

  // Where every watcher of a root stands before an edit that may fail
  // after the watchers were told: restore() puts each back (fields, root
  // and list order), also those that travelled to another root's list.
  // Taking a snapshot changes nothing; restoring one that was not taken
  // completely does nothing.
  class WatcherSnapshot {
   public:
    void take(DocRootNode* root);
    void restore();

   private:
    DocRootNode* root_ = nullptr;
    std::vector<DocLocation*> watchers_;
    std::vector<DocLocation> places_;
    bool taken_ = false;
  };

 private:
  template <class Update>
  void notifyAll(Update&& update);

  DocLocation* watchers_ = nullptr;
  Document* owner_ = nullptr;
};

// Call-back forms for operations over node lists.
void insert_sibling_after_cb(DocNode* node, DocNode* sibling);
void insert_sibling_before_cb(DocNode* node, DocNode* sibling);
void unlink_node_cb(DocNode* node);
void mark_node_visible(DocNode* node);
void mark_node_read_only(DocNode* node);
void unmark_node_read_only(DocNode* node);
