/*
 * Holds entity definitions and answers lookups from them. A definition goes into the parameter
 * table or into the set on top of the stack, once a search has shown that the name is new. A
 * lookup copies the definition it finds into member strings and points the one shared description
 * at them, so each answer replaces the one before. Opening and closing sets moves the stack, while
 * a separate flag tells whether an opened set still waits for its entity to be pushed.
 */
#include "sgml/entity_manager.h"

#include <cstdlib>

#include "sgml/entity_table.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr const char* kRulesFileSet = "Rules File";
constexpr const char* kDefaultEntity = "#DEFAULT";

bool isExternalKind(int kind) { return kind >= entity_kind::kExternalText && kind <= entity_kind::kExternalSdata; }
}  // namespace


EntityManager& entity_manager() {
  static EntityManager manager;
  return manager;
}

const EntityDefinition* EntityDefinitionTable::find(const std::string& name) const {
  auto found = index_.find(name);
  return found == index_.end() ? nullptr : &definitions_[found->second];
}

void EntityDefinitionTable::add(EntityDefinition definition) {
  // Runs before the push, while the name is still unmoved and the size is still the index the new
  // entry will get.
  index_.emplace(definition.name, definitions_.size());
  definitions_.push_back(std::move(definition));
}

EntityManager::EntityManager() { reset(); }

EntityManager::~EntityManager() { dropReadText(); }

void EntityManager::reset() {
  // Must come first: the assignment to description_ below would lose the pointer to a text still
  // owned here.
  dropReadText();
  sets_.clear();
  sets_.push_back(EntitySet{kRulesFileSet, {}});
  setStack_.assign(1, 0);
  setOpened_ = false;
  parameters_ = EntityDefinitionTable();
  description_ = EntityDescription{};
}

const EntityDefinition* EntityManager::findGeneral(const std::string& name) const {
  // Searches closed sets too, since closing only pops the stack and leaves the table in place.
  for (const EntitySet& set : sets_)
    if (const EntityDefinition* d = set.table.find(name)) return d;
  return nullptr;
}

const EntityDefinition* EntityManager::find(const std::string& name, bool parameter) const {
  return parameter ? parameters_.find(name) : findGeneral(name);
}

EntityDefinitionTable& EntityManager::tableFor(bool parameter) {
  if (parameter) return parameters_;
  return sets_[static_cast<std::size_t>(setStack_.back())].table;
}

bool EntityManager::define(const char* name, bool parameter, const char* text, int kind) {
  if (!name || find(name, parameter)) return false;
  EntityDefinition d;
  d.name = name;
  d.kind = kind;
  d.text = text ? text : "";
  tableFor(parameter).add(std::move(d));
  return true;
}

bool EntityManager::defineExternal(const char* name, const char* publicId, const char* systemId,
                                   const char* notation, int kind, bool parameter) {
  if (!name || find(name, parameter)) return false;
  EntityDefinition d;
  d.name = name;
  d.kind = kind;
  // The flag keeps a null identifier apart from an empty one, as both are stored as "" in text;
  // describe turns it back into null.
  d.hasSystemId = systemId != nullptr;
  d.text = systemId ? systemId : "";
  d.hasPublicId = publicId != nullptr;
  d.publicId = publicId ? publicId : "";
  d.hasNotation = notation != nullptr;
  d.notation = notation ? notation : "";
  tableFor(parameter).add(std::move(d));
  return true;
}

int EntityManager::entityKind(const char* name) const {
  if (!name) return entity_kind::kUndefined;
  const EntityDefinition* d = findGeneral(name);
  return d ? d->kind : entity_kind::kUndefined;
}

// A text read for the previous lookup and never taken over.
void EntityManager::dropReadText() {
  // Tests external and not kind, because parameterEntityReference changes the kind of a file's
  // text to kText. An internal text points into text_ and must not be freed.
  if (description_.external && description_.text) std::free(description_.text);
  description_.text = nullptr;
}

void EntityManager::describe(const EntityDefinition& d, bool parameter) {
  dropReadText();
  description_ = EntityDescription{};
  // The copies keep the description valid when the tables grow or, as in describeForParser, when
  // the definition is a local.
  name_ = d.name;
  description_.name = name_.c_str();
  description_.kind = d.kind;
  description_.parameter = parameter ? 1 : 0;
  description_.external = isExternalKind(d.kind) ? 1 : 0;
  if (!description_.external) {
    text_ = d.text;
    description_.text = text_.data();
    description_.length = static_cast<std::int32_t>(text_.size());
    return;
  }
  publicId_ = d.publicId;
  systemId_ = d.text;
  notation_ = d.notation;
  description_.publicId = d.hasPublicId ? publicId_.c_str() : nullptr;
  description_.systemId = d.hasSystemId ? systemId_.c_str() : nullptr;
  description_.notation = d.hasNotation ? notation_.c_str() : nullptr;
}

EntityDescription* EntityManager::lookup(const char* name, bool parameter) {
  if (!name) return nullptr;
  const EntityDefinition* d = find(name, parameter);
  // An undeclared general entity is described under the name #DEFAULT, not the name asked for.
  if (!d && !parameter) d = findGeneral(kDefaultEntity);
  if (!d) return nullptr;
  describe(*d, parameter);
  return &description_;
}

void EntityManager::openEntitySet(const char* entityName, bool parameter) {
  const EntityDefinition* d = entityName ? find(entityName, parameter) : nullptr;
  std::string setName;
  if (d && d->hasPublicId)
    setName = d->publicId;
  else if (d && d->hasSystemId)
    setName = d->text;
  int index = -1;
  // With only set 0 present, a first entity with public identifier "P" adds set 1 and the stack
  // becomes 0, 1; opening "P" again later finds set 1 and goes on filling its table.
  for (std::size_t i = 0; i < sets_.size(); ++i)
    if (sets_[i].name == setName) index = static_cast<int>(i);
  if (index < 0) {
    sets_.push_back(EntitySet{setName, {}});
    index = static_cast<int>(sets_.size()) - 1;
  }
  setStack_.push_back(index);
  setOpened_ = true;
}

bool EntityManager::takeOpenedSet() {
  bool opened = setOpened_;
  setOpened_ = false;
  return opened;
}

void EntityManager::closeEntitySet() {
  if (setStack_.size() > 1) setStack_.pop_back();
}

EntityDescription* EntityManager::describeForParser(const EntityTable& table, const char* name, bool parameter) {
  if (parameter || !name) return nullptr;
  std::uint16_t i = table.indexOf(name);
  if (i == EntityTable::kNone || !table.isValidIndex(i)) i = table.defaultIndex();
  if (i == EntityTable::kNone || !table.isValidIndex(i)) return nullptr;
  EntityDefinition d;
  d.name = table.nameAt(i) ? table.nameAt(i) : name;
  d.kind = table.kind(i);
  auto text = [](const char* t) { return std::string(t ? t : ""); };
  if (EntityTable::isInternalKind(d.kind)) {
    d.text = text(table.text(i));
  } else {
    d.text = text(table.systemId(i));
    // Here an empty identifier counts as missing, unlike in defineExternal, where only null does.
    d.hasSystemId = table.systemId(i) && *table.systemId(i);
    d.publicId = text(table.publicId(i));
    d.hasPublicId = table.publicId(i) && *table.publicId(i);
    d.notation = text(table.notationName(i));
    d.hasNotation = EntityTable::isExternalDataKind(d.kind) && table.notationName(i) && *table.notationName(i);
  }
  describe(d, false);
  return &description_;
}
