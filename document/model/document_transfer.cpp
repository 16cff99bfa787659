// Document: moving declarations with content between documents, copies of
// ranges, and inserting one document into another.
#include "document/model/document.h"

#include <memory>
#include <vector>

#include "document/model/entity_clash.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"

namespace {

// One declaration handled by a transfer: enough to put it back.
struct Moved {
  DocNode* node;
  bool parameter;     // a marked-section parameter, else an entity reference
  uint32_t index;     // the parameter's position in the section
  uint16_t from;      // id in the source
  uint16_t to = 0xFFFF;
  bool created = false;    // the target entry was made by this transfer
  bool redefined = false;  // an undefined target entry took the definition
  bool counted = false;
};

std::vector<uint16_t>& added_entities() {
  static std::vector<uint16_t> list;
  return list;
}

void set_node_id(const Moved& m, uint16_t id) {
  if (m.parameter)
    static_cast<MarkedSectionNode*>(m.node)->setParameterAt(m.index, id);
  else
    static_cast<EntityRefNode*>(m.node)->setEntityId(id);
}

}  // namespace

// Class-private steps, kept out of the header.
struct DocumentTransfer {
  Document& source;
  Document& target;
  bool release;
  bool count;
  std::vector<Moved> moved;

  // A reference to an entry the source does not have stays as it is.
  void entity(DocNode* node) {
    auto* ref = static_cast<EntityRefNode*>(node);
    if (!source.entities().hasId(ref->entityId())) return;
    moved.push_back(Moved{node, false, 0, ref->entityId()});
    Moved& m = moved.back();
    EntityTable& t = target.entities();
    // An undefined entry of the name (a placeholder) takes the definition
    // and keeps its uses.
    uint16_t here = t.indexOf(source.entities().nameAt(m.from));
    bool placeholder = here != EntityTable::kNone && t.isUndefined(here) && !t.isDefaultEntity(here);
    uint16_t out = EntityTable::kNone;
    m.created = t.importEntity(source.entities(), m.from, &out);
    raise_if_null(out == EntityTable::kNone ? nullptr : &m);
    m.to = out;
    m.redefined = placeholder && out == here && !t.isUndefined(out);
    if (m.created) t.mark(out);
    finish(m);
  }

  void parameter(MarkedSectionNode* section, uint32_t i) {
    if (!source.parameterEntities().hasId(section->parameterAt(i))) return;
    moved.push_back(Moved{section, true, i, section->parameterAt(i)});
    Moved& m = moved.back();
    uint16_t out = NameDictionary::kNone;
    m.created = target.parameterEntities().importEntry(source.parameterEntities(), m.from, &out);
    if (!m.created) out = target.parameterEntities().indexOf(source.parameterEntities().nameAt(m.from));
    raise_if_null(out == NameDictionary::kNone ? nullptr : &m);
    m.to = out;
    if (m.created) target.parameterEntities().mark(out);
    finish(m);
  }

  void finish(Moved& m) {
    if (count) {
      if (m.parameter)
        target.addParameterEntityUse(m.to);
      else
        target.addEntityUse(m.to);
      m.counted = true;
    }
    set_node_id(m, m.to);
  }

  // Puts every handled declaration back, newest first.
  void rollBack() {
    for (auto m = moved.rbegin(); m != moved.rend(); ++m) {
      set_node_id(*m, m->from);
      if (m->to == 0xFFFF) continue;
      if (m->parameter) {
        NameDictionary& d = target.parameterEntities();
        if (m->counted) d.release(m->to);
        if (m->created) d.remove(m->to);
      } else {
        EntityTable& t = target.entities();
        if (m->counted) t.release(m->to);
        if (m->redefined) t.resetEntry(m->to);
        if (m->created) t.remove(m->to);
      }
    }
    moved.clear();
  }

  // Source releases come last: releasing may drop a marked source entry,
  // which could not be put back.
  void releaseInSource() {
    if (!release) return;
    for (const Moved& m : moved) {
      if (m.parameter)
        source.releaseParameterEntityUse(m.from);
      else
        source.releaseEntityUse(m.from);
    }
  }
};

