// ScriptRules: compiled rules that a script questions, the native object
// of the class `sgml-rules` (module "SLRules").  Each object holds one use
// of its rules in the registry and sits in the program-wide list of rules
// objects, which lets a closing window find the objects that are the only
// users left of its rules.
#pragma once

#include "document/model/entity_store.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/module.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

class CompiledRules;

class ScriptRules : public ObjectBase {
  DECLARESCRIPTOBJ("sgml-rules")
 public:
  // Takes the rules with the use the caller obtained for this object.
  explicit ScriptRules(CompiledRules* rules);
  ScriptRules(const ScriptRules&) = delete;
  ScriptRules& operator=(const ScriptRules&) = delete;
  // Gives the use back and leaves the list; destroys the twin.
  ~ScriptRules() override;

  // A new object with its twin on rules already loaded (one more use).
  static ScriptRules* forRules(CompiledRules& rules);
  // The newest object of the program-wide list, and the next older one.
  static ScriptRules* first();
  ScriptRules* next() const { return next_; }

  CompiledRules* rules() const { return rules_; }
  // Its own tables over the rules: the general entities of the rules'
  // sets ("#DEFAULT" as "NOT DEFINED"), an empty parameter-entity
  // dictionary falling back on the rules' table, the rules' notations.
  EntityTable& entities() { return entities_; }
  NameDictionary& parameterEntities() { return parameterEntities_; }
  EntityStore& notations() { return notations_; }
  const char* describe() override;

 private:
  CompiledRules* rules_ = nullptr;
  EntityTable entities_;
  NameDictionary parameterEntities_;
  EntityStore notations_;
  ScriptRules* next_ = nullptr;
  char description_[512] = {};
};

// The module "SLRules": the class `sgml-rules`.
extern const ModuleDescriptor rules_module;
