/*
 * Supplies the insertions a document builder makes and a minimal document to make them in.
 * Insertions go through a DocLocation, and inserting an entity reference also counts one use in
 * the general entity table. The standalone target owns its tree and tables but holds its rules as
 * a registry use, given back when they are replaced or the target is destroyed.
 */
#include "document/document_builder_target.h"

#include "document/doc_location.h"
#include "document/doc_root_node.h"
#include "document/reference_nodes.h"
#include "document/text_node.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "sgml/rules_registry.h"

int BuildTarget::docTypeElement() {
  CompiledRules* rules = compiledRules();
  if (!rules) return -1;
  const char* name = rules->identifier().docTypeName();
  // Rules that name no document type answer -1, like missing rules.
  return name ? rules->elementRules().elementIndexByName(name) : -1;
}

void BuildTarget::insertNodeAt(DocLocation& at, DocNode* node) {
  at.insertNode(node);
  if (node->nodeKind() == NodeKind::EntityRef)
    generalEntities().retain(static_cast<EntityRefNode*>(node)->entityId());
}

void BuildTarget::insertTextAt(DocLocation& at, const char* text, std::uint32_t length) {
  if (length == 0) return;
  at.insertText(CountedString(text, length));
}

StandaloneTarget::StandaloneTarget(CompiledRules* rules)
    : root_(std::make_unique<DocRootNode>()),
      entities_(std::make_unique<EntityTable>()),
      parameters_(std::make_unique<NameDictionary>()) {
  if (rules) setRules(rules);
}

StandaloneTarget::~StandaloneTarget() {
  // The tree goes first, while the rules are still held.
  root_.reset();
  if (rules_) rules_registry().release(rules_);
}

DocNode* StandaloneTarget::rootNode() { return root_.get(); }

void StandaloneTarget::setRules(CompiledRules* rules) {
  if (rules_ == rules) return;
  if (rules_) rules_registry().release(rules_);
  rules_ = rules;
  if (!rules) return;
  entities_->setEntitySets(&rules->entitySets(), nullptr);
  parameters_->setFallback(&rules->parameterEntities());
}

void StandaloneTarget::setDocType(const char* name, const char* publicId, const char* systemId) {
  docTypeName_ = name ? name : "";
  publicId_ = publicId ? publicId : "";
  systemId_ = systemId ? systemId : "";
}