void Document::transferDeclarations(Document& source, DocNode* first, DocNode* end, Document& target,
                                    bool releaseInSource, bool countInTarget) {
  DocumentTransfer transfer{source, target, releaseInSource, countInTarget, {}};
  bool done = catch_frame(
      [&] {
        for (DocNode* n = first; n && n != end; n = n->nextInTree()) {
          if (n->nodeKind() == NodeKind::EntityRef) transfer.entity(n);
          if (n->nodeKind() != NodeKind::MarkedSection) continue;
          auto* section = static_cast<MarkedSectionNode*>(n);
          for (uint32_t i = 0; i < section->parameterCount(); ++i) transfer.parameter(section, i);
        }
      },
      [&] { roll_back([&] { transfer.rollBack(); }); });
  if (done) transfer.releaseInSource();
}

// ---- copies ----

namespace {

// The node of the copy that stands where `node` stands in the original
// range: the range's children and the copy's walked side by side.
DocNode* corresponding_in_copy(const DocLocation& range, DocNode* node, DocNode* copy_root) {
  DocNode* from = range.node()->childAtOrAfter(range.start());
  DocNode* to = copy_root->firstChild();
  DocNode* end = range.lastChildInRange() ? range.lastChildInRange()->nextAfterSubtree() : nullptr;
  for (; from && to && from != end; from = from->nextInTree()) {
    if (from->adjustsLocations()) continue;  // left out of the copy
    if (from == node) return to;
    to = to->nextInTreeWithin(copy_root);
  }
  return nullptr;
}

// The window's own nodes (affixes) are no content: a copy leaves them out,
// so that pasting it makes no second bullet beside the one the window
// shows.
void drop_generated_nodes(DocRootNode* root) {
  std::vector<DocNode*> generated;
  for (DocNode* n = root->firstChild(); n; n = n->nextInTreeWithin(root))
    if (n->adjustsLocations()) generated.push_back(n);
  for (DocNode* n : generated) {
    DocLocation at(n->parent(), n->index(), n->index() + 1);
    at.deleteRange();
  }
}

// An offset of the node's content counted from `from`, in the copy, which
// lacks the generated nodes: a caret after a list item's bullet stands at
// the start of the copied item, not past its end.
uint32_t offset_in_copy(const DocNode* node, uint32_t from, uint32_t offset) {
  uint32_t kept = offset - from;
  for (DocNode* c = node->childAtOrAfter(from); c && c->index() < offset; c = c->next())
    if (c->adjustsLocations()) --kept;
  return kept;
}

}  // namespace

Document* Document::copyRange(DocLocation& location, const DocLocation* inner, DocLocation* out) {
  if (!location.node()) return nullptr;
  Document* copy = nullptr;
  bool done = catch_frame(
      [&] {
        copy = withRulesOf(this);
        copy->docTypeName_ = docTypeName_;
        copy->publicId_ = publicId_;
        copy->systemId_ = systemId_;
        location.copyInto(copy->root_);
        drop_generated_nodes(copy->root_);
        if (DocNode* first = copy->root_->firstChild()) {
          transferDeclarations(*this, first, nullptr, *copy, false, true);
          copy->entities_.clearMarks();
          copy->parameters_.clearMarks();
        }
      },
      [&] {
        roll_back([&] { delete copy; });
        copy = nullptr;
        set_pending_failure(nullptr);
      });
  if (!done) return nullptr;
  if (inner && out && inner->node()) {
    DocNode* node = inner->node();
    if (node == location.node()) {
      uint32_t from = location.start();
      out->set(offset_in_copy(node, from, inner->start()), offset_in_copy(node, from, inner->end()), copy->root_,
               false);
    } else if (location.containsNode(node)) {
      if (DocNode* copied = corresponding_in_copy(location, node, copy->root_))
        out->set(offset_in_copy(node, 0, inner->start()), offset_in_copy(node, 0, inner->end()), copied, false);
    }
  }
  return copy;
}

Document* Document::fromNode(const MarkedSectionNode* section) {
  Document* copy = nullptr;
  bool done = catch_frame(
      [&] {
        copy = withRulesOf(this);
        MarkedSectionNode* ms = section->copy();
        raise_if_null(ms);
        copy->root_->appendChild(ms, copy->root_->length());
        transferDeclarations(*this, ms, nullptr, *copy, false, true);
        copy->parameters_.clearMarks();
      },
      [&] {
        roll_back([&] { delete copy; });
        copy = nullptr;
      });
  return done ? copy : nullptr;
}

