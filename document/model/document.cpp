// Document: construction, rules, document type strings, queries and the
// small definers.
#include "document/model/document.h"

#include <cstring>
#include <new>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream_codec.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_registry.h"

namespace {

// The replacement text of an internal entity for a reference in a
// document's tree (what EntityRefNode asks through entity_text_lookup).
const char* document_entity_text(const DocNode* top, uint16_t id) {
  // The document is reached through the owner of the tree's root, so a subtree without a root, or
  // a root whose owner was cleared, gets null, as does an entity that is not internal.
  if (!top || top->nodeKind() != NodeKind::Root) return nullptr;
  const Document* doc = static_cast<const DocRootNode*>(top)->owner();
  if (!doc || !doc->entities().hasId(id) || !doc->entities().isInternal(id)) return nullptr;
  return doc->entities().text(id);
}

}  // namespace

// The tables hold a failure of their allocating constructors; it is
// delivered here, before anything needs the destructor.
Document::Document() : declaration_(SgmlDeclaration::defaultInstance()) {
  entity_text_lookup() = &document_entity_text;
  if (held_failure()) reraise_held_failure();
  makeRoot();
}

Document* Document::withRulesOf(const Document* other) {
  CompiledRules* rules = other ? other->rules() : nullptr;
  return rules ? withRules(rules) : new Document();
}

Document* Document::withRules(CompiledRules* rules) {
  auto* document = new Document();
  // When setting the rules fails, the half set up document is deleted and null is returned; its
  // destructor gives back whatever rules it had already taken.
  catch_frame([&] { document->setRules(rules); },
              [&] {
                roll_back([&] { delete document; });
                document = nullptr;
              });
  return document;
}

Document::Document(const Document& other)
    : PersistentObject(other),
      checker_(other.checker_),
      rules_(other.rules_),
      entities_(other.entities_),
      parameters_(other.parameters_),
      notations_(other.notations_),
      publicId_(other.publicId_),
      systemId_(other.systemId_),
      docTypeName_(other.docTypeName_),
      declaration_(other.declaration_) {
  utf8_ = other.utf8_;
  if (held_failure()) reraise_held_failure();
  // The rules pointer was only copied above. The copy needs a registry use of its own, because its
  // destructor releases one.
  retainRules(rules_);
  if (rules_) checker_.setRules(&rules_->elementRules());
  root_ = static_cast<DocRootNode*>(other.root_->clone());
  // Entity texts are looked up through the root's owner, so the cloned tree must name the copy and
  // not the document it was cloned from.
  root_->setOwner(this);
}

Document::~Document() {
  if (root_) {
    // With the owner cleared first, document_entity_text answers null for this tree while its
    // nodes are destroyed. The rules are released last, after the tree is gone.
    root_->setOwner(nullptr);
    root_->destroyTree();
  }
  delete formatCodec_;
  releaseRules();
}

ObjectBase* Document::clone() { return new Document(*this); }

void Document::makeRoot() {
  root_ = new DocRootNode(this);
}

// ---- rules and document type ----

// One more registry use; rules the registry does not hold are left alone.
void Document::retainRules(CompiledRules* rules) {
  if (!rules) return;
  RulesRegistry& registry = rules_registry();
  uint16_t slot = registry.slotOf(rules);
  if (slot != RulesRegistry::kNoSlot) registry.retainSlot(slot);
}

void Document::setRules(CompiledRules* rules) {
  // Setting the same rules again must do nothing: releasing them first could give up their last
  // use before they are retained again.
  if (rules == rules_) return;
  releaseRules();
  rules_ = rules;
  if (!rules_) return;
  retainRules(rules_);
  loadFromRules();
}

// The checker, the three tables and the declaration from the rules.
void Document::loadFromRules() {
  checker_.setRules(&rules_->elementRules());
  entities_.setEntitySets(&rules_->entitySets(), rules_->entitySets().parent());
  parameters_.setFallback(&rules_->parameterEntities());
  notations_.importFromRules(*rules_);
  // This replaces a declaration given earlier through setSgmlDeclaration, so a caller that wants
  // its own must set it after the rules.
  takeDeclaration(rules_->sgmlDeclaration());
}

void Document::releaseRules() {
  if (!rules_) return;
  // The tables and the checker point into the rules, so they are detached before the registry's
  // release, which may end the rules' life. rules_ is cleared at once, and a second call does
  // nothing. Imported notations and the declaration stay with the document.
  CompiledRules* rules = rules_;
  rules_ = nullptr;
  parameters_.setFallback(nullptr);
  entities_.attachEntitySets(nullptr, nullptr);
  checker_.setRules(nullptr);
  rules_registry().release(rules);
}

EditableRules* Document::elementRules() const { return rules_ ? &rules_->elementRules() : nullptr; }

void Document::takeDeclaration(const SgmlDeclaration& declaration) {
  declaration_ = declaration;
  // In SGML, NAMECASE ENTITY tells whether entity names are folded to one case, so the table is
  // case sensitive exactly when it is off.
  entities_.setCaseSensitive(!declaration_.record().namecaseEntity);
}

void Document::setSgmlDeclaration(const SgmlDeclaration& declaration) { takeDeclaration(declaration); }

void Document::setDocType(const char* name, const char* publicId, const char* systemId) {
  // Null and "" are kept apart: a null name hands the answers back to the rules, while an empty
  // one counts as set.
  auto copy = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
  docTypeName_ = copy(name);
  publicId_ = copy(publicId);
  systemId_ = copy(systemId);
}

