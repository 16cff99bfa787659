// EntityTable: references to entities of this table and of entity sets.
#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_set_table.h"
#include "sgml/entity_table.h"

namespace {

// These select a field for EntitySetTable::text. TextOrPublic is a single field serving two
// purposes: it holds the replacement text of an internal entity and the public identifier of an
// external one, so its reader must look at the kind first.
constexpr int TextOrPublic = EntitySetTable::TextOrPublicId;
constexpr int System = EntitySetTable::SystemId;
constexpr int Notation = EntitySetTable::NotationName;

// The unsigned entity index is stored in a signed field. Readers cast it back to uint16_t, which
// restores the same 16 bits.
DeclRef setRef(uint8_t origin, int16_t set, uint16_t entity) {
  DeclRef r;
  r.set(origin, set);
  r.localIndex = static_cast<int16_t>(entity);
  return r;
}

bool isSetOrigin(uint8_t origin) { return origin == DeclRef::RulesSets || origin == DeclRef::ApplicationSets; }

}  // namespace

// Null means the reference does not point into an entity set, either because it is local or
// because it is empty. Callers test for null before they look at the set index.
EntitySetList* EntityTable::listOf(const DeclRef& ref) const {
  if (ref.origin == DeclRef::RulesSets) return rulesSets_;
  if (ref.origin == DeclRef::ApplicationSets) return applicationSets_;
  return nullptr;
}

// A non-null result is a hold on the table that the caller must give back with releaseSetTable and
// the same reference.
EntitySetTable* EntityTable::acquireSetTable(const DeclRef& ref) {
  EntitySetList* list = listOf(ref);
  auto set = static_cast<uint16_t>(ref.index);
  if (!list || !list->isValidIndex(set)) return nullptr;
  EntitySetTable* table = list->acquire(set);
  // Callers release only when they got a table, so an acquire that yields null has to be balanced
  // here.
  if (!table) list->release(set);
  return table;
}

void EntityTable::releaseSetTable(const DeclRef& ref) {
  EntitySetList* list = listOf(ref);
  auto set = static_cast<uint16_t>(ref.index);
  // The checks of acquireSetTable are repeated, and a set that is not loaded is left alone, so
  // calling this for a local or empty reference does nothing.
  if (list && list->isValidIndex(set) && list->isLoaded(set)) list->release(set);
}

// Runs `query` on the set table of a set reference and its entity index,
// holding the table for the call; `otherwise` when it cannot be loaded or
// does not hold the index.
template <class Query>
auto EntityTable::withSetEntity(const DeclRef& ref, Query query, decltype(query(nullptr, 0)) otherwise) {
  EntitySetTable* table = acquireSetTable(ref);
  if (!table) return otherwise;
  auto entity = static_cast<uint16_t>(ref.localIndex);
  decltype(otherwise) answer = otherwise;
  // The query runs inside catch_frame so that a failure it catches still reaches the release
  // below. The answer then keeps the value of `otherwise`.
  if (table->isValidIndex(entity)) catch_frame([&] { answer = query(table, entity); });
  releaseSetTable(ref);
  return answer;
}

// An index without an entry gives the cleared reference, whose origin callers can test against
// DeclRef::None.
DeclRef EntityTable::refForIndex(uint16_t i) const {
  DeclRef r;
  r.clearExtended();
  if (entry(i)) r.fromLocalIndex(static_cast<int16_t>(i));
  return r;
}

// Entities of this table win over those of the rules sets. Application sets are not searched, and
// a null name ends up as an empty reference.
DeclRef EntityTable::refByName(const char* name) {
  uint16_t i = name ? find(name) : kNone;
  if (i != kNone) return refForIndex(i);
  return findInRulesSets(name);
}

DeclRef EntityTable::findInRulesSets(const char* name) {
  DeclRef none;
  none.clearExtended();
  if (!rulesSets_ || !name) return none;
  for (uint16_t s = rulesSets_->first(); s != kNone; s = rulesSets_->next(s)) {
    // The entity index is only a placeholder here, since lookupInSet reads just the origin and set
    // index of its scope. The first set in list order that holds the name wins.
    DeclRef found = lookupInSet(name, setRef(DeclRef::RulesSets, static_cast<int16_t>(s), kNone));
    if (found.origin != DeclRef::None) return found;
  }
  return none;
}

