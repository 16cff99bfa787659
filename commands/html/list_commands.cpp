/*
 * Nests, un-nests, dissolves and makes HTML lists by restructuring a scratch copy of the affected
 * children and then swapping it with the live range. html_list_command_for_request picks the
 * command from the request number and the selection. Its readArguments checks the live document,
 * notes what depends on live nodes, calls copyScope, and from there on edits the scratch copy,
 * reaching nodes in it through copyOf. doIt, undo and redo all go through exchange, so the scratch
 * document holds whichever content is not in the document at the time. The mapped selection
 * watches the scratch root until endRestructuring detaches it.
 */
#include "commands/html/list_commands.h"

#include <optional>
#include <vector>

#include "commands/html/html_request_rewriting.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

// ---- refusals: each raises the cancel failure and answers false ----

bool cancel() {
  raise_failure(&cancel_failure());
  return false;
}

bool beep_and_cancel() {
  beep_refusal();
  return cancel();
}

// ---- the tree, generated nodes (affixes) left out ----

bool generated(const DocNode* n) { return n->adjustsLocations(); }

DocNode* real_previous(const DocNode* n) {
  DocNode* p = n->previous();
  while (p && generated(p)) p = p->previous();
  return p;
}

DocNode* real_next(const DocNode* n) {
  DocNode* p = n->next();
  while (p && generated(p)) p = p->next();
  return p;
}

DocNode* first_real_child(const DocNode* n) {
  DocNode* c = n->firstChild();
  while (c && generated(c)) c = c->next();
  return c;
}

DocNode* last_real_child(const DocNode* n) {
  DocNode* c = n->lastChild();
  while (c && generated(c)) c = c->previous();
  return c;
}

// Where appended content goes: before any trailing generated child (not
// only an affix), or at the end of the node's text or children.
uint32_t append_position(const DocNode* n) {
  DocNode* last = n->lastChild();
  if (last && generated(last) && !n->hasText()) return last->index();
  if (last && last->nodeKind() == NodeKind::Affix && n->hasText()) return n->lengthWithoutClosingAffix();
  return content_span(n);
}

// The real children of a range of the node, in order.
std::vector<DocNode*> children_in(const DocNode* node, uint32_t from, uint32_t to) {
  std::vector<DocNode*> out;
  // The range is half open: with 1..3 the children at 1 and 2 are taken. A caret gives an empty
  // result.
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (!generated(c) && c->index() >= from && c->index() < to) out.push_back(c);
  return out;
}

// Counts real siblings only, so the first real child is 0 even behind an affix. copyOf relies on
// this to find the same child in a copy whose generated nodes may differ.
uint32_t ordinal(const DocNode* n) {
  uint32_t k = 0;
  for (DocNode* p = real_previous(n); p; p = real_previous(p)) ++k;
  return k;
}

DocNode* real_child_at(const DocNode* parent, uint32_t k) {
  DocNode* c = first_real_child(parent);
  while (c && k--) c = real_next(c);
  return c;
}

// ---- edits inside the scratch document ----

void move_span(Document& f, DocNode* from, uint32_t a, uint32_t b, DocNode* into, uint32_t at) {
  // An empty span is a no-op, so callers can move the content of an empty node without testing for
  // it.
  if (a >= b) return;
  DocLocation source(from, a, b);
  DocLocation target(into, at, at);
  f.moveRangeTo(source, target, nullptr);
}

// Both nodes must be siblings, first not after last. The positions are read before the move, while
// the nodes are still in their old parent.
void move_nodes(Document& f, DocNode* first, DocNode* last, DocNode* into, uint32_t at) {
  move_span(f, first->parent(), first->index(), last->index() + 1, into, at);
}

void insert_node(Document& f, DocNode* parent, uint32_t at, DocNode* node) {
  DocLocation place(parent, at, at);
  f.insertNodeAt(place, node);
}

