/*
 * Carries out the edits of a document window and keeps its views in step. The base view or the
 * document changes the tree, while the code here tells the main view before and after, sets the
 * selection and refreshes formats. The notice before an edit must go out while the old range still
 * stands, and the one after it gives the range that replaced it. Most structural edits run inside
 * bracketed, which closes the update even on failure, and rangeChanged then chooses between a
 * reformat and a plain view update. Changing the document first drops what points into the old
 * tree.
 */
#include "views/docwindow/doc_view.h"

#include <algorithm>
#include <cstdio>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/node_attachment.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_trace.h"
#include "sgml/editable_rules.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/format_value_factory.h"
#include "document/tree/find_walker.h"
#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/window/typing_run_cursor.h"
#include "views/window/view_window.h"
#include "gui/toolkit/popup_menu.h"

namespace {

// Gives the node as one step of its parent's content: a child of index 2 becomes the range 2 to 3.
// A root has no parent, so its whole content stands for it.
DocLocation range_in_parent(DocNode* node) {
  DocNode* parent = node->parent();
  if (!parent) return DocLocation(node, 0, content_span(node));
  return DocLocation(parent, node->index(), node->index() + 1);
}

// A structural edit told to the views as one stretch of a node's content
// taken out before the edit and counted in again after it.  The stretch's
// end moves by what the edit added to the node or took from it, so the
// views need nothing of how the edit went, nor whether it happened.
class ChangedStretch {
 public:
  // Make the object before the edit and let its scope end right after it: the length is read and
  // the first notice sent here, the second notice in the destructor. The node must outlive the
  // scope, because the destructor reads its length again.
  ChangedStretch(DocView& view, DocNode* node, uint32_t from, uint32_t to)
      : view_(view), node_(node), from_(from), to_(to), length_(node->length()) {
    view_.notifyBeforeChange(DocLocation(node, from, to));
  }
  ChangedStretch(const ChangedStretch&) = delete;
  ChangedStretch& operator=(const ChangedStretch&) = delete;
  ~ChangedStretch() {
    // A stretch 3 to 4 in a node that grows from 10 to 11 ends at 4 + 11 - 10 = 5; a stretch 3 to
    // 5 in one that shrinks from 10 to 9 ends at 4. Signed 64-bit arithmetic keeps a large loss
    // from wrapping, and the end is held at the start at least.
    const int64_t end = static_cast<int64_t>(to_) + node_->length() - length_;
    view_.notifyChanged(DocLocation(node_, from_, static_cast<uint32_t>(std::max<int64_t>(end, from_))), true);
  }

 private:
  DocView& view_;
  DocNode* node_;
  uint32_t from_;
  uint32_t to_;
  uint32_t length_;
};

// The last child when it is a suffix affix.
DocNode* closing_affix(DocNode* node) {
  DocNode* last = node ? node->lastChild() : nullptr;
  // The kind alone isn't enough: in a node with no other content the last child can be the prefix
  // affix.
  if (!last || last->nodeKind() != NodeKind::Affix) return nullptr;
  return static_cast<AffixNode*>(last)->isPrefix() ? nullptr : last;
}

}  // namespace

DocView::DocView() : placeholder_(std::make_unique<FormatValue>()), bookmarks_(std::make_unique<BookmarkList>()) {
  // A failure while setting up the state is held for the caller, not
  // raised through the constructor.
  catch_frame([&] { initState(); }, [] { hold_failure(); });
}

DocView::DocView(Document* document, DisplayOptions* options) : DocView() {
  setDocument(document);
  if (options) setDisplayOptions(options);
}

DocView::~DocView() {
  if (document()) dialog_registry().windowDocumentGoing(this);
  commitHistory();
  // Bookmarks leave the document's watch list before the document goes.
  clearBookmarks();
  dropFindWalker();
  deletePreviewCopy();
  clearTableSets();
  // Bookmarks away in another root still point to this window and would dangle once it is gone.
  forgetAwayBookmarks();
  // The document's nodes delete their own values; none may be the shared
  // placeholder, which dies with the window.
}

void DocView::setDocument(Document* document) {
  // Setting the same document again changes nothing, so its bookmarks and find walker survive.
  if (document == this->document()) return;
  // What points into the old tree goes with it.
  if (this->document()) dialog_registry().windowDocumentGoing(this);
  clearBookmarks();
  forgetAwayBookmarks();
  span_.clear();
  saved_.clear();
  dropFindWalker();
  clearTableSets();
  // The switch stands between the two halves: everything above lets go of the old tree, and
  // everything below needs the new document in place.
  RulesCheckedView::setDocument(document);
  if (!document) {
    walker_ = nullptr;
    return;
  }
  document->setAuxObject(new FormatValueFactory);
  if (tableSets_.empty()) registerTableSets();
  finder_ = std::make_unique<FindWalker>(document->root(), true);
  // The spell walker comes from a hook that may be unset. It is made last, when the window already
  // has its document and find walker.
  if (auto make = doc_view_shell_hooks().makeSpellWalker) speller_.reset(make(*this));
}

