/*
 * Walks a range of nodes in document order and raises a failure at the first entity reference or
 * marked-section parameter whose source entry differs from the target's. Ids belong to one table,
 * so the two entries are matched by name. The walk changes neither document, which lets a caller
 * run it ahead of an insertion.
 */
#include "document/model/entity_clash.h"

#include <cstring>
#include <utility>

#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

namespace {

// Null counts as empty, so a missing identifier equals an empty one.
bool same_text(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// Whether the other table's entry of the same name stands for something
// else: both defined, and differing in kind or in what the kind reads.
bool entity_differs(const EntityTable& from, uint16_t i, const EntityTable& to) {
  // An id the source lacks, or an entry undefined on either side, has no meaning to lose and is no
  // clash.
  if (!from.isValidIndex(i) || from.isUndefined(i)) return false;
  uint16_t j = to.indexOf(from.nameAt(i));
  if (j == EntityTable::kNone || !to.isValidIndex(j) || to.isUndefined(j)) return false;
  int kind = from.kind(i);
  if (kind != to.kind(j)) return true;
  // External kinds are told apart by identifiers and notation, the others by text: equal public
  // but different system identifiers clash.
  if (EntityTable::isExternalKind(kind) || EntityTable::isExternalDataKind(kind))
    return !same_text(from.publicId(i), to.publicId(j)) || !same_text(from.systemId(i), to.systemId(j)) ||
           !same_text(from.notationName(i), to.notationName(j));
  return !same_text(from.text(i), to.text(j));
}

bool parameter_differs(const NameDictionary& from, uint16_t i, const NameDictionary& to) {
  // A parameter entity counts as defined once it has a text or a value.
  if (!from.isValidIndex(i) || !(from.hasText(i) || from.hasValue(i))) return false;
  uint16_t j = to.indexOf(from.nameAt(i));
  if (j == NameDictionary::kNone || !to.isValidIndex(j) || !(to.hasText(j) || to.hasValue(j))) return false;
  return from.entryValue(i) != to.entryValue(j) || !same_text(from.text(i), to.text(j));
}

}  // namespace

// The message is built here and kept in a member because causeText hands out a pointer into it.
EntityClashFailure::EntityClashFailure(std::string name) : AppFail(Application), name_(std::move(name)) {
  cause_ = "its entity \"" + name_ + "\" stands for other text in this document";
}

EntityClashFailure::~EntityClashFailure() = default;

const char* EntityClashFailure::actionText() { return "bring the content into this document"; }
const char* EntityClashFailure::causeText() { return cause_.c_str(); }
const char* EntityClashFailure::adviceText() { return "Rename the entity in one of the documents and try again."; }

void refuse_entity_clashes(const Document& source, DocNode* first, DocNode* end, const Document& target) {
  for (DocNode* n = first; n && n != end; n = n->nextInTree()) {
    if (n->nodeKind() == NodeKind::EntityRef) {
      uint16_t id = static_cast<EntityRefNode*>(n)->entityId();
      // The return matters: raise_failure can come back when there is no frame to go to, and the
      // walk must still stop.
      if (entity_differs(source.entities(), id, target.entities()))
        return raise_failure(new EntityClashFailure(source.entities().nameAt(id)));
    }
    if (n->nodeKind() != NodeKind::MarkedSection) continue;
    auto* section = static_cast<MarkedSectionNode*>(n);
    for (uint32_t k = 0; k < section->parameterCount(); ++k) {
      uint16_t id = section->parameterAt(k);
      if (parameter_differs(source.parameterEntities(), id, target.parameterEntities()))
        return raise_failure(new EntityClashFailure(source.parameterEntities().nameAt(id)));
    }
  }
}
