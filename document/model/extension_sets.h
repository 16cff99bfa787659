// ExtensionSets: the HTML extension sets of a rules file (which elements,
// attributes and attribute values belong to browser-specific extensions,
// grouped into named sets) with the use counts a validation records.
//
// The rules declare them in #FIXED attribute defaults.  On HTML,
// HTML-EXTENSION-TYPES lists the extension sets and BASE-TYPES the base
// sets (what older browsers lack), each as four apostrophe-separated
// tokens: key, separator, display name, separator.  On any other element an
// attribute named key "-" kind (text after a "." in the kind ignored) marks
// the element itself (ELEMENT), attributes of it listed by name separated
// by ";" (ATTRIBUTE), or attribute values listed as NAME:VALUE pairs
// separated by ";" (ATTRVAL).  Anything else is ignored, so rules without
// the declarations give no set and no record.
//
// Each declared extension is one usage record, shared by every set that
// lists it; the HTML window builds the object on first request and keeps
// it while it lives; validation counts uses and the report reads them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EditableRules;
class FixedAttributeList;

// One declared extension and how often a validation met it.
struct ExtensionUsage {
  int16_t element = -1;
  int16_t attribute = -1;  // attribute definition index; -1: an element extension
  bool hasValue = false;   // attribute-value extensions only
  std::string value;
  std::string elementName;
  std::string attributeName;
  uint32_t count = 0;

  // Whether this record stands for `searched`: the same element and
  // attribute, and either `searched` has no value or both values are equal
  // ignoring case.
  bool matches(const ExtensionUsage& searched) const;
  // Its line in a set's report (with " (N times)" above one use).
  std::string reportLine() const;
};

// One named set with its references to the records it lists.
class ExtensionSet {
 public:
  ExtensionSet(std::string key, std::string name) : key_(std::move(key)), name_(std::move(name)) {}
  const std::string& key() const { return key_; }
  const std::string& name() const { return name_; }
  // Some record it lists has been used.
  bool used() const;
  // One line per used record: elements, then attributes, then values.
  std::vector<std::string> reportLines() const;

 private:
  friend class ExtensionSets;
  std::string key_;
  std::string name_;
  std::vector<ExtensionUsage*> elements_;
  std::vector<ExtensionUsage*> attributes_;
  std::vector<ExtensionUsage*> values_;
};

class ExtensionSets {
 public:
  // Which list a used-set walk goes over.
  enum class Kind { Extension, Base };

  // Reads the declarations of `rules` through their #FIXED defaults.
  void load(const FixedAttributeList& fixed, const EditableRules& rules);
  // All use counts back to 0 (before a validation).
  void clearUsage();
  // The usage record of an element, attribute or attribute value; none
  // when it is no declared extension (or the value is missing).
  ExtensionUsage* noteElement(int element);
  ExtensionUsage* noteAttribute(int element, int attribute);
  ExtensionUsage* noteAttributeValue(int element, int attribute, const char* value);
  bool anyUsed() const;
  // The set whose key or display name is `keyOrName` (exactly), base sets
  // first; none.
  ExtensionSet* findSet(const char* keyOrName);
  // The sets of a list with at least one used record, in order.
  ExtensionSet* firstUsedSet(Kind list);
  ExtensionSet* nextUsedSet(Kind list);
  const std::vector<std::unique_ptr<ExtensionSet>>& sets(Kind list) const {
    return list == Kind::Base ? baseSets_ : extensionSets_;
  }
  bool loaded() const { return loaded_; }

 private:
  void readSetList(const char* value, std::vector<std::unique_ptr<ExtensionSet>>& into);
  ExtensionSet* setOfKey(const std::string& key);
  void declare(ExtensionSet& set, const ExtensionUsage& usage);
  ExtensionUsage* findUsage(std::vector<std::unique_ptr<ExtensionUsage>>& owner, const ExtensionUsage& searched);
  ExtensionSet* usedFrom(Kind list, std::size_t start);

  std::vector<std::unique_ptr<ExtensionSet>> extensionSets_;
  std::vector<std::unique_ptr<ExtensionSet>> baseSets_;
  std::vector<std::unique_ptr<ExtensionUsage>> elementUses_;
  std::vector<std::unique_ptr<ExtensionUsage>> attributeUses_;
  std::vector<std::unique_ptr<ExtensionUsage>> valueUses_;
  std::size_t cursor_[2] = {0, 0};
  bool loaded_ = false;
};