Document* Document::cloneIfSameRules(CompiledRules* rules) {
  bool same = rules == rules_ ||
              (rules && rules_ && rules->identifier().equals(rules_->identifier()));
  if (!same) {
    raise_failure(&out_of_memory_failure());
    return nullptr;
  }
  DocLocation whole(root_, 0, root_->length());
  Document* copy = copyRange(whole, nullptr, nullptr);
  raise_if_null(copy);
  copy->utf8_ = utf8_;
  return copy;
}

std::vector<uint16_t> Document::takeAddedEntities() {
  std::vector<uint16_t> list;
  list.swap(added_entities());
  return list;
}

namespace {

// Declares here every general entity of `from` whose name is missing,
// defined like `from`'s entry; answers the new ids.
void add_missing_entities(EntityTable& to, EntityTable& from, std::vector<uint16_t>& added) {
  for (uint16_t i = from.first(); i != EntityTable::kNone; i = from.next(i)) {
    const char* name = from.nameAt(i);
    if (!name || from.isDefaultEntity(i) || to.indexOf(name) != EntityTable::kNone) continue;
    uint16_t id = to.declare(name);
    raise_if_null(id == EntityTable::kNone ? nullptr : name);
    added.push_back(id);
    // An entry taken from entity sets is defined here from the same-named
    // entry of the sets: its origin and set number say which set, and the
    // name, not a position, says which entry, since the two documents may
    // hold their entries in different orders.
    DeclRef ref;
    ref.clearExtended();
    if (!from.isLocal(i) && from.origin(i) != DeclRef::None) {
      DeclRef set;
      set.clearExtended();
      set.set(static_cast<uint8_t>(from.origin(i)), static_cast<int16_t>(from.setIndex(i)));
      ref = to.lookupInSet(name, set);
      if (!EntityTable::refIsSet(ref)) ref = to.findInRulesSets(name);
    }
    if (EntityTable::refIsSet(ref))
      to.defineFromRef(id, ref);
    else if (from.isInternal(i))
      to.defineInternal(id, from.kind(i), from.comment(i), from.text(i));
    else if (from.isExternalData(i))
      to.defineExternalData(id, from.kind(i), from.comment(i), from.publicId(i), from.systemId(i),
                            from.notationName(i));
    else if (from.isExternal(i))
      to.defineExternal(id, from.kind(i), from.comment(i), from.publicId(i), from.systemId(i));
  }
}

}  // namespace

// Every step that fails takes back what the steps before it did, here and
// in the copy: the inserted content, the added declarations and the uses.
// A reference whose entity this document declares otherwise refuses the
// insertion before anything changes.
void Document::insertDocument(DocLocation& location, Document* other) {
  if (DocNode* first = other->root_->firstChild()) refuse_entity_clashes(*other, first, nullptr, *this);
  if (failure_pending()) return;  // refused (raised with no frame to go to)
  Document* copy = other->cloneIfSameRules(rules_);
  if (!copy) return;
  std::unique_ptr<Document> owned(copy);
  std::vector<uint16_t> added;
  auto removeAdded = [&] {
    for (auto id = added.rbegin(); id != added.rend(); ++id) entities_.remove(*id);
    added.clear();
  };
  added_entities().clear();
  bool placed = false;
  bool done = catch_frame(
      [&] {
        location.insertFragment(copy->root_);
        placed = true;
        add_missing_entities(entities_, copy->entities_, added);
      },
      [&] {
        roll_back([&] {
          if (placed) location.extractInto(copy->root_);
          removeAdded();
        });
      });
  if (!done) return;
  DocNode* first = location.firstChildInRange();
  DocNode* last = location.lastChildInRange();
  done = catch_frame(
      [&] {
        if (first) transferDeclarations(*copy, first, last->nextAfterSubtree(), *this, true, true);
      },
      [&] {
        roll_back([&] {
          location.extractInto(copy->root_);
          removeAdded();
        });
      });
  if (!done) return;
  if (!added.empty()) added.push_back(EntityTable::kNone);
  added_entities() = std::move(added);
}