void DocView::addView(ViewWindow* view) {
  if (view) views_.push_back(view);
}

void DocView::removeView(ViewWindow* view) {
  // View data lent to this view is taken back before the view leaves the list. The view itself
  // isn't deleted.
  if (view && view == viewDataHolder_) takeBackViewData();
  std::erase(views_, view);
}

// Runs an edit between beginUpdate and endUpdate. A failure is caught and held, the update is
// closed, and the failure is then raised again, so the caller still sees it but the update count
// stays balanced. A return inside the body leaves only the body, so endUpdate follows there too.
template <class Body>
void DocView::bracketed(Body&& body) {
  beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(body, [&] { failed = detach_pending_failure(); });
  endUpdate(true);
  if (failed) raise_failure(failed);
}

// ---- notices ----

ViewWindow* DocView::noticeView() const { return suspension_ > 0 ? nullptr : mainView(); }

// Like the other notices below, this goes to the main view alone. While notices are suspended, or
// without a main view, noticeView gives null and the notice is dropped, but the edit goes on.
void DocView::notifyBeforeChange(const DocLocation& range) {
  if (ViewWindow* v = noticeView()) v->rangeWillChange(range);
}

void DocView::notifyChanged(const DocLocation& range, bool recompute) {
  if (ViewWindow* v = noticeView()) v->rangeDidChange(range, recompute);
}

void DocView::notifyInserted(const DocLocation& at) {
  if (ViewWindow* v = noticeView()) v->nodeInserted(at);
}

void DocView::notifyFormatReplaced(DocNode* node) {
  if (ViewWindow* v = noticeView()) v->formatValueReplaced(node);
}

void DocView::notifyStyleChanged(DocNode* node) {
  if (ViewWindow* v = noticeView()) v->nodeStyleChanged(node);
}

void DocView::notifyNodeHidden(DocNode* node) {
  if (ViewWindow* v = noticeView()) v->nodeHidden(node);
}

void DocView::notifyNodeShown(DocNode* node) {
  if (ViewWindow* v = noticeView()) v->nodeShown(node);
}

// ---- the refresh after a range changed ----

void DocView::rangeChanged(const DocLocation& location, bool around) {
  DocNode* node = location.node();
  if (!node) return;
  if (around && options_) {
    for (DocNode* c = node->firstChild(); c; c = c->next()) {
      // The start belongs to the range and the end doesn't: for 2 to 4, children 0, 1 and those
      // from 4 on are refreshed here, while 2 and 3 are left to the refresh of the range.
      if (c->index() < location.start() || c->index() >= location.end()) refreshNodeFormat(c);
    }
  }
  // While table formats are deferred this refresh is left out, but the range still goes through
  // reformatRange.
  if (!tableFormatsDeferred_) refreshRangeRecursively(location);
  if (reformatRange(location))
    reformatAndUpdate();
  else
    updateViews();
}

// ---- editing primitives ----

void DocView::swapWithFragment(DocLocation& range, DocLocation& fragmentRange, Document* fragment,
                               DocLocation* mapped) {
  bracketed([&] {
    // A selection inside the fragment's range keeps its length at the start
    // of the range that receives the fragment's content.
    bool inside = mapped && mapped->node() == fragmentRange.node() && mapped->start() >= fragmentRange.start() &&
                  mapped->end() <= fragmentRange.end();
    // Read before the swap carries the content away. A selection 5 to 8 has length 3, and with a
    // receiving range that starts at 20 it becomes 20 to 23.
    uint32_t length = inside ? mapped->end() - mapped->start() : 0;
    notifyBeforeChange(range);
    // The base gets null for the selection, since it is set below, after the view has heard of the
    // change.
    RulesCheckedView::swapWithFragment(range, fragmentRange, fragment, nullptr);
    notifyChanged(range, true);
    if (inside) {
      DocLocation moved(range.node(), range.start(), range.start() + length);
      setSelection(moved);
    } else if (mapped) {
      setSelection(*mapped);  // taken only when it lies in this document
    }
    rangeChanged(range, false);
  });
}