void wrap_span(Document& f, DocNode* parent, uint32_t a, uint32_t b, DocNode* wrapper) {
  DocLocation range(parent, a, b);
  f.surroundRange(range, wrapper);
}

void delete_node(Document& f, DocNode* node) {
  DocLocation range(node->parent(), node->index(), node->index() + 1);
  f.deleteAt(range);
}

// The new element takes the node's place and content; a selection inside
// the node itself follows into the new element.
void replace_keeping_content(Document& f, DocNode* node, DocNode* made, DocLocation* selection) {
  // The new element goes in front of the node, then takes its content, and the node is deleted
  // last, when it is an empty shell. The selection is moved over before the deletion, so it never
  // refers to the deleted node; its offsets stay right because the content lands at 0.
  DocNode* parent = node->parent();
  insert_node(f, parent, node->index(), made);
  move_span(f, node, 0, content_span(node), made, 0);
  if (selection && selection->node() == node) selection->set(selection->start(), selection->end(), made);
  delete_node(f, node);
}

void unwrap(Document& f, DocNode* node) {
  DocLocation at(node, 0, 0);
  if (DocNode* emptied = f.unwrapAt(at)) emptied->destroyTree();
}

}  // namespace

// ---- ListCommand ----

ListCommand::ListCommand(int16_t number, HtmlView* view) : DocumentCommand(number, view), html_(view) {}

// Covers a command that is destroyed in mid-restructuring, for instance after a failure: the
// mapped selection must not stay in the scratch root's watch list.
ListCommand::~ListCommand() { endRestructuring(); }

DocNode* ListCommand::newElement(int id) const { return new_element_node(*document(), id); }

DocNode* ListCommand::emptyCopyOf(const DocNode& list) const {
  DocNode* made = newElement(list.elementId());
  // Both nodes are checked before the casts, since only a node with an attribute list may be
  // treated as an ElementNode here.
  if (made->hasAttributeList() && list.hasAttributeList())
    static_cast<ElementNode*>(made)->copyAttributesFrom(static_cast<const ElementNode&>(list));
  return made;
}

DocNode* ListCommand::scratchRoot() const { return scratch_->root(); }

void ListCommand::copyScope(const DocLocation& scope, const DocLocation* selection) {
  scope_ = std::make_unique<DocLocation>(scope);
  mapped_ = std::make_unique<DocLocation>();
  Document* copy = document()->copyRange(*scope_, selection, mapped_.get());
  if (!copy) {
    raise_failure(&cancel_failure());
    return;
  }
  scratch_.reset(copy);
  // The selection has no counterpart in the copy, so mapped_ becomes null. Users of mapped() have
  // to allow for that.
  if (!mapped_->node()) {
    mapped_.reset();
    return;
  }
  // Watching the root lets the mapped selection follow the edits that the derived commands make to
  // the copy.
  scratch_->root()->addWatcher(mapped_.get());
  watching_ = true;
}

DocNode* ListCommand::copyOf(const DocNode* node) const {
  // Climbs to the child of the scope node, noting ordinals, then walks down the same way in the
  // copy. With a scope from child 3 on, the second child of child 4 gives path {1} and 4 - 3 = 1:
  // root child 1, then its child 1. The node must lie inside the scope, as the subtraction is
  // unsigned, and the call must come before edits to the copy change its ordinals.
  std::vector<uint32_t> path;
  const DocNode* n = node;
  while (n && n->parent() != scope_->node()) {
    path.push_back(ordinal(n));
    n = n->parent();
  }
  if (!n) return nullptr;
  uint32_t skipped = 0;
  for (DocNode* c = first_real_child(n->parent()); c && c->index() < scope_->start(); c = real_next(c)) ++skipped;
  DocNode* at = real_child_at(scratch_->root(), ordinal(n) - skipped);
  for (auto k = path.rbegin(); at && k != path.rend(); ++k) at = real_child_at(at, *k);
  return at;
}

