// BuildTarget: what the document builder builds into: a tree under a root
// node, the general entity table and parameter entity dictionary the
// builder records declarations in, and the compiled rules of the document.
//
// The builder only ever inserts at the end of what it has built so far, at
// its insertion point (a text-bearing node and an offset in it); the
// target's insert operations keep the text-bearing invariant (one NUL
// placeholder per child) through the node's own structural operations.
//
// StandaloneTarget is the minimal document the builder, its tests and the
// tools use until documents provide these operations themselves: a
// text-bearing root, the two tables and the rules, whose use (taken by
// find_rules_file) it gives back to the registry when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CompiledRules;
class DocNode;
class EntityTable;
class NameDictionary;

class BuildTarget {
 public:
  virtual ~BuildTarget() = default;

  virtual DocNode* rootNode() = 0;
  virtual EntityTable& generalEntities() = 0;
  virtual NameDictionary& parameterEntities() = 0;
  virtual CompiledRules* compiledRules() = 0;
  // Attaches the rules (holding one use) and reloads the tables from them.
  virtual void setRules(CompiledRules* rules) = 0;
  virtual void setDocType(const char* name, const char* publicId, const char* systemId) = 0;
  // The document was read as UTF-8 and is to be written back as UTF-8.
  virtual void setUtf8(bool on) = 0;
  virtual bool isUtf8() const = 0;

  // The element index of the rules' document type name, -1 without rules.
  int docTypeElement();
  // Inserts the node as a child of the text-bearing `parent` at `offset`
  // and counts the entity uses in it.
  virtual void insertNodeAt(DocNode* parent, std::uint32_t offset, DocNode* node);
  // Inserts the text (no NULs) into the text-bearing `parent` at `offset`.
  virtual void insertTextAt(DocNode* parent, std::uint32_t offset, const char* text, std::uint32_t length);
};

class StandaloneTarget : public BuildTarget {
 public:
  // A document without rules (rules arrive through the DOCTYPE) or with them
  // (the caller's use is taken over).
  explicit StandaloneTarget(CompiledRules* rules = nullptr);
  ~StandaloneTarget() override;
  StandaloneTarget(const StandaloneTarget&) = delete;
  StandaloneTarget& operator=(const StandaloneTarget&) = delete;

  DocNode* rootNode() override { return root_.get(); }
  EntityTable& generalEntities() override { return *entities_; }
  NameDictionary& parameterEntities() override { return *parameters_; }
  CompiledRules* compiledRules() override { return rules_; }
  void setRules(CompiledRules* rules) override;
  void setDocType(const char* name, const char* publicId, const char* systemId) override;
  void setUtf8(bool on) override { utf8_ = on; }
  bool isUtf8() const override { return utf8_; }

  const std::string& docTypeName() const { return docTypeName_; }
  const std::string& publicId() const { return publicId_; }
  const std::string& systemId() const { return systemId_; }

 private:
  std::unique_ptr<DocNode> root_;
  std::unique_ptr<EntityTable> entities_;
  std::unique_ptr<NameDictionary> parameters_;
  CompiledRules* rules_ = nullptr;
  std::string docTypeName_;
  std::string publicId_;
  std::string systemId_;
  bool utf8_ = false;
};