std::vector<uint16_t> DocView::insertDocument(DocLocation& location, Document* fragment) {
  std::vector<uint16_t> added;
  bracketed([&] {
    notifyBeforeChange(location);
    added = RulesCheckedView::insertDocument(location, fragment);
    // The location is passed by reference, so the notice, the selection and the refresh all use it
    // as the base call left it.
    notifyChanged(location, true);
    setSelection(location);
    rangeChanged(location, false);
  });
  return added;
}

void DocView::replaceNode(DocLocation& location, DocLocation& node, Document* fragment) {
  bracketed([&] {
    RulesCheckedView::replaceNode(location, node, fragment);
    // Asked for after the base call, to get the node that now stands there; with none, there is
    // nothing to refresh or select.
    DocNode* now = location.node();
    if (!now) return;
    // The format comes before the notice, so the view meets the new node with its format already
    // updated.
    updateNodeFormat(now, true);
    notifyInserted(location);
    refreshReplacedNode(now);
    setSelection(location);
  });
}

void DocView::moveRange(DocLocation& source, DocLocation& target) {
  bracketed([&] {
    // The view loses the range at the source and gains it at the target, so both places are
    // refreshed at the end.
    notifyBeforeChange(source);
    RulesCheckedView::moveRange(source, target);
    notifyChanged(target, true);
    setSelection(target);
    rangeChanged(source, false);
    rangeChanged(target, false);
  });
}

void DocView::splitWith(DocLocation& location, DocLocation& node, Document* fragment) {
  bracketed([&] {
    DocNode* split = location.node();
    // The two halves need a common parent, so a root isn't split.
    if (!split || !split->parent()) return;
    DocNode* second = node.node();
    {
      // The split node and the new one after it.
      ChangedStretch stretch(*this, split->parent(), split->index(), split->index() + 1);
      RulesCheckedView::splitWith(location, node, fragment);
    }
    // A second node under the same parent shows that the split took place; otherwise the selection
    // is left alone.
    if (!second || !second->parent() || second->parent() != split->parent()) return;
    DocLocation selected = range_in_parent(second);
    setSelection(selected);
    // With the split node at index 2 and the new one at 3, the range is 2 to 4 and covers both
    // halves.
    DocLocation both(second->parent(), split->index(), second->index() + 1);
    rangeChanged(both, false);
  });
}

void DocView::joinWithPrevious(DocLocation& location, DocLocation& other, Document* fragment) {
  bracketed([&] {
    DocNode* node = location.node();
    DocNode* previous = node ? node->previous() : nullptr;
    if (!previous) return;
    // The affixes between the two contents go first, as deletions.
    if (DocNode* suffix = closing_affix(previous)) deleteNode(suffix);
    // The opening affix would otherwise end up in the middle of the joined content. Once it is
    // gone, the location is reset to the start of the node.
    if (node_has_opening_affix(node)) {
      deleteNode(node->firstChild());
      location.set(0, 0, node);
    }
    // Measured after the suffix is deleted and before the join, this is where the added content
    // will begin. If the content span grows from 12 to 20, the selection becomes 12 to 20.
    uint32_t at = content_span(previous);
    if (!previous->parent()) return;
    {
      // The two siblings and what lies between them, one node after.
      ChangedStretch stretch(*this, previous->parent(), previous->index(), node->index() + 1);
      RulesCheckedView::joinWithPrevious(location, other, fragment);
    }
    if (node->parent() == previous->parent() && node->parent()) return;  // nothing joined
    DocLocation joined(previous, at, content_span(previous));
    setSelection(joined);
    rangeChanged(range_in_parent(previous), false);
  });
}

void DocView::rewrapRange(DocLocation& range, DocLocation& node, Document* fragment) {
  bracketed([&] {
    DocNode* wrapper = node.node();
    if (!range.node()) return;
    {
      // The range, then the wrapper round it.
      ChangedStretch stretch(*this, range.node(), range.start(), range.end());
      RulesCheckedView::rewrapRange(range, node, fragment);
    }
    // A wrapper without a parent, or under another root, wasn't placed in this document, so
    // nothing here is refreshed or selected.
    if (!wrapper || !wrapper->parent() || DocLocation::rootOf(wrapper) != document()->root()) return;
    DocLocation placed = range_in_parent(wrapper);
    rangeChanged(placed, false);
    setSelection(placed);
    reselect();
  });
}

void DocView::unwrapNode(DocLocation* result, DocLocation& location, DocLocation& other, Document* fragment) {
  bracketed([&] {
    DocNode* node = location.node();
    if (!node || !node->parent()) return;
    // The affixes belong to the node and not to its content, so they are deleted before the
    // content moves up into the parent.
    if (DocNode* suffix = closing_affix(node)) deleteNode(suffix);
    if (node_has_opening_affix(node)) deleteNode(node->firstChild());
    location.set(0, 0, node);
    DocLocation former;
    {
      // The node, then its content in its place.
      ChangedStretch stretch(*this, node->parent(), node->index(), node->index() + 1);
      RulesCheckedView::unwrapNode(&former, location, other, fragment);
    }
    // No node in the answer means that nothing was unwrapped; the caller's result then stays
    // untouched.
    if (!former.node()) return;
    rangeChanged(former, false);
    if (result) result->assignFields(former);
  });
}