void ListCommand::endRestructuring() {
  // May be called repeatedly. Once detached, the mapped selection stays as the restructuring left
  // it, and apply can use it again on redo.
  if (watching_ && scratch_) scratch_->root()->removeWatcher(mapped_.get());
  watching_ = false;
}

void ListCommand::exchange(const DocLocation* select) {
  RulesCheckedView* v = view();
  DocRootNode* root = scratch_->root();
  // Measured anew at each exchange, because the scratch document holds content of another length
  // after a swap.
  DocLocation whole(root, 0, content_span(root));
  v->beginEdit();
  // The second function closes the edit opened above when the swap fails.
  catch_frame([&] { v->swapWithFragment(*scope_, whole, scratch_.get(), nullptr); }, [&] { v->endEdit(); });
  v->endEdit();
  v->setSelection(select ? *select : *scope_);
  v->redisplay();
}

void ListCommand::apply() {
  // The mapped selection counts from the scratch root's start while it
  // lies there, from the scope's start once in the document.
  std::optional<DocLocation> target;
  // Works on a copy, so mapped_ keeps its scratch-relative offsets for redo: with a scope starting
  // at 4, 1..3 on the root becomes 5..7 in the scope node. Without a mapped selection, exchange
  // selects the whole scope.
  if (mapped_) {
    target.emplace(*mapped_);
    if (mapped_->node() == scratch_->root())
      target->set(scope_->start() + mapped_->start(), scope_->start() + mapped_->end(), scope_->node());
  }
  exchange(target ? &*target : nullptr);
}

// The second swap brings the old content back, and the starting selection is set after it, when
// the nodes it refers to are in place again.
void ListCommand::unapply() { exchange(starting_.get()); }

void ListCommand::doIt() {
  apply();
  EditCommand::doIt();
}

void ListCommand::undo() {
  unapply();
  EditCommand::undo();
}

void ListCommand::redo() {
  apply();
  EditCommand::redo();
}

namespace {

// Where the moved items are: the first and last item, and whether the
// selection was the list itself.
struct ItemsAt {
  DocNode* first = nullptr;
  DocNode* last = nullptr;
  bool onList = false;
};

// The items a list command moves (null first: refused, with a beep).
ItemsAt moved_items(HtmlView& v, const DocLocation& s) {
  ItemsAt at;
  DocNode* node = s.node();
  if (!node) return at;
  // A selection on an item means that whole item, whatever its offsets. On a list it means the
  // items in the range, so a caret between items is refused; anywhere else it means the nearest
  // enclosing item.
  if (node->isElement() && v.isListItemId(node->elementId())) {
    at.first = at.last = node;
  } else if (node->isElement() && v.isListElementId(node->elementId())) {
    if (s.isCaret()) return at;
    std::vector<DocNode*> inside = children_in(node, s.start(), s.end());
    if (inside.empty()) return at;
    at.first = inside.front();
    at.last = inside.back();
    at.onList = true;
  } else if (DocNode* item = v.nearestListItem(node)) {
    at.first = at.last = item;
  }
  return at;
}

bool has_rules(const Document* doc) { return doc && doc->elementRules(); }

}  // namespace

// ---- list-demote in a list ----

