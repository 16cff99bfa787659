// CompiledRules: one loaded rules file as an object, shared by the
// documents that use it: the identity of the rules, the element rules, the
// SGML declaration, the general entity sets, the parameter entity names
// and the notations.
//
// Reading goes through the rules file reader, so a compiled-rules object
// holds only tables that passed every check of a rules file; a failed read
// leaves the object partly filled, and its owner destroys it.  The element
// name table is case-sensitive exactly when the declaration does not fold
// general names (NAMECASE GENERAL NO).
//
// The tables do not change after reading, except the element rules, which
// can gain elements, attributes and values at run time.  A copy shares the
// declaration's stored parts (they are immutable) and refers to the same
// entity-set files, loading their tables separately.
#pragma once

#include "libnvlocal/persistent_object.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_file.h"

class CompiledRules : public PersistentObject {
 public:
  // Empty tables and a copy of the default declaration; the entity sets'
  // parent list is the application's (may be null).
  explicit CompiledRules(EntitySetList* applicationSets = nullptr);
  CompiledRules(const CompiledRules& other);
  CompiledRules& operator=(const CompiledRules&) = delete;
  ~CompiledRules() override;
  ObjectBase* clone() override;

  // Reads a whole rules file from a stream positioned after its release
  // line.  True when read; otherwise the invalid file has been reported
  // and the failure raised (left pending without an armed frame).
  bool readFromStream(ObjectStream& stream);
  // Opens the file with its versioned-header check and reads it.
  bool readFromFile(const char* path);

  RulesIdentifier& identifier() { return contents_.identifier; }
  const RulesIdentifier& identifier() const { return contents_.identifier; }
  EditableRules& elementRules() { return elements_; }
  const EditableRules& elementRules() const { return elements_; }
  const SgmlDeclaration& sgmlDeclaration() const { return contents_.declaration; }
  EntitySetList& entitySets() { return contents_.entitySets; }
  const ParameterEntityTable& parameterEntities() const { return contents_.parameterEntities; }
  const NotationTable& notations() const { return contents_.notations; }
  const RulesHeader& header() const { return contents_.header; }

 private:
  void adoptElements();

  RulesFileContents contents_;  // its element section moves into elements_
  EditableRules elements_;
};
