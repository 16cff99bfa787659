// BuildTarget: what the document builder builds into: a tree under a root
// node, the general entity table and parameter entity dictionary the
// builder records declarations in, the notation store that takes the
// document's own notation declarations, and the compiled rules of the
// document.
//
// The builder inserts at its insertion point, a DocLocation; the target's
// insert operations are the location's editing operations (which keep the
// live locations of the tree in step) plus the document's bookkeeping.
//
// StandaloneTarget is the minimal document the builder, its tests and the
// tools use until documents provide these operations themselves: a
// text-bearing root, the two tables and the rules, whose use (taken by
// find_rules_file) it gives back to the registry when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/writer/doc_writer.h"

class CompiledRules;
class Document;
class DocLocation;
class DocNode;
class DocRootNode;
class EntityStore;
class EntityTable;
class NameDictionary;

class BuildTarget {
 public:
  virtual ~BuildTarget() = default;

  virtual DocNode* rootNode() = 0;
  virtual EntityTable& generalEntities() = 0;
  virtual NameDictionary& parameterEntities() = 0;
  // The notation declarations the document keeps.
  virtual EntityStore& notations() = 0;
  virtual CompiledRules* compiledRules() = 0;
  // Attaches the rules (holding one use) and reloads the tables from them.
  virtual void setRules(CompiledRules* rules) = 0;
  virtual void setDocType(const char* name, const char* publicId, const char* systemId) = 0;
  // The document was read as UTF-8 and is to be written back as UTF-8.
  virtual void setUtf8(bool on) = 0;
  virtual bool isUtf8() const = 0;

  // The element index of the document type name, -1 without rules.
  virtual int docTypeElement();
  // Inserts the node at the location and counts the entity uses in it.
  virtual void insertNodeAt(DocLocation& at, DocNode* node);
  // Counts the uses of a node inserted without insertNodeAt (entity
  // reference: its entity; marked section: its parameter entities).
  virtual void countUses(DocNode* node);
  // What a writer reads of this document (its text for a re-parse).
  virtual WriterDocument writerDocument() = 0;
  // The rules gained an element or attribute during the parse.
  virtual void rulesExtended() {}
  // Inserts the text (no NULs) at the location and extends the location
  // over it.
  virtual void insertTextAt(DocLocation& at, const char* text, std::uint32_t length);
};

class StandaloneTarget : public BuildTarget {
 public:
  // A document without rules (rules arrive through the DOCTYPE) or with them
  // (the caller's use is taken over).
  explicit StandaloneTarget(CompiledRules* rules = nullptr);
  ~StandaloneTarget() override;
  StandaloneTarget(const StandaloneTarget&) = delete;
  StandaloneTarget& operator=(const StandaloneTarget&) = delete;

  DocNode* rootNode() override;
  EntityTable& generalEntities() override { return *entities_; }
  NameDictionary& parameterEntities() override { return *parameters_; }
  EntityStore& notations() override { return *notations_; }
  CompiledRules* compiledRules() override { return rules_; }
  void setRules(CompiledRules* rules) override;
  void setDocType(const char* name, const char* publicId, const char* systemId) override;
  void setUtf8(bool on) override { utf8_ = on; }
  bool isUtf8() const override { return utf8_; }

  WriterDocument writerDocument() override;
  const std::string& docTypeName() const { return docTypeName_; }
  const std::string& publicId() const { return publicId_; }
  const std::string& systemId() const { return systemId_; }
  // Hands the tree to the caller; the target is left without one, fit only
  // to be destroyed (a tool that exits right after may keep the tree).
  std::unique_ptr<DocRootNode> releaseRoot();

 private:
  std::unique_ptr<DocRootNode> root_;
  std::unique_ptr<EntityTable> entities_;
  std::unique_ptr<NameDictionary> parameters_;
  std::unique_ptr<EntityStore> notations_;
  CompiledRules* rules_ = nullptr;
  std::string docTypeName_;
  std::string publicId_;
  std::string systemId_;
  bool utf8_ = false;
};

// A Document as the builder's target: its root, tables and rules; the
// builder's insertions go through the document's counted editing.
class DocumentTarget : public BuildTarget {
 public:
  explicit DocumentTarget(Document& document) : document_(document) {}

  DocNode* rootNode() override;
  EntityTable& generalEntities() override;
  NameDictionary& parameterEntities() override;
  EntityStore& notations() override;
  CompiledRules* compiledRules() override;
  // The document takes its own use; the finder's use is given back.
  void setRules(CompiledRules* rules) override;
  void setDocType(const char* name, const char* publicId, const char* systemId) override;
  // The flag is the document's, so it outlives the target.
  void setUtf8(bool on) override;
  bool isUtf8() const override;
  int docTypeElement() override;
  void insertNodeAt(DocLocation& at, DocNode* node) override;
  void countUses(DocNode* node) override;
  WriterDocument writerDocument() override;
  // The document's rules checker takes the extended rules.
  void rulesExtended() override;
  Document& document() { return document_; }

 private:
  Document& document_;
};

// What the writer reads of what the builder built: the target's tree,
// tables and rules, its own document type strings (a standalone target's)
// or else those of its rules, and its UTF-8 flag.
WriterDocument writer_document_of(BuildTarget& target);