void ListDemoteCommand::readArguments(CommandRequest& /*request*/) {
  if (!has_rules(document())) return (void)cancel();
  HtmlView& v = *html_;
  starting_ = std::make_unique<DocLocation>(v.selection());
  ItemsAt items = moved_items(v, *starting_);
  if (!items.first || !items.first->parent()) return (void)beep_and_cancel();
  selectionOnList_ = items.onList;
  DocNode* list = items.first->parent();
  const int kind = list->elementId();
  DocNode* previous = real_previous(items.first);
  // Demoted items move into the item before them, so the first item of a list cannot be demoted.
  if (!previous) return (void)beep_and_cancel();
  DocNode* previousLast = last_real_child(previous);
  // Only a sublist that ends the previous item counts. One of another kind, or one with content
  // after it, leads to a new sublist.
  const bool previousHasSublist = previousLast && previousLast->elementId() == kind;
  // The item's own sublist of the same kind (its first list child).
  DocNode* ownSublist = nullptr;
  if (!items.onList)
    for (DocNode* c = first_real_child(items.first); c; c = real_next(c))
      if (c->isElement() && v.isListElementId(c->elementId())) {
        // The search stops at the first list in the item whatever its kind, so a same-kind list
        // behind a different one is not found.
        if (c->elementId() == kind) ownSublist = c;
        break;
      }
  // The document rules are asked only when a new list has to be made inside the previous item.
  if (!ownSublist && !previousHasSublist) {
    uint32_t end = append_position(previous);
    DocLocation endOfPrevious(previous, end, end);
    if (v.canInsert(endOfPrevious, kind, false) == 0) return (void)beep_and_cancel();
  }

  // The scope runs from the previous item to the last moved one, which is all that the edits below
  // touch. Later items stay out of the swap.
  copyScope(DocLocation(list, previous->index(), items.last->index() + 1), starting_.get());
  if (failure_pending()) return;
  Document& f = scratch();
  DocNode* prev = copyOf(previous);
  DocNode* first = copyOf(items.first);
  DocNode* last = copyOf(items.last);
  if (ownSublist) {
    // The item's sublist (and what follows it in the item) goes to the end
    // of the previous item; the item becomes its first item, and two
    // sublists there are joined into one.
    DocNode* sub = copyOf(ownSublist);
    // Read before the move below, after which the last child of the previous item is no longer the
    // old sublist.
    DocNode* oldSub = previousHasSublist ? last_real_child(prev) : nullptr;
    // The sublist leaves the item before the item goes into it, or the item would be moved into
    // its own descendant. Demoting B in [A, B[text, [C]]] first gives A[.., [C]] and B[text], then
    // A[.., [B, C]], so C keeps its level.
    move_span(f, first, sub->index(), content_span(first), prev, content_span(prev));
    move_nodes(f, first, first, sub, 0);
    if (oldSub) {
      // The moved sublist now stands right after the old one, and the join at its start merges the
      // two.
      DocLocation at(sub, 0, 0);
      if (DocNode* emptied = f.joinAt(at)) emptied->destroyTree();
    }
  } else if (previousHasSublist) {
    DocNode* sub = last_real_child(prev);
    move_nodes(f, first, last, sub, content_span(sub));
  } else {
    DocNode* made = newElement(kind);
    insert_node(f, prev, content_span(prev), made);
    move_nodes(f, first, last, made, 0);
  }
  // A selection on the list was a range of the scratch root's children. The items have since left
  // that root, so the range is set again in their new parent.
  if (selectionOnList_ && mapped()) mapped()->set(first->index(), last->index() + 1, first->parent());
  endRestructuring();
}

// ---- list-promote in a nested list ----

