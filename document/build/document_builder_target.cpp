/*
 * Gives a parse the place its results go: a node tree, tables of entities and notations, and the
 * rules in force. A standalone target owns all of these itself, while a document target passes
 * each request on to an existing document. Setting the rules also connects the standalone tables
 * to them, so declarations from the rules can be found beside the document's own. Inserting a node
 * also counts the entities it uses. When the parse is over, the writer is handed a set of pointers
 * into the target, which must outlive them.
 */
#include "document/build/document_builder_target.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/model/entity_store.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "document/rules/rules_checker.h"
#include "document/tree/text_node.h"
#include "sgml/compiled_rules.h"
#include "sgml/html_rules.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "sgml/rules_registry.h"

int BuildTarget::docTypeElement() {
  // Answers -1 without rules or when the rules name no document type.
  CompiledRules* rules = compiledRules();
  if (!rules) return -1;
  const char* name = rules->identifier().docTypeName();
  return name ? rules->elementRules().elementIndexByName(name) : -1;
}

// The node is inserted before its uses are counted, so a failed insertion that raises leaves the
// counts alone.
void BuildTarget::insertNodeAt(DocLocation& at, DocNode* node) {
  at.insertNode(node);
  countUses(node);
}

// Counts for this one node and does not go into its children. An entity reference adds one use; a
// marked section adds one for each parameter entity in its list, so a list naming two adds two.
void BuildTarget::countUses(DocNode* node) {
  if (node->nodeKind() == NodeKind::EntityRef)
    generalEntities().retain(static_cast<EntityRefNode*>(node)->entityId());
  if (node->nodeKind() != NodeKind::MarkedSection) return;
  auto* section = static_cast<MarkedSectionNode*>(node);
  for (std::uint32_t i = 0; i < section->parameterCount(); ++i) parameterEntities().addUse(section->parameterAt(i));
}

void BuildTarget::insertTextAt(DocLocation& at, const char* text, std::uint32_t length) {
  if (length == 0) return;
  at.insertText(text, length);
}

StandaloneTarget::StandaloneTarget(CompiledRules* rules)
    : root_(std::make_unique<DocRootNode>()),
      entities_(std::make_unique<EntityTable>()),
      parameters_(std::make_unique<NameDictionary>()),
      notations_(std::make_unique<EntityStore>()) {
  // Comes after the members are made, because setRules fills the tables. The target takes over the
  // caller's reference to the rules.
  if (rules) setRules(rules);
}

StandaloneTarget::~StandaloneTarget() {
  // The tree goes while the rules are still held; only then is the reference given back.
  root_.reset();
  if (rules_) rules_registry().release(rules_);
}

DocNode* StandaloneTarget::rootNode() { return root_.get(); }

// The caller becomes the owner of the tree, and rootNode() answers null from then on.
std::unique_ptr<DocRootNode> StandaloneTarget::releaseRoot() { return std::move(root_); }

void StandaloneTarget::setRules(CompiledRules* rules) {
  if (rules_ == rules) return;
  if (rules_) rules_registry().release(rules_);
  rules_ = rules;
  if (!rules) return;
  // The entity and parameter tables are given addresses inside the rules, so the rules must stay
  // held as long as the tables are in use. Notations are imported into the store instead, where
  // recordNotations finds them already defined.
  entities_->setEntitySets(&rules->entitySets(), nullptr);
  parameters_->setFallback(&rules->parameterEntities());
  notations_->importFromRules(*rules);
}

void StandaloneTarget::setDocType(const char* name, const char* publicId, const char* systemId) {
  docTypeName_ = name ? name : "";
  publicId_ = publicId ? publicId : "";
  systemId_ = systemId ? systemId : "";
}

// The pointers are borrowed, so the result is good only while the target lives and its tree, rules
// and type strings stay unchanged.
WriterDocument StandaloneTarget::writerDocument() {
  WriterDocument d;
  d.root = root_.get();
  d.rules = rules_ ? &rules_->elementRules() : nullptr;
  d.entities = entities_.get();
  d.parameters = parameters_.get();
  d.notations = notations_.get();
  d.declaration = rules_ ? &rules_->sgmlDeclaration() : nullptr;
  d.doc_type_name = docTypeName_.empty() ? nullptr : docTypeName_.c_str();
  d.public_id = publicId_.empty() ? nullptr : publicId_.c_str();
  d.system_id = systemId_.empty() ? nullptr : systemId_.c_str();
  d.utf8 = utf8_;
  d.html = rules_are_html(rules_);
  return d;
}

// ---- what the writer reads of a target ----

WriterDocument writer_document_of(BuildTarget& target) {
  WriterDocument doc;
  doc.root = target.rootNode();
  CompiledRules* rules = target.compiledRules();
  doc.rules = rules ? &rules->elementRules() : nullptr;
  doc.entities = &target.generalEntities();
  doc.parameters = &target.parameterEntities();
  doc.notations = &target.notations();
  doc.declaration = rules ? &rules->sgmlDeclaration() : nullptr;
  doc.html = rules_are_html(rules);
  // The document's own type strings, else those of its rules.
  auto* standalone = dynamic_cast<StandaloneTarget*>(&target);
  if (standalone && !standalone->docTypeName().empty()) {
    doc.doc_type_name = standalone->docTypeName().c_str();
    doc.public_id = standalone->publicId().c_str();
    doc.system_id = standalone->systemId().c_str();
  } else if (rules) {
    doc.doc_type_name = rules->identifier().docTypeName();
    doc.public_id = rules->identifier().publicId();
    doc.system_id = rules->identifier().systemId();
  }
  doc.utf8 = target.isUtf8();
  return doc;
}

// ---- a Document as the target ----

DocNode* DocumentTarget::rootNode() { return document_.root(); }
EntityTable& DocumentTarget::generalEntities() { return document_.entities(); }
NameDictionary& DocumentTarget::parameterEntities() { return document_.parameterEntities(); }
EntityStore& DocumentTarget::notations() { return document_.notations(); }
CompiledRules* DocumentTarget::compiledRules() { return document_.rules(); }

void DocumentTarget::setRules(CompiledRules* rules) {
  // The document receives the rules before the caller's reference is released; in the other order
  // they could be gone by the time it takes them.
  document_.setRules(rules);
  if (rules) rules_registry().release(rules);
}

void DocumentTarget::setDocType(const char* name, const char* publicId, const char* systemId) {
  document_.setDocType(name, publicId, systemId);
}

void DocumentTarget::setUtf8(bool on) { document_.setUtf8(on); }
bool DocumentTarget::isUtf8() const { return document_.isUtf8(); }

int DocumentTarget::docTypeElement() { return document_.docTypeElement(); }
void DocumentTarget::insertNodeAt(DocLocation& at, DocNode* node) { document_.insertNodeAt(at, node); }
void DocumentTarget::countUses(DocNode* node) { document_.addNodeUses(node); }

void DocumentTarget::rulesExtended() {
  // The rules object is the same but its contents have grown, so the checker is given the rules
  // again. Without rules there is nothing to do.
  if (CompiledRules* rules = document_.rules()) document_.rulesChecker().setRules(&rules->elementRules());
}

WriterDocument DocumentTarget::writerDocument() { return WriterDocument::of(document_); }
