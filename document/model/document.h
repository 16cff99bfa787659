// Document: the document model: the tree under its root, the compiled
// rules it was made for, its own copies of the entity and notation
// declarations, the rules checker, the document type strings and the
// validated flag.
//
// Invariants:
//  - the root is a DocRootNode owned by this document (its owner pointer
//    names it);
//  - with rules, the registry counts one use for this document, released
//    by the destructor or releaseRules;
//  - use counts are exact: every entity reference in the tree counts one
//    use of its general entity, every marked section one use of each of its
//    parameter entities.  The editing operations below keep that true:
//    deleting a range releases the uses of everything inside it; a marked
//    section's own parameter uses go only when the section itself goes.
//  - an entity entry is hidden only when it came in with a transfer
//    (marked) and no use is left; a referenced declaration stays visible.
//  - moving content between documents transfers the declarations it uses;
//    a transfer that fails part way puts both documents back as they were.
//
// Stored form (write): the element rules part (its own length first), the
// SGML declaration record's byte size and the record, the general entity
// table, the parameter dictionary, the notation store, the tree, a flags
// word (bit 0 validated, bit 1 document type strings follow), the strings
// as a length (-1 for null) and bytes, the rules-checking mode, ten
// reserved words.  Integers are 32-bit little-endian.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/model/entity_store.h"
#include "document/rules/rules_checker.h"
#include "libnvlocal/persistent_object.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "sgml/sgml_declaration.h"

class CompiledRules;
class DocLocation;
class DocNode;
class DocRootNode;
class EditableRules;
class MarkedSectionNode;
class ObjectStreamCodec;

struct ElementUsage {
  const char* name = nullptr;
  uint32_t count = 0;
  const char* description = nullptr;
};

class Document : public PersistentObject {
 public:
  // No rules, empty tables, the default SGML declaration, a new root.
  Document();
  // As above, with the rules (one more registry use).
  static Document* withRules(CompiledRules* rules);
  // An empty scratch document under the rules of `other`; a plain one when
  // it has none (or there is no `other`).
  static Document* withRulesOf(const Document* other);
  // Copies checker, rules reference, the three tables, the declaration and
  // the document type strings; the root starts empty.
  Document(const Document& other);
  Document& operator=(const Document&) = delete;
  ~Document() override;
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // A copy of the whole tree when the rules are the same (or equal by
  // identifier); otherwise the out-of-memory failure.
  virtual Document* cloneIfSameRules(CompiledRules* rules);

  // ---- rules and document type ----
  void setRules(CompiledRules* rules);
  void releaseRules();
  CompiledRules* rules() const { return rules_; }
  EditableRules* elementRules() const;
  void setDocType(const char* name, const char* publicId, const char* systemId);
  const char* docTypeName() const;
  const char* publicId() const;
  const char* systemId() const;
  int docTypeElement() const;
  const SgmlDeclaration& sgmlDeclaration() const { return declaration_; }
  void setSgmlDeclaration(const SgmlDeclaration& declaration);
  EditableRules* storedRules() const { return storedRules_.get(); }
  EntityTable* storedEntityTable() const { return storedEntities_.get(); }
  DocRootNode* root() const { return root_; }
  // Takes the new root (owned from now on) and answers the previous one.
  DocRootNode* setRoot(DocRootNode* root);
  bool validated() const { return validated_ != 0; }
  // The document was imported from UTF-8 and is written back so.  Held in
  // memory only: not part of the stored form.
  bool isUtf8() const { return utf8_; }
  void setUtf8(bool on) { utf8_ = on; }
  bool setValidated(bool flag);
  ObjectStreamCodec* auxObject() const { return formatCodec_; }
  void setAuxObject(ObjectStreamCodec* codec);

  EntityTable& entities() { return entities_; }
  const EntityTable& entities() const { return entities_; }
  NameDictionary& parameterEntities() { return parameters_; }
  const NameDictionary& parameterEntities() const { return parameters_; }
  EntityStore& notations() { return notations_; }
  const EntityStore& notations() const { return notations_; }

  // ---- rules checker ----
  RulesChecker& rulesChecker() { return checker_; }
  const RulesChecker& rulesChecker() const { return checker_; }
  // 0 off, 1 on, 2 validating.
  int checkingMode() const { return checker_.mode(); }
  void setCheckingMode(int mode) { checker_.setMode(mode); }
  void toggleChecking() { checker_.toggle(); }

  // ---- queries ----
  bool hasEditableAttributes(const DocNode* node) const;
  bool isReadOnlyAt(const DocLocation* location) const;
  const std::vector<ElementUsage>& elementUsage();
  bool addAddedElement(const char* name);
  bool isAddedElement(int element) const;

  // ---- small definers ----
  uint16_t defineTextEntity(const char* name, const char* text);
  uint16_t defineParameterEntity(const char* name, const char* value);
  void removeEntity(uint16_t id);
  void removeParameterEntity(uint16_t id);
  // A list ended by 0xFFFF.
  void removeParameterEntities(const uint16_t* ids);

  // ---- entity use counting ----
  void addEntityUse(uint16_t id);
  void releaseEntityUse(uint16_t id);
  void addParameterEntityUse(uint16_t id);
  void releaseParameterEntityUse(uint16_t id);
  // One node's own uses (entity reference or marked section).
  void addNodeUses(const DocNode* node);
  void releaseNodeUses(const DocNode* node);
  // Every node below top (top excluded).
  void addSubtreeEntityUses(const DocNode* top);
  void releaseSubtreeEntityUses(const DocNode* top);
  // The range's children and everything below them.
  void addRangeUses(const DocLocation& location);
  void releaseRangeUses(const DocLocation& location);

