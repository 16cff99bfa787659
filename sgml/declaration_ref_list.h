// DeclarationRefList: an ordered list of entity references bound to one
// entity table, filled scope by scope (the table itself, a set of the
// rules file, a set of the application), answering each entry's
// properties through the table.
//
// Invariants:
//  - every entry that points into an entity set holds one use of that set
//    (taken when the entry was placed), given back when the entry leaves
//    the list (removeRef, releaseAll, rebind, destruction);
//  - entries keep the order the insertion-position hook gives them; the
//    base hook keeps the order in which they were added.
// The table is not owned and must outlive the list's entries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sgml/decl_ref.h"

class EntityTable;

class DeclarationRefList {
 public:
  explicit DeclarationRefList(EntityTable* table, std::size_t initialCapacity = 5);
  DeclarationRefList(const DeclarationRefList& other);  // the copy holds its own set uses
  DeclarationRefList& operator=(const DeclarationRefList&) = delete;
  virtual ~DeclarationRefList();
  virtual DeclarationRefList* clone() const;

  // Appends every entity of the scope (origin 1: the table's entities in
  // name order; 2 or 3: the set's entities in the set's order).  A failure
  // (out of memory) ends the fill with the entries placed so far.
  void fillFrom(const DeclRef& scope);
  // Removes every entry of the reference's scope (same origin and set).
  void removeRef(const DeclRef& scope);
  void releaseAll();
  void rebind(EntityTable* table);

  std::size_t count() const { return entries_.size(); }
  EntityTable* table() const { return table_; }
  // The entry (the empty reference out of range).
  const DeclRef& at(std::size_t i) const;

  std::string setNameAt(std::size_t i) const;
  int kindAt(std::size_t i) const;
  std::string commentAt(std::size_t i) const;
  std::string nameAt(std::size_t i) const;
  std::string textAt(std::size_t i) const;
  std::string publicIdAt(std::size_t i) const;
  std::string systemIdAt(std::size_t i) const;
  std::string notationAt(std::size_t i) const;
  bool isCurrentAt(std::size_t i) const;
  bool isLocalAt(std::size_t i) const;
  bool isUndefinedAt(std::size_t i) const;
  bool isInternalAt(std::size_t i) const;
  bool isExternalDataAt(std::size_t i) const;
  bool isExternalAt(std::size_t i) const;
  bool isDefaultAt(std::size_t i) const;
  bool isFromRulesSetsAt(std::size_t i) const;
  bool isFromApplicationSetsAt(std::size_t i) const;

 protected:
  // Where a newly appended entry (at `appended`) belongs; a position
  // outside the list drops it.
  virtual std::ptrdiff_t insertionPosition(std::ptrdiff_t appended) { return appended; }

 private:
  struct Entry {
    DeclRef ref;
    bool holdsSet = false;
  };
  void place(const DeclRef& ref);
  void releaseEntry(Entry& entry);
  bool valid(std::size_t i) const { return table_ && i < entries_.size(); }

  EntityTable* table_;
  std::vector<Entry> entries_;
};