// The query runs only when the table could be loaded and holds the index, so a true answer proves
// that the entity exists. This is also how a walk over a set ends: the first index the table
// rejects gives an empty reference.
DeclRef EntityTable::refInSet(uint16_t entityIndex, const DeclRef& set) {
  DeclRef probe = setRef(set.origin, set.index, entityIndex);
  bool held = withSetEntity(probe, [](EntitySetTable*, uint16_t) { return true; }, false);
  if (held) return probe;
  DeclRef none;
  none.clearExtended();
  return none;
}

// The scope says where to look: this table for a Local origin, otherwise the one set that its
// origin and index name.
DeclRef EntityTable::lookupInSet(const char* name, const DeclRef& scope) {
  DeclRef none;
  none.clearExtended();
  if (!name) return none;
  if (scope.origin == DeclRef::Local) {
    uint16_t i = find(name);
    return i != kNone ? refForIndex(i) : none;
  }
  EntitySetTable* table = acquireSetTable(scope);
  if (!table) return none;
  if (table->isCaseSensitive() != isCaseSensitive()) {
    // Searched with this table's case rule; binary search only while the
    // set is in that rule's order.
    table->setCaseSensitive(isCaseSensitive());
    // This must follow the change of case rule, because names sorted under one rule may be out of
    // order under the other. Both settings stay on the set table after the call.
    table->setSorted(table->isInOrder());
  }
  uint16_t at = table->indexOf(name);
  // The table may be released before the result is built because `at` is a plain number and points
  // at nothing inside it.
  releaseSetTable(scope);
  return at != kNone ? setRef(scope.origin, scope.index, at) : none;
}

DeclRef EntityTable::firstRef(const DeclRef& scope) {
  DeclRef none;
  none.clearExtended();
  if (scope.origin == DeclRef::Local) {
    uint16_t i = firstId();
    return i != kNone ? refForIndex(i) : none;
  }
  if (!isSetOrigin(scope.origin)) return none;
  // Entities of a set are walked by index from 0, so an empty or unloadable set gives an empty
  // reference at once.
  return refInSet(0, scope);
}

DeclRef EntityTable::nextRef(const DeclRef& ref) {
  DeclRef none;
  none.clearExtended();
  if (ref.origin == DeclRef::Local) {
    uint16_t i = nextId(static_cast<uint16_t>(ref.localIndex));
    return i != kNone ? refForIndex(i) : none;
  }
  // A negative index must end the walk. With -1, the addition below would give 0 and start again
  // at the first entity.
  if (!isSetOrigin(ref.origin) || ref.localIndex < 0) return none;
  return refInSet(static_cast<uint16_t>(ref.localIndex + 1), ref);
}

// The name comes from the list itself, so the set is neither acquired nor loaded for it.
std::string EntityTable::setNameOfRef(const DeclRef& ref) const {
  EntitySetList* list = listOf(ref);
  auto set = static_cast<uint16_t>(ref.index);
  if (!list || !list->isValidIndex(set)) return "";
  return list->nameAt(set);
}

std::string EntityTable::refName(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return nameAt(static_cast<uint16_t>(ref.localIndex));
  // The name is copied into a std::string inside the query, while the table is still held, because
  // withSetEntity releases the table before it returns.
  return withSetEntity(ref, [](EntitySetTable* t, uint16_t e) { return std::string(t->nameAt(e)); }, std::string());
}

// For a set reference, Undefined also covers a set that cannot be loaded and an index it does not
// hold.
int EntityTable::refKind(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) {
    auto i = static_cast<uint16_t>(ref.localIndex);
    return isUndefined(i) ? Undefined : kind(i);
  }
  return withSetEntity(ref, [](EntitySetTable* t, uint16_t e) { return static_cast<int>(t->kind(e)); },
                       static_cast<int>(Undefined));
}

std::string EntityTable::refComment(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return comment(static_cast<uint16_t>(ref.localIndex));
  return "";  // set entities carry no comments
}

namespace {

// Returning std::string gives the queries their own copy of the text, made before the table is
// released.
std::string setText(EntitySetTable* t, uint16_t e, int field) { return t->text(e, field); }

}  // namespace

