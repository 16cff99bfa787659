/*
 * Both read functions fill contents_ through the rules file reader and then hand its element
 * section to elements_, so after a successful read the element rules live only there.
 */
#include "sgml/compiled_rules.h"

#include <utility>

CompiledRules::CompiledRules(EntitySetList* applicationSets) {
  contents_.declaration = SgmlDeclaration::defaultInstance();
  contents_.entitySets.setParent(applicationSets);
}

CompiledRules::CompiledRules(const CompiledRules& other)
    : PersistentObject(other), contents_(other.contents_), elements_(other.elements_) {
}

CompiledRules::~CompiledRules() = default;

ObjectBase* CompiledRules::clone() { return new CompiledRules(*this); }

void CompiledRules::adoptElements() {
  // Needs the declaration already read, because it decides how the adopted names compare.
  elements_.setCaseSensitive(!contents_.declaration.record().namecaseGeneral);
  elements_.adopt(std::move(contents_.elements));
  // A moved-from section has no promised content, so it is emptied explicitly.
  contents_.elements.clear();
}

bool CompiledRules::readFromStream(ObjectStream& stream) {
  if (!readRulesFile(stream, contents_)) return false;
  adoptElements();
  return true;
}

bool CompiledRules::readFromFile(const char* path) {
  if (!openRulesFile(path, contents_)) return false;
  adoptElements();
  return true;
}