void NestedListPromoteCommand::readArguments(CommandRequest& /*request*/) {
  if (!has_rules(document())) return (void)cancel();
  HtmlView& v = *html_;
  starting_ = std::make_unique<DocLocation>(v.selection());
  ItemsAt items = moved_items(v, *starting_);
  if (!items.first) return (void)beep_and_cancel();
  selectionOnList_ = items.onList;
  DocNode* list = items.first->parent();
  DocNode* holder = list ? list->parent() : nullptr;
  // Promotion needs the chain outer list, holder item, list, item; a missing link is refused.
  if (!holder || !holder->isElement() || !v.isListItemId(holder->elementId()) || !holder->parent())
    return (void)beep_and_cancel();
  DocNode* outer = holder->parent();
  // Items change kind where the outer list wants others.
  int from = -1;
  int to = -1;
  const bool firstIsLi = items.first->elementId() == v.liId();
  // An LI moving into a list that is not nestable becomes a DD, and the reverse move makes an LI.
  // When the kinds already agree both ids stay -1 and the later conversion is skipped.
  if (firstIsLi && !v.isNestableListId(outer->elementId())) {
    from = v.liId();
    to = v.ddId();
  } else if (!firstIsLi && v.isNestableListId(outer->elementId())) {
    from = items.first->elementId();
    to = v.liId();
  }

  copyScope(DocLocation(outer, holder->index(), holder->index() + 1), starting_.get());
  if (failure_pending()) return;
  Document& f = scratch();
  DocNode* root = scratchRoot();
  DocNode* m = copyOf(holder);
  DocNode* l = copyOf(list);
  DocNode* first = copyOf(items.first);
  DocNode* last = copyOf(items.last);
  // The neighbours are read before the move, since afterwards first and last have other siblings.
  const bool before = real_previous(first) != nullptr;
  DocNode* afterFirst = real_next(last);
  DocNode* afterLast = afterFirst ? last_real_child(l) : nullptr;
  std::vector<DocNode*> moved;
  for (DocNode* c = first;; c = real_next(c)) {
    moved.push_back(c);
    if (c == last) break;
  }
  // The promoted items land directly behind their former holder, in the place that becomes the
  // outer list.
  move_nodes(f, first, last, root, m->index() + 1);
  // Promoting b in M[text, L[a, b, c]] gives M[text, L[a]] and b[.., L'[c]], so c keeps its depth.
  // Promoting a moves L itself, with b and c, into a.
  if (afterFirst) {
    // The items after the selection become a sublist of the last promoted
    // item: in the sublist it has, in a new copy of their list, or as the
    // whole list when nothing came before.
    DocNode* lastChild = last_real_child(last);
    if (lastChild && lastChild->elementId() == list->elementId()) {
      move_nodes(f, afterFirst, afterLast, lastChild, content_span(lastChild));
    } else if (before) {
      DocNode* made = emptyCopyOf(*list);
      insert_node(f, last, content_span(last), made);
      move_nodes(f, afterFirst, afterLast, made, 0);
    } else {
      move_nodes(f, l, l, last, content_span(last));
    }
  } else if (!before && !first_real_child(l)) {
    // The whole list was promoted, so the empty element is taken out of the holder.
    delete_node(f, l);
  }
  if (to >= 0) {
    EditableRules* rules = document()->elementRules();
    BuilderAttributeRules attributeRules(*rules);
    for (DocNode*& item : moved) {
      if (item->elementId() != from) continue;
      DocNode* made = newElement(to);
      if (made->hasAttributeList() && item->hasAttributeList())
        static_cast<ElementNode*>(made)->copyAttributesByName(static_cast<const ElementNode&>(*item), attributeRules);
      replace_keeping_content(f, item, made, mapped());
      // The old item is deleted by now. Storing the new one in the vector keeps the range set
      // after this loop on live nodes.
      item = made;
    }
  }
  if (selectionOnList_ && mapped()) mapped()->set(moved.front()->index(), moved.back()->index() + 1, root);
  endRestructuring();
}

// ---- list-promote out of a top-level list ----

