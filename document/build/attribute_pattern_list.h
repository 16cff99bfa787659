// AttributePatternList: the attribute conditions of one element type, each
// an attribute (its definition index in the rules) with a regular
// expression compiled from a value.  A tag typed with attributes, or an
// element of a structure example, becomes one list: it tests an element
// (every attribute has a specified value that the pattern matches whole),
// sets the values on a new element, and substitutes the last matches into
// a replacement text.
//
// Invariants:
//  - items hold compiled patterns only, in the order added; the last
//    pattern that did not compile is kept apart for its error;
//  - an item's case rule comes from its attribute's declared value: a
//    character-data value ignores case unless the list is case sensitive,
//    entity-valued ones follow the SGML declaration's entity-name folding,
//    the others its general-name folding.
#pragma once

#include <memory>
#include <string>
#include <vector>

class AttributeRules;
class Document;
class ElementNode;
class RegExp;

class AttributePatternList {
 public:
  AttributePatternList(Document* document, int element);
  ~AttributePatternList();
  AttributePatternList(const AttributePatternList&) = delete;
  AttributePatternList& operator=(const AttributePatternList&) = delete;

  // Compiles `text` for the attribute (literal text unless pattern
  // matching); answers whether it compiled.  A failed pattern replaces the
  // previous failed one and is not added.
  bool addPattern(int attribute, const char* text, bool patternMatching);
  // The compile error of the last failed pattern, null when none; its
  // offset in the pattern text, -1 when none.
  const char* errorMessage() const;
  long errorOffset() const;

  // Every item's attribute has a specified value on the element that its
  // pattern matches from start to end.
  bool matchesAll(const ElementNode& element) const;
  // Sets each item's attribute on the element to the item's text.
  void applyAll(ElementNode& element, const AttributeRules& rules) const;
  // Each item's substitution of its last match run over the text in turn.
  std::string substituteAll(const std::string& text) const;

  int element() const { return element_; }
  bool caseSensitive() const { return caseSensitive_; }
  void setCaseSensitive(bool on) { caseSensitive_ = on; }
  size_t count() const { return items_.size(); }
  int attributeAt(size_t i) const { return items_[i].attribute; }
  const char* textAt(size_t i) const;
  // The text the attribute's pattern was compiled from; null when the list
  // has no item for the attribute.
  const char* textPatternSource(int attribute) const;

 private:
  struct Item {
    int attribute;
    std::unique_ptr<RegExp> pattern;
  };
  bool ignoresCase(int attribute) const;

  Document* document_;
  int element_;
  bool caseSensitive_ = false;
  std::vector<Item> items_;
  std::unique_ptr<RegExp> failed_;
};
