#include "document/build/rules_converter.h"

#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "sgml/decl_ref.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

namespace {

struct FailureSwitch {
  int countdown = 0;
  bool fired = false;
};

FailureSwitch& failure_switch() {
  static FailureSwitch s;
  return s;
}

// The test switch's failure, at the end of a build.
void maybe_fail_build() {
  FailureSwitch& s = failure_switch();
  if (s.countdown <= 0 || --s.countdown > 0) return;
  s.fired = true;
  raise_failure(&out_of_memory_failure());
}

}  // namespace

void set_converter_failure_at(int n) {
  failure_switch().countdown = n;
  failure_switch().fired = false;
}

bool converter_failure_fired() { return failure_switch().fired; }

void RulesConverter::run() {
  // Nothing to convert from: the document was read with its current rules.
  if (!document_.storedRules() || !document_.elementRules()) return;
  if (EntityTable* stored = document_.storedEntityTable()) {
    EntityTable& current = document_.entities();
    for (uint16_t i = stored->first(); stored->isValidIndex(i); i = stored->next(i)) {
      const char* name = stored->nameAt(i);
      if (name && *name && current.indexOf(name) == EntityTable::kNone) current.declare(name);
    }
  }
  forgetLostSetEntities();
  DocRootNode* root = document_.root();
  for (DocNode* node = root ? root->nextInTreeWithin(root) : nullptr; node; node = node->nextInTreeWithin(root)) {
    convertNode(node);
    if (failure_pending()) return;
  }
}

void RulesConverter::forgetLostSetEntities() {
  // An entry defined by the old rules' entity sets that the new sets lack
  // is declared nowhere now: it stays (references keep their entry) but
  // undefined, as the import leaves a reference to an unknown entity.
  EntityTable& current = document_.entities();
  for (uint16_t i = current.first(); current.isValidIndex(i); i = current.next(i)) {
    if (!current.isFromRulesSets(i)) continue;
    const char* name = current.nameAt(i);
    if (name && *name && current.findInRulesSets(name).origin == DeclRef::None) current.resetEntry(i);
  }
}

void RulesConverter::convertNode(DocNode* node) {
  if (!node || !node->isElement()) return;
  const EditableRules& stored = *document_.storedRules();
  const EditableRules& current = *document_.elementRules();
  const char* name = stored.elementName(node->elementId());
  int id = name ? current.elementIndexByName(name) : -1;
  if (id < 0) {
    std::string second = "The element type ";
    second.append(name ? name : "").append(" is present in the document, ");
    const char* lines[] = {"This document cannot be converted to the new rules.", second.c_str(),
                           "but not in the new rules.", nullptr};
    show_error_alert(lines);
    raise_failure(&cancel_failure());
    return;
  }
  auto* element = dynamic_cast<ElementNode*>(node);
  if (!element) {
    if (auto* plain = dynamic_cast<PlainElementNode*>(node)) plain->setElementId(id);
    return;
  }
  BuilderAttributeRules from(stored);
  BuilderAttributeRules to(current);
  // A failure while the list is built leaves the node as it was and ends
  // the conversion; the swap that follows cannot fail.
  ElementNode copy;
  copy.setElementId(id);
  copy.copyAttributesByName(*element, to, &from);
  maybe_fail_build();
  element->swapAttributes(copy);
  element->setElementId(id);
}