void ListPromoteOutCommand::readArguments(CommandRequest& request) {
  if (!has_rules(document())) return (void)cancel();
  HtmlView& v = *html_;
  if (std::optional<std::string> text = request_text(request)) {
    name_ = *text;
    named_ = true;
  }
  // The text is read before this call uses it up. Without a text the element is P.
  use_up_request_texts(request);
  if (failure_pending()) return;
  const int element = element_index_by_name(*document()->elementRules(), named_ ? name_.c_str() : "P");
  if (element < 0) return (void)cancel();
  starting_ = std::make_unique<DocLocation>(v.selection());
  ItemsAt items = moved_items(v, *starting_);
  if (!items.first) return (void)beep_and_cancel();
  selectionOnList_ = items.onList;
  DocNode* list = items.first->parent();
  if (!list || !list->parent()) return (void)beep_and_cancel();
  // Items that may become the element whole do; the others are taken
  // apart: their blocks stay, runs of inline content become the element.
  std::vector<DocNode*> docItems;
  std::vector<bool> replaceable;
  // Which children of each item are blocks, read here where their styles
  // are known (the copies have none yet).
  std::vector<std::vector<bool>> childBlocks;
  // Records per item which real children are blocks, in the order in which the copies are walked
  // later; the indexes k and j must match between the two passes.
  for (DocNode* c = items.first;; c = real_next(c)) {
    docItems.push_back(c);
    std::vector<bool> blocks;
    bool holdsBlocks = false;
    for (DocNode* child = first_real_child(c); child; child = real_next(child)) {
      blocks.push_back(v.isBlockElement(child));
      holdsBlocks = holdsBlocks || blocks.back();
    }
    childBlocks.push_back(std::move(blocks));
    // The new element keeps the item's content only when that is inline.
    replaceable.push_back(!holdsBlocks && v.canReplace(*c, element, false) != 0);
    if (c == items.last) break;
  }

  copyScope(DocLocation(list->parent(), list->index(), list->index() + 1), starting_.get());
  if (failure_pending()) return;
  Document& f = scratch();
  DocNode* root = scratchRoot();
  DocNode* l = copyOf(list);
  DocNode* first = copyOf(items.first);
  DocNode* last = copyOf(items.last);
  std::vector<DocNode*> moved;
  for (DocNode* c = first;; c = real_next(c)) {
    moved.push_back(c);
    if (c == last) break;
  }
  const bool before = real_previous(first) != nullptr;
  DocNode* afterFirst = real_next(last);
  DocNode* afterLast = afterFirst ? last_real_child(l) : nullptr;
  // Promoting b out of L[a, b, c] gives L[a], b, L'[c]. The rest list is put behind L first, so
  // the items inserted at the same place end up between the two.
  if (before) {
    if (afterFirst) {
      DocNode* rest = emptyCopyOf(*list);
      insert_node(f, root, l->index() + 1, rest);
      move_nodes(f, afterFirst, afterLast, rest, 0);
    }
    move_nodes(f, first, last, root, l->index() + 1);
  } else {
    // With nothing before them the items go in front of the list, which keeps the remaining items
    // or is deleted when there are none.
    move_nodes(f, first, last, root, l->index());
    if (!afterFirst) delete_node(f, l);
  }
  for (size_t k = 0; k < moved.size(); ++k) {
    DocNode* item = moved[k];
    if (replaceable[k]) {
      replace_keeping_content(f, item, newElement(element), mapped());
      continue;
    }
    // Runs of inline children, last first so that earlier places hold.
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    uint32_t runStart = 0;
    size_t j = 0;
    for (DocNode* c = first_real_child(item); c; c = real_next(c), ++j) {
      // A block closes the current run. Children [t, u, block, w] give the runs 0..2 and 3..4; two
      // blocks side by side give an empty run, which is skipped when wrapping.
      if (j >= childBlocks[k].size() || !childBlocks[k][j]) continue;
      runs.emplace_back(runStart, c->index());
      runStart = c->index() + 1;
    }
    runs.emplace_back(runStart, content_span(item));
    // A single empty run means an item without content. An item holding just one block has two
    // empty runs, 0..0 and 1..1, so it goes on to the unwrapping and its block stays as it is.
    if (runs.size() == 1 && runs.front().first >= runs.front().second) {
      // An empty item still becomes an (empty) element, the caret in it.
      replace_keeping_content(f, item, newElement(element), mapped());
      continue;
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
      if (run->first < run->second) wrap_span(f, item, run->first, run->second, newElement(element));
    // Comes last because the runs are counted inside the item.
    unwrap(f, item);
  }
  endRestructuring();
}

std::string ListPromoteOutCommand::makeMacroString() {
  // An unnamed command records no argument, so playing it back falls to the default element again.
  return named_ ? format_command_call(commandName(), name_.c_str(), true) : EditCommand::makeMacroString();
}

// ---- list-demote outside lists: a new list ----

void MakeListCommand::readArguments(CommandRequest& request) {
  if (!has_rules(document())) return (void)cancel();
  HtmlView& v = *html_;
  std::optional<std::string> text = request_text(request);
  use_up_request_texts(request);
  if (failure_pending()) return;
  if (!text || text->empty()) return (void)cancel();
  text_ = *text;
  // The first word names the list element; without a space find returns npos and the whole text is
  // the name. The full text is kept for the macro.
  const std::string name = text_.substr(0, text_.find(' '));
  const int kind = element_index_by_name(*document()->elementRules(), name.c_str());
  if (kind < 0 || !v.isListElementId(kind)) return (void)cancel();
  const bool nestable = v.isNestableListId(kind);
  const int itemKind = nestable ? v.liId() : v.ddId();
  if (itemKind < 0) return (void)cancel();
  starting_ = std::make_unique<DocLocation>(v.selection());
  const DocLocation& s = *starting_;
  auto isBlock = [&](const DocNode* n) { return v.isBlockElement(n); };

  DocLocation range(s);
  std::vector<DocNode*> inside = s.isCaret() || !s.node() ? std::vector<DocNode*>{} : children_in(s.node(), s.start(), s.end());
  // Unless the range starts with a block, the nearest enclosing block is listed as a whole. If a
  // list may not stand before that block, or it is the body or a table cell, the list is made
  // inside it at the selection, provided the rules allow that.
  if (inside.empty() || !isBlock(inside.front())) {
    DocNode* n = s.node();
    while (n && !isBlock(n) && !v.isTableCellNode(n)) n = n->parent();
    if (!n || !n->parent()) return (void)cancel();
    DocLocation beforeBlock(n->parent(), n->index(), n->index());
    if (v.canInsert(beforeBlock, kind, false) == 0 || v.isElement(n, v.bodyId()) || v.isTableCellNode(n)) {
      DocLocation caret(s);
      caret.collapse(false);
      if (v.canInsert(caret, kind, false) == 0) return (void)cancel();
      inside = children_in(s.node(), s.start(), s.end());
    } else {
      range.set(n->index(), n->index() + 1, n->parent());
      inside = {n};
    }
  }
  // Lists of the new kind just before and after join in.
  DocNode* prevList = nullptr;
  DocNode* nextList = nullptr;
  if (!inside.empty()) {
    DocNode* p = real_previous(inside.front());
    DocNode* q = real_next(inside.back());
    if (p && p->elementId() == kind) prevList = p;
    if (q && q->elementId() == kind) nextList = q;
  }
  // Neighbouring lists widen the scope: with one at 2, the block at 3 and another at 4, the scope
  // is 2..5.
  const uint32_t from = prevList ? prevList->index() : range.start();
  const uint32_t to = nextList ? nextList->index() + 1 : range.end();
  // The blocks' kinds are read here, where their styles are known.
  std::vector<bool> blocks;
  for (DocNode* n : inside) blocks.push_back(isBlock(n));

  copyScope(DocLocation(range.node(), from, to), &s);
  if (failure_pending()) return;
  Document& f = scratch();
  DocNode* root = scratchRoot();
  DocNode* cPrev = prevList ? copyOf(prevList) : nullptr;
  DocNode* cNext = nextList ? copyOf(nextList) : nullptr;
  std::vector<DocNode*> copies;
  for (DocNode* n : inside) copies.push_back(copyOf(n));
  // Evaluated on each call, since wrapping and unwrapping shift the index of the following list.
  auto runEnd = [&] { return cNext ? cNext->index() : content_span(root); };
  DocNode* firstItem = nullptr;
  DocNode* lastItem = nullptr;
  // Marks where content not yet put into an item begins. What lies before it is the previous list
  // or finished items, and each step below has to move it on.
  uint32_t runStart = cPrev ? cPrev->index() + 1 : 0;
  auto made = [&](DocNode* node) {
    if (!firstItem) firstItem = node;
    lastItem = node;
    runStart = node->index() + 1;
  };
  auto wrapRun = [&](uint32_t end) {
    if (runStart >= end) return;
    DocNode* item = newElement(itemKind);
    wrap_span(f, root, runStart, end, item);
    made(item);
  };
  for (size_t k = 0; k < copies.size(); ++k) {
    DocNode* c = copies[k];
    // Inline nodes are passed over here and collected by wrapRun at the next block or at the end:
    // [t, P, u] gives three items.
    if (!blocks[k]) continue;
    wrapRun(c->index());
    const int id = c->elementId();
    // A list whose items suit the new kind is dissolved and its items are used directly. They are
    // read before the unwrapping; an empty list leaves nothing, and the run restarts at its old
    // place.
    if ((nestable && v.isNestableListId(id)) || id == kind) {
      DocNode* firstIn = first_real_child(c);
      DocNode* lastIn = last_real_child(c);
      const uint32_t at = c->index();
      unwrap(f, c);
      if (firstIn) {
        if (!firstItem) firstItem = firstIn;
        lastItem = lastIn;
        runStart = lastIn->index() + 1;
      } else {
        runStart = at;
      }
    } else if (id == v.pId()) {
      // A paragraph is replaced by the item, so its content lies directly in it. Other blocks,
      // handled below, are kept whole inside an item.
      DocNode* item = newElement(itemKind);
      replace_keeping_content(f, c, item, mapped());
      made(item);
    } else {
      DocNode* item = newElement(itemKind);
      wrap_span(f, root, c->index(), c->index() + 1, item);
      made(item);
    }
  }
  wrapRun(runEnd());
  // Nothing was wrapped, as with a caret where there is no content to list.
  if (!firstItem) {
    // An empty item, holding the selection.
    DocNode* item = newElement(itemKind);
    insert_node(f, root, runStart, item);
    made(item);
    if (mapped()) mapped()->set(0, 0, item);
  }
  // The new items are consecutive children of the root at this point. They go to the end of a
  // preceding list, which then also absorbs a following one, or to the front of a following list;
  // otherwise a new list element is put around them.
  if (cPrev) {
    move_nodes(f, firstItem, lastItem, cPrev, content_span(cPrev));
    if (cNext) {
      move_span(f, cNext, 0, content_span(cNext), cPrev, content_span(cPrev));
      delete_node(f, cNext);
    }
  } else if (cNext) {
    move_nodes(f, firstItem, lastItem, cNext, 0);
  } else {
    wrap_span(f, root, firstItem->index(), lastItem->index() + 1, newElement(kind));
  }
  endRestructuring();
}

std::string MakeListCommand::makeMacroString() { return format_command_call(commandName(), text_.c_str(), true); }

// ---- the choice of class ----

EditCommand* html_list_command_for_request(HtmlView& view, CommandRequest& request) {
  const DocLocation& s = view.selection();
  DocNode* node = s.node();
  const bool onList = node && node->isElement() && view.isListElementId(node->elementId());
  const bool onItem = node && node->isElement() && view.isListItemId(node->elementId());
  // On a list that is itself inside an item, this can be the enclosing item.
  DocNode* item = onItem ? node : view.nearestListItem(node);
  if (request.commandNumber() == cmd::kListDemote) {
    if (item || onList) return new ListDemoteCommand(request.commandNumber(), &view);
    return new MakeListCommand(request.commandNumber(), &view);
  }
  auto isItem = [&](const DocNode* n) { return n && n->isElement() && view.isListItemId(n->elementId()); };
  // Nested means that the list holding the item, or the selected list itself, sits directly in
  // another item. Otherwise promotion takes the items out of lists altogether.
  const bool nested = (item && item->parent() && isItem(item->parent()->parent())) || (onList && isItem(node->parent()));
  if (nested) return new NestedListPromoteCommand(request.commandNumber(), &view);
  return new ListPromoteOutCommand(request.commandNumber(), &view);
}