void DocView::exchangeAttributes(ElementNode& a, ElementNode& b) {
  RulesCheckedView::exchangeAttributes(a, b);
  refreshReplacedNode(&a);
  reselect();
}

// Sends the notices and nothing more: unlike insertDocument, it leaves the selection and the
// formats as they are.
void DocView::insertNodeAt(DocLocation& location, DocNode* node) {
  bracketed([&] {
    notifyBeforeChange(location);
    RulesCheckedView::insertNodeAt(location, node);
    notifyChanged(location, true);
  });
}

void DocView::insertCharAt(int character, DocNode* node, uint32_t offset) {
  RulesCheckedView::insertCharAt(character, node, offset);
  if (ViewWindow* v = noticeView()) v->textChangedAt(node, offset);
}

int DocView::deleteCharAt(DocNode* node, uint32_t offset) {
  int character = RulesCheckedView::deleteCharAt(node, offset);
  // A negative answer means that no character was deleted, so no notice goes out. Otherwise the
  // character is handed on, because the view can no longer read it from the node.
  if (ViewWindow* v = noticeView(); v && character >= 0) v->textDeletedAt(node, offset, character);
  return character;
}

void DocView::beginEdit() {
  beginUpdate();
  beginBusy();
  holdRedraw();
}

// Undoes beginEdit in reverse order, so redrawing is released while the update is still open. Each
// call must match one beginEdit.
void DocView::endEdit() {
  releaseRedraw(true);
  endBusy();
  endUpdate(true);
}

// The tests run from the special case to the general one: a table part is laid out anew, a stale
// format is updated before the refresh, and a node whose affixes use its attributes has its
// content refreshed. Any other node is refreshed as one step of its parent.
void DocView::refreshReplacedNode(DocNode* node) {
  if (!node) return;
  if (node->nodeKind() == NodeKind::TablePart) {
    relayoutTablePart(node);
    return;
  }
  if (options_ && !nodeFormatIsCurrent(node)) {
    updateNodeFormat(node, true);
    rangeChanged(range_in_parent(node), false);
    return;
  }
  if (options_ && affixUsesAttributes(node)) {
    rangeChanged(DocLocation(node, 0, content_span(node)), false);
    return;
  }
  rangeChanged(range_in_parent(node), false);
}

void DocView::deleteNode(DocNode* node) {
  // The range is worked out while the node still has its parent and index; after the deletion the
  // node isn't touched again.
  DocLocation gone = range_in_parent(node);
  notifyBeforeChange(gone);
  document()->deleteAt(gone);
  notifyChanged(gone, false);
}

// ---- names and the tree dump ----

std::string DocView::elementDisplayName(const DocNode* node) const {
  if (!node) return {};
  // An attached form editor name goes before the element's name in the rules. With neither, the
  // answer is an empty string.
  if (NodeAttachment* a = node->attachment(NodeText::kFormEditorName))
    return static_cast<NodeText*>(a)->text();
  const EditableRules* rules = document() && document()->rules() ? document()->elementRules() : nullptr;
  const char* name = rules ? rules->elementName(node->elementId()) : nullptr;
  return name ? name : "";
}

std::string DocView::treeDump() const {
  std::string out;
  if (!document()) return out;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    // The depth is found by climbing to the top for each node, and indents by two spaces a level:
    // none for the root, four for a grandchild.
    int depth = 0;
    for (DocNode* p = n->parent(); p; p = p->parent()) ++depth;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    // Identities in full width: a 64-bit pointer is never cut to 32 bits.
    char line[64];
    std::snprintf(line, sizeof line, " n=%llX ", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(n)));
    out += elementDisplayName(n);
    out += line;
    std::snprintf(line, sizeof line, "i=%llX \n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(n->formatValue())));
    out += line;
  }
  return out;
}

void DocView::dumpTree(const DocView* active) {
  // With tracing off the function returns before the dump is built, which would walk the whole
  // tree.
  if (!rc_tracing()) return;
  std::string text = active ? active->treeDump() : std::string("No Document loaded.\n");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text. A closing newline adds no empty
    // event, since start then equals the size and the loop ends.
    if (end == std::string::npos) end = text.size();
    rc_trace_event({text.substr(start, end - start)});
    start = end + 1;
  }
}
