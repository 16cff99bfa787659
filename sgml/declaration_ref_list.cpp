/*
 * Keeps entity references in list order and forwards questions about entry i to the bound table.
 * fillFrom walks a scope and passes each reference to place, which asks the insertionPosition hook
 * for a position and then takes a use of the set the entry points into. holdsSet records whether
 * that use was obtained, and releaseEntry gives back only recorded uses; removeRef, releaseAll,
 * rebind and the destructor go through it.
 */
#include "sgml/declaration_ref_list.h"

#include "libnvlocal/catch_frame.h"
#include "sgml/entity_table.h"

DeclarationRefList::DeclarationRefList(EntityTable* table, std::size_t initialCapacity) : table_(table) {
  entries_.reserve(initialCapacity);
}

DeclarationRefList::DeclarationRefList(const DeclarationRefList& other) : table_(other.table_) {
  // With the room reserved first, push_back cannot fail for lack of memory after a use was taken,
  // which would leave that use without an entry to give it back.
  entries_.reserve(other.entries_.size());
  for (const Entry& e : other.entries_) {
    Entry copy{e.ref, false};
    if (e.holdsSet && table_) copy.holdsSet = table_->acquireSetTable(e.ref) != nullptr;
    entries_.push_back(copy);
  }
}

DeclarationRefList::~DeclarationRefList() { releaseAll(); }

// The caller owns the result. A derived class has to override this, or its clone falls back to the
// base insertion hook.
DeclarationRefList* DeclarationRefList::clone() const { return new DeclarationRefList(*this); }

void DeclarationRefList::releaseEntry(Entry& entry) {
  if (entry.holdsSet && table_) table_->releaseSetTable(entry.ref);
  // Clearing the flag makes a second release of the same entry harmless.
  entry.holdsSet = false;
}

void DeclarationRefList::place(const DeclRef& ref) {
  // The entry is appended before the hook runs, so an override can read it through at(appended).
  // With 5 entries, appended is 5; if the hook answers 2, the entry moves there and the old
  // entries 2 to 4 become 3 to 5. A dropped entry leaves before any set use is taken.
  entries_.push_back(Entry{ref, false});
  auto appended = static_cast<std::ptrdiff_t>(entries_.size() - 1);
  std::ptrdiff_t at = insertionPosition(appended);
  if (at < 0 || at > appended) {
    entries_.pop_back();
    return;
  }
  Entry entry = entries_.back();
  entries_.pop_back();
  entries_.insert(entries_.begin() + at, entry);
  if (ref.origin != DeclRef::Local)
    entries_[static_cast<std::size_t>(at)].holdsSet = table_->acquireSetTable(ref) != nullptr;
}

void DeclarationRefList::fillFrom(const DeclRef& scope) {
  if (!table_) return;
  // This extra use keeps the set held during the walk, even before the first entry is placed or
  // when the hook drops every one. It is given back below, also after a failure.
  bool holdsScope = scope.origin != DeclRef::Local && table_->acquireSetTable(scope) != nullptr;
  catch_frame(
      [&] {
        for (DeclRef ref = table_->firstRef(scope); EntityTable::refIsSet(ref); ref = table_->nextRef(ref)) place(ref);
      },
      [] { set_pending_failure(nullptr); });
  if (holdsScope) table_->releaseSetTable(scope);
}

void DeclarationRefList::removeRef(const DeclRef& scope) {
  std::vector<Entry> kept;
  for (Entry& e : entries_) {
    // localIndex is not compared, so one reference removes the whole scope.
    if (e.ref.origin == scope.origin && e.ref.index == scope.index) releaseEntry(e);
    else kept.push_back(e);
  }
  entries_.swap(kept);
}

void DeclarationRefList::releaseAll() {
  for (Entry& e : entries_) releaseEntry(e);
  entries_.clear();
}

void DeclarationRefList::rebind(EntityTable* table) {
  // The uses belong to the old table, so they must go back before table_ changes.
  releaseAll();
  table_ = table;
}

const DeclRef& DeclarationRefList::at(std::size_t i) const {
  return i < entries_.size() ? entries_[i].ref : DeclRef::empty();
}

std::string DeclarationRefList::setNameAt(std::size_t i) const {
  return valid(i) ? table_->setNameOfRef(at(i)) : std::string();
}
int DeclarationRefList::kindAt(std::size_t i) const { return valid(i) ? table_->refKind(at(i)) : 0; }
std::string DeclarationRefList::commentAt(std::size_t i) const {
  return valid(i) ? table_->refComment(at(i)) : std::string();
}
std::string DeclarationRefList::nameAt(std::size_t i) const { return valid(i) ? table_->refName(at(i)) : std::string(); }
std::string DeclarationRefList::textAt(std::size_t i) const { return valid(i) ? table_->refText(at(i)) : std::string(); }
std::string DeclarationRefList::publicIdAt(std::size_t i) const {
  return valid(i) ? table_->refPublicId(at(i)) : std::string();
}
std::string DeclarationRefList::systemIdAt(std::size_t i) const {
  return valid(i) ? table_->refSystemId(at(i)) : std::string();
}
std::string DeclarationRefList::notationAt(std::size_t i) const {
  return valid(i) ? table_->refNotation(at(i)) : std::string();
}
// These queries answer false both for a missing entry and for a list without a table, so false
// alone does not show that the entry exists.
bool DeclarationRefList::isCurrentAt(std::size_t i) const { return valid(i) && table_->refIsCurrent(at(i)); }
bool DeclarationRefList::isLocalAt(std::size_t i) const { return valid(i) && table_->refIsLocal(at(i)); }
bool DeclarationRefList::isUndefinedAt(std::size_t i) const { return valid(i) && table_->refIsUndefined(at(i)); }
bool DeclarationRefList::isInternalAt(std::size_t i) const { return valid(i) && table_->refIsInternal(at(i)); }
bool DeclarationRefList::isExternalDataAt(std::size_t i) const {
  return valid(i) && table_->refIsExternalData(at(i));
}
bool DeclarationRefList::isExternalAt(std::size_t i) const { return valid(i) && table_->refIsExternal(at(i)); }
bool DeclarationRefList::isDefaultAt(std::size_t i) const { return valid(i) && table_->refIsDefault(at(i)); }
bool DeclarationRefList::isFromRulesSetsAt(std::size_t i) const {
  return valid(i) && table_->refIsFromRulesSets(at(i));
}
bool DeclarationRefList::isFromApplicationSetsAt(std::size_t i) const {
  return valid(i) && table_->refIsFromApplicationSets(at(i));
}
