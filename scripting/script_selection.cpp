/*
 * Ties a script's selection to a document tree and to an open window showing that tree.
 * Construction copies a location, joins the watch list of the node's root and only then looks for
 * a window, because the lookup compares roots. Placing the selection in another tree repeats those
 * steps. Tracking selections are given their window instead and let go of it when their root
 * changes. Offsets from scripts become node positions in one method and are turned back in
 * another.
 */
#include "scripting/script_selection.h"

#include <algorithm>
#include <cstdio>

#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/node_kinds.h"
#include "document/tree/node_path.h"
#include "scripting/script_class_support.h"
#include "scripting/watched_window.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {
// Incremented before use, so the first selection gets 1; a copy takes a new number too.
uint32_t g_serial = 0;
}  // namespace

DocView* document_window_of_root(const DocRootNode* root) {
  if (!root) return nullptr;
  // The cast gives null both for no active document and for one that is not a DocView, so either
  // case goes on to the list.
  if (auto* active = dynamic_cast<DocView*>(active_document()); active && active->documentRoot() == root)
    return active;
  GeneralApplication* application = the_application();
  if (!application) return nullptr;
  const DocumentList& windows = application->documents();
  for (uint16_t i = 0; i < windows.count(); ++i)
    if (auto* view = dynamic_cast<DocView*>(windows.at(i)); view && view->documentRoot() == root) return view;
  return nullptr;
}

namespace {

// A null node answers false, so callers may pass a child that does not exist.
bool is_affix(const DocNode* node, bool prefix) {
  return node && node->nodeKind() == NodeKind::Affix && static_cast<const AffixNode*>(node)->isPrefix() == prefix;
}

}  // namespace

ScriptSelection::ScriptSelection(const DocLocation& location) : ScriptSelection(location, nullptr) { findWindow(); }

ScriptSelection::ScriptSelection(const DocLocation& location, DocView* window)
    : ViewWalker(fromLocation(location, window, 0)), serial_(++g_serial) {
  joinRoot();
}

// The other's view is only a starting value: findWindow replaces it once the copy has a root of
// its own.
ScriptSelection::ScriptSelection(const ScriptSelection& other)
    : ViewWalker(fromLocation(other, other.view(), other.walkFlag())), serial_(++g_serial) {
  joinRoot();
  findWindow();
}

ScriptSelection::~ScriptSelection() {
  attachToRoot(nullptr);
  script_class::destroy_twin(*this);
}

ScriptSelection* ScriptSelection::withTwin(const DocLocation& location) {
  auto* selection = new ScriptSelection(location);
  selection->makeMeSelf();
  return selection;
}

// Only a document root keeps a watch list; a node outside any document
// tree leaves the selection unlisted.
void ScriptSelection::joinRoot() {
  // Link and root are reset before attaching, so a listed selection must have left its list first,
  // as placeAt does with attachToRoot(nullptr).
  clearNextWatcher();
  DocRootNode* root = rootOf(node());
  setRoot(nullptr);
  if (root) attachToRoot(root);
}

void ScriptSelection::findWindow() { setView(document_window_of_root(root())); }

void ScriptSelection::onRootChanged(DocRootNode* /*from*/) { findWindow(); }

DocView* ScriptSelection::window() const {
  // The pointer may be stale, so it is dereferenced only after document_window_open has accepted
  // it.
  auto* view = static_cast<DocView*>(this->view());
  // A window closes without telling the selections on a document that
  // outlives it, and a window opened later may take its address: only an
  // open window on the selection's own document counts.
  return document_window_open(view) && view->documentRoot() == root() ? view : nullptr;
}

void ScriptSelection::placeAt(DocNode* target, uint32_t start, uint32_t end) {
  DocRootNode* root = rootOf(target);
  if (root != this->root()) {
    // The list must change with the root, or the old root would keep a
    // watcher it no longer adjusts correctly.
    attachToRoot(nullptr);
    set(start, end, target);
    // Must follow set, since joinRoot takes the root from the node now held. A target without a
    // root ends unlisted and without a window.
    joinRoot();
    findWindow();
    return;
  }
  set(start, end, target);
}

