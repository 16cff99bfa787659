// TagStringParser: reads a typed start tag ("<NAME A='v' B=\"w\">") or an
// entity reference ("&name;") against a document's rules and entity
// tables and keeps each one read as a TagStringItem: an element (pseudo
// elements such as ".COMMENT" included) with the patterns of its
// attribute values, or an entity.
//
// The items form a list, newest first.  The insert and change commands
// use the current item (the oldest until matching moves it); the find
// tools use the whole list as a chain of conditions on ancestors, oldest
// outermost: applyToAncestors offers a node's ancestors from the root
// down, applyNext moves the current item on when it matches a node
// entered, unwind moves it back when a node is left.
//
// Invariants:
//  - every item in the list is complete and valid: an item whose name the
//    rules or entity tables do not know, or whose attribute part failed,
//    is deleted before the error is reported, so a failed parse leaves
//    the list as it was;
//  - current is null or an item of the list; it is null only when the list
//    is empty or every item has been matched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/build/attribute_pattern_list.h"
#include "sgml/decl_ref.h"

class AttributeRules;
class DocNode;
class Document;
class ElementNode;

class TagStringItem {
 public:
  // Element numbers of the pseudo elements an item may name.
  static constexpr int kEntity = -1;
  static constexpr int kComment = -2;
  static constexpr int kProcessingInstruction = -3;
  static constexpr int kMarkedSection = -4;
  static constexpr int kCharacterReference = -6;

  TagStringItem(Document* document, std::string name) : document_(document), name_(std::move(name)) {}
  TagStringItem(const TagStringItem&) = delete;
  TagStringItem& operator=(const TagStringItem&) = delete;

  // An element item: a markup node of the same element number whose
  // attributes satisfy every pattern.  An entity item: a reference to its
  // entry of the document's own table.
  bool matches(const DocNode* node) const;
  bool isEntity() const { return element_ == kEntity; }
  bool isComment() const { return element_ == kComment; }
  bool isProcessingInstruction() const { return element_ == kProcessingInstruction; }
  bool isMarkedSection() const { return element_ == kMarkedSection; }
  bool isCharacterReference() const { return element_ == kCharacterReference; }
  bool isRealElement() const { return element_ >= 0; }
  bool matchedOnce() const { return matchCount_ == 1; }
  bool matchedAtAll() const { return matchCount_ != 0; }
  // Sets the element's attributes from the patterns' texts.
  void applyPatterns(ElementNode& element, const AttributeRules& rules) const;
  // The patterns' substitutions of their last matches run over the text.
  std::string substitute(const std::string& text) const;

  int element() const { return element_; }
  const DeclRef& entity() const { return entity_; }
  const std::string& name() const { return name_; }
  int32_t matchCount() const { return matchCount_; }
  AttributePatternList* patterns() const { return patterns_.get(); }
  TagStringItem* newer() const { return newer_; }
  TagStringItem* older() const { return older_; }

  // The names the find tools use.
  int attributeIndex() const { return element_; }
  // The entity is an entry of the document's own table.
  bool entityDefined() const { return entity_.origin == DeclRef::Local; }

 private:
  friend class TagStringParser;

  Document* document_;
  TagStringItem* newer_ = nullptr;
  TagStringItem* older_ = nullptr;
  int element_ = kEntity;
  DeclRef entity_;
  std::string name_;
  int32_t matchCount_ = 0;
  std::unique_ptr<AttributePatternList> patterns_;
};

// The find tools' name of an item.
using TagAttribute = TagStringItem;

class TagStringParser {
 public:
  explicit TagStringParser(Document* document) : document_(document) {}
  ~TagStringParser() { freeItems(); }
  TagStringParser(const TagStringParser&) = delete;
  TagStringParser& operator=(const TagStringParser&) = delete;

  // -1 on an error (errorMessage and errorOffset set); 0 when the text is
  // no tag (or the document has no rules); otherwise the characters read,
  // the closing ">" or ";" included.  With `onlyElements` an entity, or
  // any text but blanks that is no tag, is an error; without
  // `allowTrailing` text after the tag is.  `status`, when given, is 1,
  // and 0 when the attribute part failed.
  int parse(const char* text, bool onlyElements, bool allowTrailing, int* status = nullptr);
  void freeItems();

  const char* errorMessage() const { return error_; }
  long errorOffset() const { return errorOffset_; }
  TagStringItem* firstItem() const { return current_; }
  TagStringItem* newestItem() const { return newest_; }
  const char* currentName() const { return current_ ? current_->name_.c_str() : nullptr; }
  bool atEnd() const { return current_ == nullptr; }

  // Resets the counts and the current item, then offers the node's
  // ancestors from the root down and the node itself; true when every
  // item matched.
  bool applyToAncestors(const DocNode* node);
  // A node entered: the current item, when it matches, counts up and the
  // next newer item becomes current.  True when none is left; false too
  // without a current item.
  bool applyNext(const DocNode* node);
  // A node left: the item older than the current one (the newest without
  // one) counts down when it matches and, at zero, is current again.  True
  // when there is no current item.
  bool unwind(const DocNode* node);

  // The names the find tools use.
  bool applyAttributes(const DocNode* node) { return applyToAncestors(node); }
  bool matchAll(const DocNode* node) { return unwind(node); }
  TagStringItem* firstAttribute() const { return firstItem(); }
  const char* attributeText() const { return currentName(); }

  Document* document() const { return document_; }
  // Handed to each attribute pattern (pattern matching) and list (case
  // sensitive).
  uint8_t optionA = 0;
  uint8_t optionB = 1;

 private:
  int fail(const char* message, long offset);
  bool attributeError(const char* message, size_t offset);
  // A valid item for the name at the head of the list, or null.
  TagStringItem* addItem(const std::string& name, bool element);
  void dropNewest();
  // The attributes of the newest item in text[from, end); false on an
  // error (reported).
  bool parseAttributes(const char* text, size_t from, size_t end);

  Document* document_;
  TagStringItem* newest_ = nullptr;
  TagStringItem* current_ = nullptr;
  const char* error_ = nullptr;
  long errorOffset_ = -1;
  std::string input_;
};
