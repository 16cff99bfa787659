// EntityManager: the parser library's own entity definitions, the defaults
// behind the entity manager hooks.
//
// General entities live in sets: set 0 ("Rules File") holds the entities
// of the rules and of the document's own declarations; each external text
// entity opened in a strict parse gets the set named by its public
// identifier (else its system identifier, else ""), so that what it
// declares is kept apart.  A stack of active sets (set 0 at the bottom,
// never popped) chooses where new general entities go: the set on top.
// Parameter entities have one table of their own.
//
// Invariants:
//  - A name is defined at most once: in the parameter table, or for
//    general entities in all sets together (the first definition wins).
//  - `lookup` answers one description owned here, overwritten by the next
//    lookup; its texts stay valid until then.  An external text that was
//    read (`text` non-null, std::malloc'd) belongs to whoever takes it
//    over (`pushEntityText`); the manager frees one left behind at the
//    next lookup.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sgml/entity_description.h"

class EntityTable;

struct EntityDefinition {
  std::string name;
  int kind = entity_kind::kUndefined;
  std::string text;  // internal entities; for external ones the system identifier
  std::string publicId;
  std::string notation;
  bool hasPublicId = false;
  bool hasSystemId = false;
  bool hasNotation = false;
};

class EntityDefinitionTable {
 public:
  const EntityDefinition* find(const std::string& name) const;
  void add(EntityDefinition definition);
  std::size_t size() const { return definitions_.size(); }

 private:
  std::vector<EntityDefinition> definitions_;
  std::unordered_map<std::string, std::size_t> index_;
};

class EntityManager {
 public:
  EntityManager();
  EntityManager(const EntityManager&) = delete;
  EntityManager& operator=(const EntityManager&) = delete;
  ~EntityManager();

  // Set 0 "Rules File", empty tables, the set stack holding set 0.
  void reset();
  // Drops every set and table (reset makes them again).
  void free() { reset(); }

  // The three define hooks; false when the name was defined before.
  bool define(const char* name, bool parameter, const char* text, int kind);
  bool defineExternal(const char* name, const char* publicId, const char* systemId,
                      const char* notation, int kind, bool parameter);
  // Looks a general entity up in every set, else "#DEFAULT"; a parameter
  // entity in the parameter table.  Null when nothing is found.
  EntityDescription* lookup(const char* name, bool parameter);
  // The validation re-parse's lookup: a general entity of the document's
  // own table (its default entity for an undeclared name), into the same
  // description.  Parameter entities and unknown names answer null.
  EntityDescription* describeForParser(const EntityTable& table, const char* name, bool parameter);
  // The kind of a general entity (no "#DEFAULT" fallback), 0 when none.
  int entityKind(const char* name) const;

  // Sets of external text entities.
  void openEntitySet(const char* entityName, bool parameter);
  void closeEntitySet();
  // Whether a set was opened since the last call: the entity pushed next
  // owns it and closes it at its end.
  bool takeOpenedSet();
  int activeSet() const { return setStack_.back(); }
  int setCount() const { return static_cast<int>(sets_.size()); }
  const std::string& setName(int set) const { return sets_[static_cast<std::size_t>(set)].name; }
  std::size_t setSize(int set) const { return sets_[static_cast<std::size_t>(set)].table.size(); }
  int setStackDepth() const { return static_cast<int>(setStack_.size()); }

 private:
  struct EntitySet {
    std::string name;
    EntityDefinitionTable table;
  };
  const EntityDefinition* findGeneral(const std::string& name) const;
  const EntityDefinition* find(const std::string& name, bool parameter) const;
  EntityDefinitionTable& tableFor(bool parameter);
  void describe(const EntityDefinition& definition, bool parameter);
  void dropReadText();

  std::vector<EntitySet> sets_;
  std::vector<int> setStack_;
  bool setOpened_ = false;
  EntityDefinitionTable parameters_;

  // The program-wide description and the texts it points at.
  EntityDescription description_;
  std::string name_;
  std::string text_;
  std::string publicId_;
  std::string systemId_;
  std::string notation_;
};

// The parser's one entity manager.
EntityManager& entity_manager();

// Asks where the file of an external entity is ("Find the file"); answers
// a file name or null (sgml_services().chooseEntityFile; the default finds
// nothing).
using EntityFileChooser = const char* (*)(const char* entityName);