// The target must not be null. Example: length 5 with a prefix at 0 and a suffix at 4 gives a
// maximum of 4, so script offsets 0 and 10 become 1 and 11, then 1 and 4, which stops just before
// the suffix.
void ScriptSelection::setScriptOffsets(DocNode* target, int64_t start, int64_t end) {
  DocNode* first = target->childAt(0);
  DocNode* last = target->lastChild();
  bool prefix = is_affix(first, true);
  // An affix in front that is not a prefix counts as the suffix.
  bool suffix = is_affix(last, false) || (first && first->nodeKind() == NodeKind::Affix && !prefix);
  // Signed 64-bit arithmetic keeps the subtraction and the shift by one from wrapping.
  int64_t length = target->length();
  int64_t max = suffix ? length - 1 : length;
  if (prefix) {
    ++start;
    ++end;
  }
  // The upper bound is held at 0 or more because std::clamp requires ordered bounds.
  start = std::clamp<int64_t>(start, 0, std::max<int64_t>(max, 0));
  end = std::clamp<int64_t>(end, 0, std::max<int64_t>(max, 0));
  // A reversed range collapses at its start: 7 and 3 become 7 and 7.
  end = std::max(end, start);
  placeAt(target, static_cast<uint32_t>(start), static_cast<uint32_t>(end));
}

// Undoes the shift of setScriptOffsets. With a prefix affix, positions 0 and 1 both answer 0;
// testing for 0 first avoids unsigned wraparound.
uint32_t ScriptSelection::scriptOffset(uint32_t position) const {
  if (position != 0 && node() && is_affix(node()->childAt(0), true)) return position - 1;
  return position;
}

std::vector<uint32_t> ScriptSelection::tumbler() const {
  NodeAddress address(node());
  std::vector<uint32_t> entries;
  for (uint32_t i = 0; i < address.count(); ++i) entries.push_back(address.at(i));
  return entries;
}

const char* ScriptSelection::describe() {
  if (!node() || !window()) return "UNINITIALIZED";
  // Prints node positions, not script offsets: behind a prefix affix, script offset 0 shows as 1.
  // The next call overwrites the buffer.
  std::snprintf(description_, sizeof description_, "%s %ld %ld", selection_node_name(node()),
                static_cast<long>(start()), static_cast<long>(end()));
  return description_;
}

// Only the address of the field is kept; the field itself is not written here.
TrackingSelection::TrackingSelection(const DocLocation& location, DocView& window, TrackingSelection*& holder)
    : ScriptSelection(location, &window), holder_(&holder) {}

TrackingSelection::~TrackingSelection() { detach(); }

void TrackingSelection::onRootChanged(DocRootNode* /*from*/) { detach(); }

// Clears the window's field only while it still points here, so a newer selection stored there
// survives. Forgetting the holder makes a second call, from the destructor, leave the field alone.
void TrackingSelection::detach() {
  if (holder_ && *holder_ == this) *holder_ = nullptr;
  holder_ = nullptr;
  setView(nullptr);
}

const char* selection_node_name(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::Container:
      return "NODE";
    case NodeKind::Generated:
      return "ALIEN NODE";
    case NodeKind::EntityRef:
      return "ENTITY REF NODE";
    case NodeKind::CharRef:
      return "CHARACTER REFERENCE NODE";
    case NodeKind::Text:
      return "TEXT NODE";
    case NodeKind::Root:
      return "ROOT NODE";
    case NodeKind::Typing:
      return "TYPING NODE";
    case NodeKind::Affix:
      return "AFFIX NODE";
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::MarkedSection:
    case NodeKind::TablePart:
      break;
  }
  // Kinds without a fixed name take it from the rules of the owning document; if root, document,
  // rules or name is absent, the fallback text is used.
  DocRootNode* root = DocLocation::rootOf(node);
  Document* document = root ? root->owner() : nullptr;
  EditableRules* rules = document ? document->elementRules() : nullptr;
  const char* name = rules ? element_name(*rules, node->elementId()) : nullptr;
  return name ? name : "UNKNOWN ELEMENT";
}