const char* Document::docTypeName() const {
  if (docTypeName_) return docTypeName_->c_str();
  return rules_ ? rules_->identifier().docTypeName() : nullptr;
}

const char* Document::publicId() const {
  // The name decides for the identifiers too. With the name "memo" set and no public identifier,
  // the answer is null and not the rules' identifier; identifiers set without a name are not used.
  if (docTypeName_) return publicId_ ? publicId_->c_str() : nullptr;
  return rules_ ? rules_->identifier().publicId() : nullptr;
}

const char* Document::systemId() const {
  if (docTypeName_) return systemId_ ? systemId_->c_str() : nullptr;
  return rules_ ? rules_->identifier().systemId() : nullptr;
}

int Document::docTypeElement() const {
  const char* name = docTypeName();
  if (!rules_ || !name) return -1;
  return element_index_by_name(rules_->elementRules(), name);
}

// The old root comes back without an owner and is the caller's to destroy; the new one belongs to
// the document, whose destructor destroys its tree.
DocRootNode* Document::setRoot(DocRootNode* root) {
  DocRootNode* old = root_;
  if (old) old->setOwner(nullptr);
  root_ = root;
  if (root_) root_->setOwner(this);
  return old;
}

bool Document::setValidated(bool flag) {
  bool old = validated_ != 0;
  validated_ = flag ? 1 : 0;
  return old;
}

void Document::setAuxObject(ObjectStreamCodec* codec) {
  // The document owns the codec and deletes it. Handing in the one already held must change
  // nothing, or the pointer kept would be to a deleted object.
  if (codec == formatCodec_) return;
  delete formatCodec_;
  formatCodec_ = codec;
}

// ---- queries ----

bool Document::hasEditableAttributes(const DocNode* node) const {
  const EditableRules* rules = elementRules();
  if (!rules || !node || !node->isElement()) return false;
  int element = node->elementId();
  int first = rules->firstAttribute(element);
  int count = rules->attributeCount(element);
  // An element's attributes have consecutive indexes: first 4 and count 3 test 4, 5 and 6. A
  // negative first skips the loop, and one attribute that is not fixed is enough.
  for (int d = first; first >= 0 && d < first + count; ++d)
    if (rules->attributeDefaultKind(d) != default_kind::kFixed) return true;
  return false;
}

bool Document::isReadOnlyAt(const DocLocation* location) const {
  if (!location || !location->root()) return true;
  return !location->root()->isWritableAt(*location);
}

const std::vector<ElementUsage>& Document::elementUsage() {
  const EditableRules* rules = elementRules();
  if (!rules) return usage_;
  // Names and descriptions are filled in again only when the number of elements has changed;
  // otherwise just the counts start over. The list returned is the member itself, so the next call
  // overwrites its counts.
  if (usage_.size() != static_cast<size_t>(rules->elementCount())) {
    usage_.assign(static_cast<size_t>(rules->elementCount()), ElementUsage{});
    for (int e = 0; e < rules->elementCount(); ++e)
      usage_[static_cast<size_t>(e)] = ElementUsage{rules->elementName(e), 0, rules->elementDescription(e)};
  }
  for (ElementUsage& u : usage_) u.count = 0;
  // The walk starts after the root, so the root itself is not counted.
  for (DocNode* n = root_->nextInTreeWithin(root_); n; n = n->nextInTreeWithin(root_)) {
    if (n->nodeKind() != NodeKind::PlainElement && n->nodeKind() != NodeKind::Element) continue;
    int e = n->elementId();
    // The test keeps negative element numbers and those beyond the list from being used as an
    // index.
    if (e >= 0 && static_cast<size_t>(e) < usage_.size()) ++usage_[static_cast<size_t>(e)].count;
  }
  return usage_;
}

bool Document::addAddedElement(const char* name) {
  EditableRules* rules = elementRules();
  if (!rules || element_index_by_name(*rules, name) < 0) return false;
  return rules->addToAddedList(name);
}

bool Document::isAddedElement(int element) const {
  const EditableRules* rules = elementRules();
  return rules && rules->isAddedElement(element);
}

// ---- small definers ----

uint16_t Document::defineTextEntity(const char* name, const char* text) {
  uint16_t id = entities_.indexOf(name);
  // An entity already declared under this name keeps its definition, and the text given is
  // ignored; the caller just gets its id.
  if (id != EntityTable::kNone) return id;
  id = entities_.declare(name);
  // `this` serves only as a value that is not null: the call raises when the table gave no id.
  raise_if_null(id == EntityTable::kNone ? nullptr : this);
  entities_.defineInternal(id, EntityTable::Text, nullptr, text);
  return id;
}

uint16_t Document::defineParameterEntity(const char* name, const char* value) {
  uint16_t id = parameters_.indexOf(name);
  if (id != NameDictionary::kNone) return id;
  id = parameters_.declare(name);
  raise_if_null(id == NameDictionary::kNone ? nullptr : this);
  // If storing the value fails, the name declared just above is removed again, so that a later
  // call does not find it and return an entity without its value.
  catch_frame([&] { parameters_.setText(id, nullptr, value, 0); }, [&] { roll_back([&] { parameters_.remove(id); }); });
  return id;
}

void Document::removeEntity(uint16_t id) { entities_.remove(id); }

void Document::removeParameterEntity(uint16_t id) { parameters_.remove(id); }

void Document::removeParameterEntities(const uint16_t* ids) {
  // The list ends with kNone, which is not removed; a null list counts as empty.
  for (; ids && *ids != NameDictionary::kNone; ++ids) parameters_.remove(*ids);
}
