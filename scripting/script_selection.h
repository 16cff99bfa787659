// ScriptSelection: a script's live place in a document, the native object
// of the class `selection` (module "SLKWSel").
//
// A selection is a ViewWalker on its root's watch list, so every edit of
// the document adjusts it like the caret.  Its window (the walker's view)
// is the open document window whose document has that root, found again
// whenever the selection joins a root: at construction and when an edit
// moves it into another tree.  It belongs to its twin: the collector's
// freeing of the twin deletes it, and deleting it (its root going, or the
// native code that made it for one message) leaves scripts a deleted
// instance.  A copy of a root's watch chain clones it as a plain walker,
// without twin or window.
//
// Script offsets hide a leading prefix affix: script offset k is position
// k + 1 when the node's first child is a prefix affix, and a trailing
// suffix affix is never reached.
#pragma once

#include <cstdint>
#include <vector>

#include "document/tree/view_walker.h"
#include "libnvlocal/script_obj.h"

class DocRootNode;
class DocView;

class ScriptSelection : public ViewWalker {
  DECLARESCRIPTOBJ("selection")
 public:
  // A copy of the location's node and range, on its root's watch list.
  explicit ScriptSelection(const DocLocation& location);
  ScriptSelection(const ScriptSelection& other);
  ScriptSelection& operator=(const ScriptSelection&) = delete;
  // Leaves the watch list and destroys the twin.
  ~ScriptSelection() override;

  // A new selection with its twin, for native code handing one to a script.
  static ScriptSelection* withTwin(const DocLocation& location);

  uint32_t serial() const { return serial_; }
  // The window showing the selection's document; null when none is open.
  DocView* window() const;

  // Moves onto a node of the same tree without normalizing.
  void placeAt(DocNode* node, uint32_t start, uint32_t end);
  // Applies script offsets to the node (prefix and suffix affixes).
  void setScriptOffsets(DocNode* node, int64_t start, int64_t end);
  // A position as a script offset.
  uint32_t scriptOffset(uint32_t position) const;
  // The child numbers from the root down to the node.
  std::vector<uint32_t> tumbler() const;

  // "name start end", or "UNINITIALIZED" without node or window.
  const char* describe() override;

 protected:
  // A selection whose window is given rather than found (the tracking
  // selection of a window).
  ScriptSelection(const DocLocation& location, DocView* window);
  void onRootChanged(DocRootNode* from) override;
  // Looks for the window of the current root again.
  void findWindow();

 private:
  void joinRoot();

  uint32_t serial_ = 0;
  char description_[320] = {};
};

// A window's mouse-tracking selection: its window is the window that owns
// it.  Moved into another tree it detaches itself: it clears the window's
// field that holds it and has no window any more; its twin then owns it.
class TrackingSelection : public ScriptSelection {
 public:
  // `holder` is the window's field that points at this selection.
  TrackingSelection(const DocLocation& location, DocView& window, TrackingSelection*& holder);
  ~TrackingSelection() override;

  bool attached() const { return holder_ != nullptr; }

 protected:
  void onRootChanged(DocRootNode* from) override;

 private:
  void detach();

  TrackingSelection** holder_ = nullptr;
};

// The window whose document has the root: the active one first, then the
// application's list.  Null when none shows that document.
DocView* document_window_of_root(const DocRootNode* root);

// The name a selection's node shows in its print form.
const char* selection_node_name(const DocNode* node);
