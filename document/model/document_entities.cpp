// Document: entity use counting and the counted editing operations.
#include "document/model/document.h"

#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"

namespace {

const EntityRefNode* as_entity_ref(const DocNode* node) {
  return node && node->nodeKind() == NodeKind::EntityRef ? static_cast<const EntityRefNode*>(node) : nullptr;
}

const MarkedSectionNode* as_marked_section(const DocNode* node) {
  return node && node->nodeKind() == NodeKind::MarkedSection ? static_cast<const MarkedSectionNode*>(node) : nullptr;
}

// The children of the location's range.
template <class Visit>
void for_each_range_child(const DocLocation& location, Visit visit) {
  DocNode* node = location.node();
  if (!node) return;
  for (DocNode* c = node->childAtOrAfter(location.start()); c && c->index() < location.end(); c = c->next())
    visit(c);
}

}  // namespace

void Document::addEntityUse(uint16_t id) {
  if (entities_.isDefaultEntity(id) || !entities_.hasId(id)) return;
  if (entities_.isHidden(id)) entities_.restoreEntry(id);
  entities_.retain(id);
}

void Document::releaseEntityUse(uint16_t id) {
  if (entities_.isDefaultEntity(id) || !entities_.hasId(id)) return;
  entities_.release(id);
  if (entities_.isMarked(id) && entities_.useCount(id) == 0 && entities_.isLive(id)) entities_.hideEntry(id);
}

void Document::addParameterEntityUse(uint16_t id) {
  if (parameters_.hasId(id)) parameters_.addUse(id);
}

void Document::releaseParameterEntityUse(uint16_t id) {
  if (!parameters_.hasId(id)) return;
  parameters_.release(id);
  if (parameters_.isMarked(id) && parameters_.useCount(id) == 0) parameters_.remove(id);
}

void Document::addNodeUses(const DocNode* node) {
  if (const EntityRefNode* ref = as_entity_ref(node)) addEntityUse(ref->entityId());
  if (const MarkedSectionNode* ms = as_marked_section(node))
    for (uint32_t i = 0; i < ms->parameterCount(); ++i) addParameterEntityUse(ms->parameterAt(i));
}

void Document::releaseNodeUses(const DocNode* node) {
  if (const EntityRefNode* ref = as_entity_ref(node)) releaseEntityUse(ref->entityId());
  if (const MarkedSectionNode* ms = as_marked_section(node))
    for (uint32_t i = 0; i < ms->parameterCount(); ++i) releaseParameterEntityUse(ms->parameterAt(i));
}

void Document::addSubtreeEntityUses(const DocNode* top) {
  if (!top) return;
  for (DocNode* n = top->nextInTreeWithin(top); n; n = n->nextInTreeWithin(top)) addNodeUses(n);
}

void Document::releaseSubtreeEntityUses(const DocNode* top) {
  if (!top) return;
  for (DocNode* n = top->nextInTreeWithin(top); n; n = n->nextInTreeWithin(top)) releaseNodeUses(n);
}

// The uses of the range's children and everything below them.
void Document::addRangeUses(const DocLocation& location) {
  for_each_range_child(location, [&](DocNode* c) {
    addNodeUses(c);
    addSubtreeEntityUses(c);
  });
}

void Document::releaseRangeUses(const DocLocation& location) {
  for_each_range_child(location, [&](DocNode* c) {
    releaseNodeUses(c);
    releaseSubtreeEntityUses(c);
  });
}

// ---- counted editing ----

// A node inserted with content counts its content too, so that deleting it
// later releases exactly what it brought.
void Document::insertNodeAt(DocLocation& location, DocNode* node) {
  location.insertNode(node);
  addNodeUses(node);
  addSubtreeEntityUses(node);
}

void Document::insertTextAt(DocLocation& location, const char* text) { location.insertText(CountedString(text)); }

void Document::insertSubtree(DocLocation& location, DocNode* fragment) {
  addSubtreeEntityUses(fragment);
  catch_frame([&] { location.insertFragment(fragment); }, [&] { roll_back([&] { releaseSubtreeEntityUses(fragment); }); });
}

void Document::surroundRange(DocLocation& location, DocNode* wrapper) {
  location.surroundWith(wrapper);
  addNodeUses(as_marked_section(wrapper));
}

// The extracted content leaves this document's counts; the target's own
// content keeps its uses.
void Document::extractRangeInto(DocLocation& location, DocNode* target) {
  releaseRangeUses(location);
  catch_frame([&] { location.extractInto(target); }, [&] { roll_back([&] { addRangeUses(location); }); });
}

DocNode* Document::joinAt(DocLocation& location) {
  DocNode* node = location.node();
  if (!node || !node->previous()) return nullptr;
  releaseNodeUses(as_marked_section(node));
  DocNode* previous = nullptr;
  catch_frame([&] { previous = location.joinNodeWithPrevious(); },
              [&] { roll_back([&] { addNodeUses(as_marked_section(node)); }); });
  return previous ? node : nullptr;
}

DocNode* Document::unwrapAt(DocLocation& location) {
  DocNode* node = location.node();
  releaseNodeUses(as_marked_section(node));
  DocNode* unwrapped = nullptr;
  catch_frame([&] { unwrapped = location.unwrapNode(); }, [&] { roll_back([&] { addNodeUses(as_marked_section(node)); }); });
  return unwrapped;
}

// Every use inside the range goes with it; the location's own node (a
// marked section whose content is deleted) keeps its parameter uses.
void Document::deleteAt(DocLocation& location) {
  DocRootNode* cut = location.cutRange();
  if (!cut) return;
  releaseSubtreeEntityUses(cut);
  cut->destroyTree();
}

// Only a replacement that took place moves uses (a reference refuses to
// be replaced: null); the new node counts before the old releases, so an
// entry both use is never dropped in between.
DocNode* Document::replaceNodeCounted(DocLocation& location, DocNode* node) {
  DocNode* replaced = location.replaceNode(node);
  if (!replaced || node->isDetached()) return replaced;
  addNodeUses(node);
  releaseNodeUses(replaced);
  return replaced;
}

DocNode* Document::swapNodeAt(DocLocation& location, DocNode* node) { return location.swapNode(node); }

DocNode* Document::transplantNodeAt(DocLocation& location, DocNode* node) {
  return location.transplantNode(node);
}

void Document::splitAtCounted(DocLocation& location, DocNode* newNode) {
  location.splitNode(newNode);
  addNodeUses(as_marked_section(newNode));
}