  // ---- editing through locations, with counting ----
  void insertNodeAt(DocLocation& location, DocNode* node);
  void insertTextAt(DocLocation& location, const char* text);
  void insertSubtree(DocLocation& location, DocNode* fragment);
  void surroundRange(DocLocation& location, DocNode* wrapper);
  void extractRangeInto(DocLocation& location, DocNode* target);
  // Each answers the node it took out, detached and empty (the caller
  // destroys or reuses it).
  DocNode* joinAt(DocLocation& location);
  DocNode* unwrapAt(DocLocation& location);
  void deleteAt(DocLocation& location);
  // These answer the old node, detached (the caller owns it).
  DocNode* replaceNodeCounted(DocLocation& location, DocNode* node);
  DocNode* swapNodeAt(DocLocation& location, DocNode* node);
  DocNode* transplantNodeAt(DocLocation& location, DocNode* node);
  void splitAtCounted(DocLocation& location, DocNode* newNode);
  void joinAndReinsert(DocLocation& a, DocLocation& b, Document* other);
  void unwrapAndReinsert(DocLocation& a, DocLocation& b, Document* other);
  void rewrapRange(DocLocation& a, DocLocation& b, Document* other);
  void rewrapAsSplit(DocLocation& a, DocLocation& b, Document* other);
  void moveRangeTo(DocLocation& location, DocLocation& target, Document* other);
  void swapRanges(DocLocation& a, DocLocation& b, Document* other);
  void replaceNodeFrom(DocLocation& a, DocLocation& b, Document* other);
  void exchangeMarkedSectionParameters(DocLocation& a, DocLocation& b, Document* other);

  // ---- copies between documents ----
  Document* copyRange(DocLocation& location, const DocLocation* inner, DocLocation* out);
  Document* fromNode(const MarkedSectionNode* section);
  void insertDocument(DocLocation& location, Document* other);
  // The general entity ids the last insertDocument added, ended by 0xFFFF;
  // empty when it added none.  Forgets them.
  static std::vector<uint16_t> takeAddedEntities();

  // Copies the declarations used by the nodes from first up to end (not
  // included; null: to the end of first's tree) in document order from
  // source into target, points the nodes at the target's entries, counts
  // the uses in target and releases them in source as asked.  A failure
  // puts everything back and passes on.
  static void transferDeclarations(Document& source, DocNode* first, DocNode* end, Document& target,
                                   bool releaseInSource, bool countInTarget);

  // Reads the element rules part into the stored rules, then the document
  // from the start of its record, keeping a copy of the entity table.
  void readStoredRules(ObjectStream& stream);

  // ---- the typing run (document_typing.cpp) ----
  // Typed text goes into a text-bearing node in place, before the first of
  // two adjacent typing markers, one character at a time through a
  // location, so that every live location follows each character.  The
  // run's text grows with the node's own text: there is no buffer of fixed
  // size to fill up.  At most one run is open; none survives a command.
  //
  // Opens the run at the offset: answers the distance of the markers plus
  // one (1: the markers are adjacent).
  uint32_t beginTypingRun(DocNode* node, uint32_t offset);
  // Writes the character at the write position; answers the length of the
  // text it had to insert first (always 0: nothing is reserved).
  uint32_t typeInRun(char character);
  // Erases the character before the write position and answers it (-1:
  // no character of the text stands there).  `passedStart` is false when
  // the character was there before the run (the run start moves back).
  int backspaceInRun(bool& passedStart);
  // Takes the markers out and answers the number of characters typed.
  uint32_t endTypingRun();
  void setRunMarkerOwner(const void* owner) { runOwner_ = owner; }
  const void* runMarkerOwner() const { return runOwner_; }
  bool typingRunOpen() const { return runFirst_ != nullptr; }
  // The node the run types into and the write position in it.
  DocNode* runNode() const;
  uint32_t runPosition() const;
  // Where the run's typed text begins, and its length.
  uint32_t runStart() const { return runStart_; }
  uint32_t runCount() const { return runCount_; }

 private:
  static void retainRules(CompiledRules* rules);
  Document& targetOf(Document* other);
  DocNode* takeNodeOut(DocLocation& location, Document& target, bool join);
  void putNodeBack(DocNode* node, const struct TakenNodePlace& place, Document& target);
  void takeDeclarationsBack(DocNode* node, Document& target);
  void reinsertNode(DocLocation& a, Document& target, bool join, const std::function<void(DocNode*)>& place_in);
  void swapRangesAcross(DocLocation& a, DocLocation& b, Document& target);
  void loadFromRules();
  void takeDeclaration(const SgmlDeclaration& declaration);
  void makeRoot();

  DocRootNode* root_ = nullptr;
  RulesChecker checker_;
  CompiledRules* rules_ = nullptr;
  EntityTable entities_;
  NameDictionary parameters_;
  EntityStore notations_;
  ObjectStreamCodec* formatCodec_ = nullptr;
  std::vector<ElementUsage> usage_;
  uint8_t validated_ = 0;
  bool utf8_ = false;
  std::unique_ptr<EditableRules> storedRules_;
  std::unique_ptr<EntityTable> storedEntities_;
  DocNode* runFirst_ = nullptr;
  DocNode* runSecond_ = nullptr;
  uint32_t runStart_ = 0;
  uint32_t runCount_ = 0;
  const void* runOwner_ = nullptr;
  std::optional<std::string> publicId_;
  std::optional<std::string> systemId_;
  std::optional<std::string> docTypeName_;
  SgmlDeclaration declaration_;
};
