// The `selection` methods that move a selection through its document: to
// its ends, around the container, over runs and children, through the tree
// in document order.  Each answers the selection's twin, or #f with the
// selection unchanged when there is nowhere to go.  Affix nodes (the
// texts display options put at an element's ends) are never landed on.
#include <algorithm>
#include <cstdint>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/node_kinds.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"
#include "views/docwindow/doc_view.h"

namespace selection_methods {

bool is_affix_node(const DocNode* node) { return node && node->nodeKind() == NodeKind::Affix; }

void end_typing(ScriptSelection& selection) {
  if (DocView* window = selection.window()) window->endTyping();
}

// The leading run ends at the first child after the prefix, the trailing
// one starts after the last child before the suffix, even when that child
// is the other affix: an element holding only its affixes gets a caret
// between them rather than a range over one of them.
Cell* land_at_start(ScriptSelection& selection, DocNode* node, bool caret) {
  if (!node) return Pfalse;
  DocNode* first = node->firstChild();
  bool prefix = first && node_has_opening_affix(node);
  uint32_t start = prefix ? 1 : 0;
  DocNode* after = prefix ? first->next() : first;
  uint32_t end = caret ? start : after ? after->index() : node->length();
  selection.set(start, std::max(start, end), node);
  return selection.getMe();
}

Cell* land_at_end(ScriptSelection& selection, DocNode* node) {
  if (!node) return Pfalse;
  DocNode* last = node->lastChild();
  bool suffix = is_affix_node(last) && !static_cast<const AffixNode*>(last)->isPrefix();
  uint32_t end = node->length() - (suffix ? 1 : 0);
  DocNode* before = suffix ? last->previous() : last;
  uint32_t start = before ? before->index() + 1 : 0;
  selection.set(std::min(start, end), end, node);
  return selection.getMe();
}

namespace {

ScriptSelection& moving(void* object) {
  ScriptSelection& selection = self(object);
  end_typing(selection);
  return selection;
}

// The first node from `node` on (through `step`) that is not an affix.
template <class Step>
DocNode* skipping_affixes(DocNode* node, Step step) {
  while (node && is_affix_node(node)) node = step(node);
  return node;
}

DocNode* next_of(DocNode* node) { return node->next(); }
DocNode* previous_of(DocNode* node) { return node->previous(); }
DocNode* next_in_tree(DocNode* node) { return node->nextInTree(); }
DocNode* previous_in_tree(DocNode* node) { return node->previousInTree(); }

// The last node in document order inside the node that is not an affix:
// from an affix at the bottom, the nearest earlier sibling's own last
// descendant, else the parent, up to the node itself (none).
DocNode* end_child(DocNode* node) {
  DocNode* last = node->deepestLastDescendant();
  if (!last || last == node) return nullptr;
  while (is_affix_node(last)) {
    DocNode* before = skipping_affixes(last->previous(), previous_of);
    if (before) {
      DocNode* deepest = before->deepestLastDescendant();
      last = deepest ? deepest : before;
      continue;
    }
    last = last->parent();
    if (!last || last == node) return nullptr;
  }
  return last;
}

Cell* whole_root(void* object, bool toEnd) {
  ScriptSelection& selection = self(object);
  DocRootNode* root = selection.root();
  if (!root) return Pfalse;
  if (toEnd)
    land_at_end(selection, root);
  else
    land_at_start(selection, root, false);
  selection.collapse(toEnd);
  return selection.getMe();
}

}  // namespace

Cell* select_at_document_start(void* object, Cell*) { return whole_root(object, false); }
Cell* select_at_document_end(void* object, Cell*) { return whole_root(object, true); }

Cell* select_all(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  if (!selection.root()) return Pfalse;
  selection.selectContent(selection.root());
  return selection.getMe();
}

Cell* select_container(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  if (!selection.node() || !selection.node()->parent()) return Pfalse;
  selection.selectNode();
  return selection.getMe();
}

Cell* select_container_contents(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  if (!selection.node()) return Pfalse;
  selection.selectContent(selection.node());
  return selection.getMe();
}

Cell* select_before_container(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  if (!node || !node->parent()) return Pfalse;
  DocNode* before = node->previous();
  selection.set(before ? before->index() + 1 : 0, node->index(), node->parent());
  return selection.getMe();
}

Cell* select_after_container(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  if (!node || !node->parent()) return Pfalse;
  DocNode* after = node->next();
  selection.set(node->index() + 1, after ? after->index() : node->parent()->length(), node->parent());
  return selection.getMe();
}

Cell* select_at_left_end(void* object, Cell*) {
  self(object).collapse(false);
  return self(object).getMe();
}

Cell* select_at_right_end(void* object, Cell*) {
  self(object).collapse(true);
  return self(object).getMe();
}

// The text up to the next child, or that child itself when the end
// stands before it; at the content's end (before a suffix) nothing.
Cell* select_next(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  if (!node) return Pfalse;
  DocNode* child = selection.childAtEnd();
  uint32_t end = selection.end();
  if (!child || is_affix_node(child)) {
    uint32_t stop = child ? node->length() - 1 : node->length();
    if (end >= stop) return Pfalse;
    selection.set(end, stop);
    return selection.getMe();
  }
  uint32_t at = child->index();
  if (end >= at)
    selection.set(at, at + 1);
  else
    selection.set(end, at);
  return selection.getMe();
}

Cell* select_previous(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  if (!selection.node()) return Pfalse;
  DocNode* child = selection.childBeforeStart();
  uint32_t start = selection.start();
  if (!child || is_affix_node(child)) {
    uint32_t stop = child ? 1 : 0;
    if (stop >= start) return Pfalse;
    selection.set(stop, start);
    return selection.getMe();
  }
  uint32_t at = child->index();
  if (at + 1 >= start)
    selection.set(at, at + 1);
  else
    selection.set(at + 1, start);
  return selection.getMe();
}

Cell* walk_next_sibling(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_start(selection, node ? skipping_affixes(node->next(), next_of) : nullptr, false);
}

Cell* walk_previous_sibling(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_end(selection, node ? skipping_affixes(node->previous(), previous_of) : nullptr);
}

Cell* walk_first_child(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_start(selection, node ? skipping_affixes(node->firstChild(), next_of) : nullptr, false);
}

Cell* walk_last_child(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_start(selection, node ? skipping_affixes(node->lastChild(), previous_of) : nullptr, false);
}

Cell* walk_end_child(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_start(selection, node ? end_child(node) : nullptr, false);
}

Cell* walk_first_sibling(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_end(selection, node ? skipping_affixes(node->firstSibling(), next_of) : nullptr);
}

Cell* walk_last_sibling(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_start(selection, node ? skipping_affixes(node->lastSibling(), previous_of) : nullptr, false);
}

Cell* walk_next_node(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_start(selection, node ? skipping_affixes(node->nextInTree(), next_in_tree) : nullptr, false);
}

Cell* walk_previous_node(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  DocNode* node = selection.node();
  return land_at_end(selection, node ? skipping_affixes(node->previousInTree(), previous_in_tree) : nullptr);
}

namespace {
Cell* land_unless_affix(ScriptSelection& selection, DocNode* node) {
  return land_at_start(selection, is_affix_node(node) ? nullptr : node, false);
}
}  // namespace

Cell* walk_following_node(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  return land_unless_affix(selection, selection.childAtEnd());
}

Cell* walk_preceding_node(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  return land_unless_affix(selection, selection.childBeforeStart());
}

Cell* walk_first_contained(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  return land_unless_affix(selection, selection.firstChildInRange());
}

Cell* walk_last_contained(void* object, Cell*) {
  ScriptSelection& selection = moving(object);
  return land_unless_affix(selection, selection.lastChildInRange());
}

}  // namespace selection_methods
