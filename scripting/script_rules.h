// ScriptRules: compiled rules that a script questions, the native object
// of the class `sgml-rules` (module "SLRules").  Each object holds one use
// of its rules in the registry and sits in the program-wide list of rules
// objects, which lets a closing window find the objects that are the only
// users left of its rules.
#pragma once

#include "libnvlocal/script_obj.h"
#include "libpsi/module.h"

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
  const char* describe() override;

 private:
  CompiledRules* rules_ = nullptr;
  ScriptRules* next_ = nullptr;
  char description_[512] = {};
};

// The module "SLRules": the class `sgml-rules`.
extern const ModuleDescriptor rules_module;