std::string EntityTable::refText(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return text(static_cast<uint16_t>(ref.localIndex));
  return withSetEntity(
      ref,
      [](EntitySetTable* t, uint16_t e) {
        // An external entity keeps its public identifier in this same field, so it must answer
        // with an empty text here. refPublicId makes the opposite choice, and for one set entity
        // at most one of the two is non-empty.
        return isInternalKind(t->kind(e)) ? setText(t, e, TextOrPublic) : std::string();
      },
      std::string());
}

std::string EntityTable::refPublicId(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return publicId(static_cast<uint16_t>(ref.localIndex));
  return withSetEntity(
      ref,
      [](EntitySetTable* t, uint16_t e) {
        return isInternalKind(t->kind(e)) ? std::string() : setText(t, e, TextOrPublic);
      },
      std::string());
}

std::string EntityTable::refSystemId(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return systemId(static_cast<uint16_t>(ref.localIndex));
  return withSetEntity(ref, [](EntitySetTable* t, uint16_t e) { return setText(t, e, System); }, std::string());
}

std::string EntityTable::refNotation(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return notationName(static_cast<uint16_t>(ref.localIndex));
  return withSetEntity(ref, [](EntitySetTable* t, uint16_t e) { return setText(t, e, Notation); }, std::string());
}

// A local reference is answered from the entry itself, since defineFromRef records in the entry
// which set it was copied from. For other references the origin alone decides.
bool EntityTable::refIsFromRulesSets(const DeclRef& ref) const {
  if (ref.origin == DeclRef::Local) return isFromRulesSets(static_cast<uint16_t>(ref.localIndex));
  return ref.origin == DeclRef::RulesSets;
}

bool EntityTable::refIsFromApplicationSets(const DeclRef& ref) const {
  if (ref.origin == DeclRef::Local) return isFromApplicationSets(static_cast<uint16_t>(ref.localIndex));
  return ref.origin == DeclRef::ApplicationSets;
}

bool EntityTable::refIsLocal(const DeclRef& ref) const {
  return ref.origin == DeclRef::Local && isLocal(static_cast<uint16_t>(ref.localIndex));
}

bool EntityTable::refIsDefault(const DeclRef& ref) const {
  return ref.origin == DeclRef::Local && isDefaultEntity(static_cast<uint16_t>(ref.localIndex));
}

// Tells whether this table's entity of that name is the one taken from the referenced set. Finding
// the name is not enough: a reference into rules set 2 is current only if the entry found records
// RulesSets and set index 2.
bool EntityTable::refIsCurrent(const DeclRef& ref) {
  if (ref.origin == DeclRef::Local) return isValidIndex(static_cast<uint16_t>(ref.localIndex));
  std::string name = refName(ref);
  if (name.empty() && !isSetOrigin(ref.origin)) return false;
  uint16_t i = find(name.c_str());
  return isValidIndex(i) && origin(i) == ref.origin && setIndex(i) == static_cast<uint16_t>(ref.index);
}

// ---- defining from sets ----

void EntityTable::defineFromSet(uint16_t i, const DeclRef& ref) {
  int k = refKind(ref);
  if (k == Undefined) {
    resetEntry(i);
    return;
  }
  if (isInternalKind(k)) {
    defineInternal(i, k, nullptr, refText(ref).c_str());
    return;
  }
  std::string pub = refPublicId(ref);
  std::string sys = refSystemId(ref);
  if (isExternalDataKind(k))
    defineExternalData(i, k, nullptr, pub.c_str(), sys.c_str(), refNotation(ref).c_str());
  else
    defineExternal(i, k, nullptr, pub.c_str(), sys.c_str());
}

void EntityTable::defineFromRef(uint16_t i, const DeclRef& ref) {
  if (!entry(i)) return;
  // Each ref call in defineFromSet acquires and releases the set on its own, and this outer hold
  // spans them all. It is declared outside the lambdas because the failure handler and the code
  // after the frame both need it.
  EntitySetTable* held = nullptr;
  bool defined = catch_frame(
      [&] {
        held = acquireSetTable(ref);
        defineFromSet(i, ref);
      },
      [&] {
        if (held) releaseSetTable(ref);
        // Clearing the pointer keeps the release after the frame from giving the same hold back
        // twice.
        held = nullptr;
      });
  if (held) releaseSetTable(ref);
  if (!defined) return;
  // The origin is recorded last, so a definition that failed is not marked as coming from the set.
  setOrigin(i, ref.origin, static_cast<uint16_t>(ref.index));
}
